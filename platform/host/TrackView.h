// Host stand-in: the track-view tree. A track-view node lists items in
// order, each a child track-view node or a controller, with a name and a
// class id by which plug-ins find their own items. The tree's root belongs
// to the scene and is saved with it; items are held as references, so a
// controller hung into the tree is saved with the scene.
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

    // pos is the item index to insert at, or TVNODE_APPEND. False for null.
    bool AddNode(ITrackViewNode* node, const CStr& name, Class_ID cid, int pos = TVNODE_APPEND);
    bool AddController(Control* c, const CStr& name, Class_ID cid, int pos = TVNODE_APPEND);
    // The item goes; its node or controller is deleted when nothing else
    // holds it.
    void RemoveItem(int i);
    int NumItems() const { return static_cast<int>(m_items.size()); }
    // Index of the first item with the class id, or -1.
    int FindItem(Class_ID cid) const;
    ITrackViewNode* GetNode(int i) const;
    Control* GetController(int i) const;
    CStr GetName(int i) const;
    Class_ID GetClassID(int i) const;

    int NumRefs() override { return static_cast<int>(m_items.size()); }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    struct Item {
        CStr name;
        Class_ID cid;
        ReferenceTarget* target = nullptr;
    };
    bool Insert(ReferenceTarget* target, const CStr& name, Class_ID cid, int pos);

    std::vector<Item> m_items;
    bool m_hidden = false;
};

ITrackViewNode* CreateITrackViewNode(BOOL hidden = FALSE);
ClassDesc* GetTrackViewNodeClassDesc();
