#pragma once
// The drawing filters. DwgPropertyFilter is what every drawing filter
// shares: the version of the filter list the link was attached with (old
// scenes keep their old grouping rules), the way to the link's tables
// through the reference graph, the promotion that lets block-definition
// entities pass through, and node making that assigns drawing layers,
// materials and wire colours. It saves nothing of its own: what it knows is
// found again from the scene graph after loading.

#include "grouping/LinkPropertyFilter.h"

#include <deque>
#include <vector>

class ClassDesc;
class Control;
class DwgFilterList;
class DwgLayerTable;
class DwgObjAdapter;
class DWGSettings;
class QeMaterialTableImpl;
class ReferenceMaker;

inline constexpr Class_ID kDwgEnhancedLayerFilterClassID{0x29362f03, 0x3bfa3c6b};
inline constexpr Class_ID kDwgLayerMaterialFilterClassID{0x52e61239, 0x0bf110a3};
inline constexpr Class_ID kDwgBlockInstanceFilterClassID{0x76862eef, 0x01a52422};
inline constexpr Class_ID kDwgBlockInsAsNodeHierarchyFilterClassID{0x59f02893, 0x16e75465};
inline constexpr Class_ID kDwgAlwaysEqualFilterClassID{0x09ec1286, 0x44b97bcd};
inline constexpr Class_ID kDwgMaterialFilterClassID{0x33f70bc4, 0x3174308d};
inline constexpr Class_ID kDwgPluginTranslatorForwardingFilterClassID{0x669e5265, 0x24325d51};

// Lets block-definition entities pass through filters flagged to promote
// them further.
class DwgPromoter : public PromotionVisitor {
public:
    static const DwgPromoter* Instance();
    LinkPropertyFilter* PromoteFilter(LinkPropertyFilter* filter, DbObjAdapter* adapter) const override;
};

class DwgPropertyFilter : public LinkPropertyFilter {
public:
    // Version thresholds of the drawing filters' rules.
    static constexpr int kBlocksVersion = 4;
    static constexpr int kNodeUpdateVersion = 5;
    static constexpr int kEntityModifierVersion = 6;
    static constexpr int kEnhancedKeysVersion = 7;

    // Appended operations, in slot order.
    virtual bool FixedWireColor(DWORD& colour);
    virtual void UpdateDynamicBlockAssoc(Object* object, INode* node) const;

    // The version of the list that owns the tree; 10 without a list.
    int AttachVersion();
    DwgFilterList* GetFilterList();
    // The link's drawing-file record: the first dependent of the list with
    // the record's class id.
    ReferenceMaker* GetDrawingRecord();
    DwgLayerTable* GetLayerTable();
    QeMaterialTableImpl* GetMaterialTable();
    // True also when there is no layer table.
    bool AddNodeToLayer(const char16_t* layerName, const char16_t* contextName, INode* node, bool isNew);

    const PromotionVisitor* GetPromotionVisitor() const override;
    bool AcceptsPromotion(DbObjAdapter*) override { return true; }
    INode* CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name) override;
    bool UpdateNode(Object* object, INode* node, DbObjAdapter* adapter) override;
    bool NodeUpdateRequired(Object* object) override;
    Object* GetBlockDef(const SortKey& key) override;

    // The extrude-modifier support of the handle and extrusion filters.
    Tab<ModUpdateValues> ExtrudeModParams(int index, DbObjAdapter* adapter, bool isNew);
    bool HandleModApplies(DbObjAdapter* adapter, int index);

    // The translator of a drawing adapter, which the filter then holds.
    LinkObjTranslator* ReadTranslator(DbObjAdapter* adapter);
    // DwgFilterList::ExtrusionTreatment through this tree's list; -1 without
    // a list.
    int ListExtrusionTreatment(DbObjAdapter* adapter);
    const DWGSettings* DrawingSettings() const;

    void DeleteThis() override { delete this; }

protected:
    // Copies the base's state and restarts the lookups of the clone.
    ReferenceTarget* CloneInto(DwgPropertyFilter* copy, RemapDir& remap);
    // The materials of the object's node data on the node, through the
    // link's material table; false when there is nothing to assign.
    bool AssignNodeMaterials(Object* object, INode* node);
    // Steps shared by node creation and update.
    void AssignNodeData(Object* object, INode* node, DbObjAdapter* adapter, bool isNew, bool* useWireColour);

    int m_attachVersion = -1;
    DwgLayerTable* m_layerTable = nullptr;
};

