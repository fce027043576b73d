#pragma once
// A node of the filter tree that sorts entities into scene objects. Each
// filter computes one property of an entity as a key value and a display
// name; an entity is promoted down the tree to the child that claims it.
// Children are references 0..n-1 and never compact: a deleted child leaves
// a null entry, and every loop skips null entries. The parent is a plain
// pointer, restored after loading.
//
// The settings and the translator are plain pointers set during an update
// pass and cleared by ConcludeUpdate.

#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/Tab.h"
#include "host/WStr.h"

#include <vector>

class DataPacket;
class DbObjAdapter;
class IDerivedObject;
class INode;
class ModContext;
class Modifier;
class LinkObjTranslator;
class LinkPropertyFilter;
class LinkSettings;
class Object;
class SortKey;

// One parameter setting for a modifier made or kept by a filter.
struct ModUpdateValues {
    enum ParamType { kInt = 0, kFloat = 1, kPoint = 2 };
    ModUpdateValues() = default;
    ModUpdateValues(int id, int value) { Set(id, value); }
    ModUpdateValues(int id, float value) { Set(id, value); }
    ModUpdateValues(int id, const Point3& value) { Set(id, value); }
    void Set(int id, int value) { paramId = id; type = kInt; intValue = value; }
    void Set(int id, float value) { paramId = id; type = kFloat; floatValue = value; }
    void Set(int id, const Point3& value) { paramId = id; type = kPoint; pointValue = value; }

    int paramId = 0;
    ParamType type = kInt;
    int intValue = 0;
    float floatValue = 0.0f;
    Point3 pointValue{0.0f, 0.0f, 0.0f};
};

// Chooses the child filter an adapter is promoted to.
class PromotionVisitor {
public:
    virtual ~PromotionVisitor() = default;
    // Children from the last entry to the first, null entries skipped: the
    // first that accepts the adapter; the first non-null child (entry 0 when
    // it is reached) whatever it answers; null without children.
    virtual LinkPropertyFilter* PromoteFilter(LinkPropertyFilter* filter, DbObjAdapter* adapter) const;
};

class LinkPropertyFilter : public ReferenceTarget {
public:
    static constexpr DWORD kWantsNode = 0x1;
    static constexpr DWORD kPromoteBlockDefs = 0x2;
    static constexpr DWORD kCollectionFlag = 0x4;

    LinkPropertyFilter() = default;
    ~LinkPropertyFilter() override = default;

    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }

    // Own operations, in slot order.
    virtual const WStr& ItemName(DbObjAdapter* adapter) = 0;
    virtual CStr PropertyName() = 0;
    // A new packet owned by the caller, or null.
    virtual DataPacket* GetPacket(DbObjAdapter* adapter);
    virtual bool AppliesTo(DbObjAdapter* adapter) = 0;
    virtual int PropertyKind() = 0;
    virtual bool AcceptsPromotion(DbObjAdapter* adapter) = 0;
    virtual bool WantsNode();
    virtual bool UseLocalCenter();
    virtual const PromotionVisitor* GetPromotionVisitor() const;
    // A new object filled by the translator the filter holds; null without
    // a translator or when the translator collects nothing.
    virtual Object* MakeLeaf(DbObjAdapter* adapter, Matrix3& tm);
    virtual Object* MakeBlock(const SortKey& key, Matrix3* tm);
    // A new empty compound of the shape kind.
    virtual Object* MakeCollection(const SortKey& key, DbObjAdapter* adapter, Matrix3& tm);
    // Adds the entity's geometry to an existing object; false when nothing
    // could be collected.
    virtual bool AppendLeaf(DbObjAdapter* adapter, Object* object, Matrix3& tm);
    virtual int Reserved();
    virtual bool ModApplies(DbObjAdapter* adapter, int index);
    virtual Tab<ModUpdateValues> GetModParams(int index, DbObjAdapter* adapter, bool isNew);
    // Sets useWireColour and makes the node with a wrapper transform
    // controller; null when the host makes none.
    virtual INode* CreateNode(Object* object, DbObjAdapter* adapter, bool& useWireColour, const char* name);
    virtual bool UpdateNode(Object* object, INode* node, DbObjAdapter* adapter);
    virtual bool NodeUpdateRequired(Object* object);
    // 0 the adapter's wireframe colour, 1 colour by layer, 2 `colour`.
    virtual int GetWireColorMode(DWORD& colour);
    virtual void ObjectReplaced(INode* node, Object* oldObject, Object* newObject);
    virtual Object* GetBlockDef(const SortKey& key);

    // The tree.
    LinkPropertyFilter* FindAncestor(const Class_ID& id);
    LinkPropertyFilter* FindRoot();
    LinkPropertyFilter* GetParent() const { return m_parent; }
    void SetParent(LinkPropertyFilter* parent) { m_parent = parent; }
    LinkPropertyFilter* GetChild(int i) const;
    int NumChildren() const { return static_cast<int>(m_children.size()); }
    // Places the child after the last non-null child, as a reference, and
    // makes this filter its parent.
    void AddChild(LinkPropertyFilter* child);
    bool Promotes(DbObjAdapter* adapter);
    // The chosen child (null when none), given this filter's translator.
    LinkPropertyFilter* PromoteMe(DbObjAdapter* adapter);
    // Static form used by sort keys: null filter promotes to null.
    static LinkPropertyFilter* PromoteMe(LinkPropertyFilter* filter, DbObjAdapter* adapter);

    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    // exclusive: only this filter of the first-child chain from the root
    // keeps the wants-node flag.
    void SetWantsNode(bool wants, bool exclusive);
    void SetSettings(LinkSettings* settings);
    LinkSettings* GetSettings() const { return m_settings; }
    LinkObjTranslator* GetTranslator() const { return m_translator; }
    void SetTranslator(LinkObjTranslator* translator) { m_translator = translator; }
    void ConcludeUpdate();

    // Keeps, for every entry of the modifier list, exactly one modifier of
    // the entry's class tagged as this filter's on the object while
    // ModApplies says it belongs there, and none otherwise; modifiers the
    // user added are never touched. Answers the new derived object when a
    // plain object needed one (the node that showed the object then shows
    // it), else the object.
    Object* UpdateOSMods(Object* object, DbObjAdapter* adapter, Matrix3& tm, Matrix3& modContextTM);
    // Makes modifier entry `index`, sets its values and adds it below every
    // modifier of the derived object; false when the class cannot be made.
    bool ApplySingleMod(int index, IDerivedObject* derived, DbObjAdapter* adapter, ModContext* modContext);
    // Sets each value of its type at time 0; true when any was set.
    static bool UpdateModParams(Modifier* modifier, const Tab<ModUpdateValues>& values);

    std::vector<Class_ID>& ModifierList() { return m_modifiers; }
    const std::vector<Class_ID>& ModifierList() const { return m_modifiers; }

    // Copies children (cloned through remap), the flag word and the modifier
    // list into newFilter, and adds it to this filter's parent.
    void CloneDC(LinkPropertyFilter* newFilter, RemapDir& remap);

    int NumRefs() override { return NumChildren(); }
    RefTargetHandle GetReference(int i) override { return GetChild(i); }
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

