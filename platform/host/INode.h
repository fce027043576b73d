// Host stand-in: a scene node. A node has a name, shows an object, places
// it by a transform controller (its local transform relative to its parent)
// and an object offset, carries a wire colour, a material, a layer, display
// states, user properties and app data, and sits in the node hierarchy under
// the scene's root node.
//
// References, in this order: 0 object, 1 transform controller, 2 material,
// 3 layer, 4 target node, then one slot per child. A parent holds its
// children as references, so a scene node lives while it is in the
// hierarchy, whatever else references it; hierarchy changes go through
// ReplaceReference and are undone with the hold. The node transform is
// local * parent's node transform; the object transform is the object offset
// (scale, then rotation, then position) applied before the node transform.
//
// Nodes are made and deleted by the core interface (CreateObjectNode,
// DeleteNodes); deleting a node sends REFMSG_TARGET_DELETED to everything
// that references it.
#pragma once

#include "host/BaseInterface.h"
#include "host/CStr.h"
#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/Tab.h"
#include "host/TimeValue.h"

#include <unordered_map>
#include <vector>

class Object;
class Control;
class Mtl;
class ILayer;
class ClassDesc;
class INode;

using INodeTab = Tab<INode*>;

inline const Class_ID NODE_CLASS_ID(0x0001, 0);
// The node interface of GetInterface(ULONG).
inline constexpr ULONG I_NODE_INTERFACE = 0xF010;
// The node's layer-properties interface.
inline const Interface_ID NODE_LAYER_PROPERTIES_INTERFACE(0x44e025f8, 0x6b071e44);

// Display by layer: the node takes its display states from its layer; colour
// by layer: its wire colour too.
class INodeLayerProperties : public BaseInterface {
public:
    Interface_ID GetID() override { return NODE_LAYER_PROPERTIES_INTERFACE; }
    virtual bool GetDisplayByLayer() const = 0;
    virtual void SetDisplayByLayer(bool on) = 0;
    virtual bool GetColorByLayer() const = 0;
    virtual void SetColorByLayer(bool on) = 0;
};

class INode : public ReferenceTarget, public INodeLayerProperties {
public:
    INode();
    ~INode() override;

    Class_ID ClassID() override { return NODE_CLASS_ID; }
    SClass_ID SuperClassID() override { return BASENODE_CLASS_ID; }
    void GetClassName(CStr& s) override { s = "Node"; }
    void* GetInterface(ULONG id) override;
    BaseInterface* GetInterface(Interface_ID id) override;

    const char* GetName() const { return m_name.data(); }
    void SetName(const char* name) { m_name = name; }

    bool IsRootNode() const { return m_isRoot; }

    Object* GetObjectRef() { return m_object; }
    void SetObjectRef(Object* object);

    INode* GetParentNode() const { return m_parent; }
    int NumberOfChildren();
    INode* GetChildNode(int i);
    // Makes child the last child of this node. keepTM keeps its world
    // transform (its local transform is recomputed); otherwise its local
    // transform stays and it moves with its new parent. Refused (false) for
    // null, this node, the root node and any ancestor of this node.
    bool AttachChild(INode* child, int keepTM = 1);
    // Moves the node under the scene's root node.
    void Detach(TimeValue t, int keepTM = 1);