// Declares the class answers every concrete filter has.
#define CARROW_DWG_FILTER_CLASS(Name, Id, Property)                        \
public:                                                                    \
    static constexpr Class_ID CLASSID = Id;                                \
    Class_ID ClassID() override { return CLASSID; }                        \
    void GetClassName(CStr& s) override { s = #Name; }                     \
    CStr PropertyName() override { return CStr(Property); }                \
    ReferenceTarget* Clone(RemapDir& remap) override { return CloneInto(new Name(), remap); }

class DwgLayerFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgLayerFilter, kDwgLayerFilterClassID, "Layer")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 2; }
    int GetWireColorMode(DWORD&) override { return 1; }
};

class DwgEnhancedLayerFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgEnhancedLayerFilter, kDwgEnhancedLayerFilterClassID, "Layer")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 2; }
    int GetWireColorMode(DWORD&) override { return 1; }
    // Objects combined by layer take their colour from the layer: the node
    // data of what was made or appended to says so.
    Object* MakeLeaf(DbObjAdapter* adapter, Matrix3& tm) override;
    bool AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm) override;

protected:
    // The enhanced-layer flag word of the adapter's key.
    DWORD LayerKeyFlags(DbObjAdapter* adapter);
};

class DwgLayerMaterialFilter : public DwgEnhancedLayerFilter {
public:
    static constexpr Class_ID CLASSID = kDwgLayerMaterialFilterClassID;
    Class_ID ClassID() override { return CLASSID; }
    void GetClassName(CStr& s) override { s = "DwgLayerMaterialFilter"; }
    CStr PropertyName() override { return CStr("Material"); }
    ReferenceTarget* Clone(RemapDir& remap) override { return CloneInto(new DwgLayerMaterialFilter(), remap); }
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
};

class DwgColorFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgColorFilter, kDwgColorFilterClassID, "Color")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 4; }
};

class DwgHandleFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgHandleFilter, kDwgHandleFilterClassID, "Entity Handle")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 2; }
    Object* MakeLeaf(DbObjAdapter* adapter, Matrix3& tm) override;
    bool AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm) override;
    bool ModApplies(DbObjAdapter* adapter, int index) override { return HandleModApplies(adapter, index); }
    Tab<ModUpdateValues> GetModParams(int index, DbObjAdapter* adapter, bool isNew) override
    {
        return ExtrudeModParams(index, adapter, isNew);
    }

    // Combines the transform with the extrusion direction's frame. False
    // when the geometry cannot be held in single precision; appending
    // counts only an overflow as such, making counts every fault.
    static bool PlaceExtrusion(DbObjAdapter* adapter, Matrix3& tm, bool overflowOnly);
    // How many entities were dropped as too large since the last call
    // (the caller reports them once per pass).
    static int TakeOverflowCount();
};

class DwgExtrusionFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgExtrusionFilter, kDwgExtrusionFilterClassID, "Extrusion Value")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 1; }
    bool ModApplies(DbObjAdapter* adapter, int index) override { return index == 0 && AppliesTo(adapter); }
    Tab<ModUpdateValues> GetModParams(int index, DbObjAdapter* adapter, bool isNew) override
    {
        return ExtrudeModParams(index, adapter, isNew);
    }
};

class DwgBlockDefFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgBlockDefFilter, kDwgBlockDefFilterClassID, "Block Definition")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 2; }
    bool WantsNode() override { return false; }
};

class DwgBlockInsFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgBlockInsFilter, kDwgBlockInsFilterClassID, "Block Reference")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    bool AcceptsPromotion(DbObjAdapter* adapter) override { return AppliesTo(adapter); }
    int PropertyKind() override { return 4; }
    bool UseLocalCenter() override { return false; }
};

class DwgBlockInstanceFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgBlockInstanceFilter, kDwgBlockInstanceFilterClassID, "Block Instance")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 4; }
    bool UseLocalCenter() override { return false; }
    Object* MakeCollection(const SortKey& key, DbObjAdapter* adapter, Matrix3& tm) override;
};

class DwgAlwaysEqualFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgAlwaysEqualFilter, kDwgAlwaysEqualFilterClassID, "DWG Always Equal")
    static constexpr DWORD kWireColour = 0x404040;
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 4; }
    int GetWireColorMode(DWORD& colour) override
    {
        colour = kWireColour;
        return 2;
    }
    bool FixedWireColor(DWORD& colour) override
    {
        colour = kWireColour;
        return true;
    }
};

class DwgMaterialFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgMaterialFilter, kDwgMaterialFilterClassID, "ByMaterial")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 4; }
    int GetWireColorMode(DWORD&) override { return 1; }
    // The scene material name of one drawing material; "??" when the table
    // does not know it.
    CStr MaterialName(DwgObjAdapter* adapter, std::uint64_t handle);

private:
    QeMaterialTableImpl* m_materials = nullptr;
};

// Nodes of the objects a registered translator made are that translator's
// business: it is made again from the class its objects record and asked.
class DwgPluginTranslatorForwardingFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgPluginTranslatorForwardingFilter, kDwgPluginTranslatorForwardingFilterClassID,
                            "PluginTranslatorForwarding")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override { return AcceptsPromotion(adapter); }
    bool AcceptsPromotion(DbObjAdapter* adapter) override;
    int PropertyKind() override { return 2; }
    bool UseLocalCenter() override { return false; }
    INode* CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name) override;
    bool UpdateNode(Object* object, INode* node, DbObjAdapter* adapter) override;
    bool NodeUpdateRequired(Object* object) override;
};

// Block references as node hierarchies: the reference's node gets one child
// node per component of its compound, nested blocks deeper children, each
// with the layer and wire colour the drawing's ByLayer and ByBlock rules
// give it.
class DwgBlockInsAsNodeHierarchyFilter : public DwgPropertyFilter {
    CARROW_DWG_FILTER_CLASS(DwgBlockInsAsNodeHierarchyFilter, kDwgBlockInsAsNodeHierarchyFilterClassID,
                            "Block Instanced Groups")
    const WStr& ItemName(DbObjAdapter* adapter) override;
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter* adapter) override;
    bool AcceptsPromotion(DbObjAdapter* adapter) override { return AppliesTo(adapter); }
    int PropertyKind() override { return 4; }
    bool UseLocalCenter() override { return false; }
    INode* CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name) override;
    bool UpdateNode(Object* object, INode* node, DbObjAdapter* adapter) override;
    bool NodeUpdateRequired(Object*) override { return true; }
    void ObjectReplaced(INode* node, Object* oldObject, Object* newObject) override;
    void UpdateDynamicBlockAssoc(Object*, INode*) const override {}

    // The child of parent whose transform controller is controller.
    static INode* FindChildNode(INode* parent, Control* controller);

    // The stacks, for checking that they are back to their depth.
    const std::deque<WStr>& LayerStack() const { return m_layers; }
    const std::vector<DWORD>& ColourStack() const { return m_colours; }

private:
    void PushReference(DbObjAdapter* adapter);
    void BuildNodeHierarchy(Object* composite, INode* parent, DbObjAdapter* adapter);
    void AssignNodeProperties(INode* child, Object* object, SortKey* key, DbObjAdapter* adapter, bool isNew);
    // Hands a new child made from a dynamic block to the host's entry for
    // that block, under the parent's place there.
    void RegisterDynamicBlockChild(INode* parent, INode* child, Object* object, SortKey* key);
    QeMaterialTableImpl* HierarchyMaterialTable();

    QeMaterialTableImpl* m_materials = nullptr;
    std::deque<WStr> m_layers;
    std::vector<DWORD> m_colours;
};

#undef CARROW_DWG_FILTER_CLASS

ClassDesc* GetDwgLayerFilterClassDesc();
ClassDesc* GetDwgEnhancedLayerFilterClassDesc();
ClassDesc* GetDwgLayerMaterialFilterClassDesc();
ClassDesc* GetDwgColorFilterClassDesc();
ClassDesc* GetDwgHandleFilterClassDesc();
ClassDesc* GetDwgExtrusionFilterClassDesc();
ClassDesc* GetDwgBlockDefFilterClassDesc();
ClassDesc* GetDwgBlockInsFilterClassDesc();
ClassDesc* GetDwgBlockInstanceFilterClassDesc();
ClassDesc* GetDwgBlockInsAsNodeHierarchyFilterClassDesc();
ClassDesc* GetDwgAlwaysEqualFilterClassDesc();
ClassDesc* GetDwgMaterialFilterClassDesc();
ClassDesc* GetDwgPluginTranslatorForwardingFilterClassDesc();