protected:
    void SetReference(int i, RefTargetHandle target) override;
    WStr& ItemNameBuffer() { return m_itemName; }

private:
    LinkPropertyFilter* m_parent = nullptr;
    std::vector<LinkPropertyFilter*> m_children;
    DWORD m_flags = 0;
    LinkObjTranslator* m_translator = nullptr;
    LinkSettings* m_settings = nullptr;
    std::vector<Class_ID> m_modifiers;
    WStr m_itemName;
};

inline constexpr Class_ID kAlwaysEqualKeyClassID{0x4f333ae4, 0x525430ec};
inline constexpr Class_ID kNullKeyClassID{0x67931470, 0x738d020e};
inline constexpr Class_ID kDwgHandleFilterClassID{0x5bf703fa, 0x67b062c0};
inline constexpr Class_ID kDwgExtrusionFilterClassID{0x2d205f3b, 0x22f51e19};
inline constexpr Class_ID kDwgLayerFilterClassID{0x00e34294, 0x11732bb3};
inline constexpr Class_ID kDwgColorFilterClassID{0x5d2213a3, 0x43f55ded};
inline constexpr Class_ID kDwgBlockDefFilterClassID{0x5afa67eb, 0x28462d9b};
inline constexpr Class_ID kDwgBlockInsFilterClassID{0x25013fdc, 0x017535e0};
inline constexpr Class_ID kDwgFilterListClassID{0x2599190e, 0x61c21ada};
// The host's extrude object-space modifier.
inline constexpr Class_ID kExtrudeModifierClassID{0xA0, 0};

// Combines every entity under it into one object: its key is a true
// BoolPacket, equal to every BoolPacket.
class AlwaysEqualKey : public LinkPropertyFilter {
public:
    static constexpr Class_ID CLASSID = kAlwaysEqualKeyClassID;
    Class_ID ClassID() override { return CLASSID; }
    void GetClassName(CStr& s) override { s = "AlwaysEqualKey"; }
    const WStr& ItemName(DbObjAdapter* adapter) override;
    CStr PropertyName() override { return CStr("AlwaysEqualKey"); }
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 4; }
    bool AcceptsPromotion(DbObjAdapter*) override { return true; }
    ReferenceTarget* Clone(RemapDir& remap) override;
    void DeleteThis() override { delete this; }
};

// The filter of keys that have none. One instance lives as long as the
// module; it is never deleted and clones to itself. Its false BoolPacket
// equals nothing, so every entity under it stays apart.
class NullKey : public LinkPropertyFilter {
public:
    static constexpr Class_ID CLASSID = kNullKeyClassID;
    static NullKey* Instance();
    Class_ID ClassID() override { return CLASSID; }
    void GetClassName(CStr& s) override { s = "NullKey"; }
    const WStr& ItemName(DbObjAdapter* adapter) override;
    CStr PropertyName() override { return CStr("NullKey"); }
    DataPacket* GetPacket(DbObjAdapter* adapter) override;
    bool AppliesTo(DbObjAdapter*) override { return false; }
    int PropertyKind() override { return 2; }
    bool AcceptsPromotion(DbObjAdapter*) override { return true; }
    bool WantsNode() override { return false; }
    Object* MakeCollection(const SortKey&, DbObjAdapter*, Matrix3&) override { return nullptr; }
    ReferenceTarget* Clone(RemapDir&) override { return this; }
    void DeleteThis() override {}
    // The shared instance keeps no state from a scene.
    IOResult Load(ILoad*) override { return IO_OK; }
};

class ClassDesc;
ClassDesc* GetAlwaysEqualKeyClassDesc();
ClassDesc* GetNullKeyClassDesc();