    Control* GetTMController() { return m_controller; }
    bool SetTMController(Control* controller);

    Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr);
    // Sets the world transform: the controller receives tm relative to the
    // parent's node transform.
    void SetNodeTM(TimeValue t, const Matrix3& tm);
    Matrix3 GetParentTM(TimeValue t);
    Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr);
    // Transforms are computed on request; this tells the node's dependents
    // that the transform changed.
    void InvalidateTM();
    // Moves the node by val along the axes of tmAxis (world space).
    void Move(TimeValue t, const Matrix3& tmAxis, const Point3& val);

    void SetObjOffsetPos(const Point3& p) { m_offsetPos = p; }
    Point3 GetObjOffsetPos() const { return m_offsetPos; }
    // Only the rotation part of rot is kept.
    void SetObjOffsetRot(const Matrix3& rot);
    Matrix3 GetObjOffsetRot() const { return m_offsetRot; }
    void SetObjOffsetScale(const Point3& s) { m_offsetScale = s; }
    Point3 GetObjOffsetScale() const { return m_offsetScale; }

    // Wire colour as red | green << 8 | blue << 16.
    DWORD GetWireColor() const { return m_wireColor; }
    void SetWireColor(DWORD color) { m_wireColor = color & 0xFFFFFF; }

    Mtl* GetMtl() { return m_mtl; }
    void SetMtl(Mtl* mtl);

    ILayer* GetLayer() { return m_layer; }
    void SetLayer(ILayer* layer);

    INode* GetTarget() { return m_target; }
    void SetTarget(INode* target);

    bool GetDisplayByLayer() const override { return m_displayByLayer; }
    void SetDisplayByLayer(bool on) override { m_displayByLayer = on; }
    bool GetColorByLayer() const override { return m_colorByLayer; }
    void SetColorByLayer(bool on) override { m_colorByLayer = on; }
    // The wire colour shown: the layer's with colour by layer.
    DWORD GetDisplayWireColor();

    // Selection is kept by the core interface (SelectNode and friends).
    bool Selected() const { return m_selected; }

    void Hide(BOOL onOff) { m_hidden = onOff != FALSE; }
    void Freeze(BOOL onOff) { m_frozen = onOff != FALSE; }
    // With display by layer, a hidden or frozen layer hides or freezes it.
    bool IsHidden();
    bool IsFrozen();

    // User properties are "key = value" lines of one text buffer; keys are
    // matched without regard to case.
    void SetUserPropBuffer(const CStr& buffer) { m_userProps = buffer; }
    void GetUserPropBuffer(CStr& buffer) const { buffer = m_userProps; }
    void SetUserPropString(const CStr& key, const CStr& value);
    bool GetUserPropString(const CStr& key, CStr& value) const;
    void SetUserPropInt(const CStr& key, int value);
    // False when the key is missing or its value is not an integer.
    bool GetUserPropInt(const CStr& key, int& value) const;
    bool UserPropExists(const CStr& key) const;

    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    // Nodes are cloned with their object, controller and material; the copy
    // has no parent and no children.
    ReferenceTarget* Clone(RemapDir& remap) override;
    // The same, sharing the object instead of cloning it (an instance).
    INode* CloneSharingObject(RemapDir& remap);

protected:
    void SetReference(int i, RefTargetHandle rtarg) override;

private:
    friend class Interface;
    static constexpr int kChildBase = 5;

    void MarkRoot() { m_isRoot = true; }
    INode* CloneWith(RemapDir& remap, bool shareObject);
    void SetSelectedFlag(bool on) { m_selected = on; }
    const std::vector<INode*>& Children();
    void CompactChildSlots();
    bool IsAncestorOf(const INode* node) const;
    int FindChildSlot(const INode* child) const;

    CStr m_name;
    bool m_isRoot = false;
    Object* m_object = nullptr;
    Control* m_controller = nullptr;
    Mtl* m_mtl = nullptr;
    ILayer* m_layer = nullptr;
    INode* m_target = nullptr;
    INode* m_parent = nullptr;
    std::vector<INode*> m_childSlots;
    // The slots each child occupies (one, or two while slots are compacted),
    // so that large child lists are searched in constant time.
    std::unordered_map<const INode*, std::vector<int>> m_slotsOf;
    size_t m_liveSlots = 0;
    // One past the last slot that holds a child: the empty slots after it
    // are not holes to compact, so a long hold does not rescan them.
    size_t m_slotEnd = 0;
    // A run of slots known to hold no child.
    size_t m_emptyFrom = 0;
    size_t m_emptyTo = 0;
    std::vector<INode*> m_children;
    bool m_childrenDirty = false;

    Point3 m_offsetPos;
    Matrix3 m_offsetRot;
    Point3 m_offsetScale;
    DWORD m_wireColor = 0;
    bool m_selected = false;
    bool m_hidden = false;
    bool m_frozen = false;
    bool m_displayByLayer = true;
    bool m_colorByLayer = false;
    CStr m_userProps;
};

ClassDesc* GetNodeClassDesc();
