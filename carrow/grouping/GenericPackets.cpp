/*
 * Implements comparison, text, saving, loading and cloning for the generic packets, and the
 * descriptors that create them. A descriptor's factory makes a packet with its default value, and
 * Load can then replace that value from the first chunk of a block. Save writes a chunk with the
 * id that Load looks for, so the constants below tie the two together. Equality checks the other
 * packet's class through Cast, while a LessThan that reads the other packet leaves that check to
 * its caller. The helpers in the unnamed namespace do the shared work, and strings, points and
 * bools add steps where their stored form differs from the member.
 */
#include "grouping/GenericPackets.h"

#include "host/ILoad.h"
#include "host/ISave.h"

#include <cmath>
#include <new>

namespace {

// These ids are part of the stored format. LoadOne passes over a chunk with a foreign id without
// an error, so after a change of id here old data would load as the default value.
constexpr USHORT kIntChunk = 20000;
constexpr USHORT kInt64Chunk = 20010;
constexpr USHORT kFloatChunk = 20020;
constexpr USHORT kDoubleChunk = 20030;
constexpr USHORT kStringChunk = 20040;
constexpr USHORT kPointChunk = 20050;
constexpr USHORT kBoolChunk = 20060;

// Texts are built in 128 wide characters: at most 127 are kept.
WStr Formatted(const char16_t* fmt, ...)
{
    WStr s;
    va_list args;
    va_start(args, fmt);
    s.vprintf(fmt, args);
    va_end(args);
    packet_io::CutText(s);
    return s;
}

// One chunk of the class's id holds the value; a block whose first chunk has
// another id leaves the value as it is.
template <class T>
IOResult LoadOne(ILoad* iload, USHORT id, T& value)
{
    // An empty block gives IO_END, which counts as success and keeps the value; any other failure
    // to open is passed on.
    const IOResult open = iload->OpenChunk();
    if (open != IO_OK)
        return open == IO_END ? IO_OK : open;
    IOResult res = IO_OK;
    if (iload->CurChunkID() == id) {
        // The read goes into a temporary, so a failed read cannot leave half a value behind. Raw
        // bytes are copied into T, which therefore has to be a plain type such as int, float or
        // Xyz.
        T v{};
        res = packet_io::ReadExact(iload, &v, sizeof(T));
        if (res == IO_OK)
            value = v;
    }
    // The opened chunk is closed after a failed read or a foreign id too, and a read error
    // outranks a close error.
    const IOResult close = iload->CloseChunk();
    return res != IO_OK ? res : close;
}

// P needs a constructor that accepts its own m_value. The value is copied there; BaseClone then
// lets the base classes do their part of the clone.
template <class P>
ReferenceTarget* CloneOf(P* self, RemapDir& remap)
{
    auto* copy = new P(self->m_value);
    self->BaseClone(self, copy, remap);
    return copy;
}

}  // namespace

bool IsModelSpaceName(const WStr& s)
{
    return s.CompareNoCase(WStr(u"*Model_Space")) == 0;
}

// IntPacket

bool IntPacket::operator==(const DataPacket& other) const
{
    // Cast gives null for a packet of another class, so IntPacket 5 does not equal DoublePacket
    // 5.0.
    const IntPacket* o = Cast(&other);
    return o != nullptr && o->m_value == m_value;
}

// The cast is unchecked: the caller must already know that both packets have the same class. This
// holds for the other LessThan methods too, except BoolPacket's, which ignores its argument.
bool IntPacket::LessThan(const DataPacket& other) const
{
    return m_value < static_cast<const IntPacket&>(other).m_value;
}

WStr IntPacket::ValueAsString()
{
    return Formatted(u"%d", m_value);
}

IOResult IntPacket::Save(ISave* isave)
{
    return packet_io::WriteChunk(isave, kIntChunk, &m_value, sizeof m_value);
}

IOResult IntPacket::Load(ILoad* iload)
{
    return LoadOne(iload, kIntChunk, m_value);
}

ReferenceTarget* IntPacket::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// Int64Packet

bool Int64Packet::operator==(const DataPacket& other) const
{
    const Int64Packet* o = Cast(&other);
    return o != nullptr && o->m_value == m_value;
}

bool Int64Packet::LessThan(const DataPacket& other) const
{
    return m_value < static_cast<const Int64Packet&>(other).m_value;
}

WStr Int64Packet::ValueAsString()
{
    return Formatted(u"%I64u", m_value);
}

