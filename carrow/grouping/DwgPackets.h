#pragma once
// The key values of drawing files: legacy light blocks, named views, the
// sun, the grid, block-table entries, entities of the node-hierarchy
// scenario, and the enhanced layer, colour, extrusion, layer-material and
// material keys. Their equality decides which scene objects survive a
// reload. Extrusion, layer-material and enhanced keys order by rules that
// are not strict weak orders: never sort them.
//
// Strings are written as 8-bit text (UTF-8 here, so every character is
// kept), numbers little endian; Load reads the chunks in any order and
// passes over unknown ids.

#include "grouping/DataPacket.h"

#include <cstdint>
#include <vector>

class ClassDesc;

inline constexpr Class_ID kDwgLightPacketClassID{0x5aa41645, 0x75171ff4};
inline constexpr Class_ID kDwgCameraPacketClassID{0x3ee72fef, 0x7afa22e2};
inline constexpr Class_ID kDwgSunPacketClassID{0x24f3ad26, 0x758c4896};
inline constexpr Class_ID kDwgGridPacketClassID{0x00131a37, 0x1ece0b30};
inline constexpr Class_ID kDwgTableEntryPacketClassID{0x5d10525f, 0x59db3cdd};
inline constexpr Class_ID kDwgEntityPacketClassID{0x3bd01abb, 0x770a565a};
inline constexpr Class_ID kDwgEnhLayerPacketClassID{0x564f36ff, 0x30180e40};
inline constexpr Class_ID kDwgEnhColorPacketClassID{0x42c724c4, 0x6da45fed};
inline constexpr Class_ID kDwgExtrusionPacketClassID{0x169b799f, 0x344a1998};
inline constexpr Class_ID kDwgLayerMaterialPacketClassID{0x5b1203cf, 0x713269e9};
inline constexpr Class_ID kDwgMaterialPacketClassID{0x665b0d1c, 0x4cbe461c};

#define CARROW_DWG_PACKET_COMMON(Name)                                          \
public:                                                                         \
    static constexpr Class_ID CLASSID = k##Name##ClassID;                       \
    static Name* Cast(DataPacket* p)                                            \
    {                                                                           \
        return p != nullptr && p->PacketClassID() == CLASSID ? static_cast<Name*>(p) : nullptr; \
    }                                                                           \
    static const Name* Cast(const DataPacket* p)                                \
    {                                                                           \
        return p != nullptr && p->PacketClassID() == CLASSID ? static_cast<const Name*>(p) : nullptr; \
    }                                                                           \
    Class_ID ClassID() override { return CLASSID; }                             \
    void GetClassName(CStr& s) override { s = #Name; }                          \
    bool operator==(const DataPacket& other) const override;                   \
    WStr ValueAsString() override;                                              \
    IOResult Save(ISave* isave) override;                                       \
    IOResult Load(ILoad* iload) override;                                       \
    ReferenceTarget* Clone(RemapDir& remap) override;                           \
    void DeleteThis() override { delete this; }                                 \
                                                                                \
private:                                                                        \
    bool LessThan(const DataPacket& other) const override;                      \
                                                                                \
public:

class DwgLightPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgLightPacket)
    DwgLightPacket() = default;
    DwgLightPacket(const WStr& referenceName, const WStr& typedName)
        : m_referenceName(referenceName), m_typedName(typedName) {}
    WStr m_referenceName;
    WStr m_typedName;
};

class DwgCameraPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgCameraPacket)
    DwgCameraPacket() = default;
    explicit DwgCameraPacket(const WStr& name) : m_name(name) {}
    WStr m_name;
};

class DwgSunPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgSunPacket)
    DwgSunPacket() = default;
    explicit DwgSunPacket(const WStr& name) : m_name(name) {}
    WStr m_name;
};

class DwgGridPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgGridPacket)
    DwgGridPacket() = default;
    explicit DwgGridPacket(const WStr& name) : m_name(name) {}
    WStr m_name;
};

// A block-table entry (block definition, or a block record met by the
// adapter). Its special compare follows a block whose name changed in the
// drawing across reloads, trusting handles only while they still name what
// they named (see SpecialEquals).
class DwgTableEntryPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgTableEntryPacket)
    static constexpr DWORD kOldScene = 0x1;  // loaded from a block without flags
    static constexpr DWORD kBlockDef = 0x2;
    static constexpr DWORD kDynBlockDef = 0x4;
    static constexpr DWORD kDynSourceDef = 0x8;
    static constexpr DWORD kXrefDef = 0x10;
    static constexpr DWORD kXrefNotModelSpace = 0x40;
    static constexpr DWORD kFromAdapter = 0x200;

    DwgTableEntryPacket() = default;
    DwgTableEntryPacket(const WStr& name, std::uint64_t id, DWORD flags) : m_name(name), m_id(id), m_flags(flags) {}

    static bool SameName(const DwgTableEntryPacket& a, const DwgTableEntryPacket& b);

    bool WantsSpecialCompare(const DataPacket* other, DbObjAdapter* adapter, int reloading) override;
    // this: the stored key's value; other: the value computed now; reloading:
    // the reload bit of the option word. On a reload it may take the other's
    // id, flags and name, and give the stored key the new key's owner name.
    bool SpecialEquals(const DataPacket* other, SortKey& otherKey, DbObjAdapter* adapter, SortKey* ownKey,
                       int reloading) override;

    WStr m_name;
    std::uint64_t m_id = 0;
    DWORD m_flags = 0;
};

