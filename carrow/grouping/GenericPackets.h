/*
 * Gives each basic value type a packet class that can be created, compared, shown, saved, loaded
 * and cloned through the DataPacket interface. One macro declares the shared members, so the
 * classes differ only in their constructor and the type of m_value. The class id constants
 * identify the packets: Cast compares them before it converts a pointer, and the Get...ClassDesc
 * functions hand out the matching descriptors.
 */
#pragma once
// The seven generic key values: integer, 64-bit handle, float, double,
// string, point and bool. Each is written as exactly one chunk.

#include "grouping/DataPacket.h"

#include <cstdint>

class ClassDesc;

// Name must have a constant k<Name>ClassID declared before the class. Cast accepts null and
// answers null for it, and it matches the exact class id. LessThan is private here, so outside
// code reaches it through the base class. DeleteThis uses delete, so a packet released that way
// must come from new. The closing "public:" keeps the constructor and m_value, which follow the
// macro, open to helpers such as CloneOf.
#define CARROW_GENERIC_PACKET_COMMON(Name)                                     \
public:                                                                         \
    static constexpr Class_ID CLASSID = k##Name##ClassID;                       \
    static const Name* Cast(const DataPacket* p)                                \
    {                                                                           \
        return p != nullptr && p->PacketClassID() == CLASSID ? static_cast<const Name*>(p) : nullptr; \
    }                                                                           \
    static Name* Cast(DataPacket* p)                                            \
    {                                                                           \
        return p != nullptr && p->PacketClassID() == CLASSID ? static_cast<Name*>(p) : nullptr; \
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

// These pairs have to differ from one another: Cast trusts a matching id and converts with
// static_cast, so a shared pair would turn one packet type into another.
inline constexpr Class_ID kIntPacketClassID{0x752e0fc7, 0x00ea182d};
inline constexpr Class_ID kInt64PacketClassID{0x2d2e0e27, 0x278a0068};
inline constexpr Class_ID kFloatPacketClassID{0x65974c14, 0x0731288d};
inline constexpr Class_ID kDoublePacketClassID{0x14a2284f, 0x52e94eaa};
inline constexpr Class_ID kStringPacketClassID{0x46a73b44, 0x21d10227};
inline constexpr Class_ID kPointPacketClassID{0x721c0171, 0x54d17b05};
inline constexpr Class_ID kBoolPacketClassID{0x248953f4, 0x5cbf6e6c};

class IntPacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(IntPacket)
    explicit IntPacket(int value = 0) : m_value(value) {}
    int m_value;
};

class Int64Packet : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(Int64Packet)
    explicit Int64Packet(std::uint64_t value = 0) : m_value(value) {}
    // Unsigned, so a value with its top bit set sorts after the smaller ones instead of becoming
    // negative.
    std::uint64_t m_value;
};

class FloatPacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(FloatPacket)
    explicit FloatPacket(float value = 0.0f) : m_value(value) {}
    // Equality allows a difference below 0.0001, while LessThan compares the exact values.
    float m_value;
};

class DoublePacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(DoublePacket)
    explicit DoublePacket(double value = 0.0) : m_value(value) {}
    double m_value;
};

class StringPacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(StringPacket)
    explicit StringPacket(const char16_t* value = u"") : m_value(value) {}
    // Holds the full text; the shortening happens only in ValueAsString.
    WStr m_value;
};

class PointPacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(PointPacket)
    explicit PointPacket(const Point3& value = Point3(0.0f, 0.0f, 0.0f)) : m_value(value) {}
    // Equality goes by the distance between two points, LessThan by all three coordinates at once.
    Point3 m_value;
};

// Equality reads only this packet's value: a true packet equals every
// BoolPacket, a false one equals none (not even another false one). The
// always-equal filter combines everything by it, and the null filter keeps
// every entity apart; sort keys test both directions.
class BoolPacket : public DataPacket {
    CARROW_GENERIC_PACKET_COMMON(BoolPacket)
    explicit BoolPacket(bool value = false) : m_value(value) {}
    bool m_value;
};

#undef CARROW_GENERIC_PACKET_COMMON

// "*Model_Space" compared without case: the model space's record name is
// matched without case whatever the drawing wrote.
bool IsModelSpaceName(const WStr& s);

// Each getter returns a pointer to a static object, so the caller must not delete it.
ClassDesc* GetIntPacketClassDesc();
ClassDesc* GetInt64PacketClassDesc();
ClassDesc* GetFloatPacketClassDesc();
ClassDesc* GetDoublePacketClassDesc();
ClassDesc* GetStringPacketClassDesc();
ClassDesc* GetPointPacketClassDesc();
ClassDesc* GetBoolPacketClassDesc();