IOResult Int64Packet::Save(ISave* isave)
{
    return packet_io::WriteChunk(isave, kInt64Chunk, &m_value, sizeof m_value);
}

IOResult Int64Packet::Load(ILoad* iload)
{
    return LoadOne(iload, kInt64Chunk, m_value);
}

ReferenceTarget* Int64Packet::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// FloatPacket

bool FloatPacket::operator==(const DataPacket& other) const
{
    const FloatPacket* o = Cast(&other);
    // The limit itself is excluded: 1.0 matches 1.00005 but not 1.0002. A NaN matches nothing, not
    // even itself, because the comparison is then false.
    return o != nullptr && std::fabs(o->m_value - m_value) < 0.0001f;
}

bool FloatPacket::LessThan(const DataPacket& other) const
{
    return m_value < static_cast<const FloatPacket&>(other).m_value;
}

WStr FloatPacket::ValueAsString()
{
    // The text is for display and does not decide equality: 1.00004 and 1.00006 compare equal, yet
    // show as 1.0000 and 1.0001.
    return Formatted(u"%.4f", static_cast<double>(m_value));
}

IOResult FloatPacket::Save(ISave* isave)
{
    return packet_io::WriteChunk(isave, kFloatChunk, &m_value, sizeof m_value);
}

IOResult FloatPacket::Load(ILoad* iload)
{
    return LoadOne(iload, kFloatChunk, m_value);
}

ReferenceTarget* FloatPacket::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// DoublePacket

bool DoublePacket::operator==(const DataPacket& other) const
{
    const DoublePacket* o = Cast(&other);
    // Much tighter than the float rule: 2.0 matches 2.000000001 but not 2.0000001.
    return o != nullptr && std::fabs(o->m_value - m_value) < 1e-8;
}

bool DoublePacket::LessThan(const DataPacket& other) const
{
    return m_value < static_cast<const DoublePacket&>(other).m_value;
}

WStr DoublePacket::ValueAsString()
{
    return Formatted(u"%.10lf", m_value);
}

IOResult DoublePacket::Save(ISave* isave)
{
    return packet_io::WriteChunk(isave, kDoubleChunk, &m_value, sizeof m_value);
}

IOResult DoublePacket::Load(ILoad* iload)
{
    return LoadOne(iload, kDoubleChunk, m_value);
}

ReferenceTarget* DoublePacket::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// StringPacket

bool StringPacket::operator==(const DataPacket& other) const
{
    const StringPacket* o = Cast(&other);
    if (o == nullptr)
        return false;
    // "*MODEL_SPACE" equals "*Model_Space", while "Door" and "door" stay different. Testing this
    // side alone is enough: if only the other name is the model space's, the exact comparison
    // below fails anyway.
    if (IsModelSpaceName(m_value))
        return m_value.CompareNoCase(o->m_value) == 0;
    return m_value == o->m_value;
}

bool StringPacket::LessThan(const DataPacket& other) const
{
    const WStr& o = static_cast<const StringPacket&>(other).m_value;
    // Two spellings of the model space name compare as 0 here, so neither is less than the other,
    // in line with equality.
    if (IsModelSpaceName(m_value))
        return m_value.CompareNoCase(o) < 0;
    return m_value < o;
}

WStr StringPacket::ValueAsString()
{
    // The cut is made on a copy. Comparing and saving use the whole m_value, so two long strings
    // can show the same text and still be different keys.
    WStr s = m_value;
    packet_io::CutText(s);
    return s;
}

IOResult StringPacket::Save(ISave* isave)
{
    isave->BeginChunk(kStringChunk);
    const IOResult res = isave->WriteWString(m_value.data());
    // Ended before the result is returned, so begin and end stay paired after a failed write.
    isave->EndChunk();
    return res;
}

IOResult StringPacket::Load(ILoad* iload)
{
    const IOResult open = iload->OpenChunk();
    if (open != IO_OK)
        return open == IO_END ? IO_OK : open;
    IOResult res = IO_OK;
    if (iload->CurChunkID() == kStringChunk) {
        char16_t* buf = nullptr;
        res = iload->ReadWStringChunk(&buf);
        // A read that succeeds but delivers no buffer is treated as an error, and m_value keeps
        // its former text.
        if (res == IO_OK && buf != nullptr)
            m_value = buf;
        else
            res = IO_ERROR;
    }
    const IOResult close = iload->CloseChunk();
    return res != IO_OK ? res : close;
}