// The process-wide cache from block ids to names that tells the table-entry
// compare whether a handle still names the same block during one attach or
// reload. It empties itself at the end of the pass (the link table's
// notifications 55, 53, 45 and 44).
namespace handle_name_cache {
bool IsEmpty();
void Clear();
}  // namespace handle_name_cache

class DwgEntityPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgEntityPacket)
    DwgEntityPacket() = default;
    DwgEntityPacket(std::uint64_t handle, const WStr& name, const WStr& layer, const WStr& contextPath,
                    std::uint16_t colorIndex)
        : m_handle(handle), m_layer(layer), m_contextPath(contextPath), m_name(name), m_colorIndex(colorIndex) {}
    void UpdateCachedData(const DataPacket* other) override;
    // White for ByBlock and ByLayer, else the palette colour (0x00BBGGRR).
    DWORD RgbColor() const;

    std::uint64_t m_handle = 0;
    WStr m_layer;
    WStr m_contextPath;
    WStr m_name;
    std::uint16_t m_colorIndex = 7;
};

// Flag 0x80000000: the translator gave no data type; the key then matches
// any flag word and reports incomplete comparison data.
inline constexpr DWORD kPacketAnyType = 0x80000000u;
inline constexpr DWORD kPacketIsShape = 0x1;

class DwgEnhLayerPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgEnhLayerPacket)
    DwgEnhLayerPacket() = default;
    DwgEnhLayerPacket(const WStr& layer, DWORD flags) : m_layer(layer), m_flags(flags) {}
    bool IncompleteComparisonData() override { return (m_flags & kPacketAnyType) != 0; }
    WStr m_layer;
    DWORD m_flags = 0;
};

class DwgEnhColorPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgEnhColorPacket)
    static constexpr DWORD kByLayer = 0x2;
    static constexpr DWORD kByBlock = 0x4;
    static constexpr DWORD kByRgb = 0x8;
    DwgEnhColorPacket() = default;
    DwgEnhColorPacket(std::uint16_t colorIndex, DWORD flags);
    bool IncompleteComparisonData() override { return (m_flags & kPacketAnyType) != 0; }
    std::uint16_t m_colorIndex = 7;
    DWORD m_rgb = 0xFFFFFF;
    DWORD m_flags = 0;
};

class DwgExtrusionPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgExtrusionPacket)
    DwgExtrusionPacket() = default;
    explicit DwgExtrusionPacket(DWORD flags) : m_flags(flags) {}
    DwgExtrusionPacket(float height, const Point3& direction, DWORD flags)
        : m_height(height), m_direction(Normalize(direction)), m_flags(flags) {}
    float m_height = 0.0f;
    Point3 m_direction{0.0f, 0.0f, 1.0f};
    DWORD m_flags = 0;
};

class DwgLayerMaterialPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgLayerMaterialPacket)
    DwgLayerMaterialPacket() = default;
    DwgLayerMaterialPacket(const WStr& layer, const std::vector<std::uint64_t>& handles, DWORD flags)
        : m_handles(handles), m_layer(layer), m_flags(flags) {}
    std::vector<std::uint64_t> m_handles;
    WStr m_layer;
    DWORD m_flags = 0;
};

class DwgMaterialPacket : public DataPacket {
    CARROW_DWG_PACKET_COMMON(DwgMaterialPacket)
    DwgMaterialPacket() = default;
    explicit DwgMaterialPacket(const std::vector<std::uint64_t>& handles) : m_handles(handles) {}
    std::vector<std::uint64_t> m_handles;
};

#undef CARROW_DWG_PACKET_COMMON

ClassDesc* GetDwgLightPacketClassDesc();
ClassDesc* GetDwgCameraPacketClassDesc();
ClassDesc* GetDwgSunPacketClassDesc();
ClassDesc* GetDwgGridPacketClassDesc();
ClassDesc* GetDwgTableEntryPacketClassDesc();
ClassDesc* GetDwgEntityPacketClassDesc();
ClassDesc* GetDwgEnhLayerPacketClassDesc();
ClassDesc* GetDwgEnhColorPacketClassDesc();
ClassDesc* GetDwgExtrusionPacketClassDesc();
ClassDesc* GetDwgLayerMaterialPacketClassDesc();
ClassDesc* GetDwgMaterialPacketClassDesc();

// True for a packet that equals exactly the packets of its own class with the
// same 64 bits and nothing else (entity handles, whole numbers); `bits` then
// holds them, mixed with the class, so a long list of keys can be searched
// by hash. Every other packet answers false and is compared one by one.
bool ExactKeyBits(const DataPacket& packet, std::uint64_t& bits);
