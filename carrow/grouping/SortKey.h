#pragma once
// The grouping key of one scene object: the key value the filter tree
// computed for an entity (reference 1), the filter that computed it (a
// plain pointer; never null in use, the NullKey instance standing for
// none), and the names and flags the scene objects need. Two entities whose
// keys compare equal share one scene object. Equality tests both
// directions, so a packet class that recognises only its own kind decides
// on whichever side it stands; the order is the packets' and is not a
// strict weak order for every kind, so keys never go into sorted
// containers.
//
// The statics at the end read and write the link-info record that every
// node the link makes carries, converting older forms first.

#include "host/Point3.h"
#include "host/ReferenceTarget.h"
#include "host/SuperClassIds.h"
#include "host/WStr.h"

#include <cstdint>
#include <memory>

class DataPacket;
class DbObjAdapter;
class INode;
class Matrix3;
class Object;
class LinkPropertyFilter;
class ClassDesc;

class SortKey : public ReferenceTarget {
public:
    static constexpr Class_ID CLASSID{0x282b52c3, 0x282245fc};
    static ClassDesc* CLASSDESC();

    SortKey();
    ~SortKey() override;

    Class_ID ClassID() override { return CLASSID; }
    SClass_ID SuperClassID() override { return REF_MAKER_CLASS_ID; }
    void GetClassName(CStr& s) override;
    void DeleteThis() override { delete this; }

    // Creation (made with undo and macro recording suspended).
    static SortKey* NewKey(LinkPropertyFilter* filter, DbObjAdapter* adapter, bool compute);
    static SortKey* NewPromotedKey(const SortKey* key, DbObjAdapter* adapter);
    // Same filter, same (shared) value, names and flags; not the owner name.
    static SortKey* CopyKey(const SortKey* key);
    // NullKey filter, item and reference names and the two reference flags.
    ReferenceTarget* Clone(RemapDir& remap) override;

    // False when either key has no value.
    bool operator==(const SortKey& other) const;
    bool operator==(const DataPacket& packet) const;
    bool operator<(const SortKey& other) const;
    // this: the stored key; newKey: the one computed now.
    bool EqualsNewKey(SortKey& newKey, DbObjAdapter* adapter, int reloading);
    bool CompleteComparisonData() const;
    bool IsNullKey() const;
    bool IsOffspring(const SortKey& other) const;
    bool IsSibling(const SortKey& other) const;

    DataPacket* GetValue() const { return m_value; }
    // Holds the packet as reference 1 (null clears it).
    void SetValue(DataPacket* packet);
    LinkPropertyFilter* GetFilter() const;
    // Clearing with undo records the old filter on the program's undo hold.
    void SetFilter(LinkPropertyFilter* filter, bool undo);
    const WStr& GetName() const { return m_itemName; }
    void SetName(const WStr& name) { m_itemName = name; }
    const WStr& GetReferenceName() const { return m_referenceName; }
    void SetReferenceName(const WStr& name) { m_referenceName = name; }
    const WStr& GetOwnerName() const { return m_ownerName; }
    void SetOwnerName(const WStr& name) { m_ownerName = name; }
    bool IsReference() const { return m_isReference; }
    void SetIsReference(bool on) { m_isReference = on; }
    bool IsReferenceDef() const { return m_isReferenceDef; }
    void SetIsReferenceDef(bool on) { m_isReferenceDef = on; }
    bool ForcesNode() const { return m_forcesNode; }
    void UpdateOwner(const SortKey* other);
    void UpdateCachedData(const SortKey* other);

    bool WantsNode() const;
    bool UseLocalCenter() const;
    bool HasOSMods() const;
    bool Promotes(DbObjAdapter* adapter) const;
    // The filter's modifier update (see LinkPropertyFilter::UpdateOSMods).
    Object* UpdateOSMods(Object* object, DbObjAdapter* adapter, Matrix3& tm, Matrix3& modContextTM) const;

    // Objects and nodes made through the key's filter. MakeLeaf and
    // MakeCollection make the node as well when one is wanted; AppendLeaf
    // may replace object (a block reference whose block object changed) and
    // then re-points the node that showed the old one.
    Object* MakeLeaf(DbObjAdapter* adapter, Matrix3& tm, int nodeId);
    Object* MakeCollection(DbObjAdapter* adapter, Matrix3& tm, int nodeId, Object* object = nullptr);
    bool AppendLeaf(Object*& object, DbObjAdapter* adapter, Matrix3& tm, int nodeId);
    // node may be null: the node that shows object is found then.
    void UpdateNode(Object*& object, DbObjAdapter* adapter, int nodeId, INode* node);
    // The node that shows object: the only one, or among several the one
    // whose link info carries nodeId; null when none.
    static INode* FindObjectNode(Object* object, int nodeId);

    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // Node link info.
    static constexpr DWORD kLinkMade = 0x1;
    static constexpr DWORD kOlderRelease = 0x2;
    static constexpr DWORD kHasNodeId = 0x4;
    static constexpr DWORD kHasExtractId = 0x8;
    static bool IsLinkNode(INode* node);
    static bool IsQ7Node(INode* node);
    static void SetIsLinkNode(INode* node, bool olderRelease);
    static bool NodeID(INode* node, int& id);
    static void SetNodeID(INode* node, int id);
    static bool BlockExtractID(INode* node, WStr& id);
    static void SetBlockExtractID(INode* node, const char16_t* id);

    // The legacy combined-key record of old scenes (chunk 6000).
    struct LegacyRecord {
        DWORD flags = 0;
        std::uint64_t handle = 0;
        WStr nameA;
        WStr nameB;
        WStr layer;
        WStr nameC;
        std::uint16_t colorIndex = 0;
        float height = 0.0f;
        Point3 direction{0.0f, 0.0f, 1.0f};
    };

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    friend class SortKeyLoadFixup;
    friend class SortKeyFilterCheck;
    void ConvertLegacy();
    INode* CreateKeyNode(Object* object, DbObjAdapter* adapter, Matrix3* tm, int nodeId);
    bool NodeWanted() const;
    void TakeFilterReference();

    DataPacket* m_value = nullptr;
    LinkPropertyFilter* m_filter = nullptr;
    LinkPropertyFilter* m_filterRef = nullptr;
    void* m_patchedFilter = nullptr;
    WStr m_itemName;
    WStr m_referenceName;
    WStr m_ownerName;
    bool m_forcesNode = false;
    bool m_isReference = false;
    bool m_isReferenceDef = false;
    std::unique_ptr<LegacyRecord> m_legacy;
};