ReferenceTarget* StringPacket::Clone(RemapDir& remap)
{
    // The constructor takes a character pointer, so the text is passed by data() instead of
    // through CloneOf, which hands over m_value itself.
    auto* copy = new StringPacket(m_value.data());
    BaseClone(this, copy, remap);
    return copy;
}

// PointPacket

bool PointPacket::operator==(const DataPacket& other) const
{
    const PointPacket* o = Cast(&other);
    // The limit applies to the distance, not to each axis: an offset of 0.0008 on x alone still
    // matches, but 0.0008 on both x and y gives about 0.0011 and does not.
    return o != nullptr && Length(o->m_value - m_value) < 0.001f;
}

// Not a strict weak order: points that differ but are neither all-greater nor
// all-smaller are mutually "not less".
bool PointPacket::LessThan(const DataPacket& other) const
{
    // (0,0,0) is less than (1,1,1), but between (0,2,0) and (1,1,1) neither is less, because y
    // runs the other way.
    const Point3& o = static_cast<const PointPacket&>(other).m_value;
    return o.x > m_value.x && o.y > m_value.y && o.z > m_value.z;
}

WStr PointPacket::ValueAsString()
{
    return Formatted(u"%.3f,%.3f,%.3f", static_cast<double>(m_value.x), static_cast<double>(m_value.y),
                     static_cast<double>(m_value.z));
}

IOResult PointPacket::Save(ISave* isave)
{
    // A plain array fixes the stored order as x, y, z, whatever the layout of Point3.
    const float xyz[3] = {m_value.x, m_value.y, m_value.z};
    return packet_io::WriteChunk(isave, kPointChunk, xyz, sizeof xyz);
}

IOResult PointPacket::Load(ILoad* iload)
{
    // Starts from the current value, so that the assignment after LoadOne changes nothing when the
    // chunk was absent, foreign or unreadable.
    struct Xyz {
        float v[3];
    } xyz{{m_value.x, m_value.y, m_value.z}};
    const IOResult res = LoadOne(iload, kPointChunk, xyz);
    m_value = Point3(xyz.v[0], xyz.v[1], xyz.v[2]);
    return res;
}

ReferenceTarget* PointPacket::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// BoolPacket

bool BoolPacket::operator==(const DataPacket& other) const
{
    return Cast(&other) != nullptr && m_value;
}

bool BoolPacket::LessThan(const DataPacket&) const
{
    // Only this packet counts, as in equality: a false packet is less than any other, a true one
    // less than none.
    return !m_value;
}

WStr BoolPacket::ValueAsString()
{
    return WStr(m_value ? u"true" : u"false");
}

IOResult BoolPacket::Save(ISave* isave)
{
    const unsigned char b = m_value ? 1 : 0;
    return packet_io::WriteChunk(isave, kBoolChunk, &b, 1);
}

IOResult BoolPacket::Load(ILoad* iload)
{
    // Stored as one byte, where any nonzero value reads as true. The current value is the starting
    // point, as in PointPacket::Load.
    unsigned char b = m_value ? 1 : 0;
    const IOResult res = LoadOne(iload, kBoolChunk, b);
    m_value = b != 0;
    return res;
}

ReferenceTarget* BoolPacket::Clone(RemapDir& remap)
{
    return CloneOf(this, remap);
}

// Descriptors

#define CARROW_PACKET_DESC(Name, stringId)                                          \
    ClassDesc* Get##Name##ClassDesc()                                                \
    {                                                                               \
        static GenericPacketClassDesc desc(stringId, Name::CLASSID,                  \
                                           []() -> DataPacket* { return new (std::nothrow) Name(); }); \
        return &desc;                                                               \
    }

// Each line defines one getter. Its descriptor is a function-local static, built on the first call
// and the same object on later calls. The factory answers null instead of throwing when memory
// runs out.
CARROW_PACKET_DESC(IntPacket, 20773)
CARROW_PACKET_DESC(Int64Packet, 20774)
CARROW_PACKET_DESC(FloatPacket, 20775)
CARROW_PACKET_DESC(DoublePacket, 20776)
CARROW_PACKET_DESC(StringPacket, 20777)
CARROW_PACKET_DESC(PointPacket, 20778)
CARROW_PACKET_DESC(BoolPacket, 20779)

#undef CARROW_PACKET_DESC
