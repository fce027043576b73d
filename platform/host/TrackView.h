// Host stand-in: the track-view tree. A track-view node lists items in
// order, each a child track-view node or a controller, with a name and a
// class id by which plug-ins find their own items. The tree's root belongs
// to the scene and is saved with it; items are held as references, so a
// controller hung into the tree is saved with the scene.
//
// Each item keeps its reference slot for good (a removed item leaves an
// empty slot, and its name and class id stay with the slot), so that undo
// records, which name references by slot, always put back the item they
// took away with its name.
#pragma once

#include "host/CStr.h"
#include "host/Control.h"
#include "host/ReferenceTarget.h"

#include <vector>

class ClassDesc;

inline const Class_ID TRACKVIEW_NODE_CLASS_ID(0x0005, 0);
inline constexpr int TVNODE_APPEND = -1;

class ITrackViewNode : public ReferenceTarget {
public:
    explicit ITrackViewNode(bool hidden = false) : m_hidden(hidden) {}
    ~ITrackViewNode() override;

    Class_ID ClassID() override { return TRACKVIEW_NODE_CLASS_ID; }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "TrackViewNode"; }

    bool IsHidden() const { return m_hidden; }

    // pos is the item index to insert at, or TVNODE_APPEND (inserting
    // before other items renumbers their slots). False for null.
    bool AddNode(ITrackViewNode* node, const CStr& name, Class_ID cid, int pos = TVNODE_APPEND);
    bool AddController(Control* c, const CStr& name, Class_ID cid, int pos = TVNODE_APPEND);
    // The item goes; its node or controller is deleted when nothing else
    // holds it.
    void RemoveItem(int i);
    int NumItems() const;
    // Index of the first item with the class id, or -1.
    int FindItem(Class_ID cid) const;
    ITrackViewNode* GetNode(int i) const;
    Control* GetController(int i) const;
    CStr GetName(int i) const;
    Class_ID GetClassID(int i) const;

    int NumRefs() override { return static_cast<int>(m_slots.size()); }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    struct Slot {
        CStr name;
        Class_ID cid;
        ReferenceTarget* target = nullptr;
    };
    bool Insert(ReferenceTarget* target, const CStr& name, Class_ID cid, int pos);
    // The slot of item i (the i-th slot that holds a target), or -1.
    int SlotOfItem(int i) const;

    std::vector<Slot> m_slots;
    bool m_hidden = false;
};

ITrackViewNode* CreateITrackViewNode(BOOL hidden = FALSE);
ClassDesc* GetTrackViewNodeClassDesc();
