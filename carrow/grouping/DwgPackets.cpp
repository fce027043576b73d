/*
 * Holds the key values by which drawing entities are told apart, sorted and found again after a
 * scene is stored. A packet compares itself with others, gives its text, and writes its members as
 * numbered chunks that its Load reads back; shared helpers carry the chunk walk, the handle lists
 * and the end of cloning. Block table entries go further: on a reload SpecialEquals matches them
 * by handle or name and brings the stored key up to date. For that they share one locked cache of
 * handle names, emptied when a link attach or reload ends or fails.
 */
#include "grouping/DwgPackets.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Notify.h"
#include "translate/ColorIndexConversion.h"
#include "translate/DwgObjAdapter.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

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

bool SameTextNoCase(const WStr& a, const WStr& b)
{
    return a.CompareNoCase(b) == 0;
}

// Walks the chunks of a packet's block in any order; `each` reads the
// current chunk and answers its result. A read error ends the walk.
template <class F>
IOResult ForEachChunk(ILoad* iload, F each)
{
    for (;;) {
        const IOResult open = iload->OpenChunk();
        if (open == IO_END)
            return IO_OK;
        if (open != IO_OK)
            return open;
        // The chunk is closed even after a failed read, so that opens and closes stay paired; the
        // read error is then reported ahead of one from closing. An id the packet does not know
        // answers IO_OK and is passed over.
        const IOResult res = each(iload->CurChunkID());
        const IOResult close = iload->CloseChunk();
        if (res != IO_OK)
            return res;
        if (close != IO_OK)
            return close;
    }
}

// Camera, sun and grid keys hold one chunk: only the first is read.
IOResult LoadFirstName(ILoad* iload, USHORT id, WStr& name)
{
    // An empty block counts as loaded, and so does a first chunk with another id; in both cases
    // the name keeps the value it had.
    const IOResult open = iload->OpenChunk();
    if (open != IO_OK)
        return open == IO_END ? IO_OK : open;
    IOResult res = IO_OK;
    if (iload->CurChunkID() == id)
        res = packet_io::ReadText(iload, name);
    const IOResult close = iload->CloseChunk();
    return res != IO_OK ? res : close;
}

// The value goes out as its raw bytes, so the member's type fixes the stored size: widening a
// DWORD or 16-bit member changes the file format. Only plain data types may be used.
template <class T>
IOResult WriteValue(ISave* isave, USHORT id, const T& value)
{
    return packet_io::WriteChunk(isave, id, &value, sizeof(T));
}

template <class T>
IOResult ReadValue(ILoad* iload, T& value)
{
    return packet_io::ReadExact(iload, &value, sizeof(T));
}

// A handle list: nothing when empty, one u64 in singleId, else a u32 count
// and the handles in listId.
IOResult WriteHandles(ISave* isave, USHORT singleId, USHORT listId, const std::vector<std::uint64_t>& handles)
{
    // An empty list leaves no trace in the file; the loaders clear their handles first to make
    // that come back as empty.
    if (handles.empty())
        return IO_OK;
    if (handles.size() == 1)
        return WriteValue(isave, singleId, handles[0]);
    // The limit is 536870911 handles. That many take 4294967288 bytes, and with the four of the
    // count the total still fits a 32-bit length.
    if (handles.size() > 0xFFFFFFFFu / sizeof(std::uint64_t))
        return IO_ERROR;
    // WriteChunk takes one block, so count and handles are joined first: three handles make 4 + 24
    // = 28 bytes. The handles start at offset 4, hence the byte copy instead of a cast to 64-bit
    // values.
    std::vector<std::uint8_t> bytes(sizeof(std::uint32_t) + handles.size() * sizeof(std::uint64_t));
    const auto count = static_cast<std::uint32_t>(handles.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    std::memcpy(bytes.data() + sizeof count, handles.data(), handles.size() * sizeof(std::uint64_t));
    return packet_io::WriteChunk(isave, listId, bytes.data(), static_cast<ULONG>(bytes.size()));
}

IOResult ReadSingleHandle(ILoad* iload, std::vector<std::uint64_t>& handles)
{
    std::uint64_t h = 0;
    const IOResult res = ReadValue(iload, h);
    if (res == IO_OK)
        handles.assign(1, h);
    return res;
}

// The count comes from the file: it must match the chunk's length exactly.
IOResult ReadHandleList(ILoad* iload, std::vector<std::uint64_t>& handles)
{
    const ULONG length = iload->CurChunkLength();
    if (length < sizeof(std::uint32_t))
        return IO_ERROR;
    std::uint32_t count = 0;
    ULONG got = 0;
    if (iload->Read(&count, sizeof count, &got) != IO_OK || got != sizeof count)
        return IO_ERROR;
    // The product is formed in 64 bits because 0x20000001 handles would wrap to 8 bytes in 32 and
    // match a 12-byte chunk. The test also limits the allocation below to what the chunk can hold.
    if (static_cast<std::uint64_t>(count) * sizeof(std::uint64_t) != length - sizeof(std::uint32_t))
        return IO_ERROR;
    std::vector<std::uint64_t> read(count);
    const ULONG bytes = static_cast<ULONG>(count * sizeof(std::uint64_t));
    if (count > 0 && (iload->Read(read.data(), bytes, &got) != IO_OK || got != bytes))
        return IO_ERROR;
    handles = std::move(read);
    return IO_OK;
}

WStr HandleListText(const std::vector<std::uint64_t>& handles)
{
    WStr text;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (i > 0)
            text += u",";
        WStr one;
        one.printf(u"%I64u", static_cast<unsigned long long>(handles[i]));
        text += one;
    }
    return text;
}

DWORD PackedRgb(std::uint16_t index)
{
    return PackedColorIndexRgb(index);
}

// Different flags conflict only when both are below kPacketAnyType. A value at or above it agrees
// with whatever the other packet carries.
bool FlagsConflict(DWORD a, DWORD b)
{
    return a != b && a < kPacketAnyType && b < kPacketAnyType;
}

template <class P>
ReferenceTarget* FinishClone(ReferenceTarget* self, P* copy, RemapDir& remap)
{
    self->BaseClone(self, copy, remap);
    return copy;
}

// Handle-to-name cache of the table-entry compare.
struct HandleNameCache {
    // Guards the names and the registered flag together; SpecialEquals holds it for its whole
    // lookup.
    std::mutex lock;
    std::unordered_map<std::uint64_t, WStr> names;
    // True while ResetCache is hooked to the notifications, so that it is hooked once and not at
    // every compare.
    bool registered = false;
};

HandleNameCache& Cache()
{
    static HandleNameCache cache;
    return cache;
}

// Hooking and unhooking both walk this list, so a code added here is covered on both sides. The
// failure codes matter too: names from a broken attach must not last into the next.
constexpr int kResetCodes[] = {NOTIFY_LINK_POST_ATTACH, NOTIFY_LINK_POST_RELOAD, NOTIFY_LINK_ATTACH_FAILED,
                               NOTIFY_LINK_RELOAD_FAILED};

void ResetCache(void*, NotifyInfo*);

void UnregisterReset()
{
    for (int code : kResetCodes)
        UnRegisterNotification(ResetCache, nullptr, code);
}

// Empties the cache and unhooks itself; the next compare that finds the cache empty hooks it
// again. It takes the lock, which is not recursive, so it must not be called by code that already
// holds it.
void ResetCache(void*, NotifyInfo*)
{
    HandleNameCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.names.clear();
    if (c.registered) {
        UnregisterReset();
        c.registered = false;
    }
}

}  // namespace

namespace handle_name_cache {

bool IsEmpty()
{
    HandleNameCache& c = Cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.names.empty();
}

void Clear()
{
    ResetCache(nullptr, nullptr);
}

}  // namespace handle_name_cache

// DwgLightPacket

bool DwgLightPacket::operator==(const DataPacket& other) const
{
    const DwgLightPacket* o = Cast(&other);
    return o != nullptr && o->m_referenceName == m_referenceName && o->m_typedName == m_typedName;
}

bool DwgLightPacket::LessThan(const DataPacket& other) const
{
    // The cast is unchecked: the caller must have made sure that both packets are of the same
    // kind. The other LessThan methods here rely on the same rule.
    const auto& o = static_cast<const DwgLightPacket&>(other);
    return m_referenceName < o.m_referenceName && m_typedName < o.m_typedName;
}

WStr DwgLightPacket::ValueAsString()
{
    return Formatted(u"%s + %s", m_referenceName.data(), m_typedName.data());
}

IOResult DwgLightPacket::Save(ISave* isave)
{
    IOResult res = packet_io::WriteTextChunk(isave, 20100, m_referenceName);
    if (res == IO_OK)
        res = packet_io::WriteTextChunk(isave, 20110, m_typedName);
    return res;
}

IOResult DwgLightPacket::Load(ILoad* iload)
{
    return ForEachChunk(iload, [&](USHORT id) {
        if (id == 20100)
            return packet_io::ReadText(iload, m_referenceName);
        if (id == 20110)
            return packet_io::ReadText(iload, m_typedName);
        return IO_OK;
    });
}

ReferenceTarget* DwgLightPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgLightPacket(m_referenceName, m_typedName), remap);
}

// Camera, sun and grid: one name each.

#define CARROW_NAME_PACKET(Name, chunkId)                                                      \
    bool Name::operator==(const DataPacket& other) const                                       \
    {                                                                                          \
        const Name* o = Cast(&other);                                                          \
        return o != nullptr && o->m_name == m_name;                                            \
    }                                                                                          \
    bool Name::LessThan(const DataPacket& other) const                                         \
    {                                                                                          \
        return m_name < static_cast<const Name&>(other).m_name;                                \
    }                                                                                          \
    WStr Name::ValueAsString() { return m_name; }                                              \
    IOResult Name::Save(ISave* isave) { return packet_io::WriteTextChunk(isave, chunkId, m_name); } \
    IOResult Name::Load(ILoad* iload) { return LoadFirstName(iload, chunkId, m_name); }        \
    ReferenceTarget* Name::Clone(RemapDir& remap) { return FinishClone(this, new Name(m_name), remap); }

// The number is the chunk id the name is stored under; changing it would leave the names of stored
// scenes unread, as LoadFirstName passes over any other id.
CARROW_NAME_PACKET(DwgCameraPacket, 20120)
CARROW_NAME_PACKET(DwgGridPacket, 20130)
CARROW_NAME_PACKET(DwgSunPacket, 20190)

#undef CARROW_NAME_PACKET

// DwgTableEntryPacket

bool DwgTableEntryPacket::SameName(const DwgTableEntryPacket& a, const DwgTableEntryPacket& b)
{
    return SameTextNoCase(a.m_name, b.m_name);
}

bool DwgTableEntryPacket::operator==(const DataPacket& other) const
{
    // Two table entries are equal when their names agree without case; handle and flags play no
    // part here and are left to SpecialEquals.
    if (const DwgTableEntryPacket* o = Cast(&other))
        return SameName(*this, *o);
    if (const StringPacket* s = StringPacket::Cast(&other)) {
        // Against a plain text the case counts, except for a model space name, which matches in
        // any case.
        if (m_name == s->m_value)
            return true;
        return IsModelSpaceName(m_name) && SameTextNoCase(m_name, s->m_value);
    }
    return false;
}

bool DwgTableEntryPacket::LessThan(const DataPacket& other) const
{
    return m_name < static_cast<const DwgTableEntryPacket&>(other).m_name;
}

WStr DwgTableEntryPacket::ValueAsString()
{
    return Formatted(u"%s + %I64u + %#x", m_name.data(), static_cast<unsigned long long>(m_id), m_flags);
}

IOResult DwgTableEntryPacket::Save(ISave* isave)
{
    IOResult res = packet_io::WriteTextChunk(isave, 20140, m_name);
    if (res == IO_OK)
        res = WriteValue(isave, 20150, m_id);
    if (res == IO_OK)
        res = WriteValue(isave, 20151, m_flags);
    return res;
}

IOResult DwgTableEntryPacket::Load(ILoad* iload)
{
    // A scene that stored no flags keeps this mark: the next reload gives
    // the key the drawing's flags.
    m_flags = kOldScene;
    return ForEachChunk(iload, [&](USHORT id) {
        switch (id) {
        case 20140: return packet_io::ReadText(iload, m_name);
        case 20150: return ReadValue(iload, m_id);
        case 20151: return ReadValue(iload, m_flags);
        default: return IO_OK;
        }
    });
}

ReferenceTarget* DwgTableEntryPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgTableEntryPacket(m_name, m_id, m_flags), remap);
}

bool DwgTableEntryPacket::WantsSpecialCompare(const DataPacket* other, DbObjAdapter*, int)
{
    return Cast(other) != nullptr;
}

// Decides whether two table entries mean the same block and, on a reload, brings this key up to
// date. Handles decide if they can be relied on, otherwise names do. Outside a reload this packet
// is not changed, but the name cache may be.
bool DwgTableEntryPacket::SpecialEquals(const DataPacket* otherPacket, SortKey& otherKey, DbObjAdapter* adapter,
                                        SortKey* ownKey, int reloading)
{
    const DwgTableEntryPacket* other = Cast(otherPacket);
    DwgObjAdapter* dwg = DwgObjAdapter::Cast(adapter);
    if (other == nullptr || dwg == nullptr)
        return false;

    // Handles of a reloaded file count only if it is the same drawing or comes from a remote host;
    // another drawing may use the same handle for a different block.
    bool trusted = !reloading || dwg->IsSameDrawing() || dwg->IsRemoteHost();
    if (trusted) {
        HandleNameCache& c = Cache();
        std::lock_guard<std::mutex> guard(c.lock);
        if (c.names.empty()) {
            if (!c.registered) {
                for (int code : kResetCodes)
                    RegisterNotification(ResetCache, nullptr, code);
                c.registered = true;
            }
            // On a reload the own name may be out of date. If 42 were entered as Door and the
            // drawing now calls it Gate, the test below would see two names for 42 and the rename
            // would be lost.
            if (!reloading)
                c.names.emplace(m_id, m_name);
        }
        // One handle seen with two names cannot tell blocks apart, so this compare falls back to
        // names. The cache keeps the first name: after 42 as Door, every later 42 as Gate takes
        // the fallback until the next reset.
        const auto found = c.names.find(other->m_id);
        if (found == c.names.end())
            c.names.emplace(other->m_id, other->m_name);
        else if (found->second != other->m_name)
            trusted = false;
    }

    const bool old = (m_flags & kOldScene) != 0;
    const DWORD compared = kBlockDef | kXrefDef | kXrefNotModelSpace;
    // Exclusive or leaves the bits that differ and the mask keeps three of them; differences in
    // other flag bits do not matter.
    const bool bitsAgree = ((m_flags ^ other->m_flags) & compared) == 0;
    const bool agree = old || bitsAgree;
    const bool sameName = SameName(*this, *other);

    // By name only. On a reload the key takes over the new drawing's handle, and its flags where
    // they differ or were never stored, so that later compares can go by handle.
    if (!trusted) {
        if (!sameName)
            return false;
        if (reloading) {
            m_id = other->m_id;
            if (old || !bitsAgree)
                m_flags = other->m_flags;
        }
        return true;
    }
    if (m_id != other->m_id || !agree) {
        // Different handles never match on this road. With equal handles but different flag bits,
        // a reload still accepts an entry of the same name and adopts its flags; outside a reload
        // it is another block.
        if (!reloading || m_id != other->m_id)
            return false;
        if (!sameName)
            return false;
        m_flags = other->m_flags;
        return true;
    }
    if (reloading) {
        if (!sameName) {
            // The block was renamed in the drawing: the stored key follows.
            m_name = other->m_name;
            // The key's owner is handed the fresh key too, so that it can follow the rename; a
            // caller may pass no key of its own.
            if (ownKey != nullptr)
                ownKey->UpdateOwner(&otherKey);
        }
        if (old)
            m_flags = other->m_flags;
    }
    return true;
}

// Turns a packet whose equality rests on one integer into a 64-bit value. Other kinds answer false
// and leave bits untouched, so the caller must test the result.
bool ExactKeyBits(const DataPacket& packet, std::uint64_t& bits)
{
    std::uint64_t value = 0;
    if (const DwgEntityPacket* e = DwgEntityPacket::Cast(&packet))
        value = e->m_handle;
    else if (const Int64Packet* l = Int64Packet::Cast(&packet))
        value = l->m_value;
    else if (const IntPacket* i = IntPacket::Cast(&packet))
        value = static_cast<std::uint64_t>(static_cast<std::int64_t>(i->m_value));
    else
        return false;
    const Class_ID id = packet.PacketClassID();
    const std::uint64_t cls = (static_cast<std::uint64_t>(id.PartA()) << 32) ^ id.PartB();
    // Mixes in the class so that the number 5 as a handle and 5 as an integer give different bits.
    // Within one class the mixed-in part is constant, so equal bits mean equal values.
    bits = value ^ (cls * 0x9e3779b97f4a7c15ull);
    return true;
}

// DwgEntityPacket

bool DwgEntityPacket::operator==(const DataPacket& other) const
{
    // Only the handle counts. Layer, context, colour and name are cached beside it and may differ
    // between equal keys; UpdateCachedData brings them over.
    const DwgEntityPacket* o = Cast(&other);
    return o != nullptr && o->m_handle == m_handle;
}

bool DwgEntityPacket::LessThan(const DataPacket& other) const
{
    return m_handle < static_cast<const DwgEntityPacket&>(other).m_handle;
}

WStr DwgEntityPacket::ValueAsString()
{
    return Formatted(u"%I64u", static_cast<unsigned long long>(m_handle));
}

void DwgEntityPacket::UpdateCachedData(const DataPacket* other)
{
    const DwgEntityPacket* o = Cast(other);
    if (o == nullptr)
        return;
    // The handle is left alone: it is the identity, and changing it would move the key in the
    // sorted order.
    m_layer = o->m_layer;
    m_contextPath = o->m_contextPath;
    m_colorIndex = o->m_colorIndex;
    m_name = o->m_name;
}

DWORD DwgEntityPacket::RgbColor() const
{
    // Index 0 (ByBlock) and 256 (ByLayer) have no colour of their own and give white;
    // AssignNodeProperties therefore tests the index before it asks for the colour.
    if (m_colorIndex == 0 || m_colorIndex == 256)
        return 0xFFFFFF;
    return PackedRgb(m_colorIndex);
}

IOResult DwgEntityPacket::Save(ISave* isave)
{
    IOResult res = WriteValue(isave, 20160, m_handle);
    if (res == IO_OK)
        res = packet_io::WriteTextChunk(isave, 20161, m_layer);
    if (res == IO_OK)
        res = WriteValue(isave, 20162, m_colorIndex);
    if (res == IO_OK)
        res = packet_io::WriteTextChunk(isave, 20163, m_contextPath);
    if (res == IO_OK)
        res = packet_io::WriteTextChunk(isave, 20164, m_name);
    return res;
}

IOResult DwgEntityPacket::Load(ILoad* iload)
{
    // A chunk missing from the file leaves its member as it was, so scenes stored without one of
    // them still load.
    return ForEachChunk(iload, [&](USHORT id) {
        switch (id) {
        case 20160: return ReadValue(iload, m_handle);
        case 20161: return packet_io::ReadText(iload, m_layer);
        case 20162: return ReadValue(iload, m_colorIndex);
        case 20163: return packet_io::ReadText(iload, m_contextPath);
        case 20164: return packet_io::ReadText(iload, m_name);
        default: return IO_OK;
        }
    });
}

ReferenceTarget* DwgEntityPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgEntityPacket(m_handle, m_name, m_layer, m_contextPath, m_colorIndex), remap);
}

// DwgEnhLayerPacket

bool DwgEnhLayerPacket::operator==(const DataPacket& other) const
{
    const DwgEnhLayerPacket* o = Cast(&other);
    if (o == nullptr || FlagsConflict(m_flags, o->m_flags))
        return false;
    return m_layer == o->m_layer;
}

bool DwgEnhLayerPacket::LessThan(const DataPacket& other) const
{
    const auto& o = static_cast<const DwgEnhLayerPacket&>(other);
    if (FlagsConflict(m_flags, o.m_flags))
        return false;
    return m_layer < o.m_layer;
}

WStr DwgEnhLayerPacket::ValueAsString()
{
    return Formatted(u"%s + %#x", m_layer.data(), m_flags);
}

IOResult DwgEnhLayerPacket::Save(ISave* isave)
{
    IOResult res = packet_io::WriteTextChunk(isave, 20180, m_layer);
    if (res == IO_OK)
        res = WriteValue(isave, 20181, m_flags);
    return res;
}

IOResult DwgEnhLayerPacket::Load(ILoad* iload)
{
    return ForEachChunk(iload, [&](USHORT id) {
        if (id == 20180)
            return packet_io::ReadText(iload, m_layer);
        if (id == 20181)
            return ReadValue(iload, m_flags);
        return IO_OK;
    });
}

ReferenceTarget* DwgEnhLayerPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgEnhLayerPacket(m_layer, m_flags), remap);
}

// DwgEnhColorPacket

DwgEnhColorPacket::DwgEnhColorPacket(std::uint16_t colorIndex, DWORD flags)
    : m_colorIndex(colorIndex), m_rgb(PackedRgb(colorIndex)), m_flags(flags & ~(kByLayer | kByBlock | kByRgb))
{
    // The passed kind bits were dropped above and are set again from the index: 0 gives ByBlock,
    // 256 ByLayer, 7 neither. So kByRgb is never set here, even if passed in.
    if (colorIndex == 0)
        m_flags |= kByBlock;
    if (colorIndex == 256)
        m_flags |= kByLayer;
}

bool DwgEnhColorPacket::operator==(const DataPacket& other) const
{
    const DwgEnhColorPacket* o = Cast(&other);
    if (o == nullptr)
        return false;
    if (m_flags != o->m_flags && (m_flags & kPacketAnyType) == 0 && (o->m_flags & kPacketAnyType) == 0)
        return false;
    if ((m_flags & kByRgb) != 0)
        return m_rgb == o->m_rgb;
    return m_colorIndex == o->m_colorIndex;
}

bool DwgEnhColorPacket::LessThan(const DataPacket& other) const
{
    const auto& o = static_cast<const DwgEnhColorPacket&>(other);
    if (FlagsConflict(m_flags, o.m_flags))
        return false;
    if ((m_flags & kByRgb) != 0)
        return m_rgb < o.m_rgb;
    return m_colorIndex < o.m_colorIndex;
}

WStr DwgEnhColorPacket::ValueAsString()
{
    if ((m_flags & kByRgb) != 0)
        return Formatted(u"%#x + %#x", m_rgb, m_flags);
    return Formatted(u"%hu + %#x", m_colorIndex, m_flags);
}

// Every chunk's result counts: a failed write of an earlier chunk is not
// hidden by a later one that worked.
IOResult DwgEnhColorPacket::Save(ISave* isave)
{
    // Ids 20200 to 20202 are used again by the material packets below for other data. An id has a
    // meaning only inside the block of its own packet kind.
    IOResult res = WriteValue(isave, 20200, m_colorIndex);
    if (res == IO_OK)
        res = WriteValue(isave, 20201, m_rgb);
    if (res == IO_OK)
        res = WriteValue(isave, 20202, m_flags);
    return res;
}

IOResult DwgEnhColorPacket::Load(ILoad* iload)
{
    return ForEachChunk(iload, [&](USHORT id) {
        switch (id) {
        case 20200: return ReadValue(iload, m_colorIndex);
        case 20201: return ReadValue(iload, m_rgb);
        case 20202: return ReadValue(iload, m_flags);
        default: return IO_OK;
        }
    });
}

ReferenceTarget* DwgEnhColorPacket::Clone(RemapDir& remap)
{
    // Members are copied one by one because the constructor taking an index would work out the RGB
    // value anew and drop kByRgb.
    auto* copy = new DwgEnhColorPacket();
    copy->m_colorIndex = m_colorIndex;
    copy->m_rgb = m_rgb;
    copy->m_flags = m_flags;
    return FinishClone(this, copy, remap);
}

// DwgExtrusionPacket

bool DwgExtrusionPacket::operator==(const DataPacket& other) const
{
    const DwgExtrusionPacket* o = Cast(&other);
    // Flags must be identical, but height and direction allow for rounding: heights 2.5 and
    // 2.50005 are equal, 2.5 and 2.501 are not. For directions the difference vector must be
    // shorter than 0.001.
    return o != nullptr && o->m_flags == m_flags && std::fabs(o->m_height - m_height) < 0.0001f &&
           Length(o->m_direction - m_direction) < 0.001f;
}

bool DwgExtrusionPacket::LessThan(const DataPacket& other) const
{
    const auto& o = static_cast<const DwgExtrusionPacket&>(other);
    return m_flags == o.m_flags && o.m_height > m_height && o.m_direction.x > m_direction.x &&
           o.m_direction.y > m_direction.y && o.m_direction.z > m_direction.z;
}

WStr DwgExtrusionPacket::ValueAsString()
{
    return Formatted(u"%.3f,%.3f,%.3f + %.4f + %#x", static_cast<double>(m_direction.x),
                     static_cast<double>(m_direction.y), static_cast<double>(m_direction.z),
                     static_cast<double>(m_height), m_flags);
}

IOResult DwgExtrusionPacket::Save(ISave* isave)
{
    // Stored as three floats, 12 bytes, so the file does not depend on how Point3 lays out its
    // members.
    const float dir[3] = {m_direction.x, m_direction.y, m_direction.z};
    IOResult res = WriteValue(isave, 20220, m_height);
    if (res == IO_OK)
        res = packet_io::WriteChunk(isave, 20221, dir, sizeof dir);
    if (res == IO_OK)
        res = WriteValue(isave, 20222, m_flags);
    return res;
}

IOResult DwgExtrusionPacket::Load(ILoad* iload)
{
    return ForEachChunk(iload, [&](USHORT id) {
        switch (id) {
        case 20220: return ReadValue(iload, m_height);
        case 20221: {
            float dir[3] = {0, 0, 0};
            const IOResult res = packet_io::ReadExact(iload, dir, sizeof dir);
            if (res == IO_OK)
                m_direction = Point3(dir[0], dir[1], dir[2]);
            return res;
        }
        case 20222: return ReadValue(iload, m_flags);
        default: return IO_OK;
        }
    });
}

ReferenceTarget* DwgExtrusionPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgExtrusionPacket(m_height, m_direction, m_flags), remap);
}

// DwgLayerMaterialPacket

bool DwgLayerMaterialPacket::operator==(const DataPacket& other) const
{
    const DwgLayerMaterialPacket* o = Cast(&other);
    return o != nullptr && o->m_flags == m_flags && o->m_layer == m_layer && o->m_handles == m_handles;
}

bool DwgLayerMaterialPacket::LessThan(const DataPacket& other) const
{
    const auto& o = static_cast<const DwgLayerMaterialPacket&>(other);
    return m_flags == o.m_flags && m_layer < o.m_layer && m_handles < o.m_handles;
}

WStr DwgLayerMaterialPacket::ValueAsString()
{
    const WStr handles = HandleListText(m_handles);
    return Formatted(u"%s + %s + %#x", handles.data(), m_layer.data(), m_flags);
}

IOResult DwgLayerMaterialPacket::Save(ISave* isave)
{
    IOResult res = packet_io::WriteTextChunk(isave, 20201, m_layer);
    if (res == IO_OK)
        res = WriteHandles(isave, 20200, 20203, m_handles);
    if (res == IO_OK)
        res = WriteValue(isave, 20202, m_flags);
    return res;
}

IOResult DwgLayerMaterialPacket::Load(ILoad* iload)
{
    // Needed because an empty list was saved as no chunk at all; without it a reused packet would
    // keep its former handles.
    m_handles.clear();
    return ForEachChunk(iload, [&](USHORT id) {
        switch (id) {
        case 20201: return packet_io::ReadText(iload, m_layer);
        case 20200: return ReadSingleHandle(iload, m_handles);
        case 20203: return ReadHandleList(iload, m_handles);
        case 20202: return ReadValue(iload, m_flags);
        default: return IO_OK;
        }
    });
}

ReferenceTarget* DwgLayerMaterialPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgLayerMaterialPacket(m_layer, m_handles, m_flags), remap);
}

// DwgMaterialPacket

bool DwgMaterialPacket::operator==(const DataPacket& other) const
{
    const DwgMaterialPacket* o = Cast(&other);
    return o != nullptr && o->m_handles == m_handles;
}

bool DwgMaterialPacket::LessThan(const DataPacket& other) const
{
    // Lists compare handle by handle, a shorter one first when it is the start of the other: 5
    // before 5,9 before 6.
    return m_handles < static_cast<const DwgMaterialPacket&>(other).m_handles;
}

WStr DwgMaterialPacket::ValueAsString()
{
    return HandleListText(m_handles);
}

IOResult DwgMaterialPacket::Save(ISave* isave)
{
    return WriteHandles(isave, 20200, 20201, m_handles);
}

IOResult DwgMaterialPacket::Load(ILoad* iload)
{
    m_handles.clear();
    return ForEachChunk(iload, [&](USHORT id) {
        if (id == 20200)
            return ReadSingleHandle(iload, m_handles);
        if (id == 20201)
            return ReadHandleList(iload, m_handles);
        return IO_OK;
    });
}

ReferenceTarget* DwgMaterialPacket::Clone(RemapDir& remap)
{
    return FinishClone(this, new DwgMaterialPacket(m_handles), remap);
}

// Descriptors

#define CARROW_DWG_PACKET_DESC(Name, stringId)                                           \
    ClassDesc* Get##Name##ClassDesc()                                                     \
    {                                                                                    \
        static GenericPacketClassDesc desc(stringId, Name::CLASSID,                       \
                                           []() -> DataPacket* { return new (std::nothrow) Name(); }); \
        return &desc;                                                                    \
    }

// The number is the id of the class's text, not a chunk id, though both ranges overlap. Each
// descriptor is built at the first call and lives on, so callers get the same pointer every time.
// Its factory needs a default constructor and gives null when memory runs out.
CARROW_DWG_PACKET_DESC(DwgLightPacket, 20780)
CARROW_DWG_PACKET_DESC(DwgCameraPacket, 20781)
CARROW_DWG_PACKET_DESC(DwgSunPacket, 20100)
CARROW_DWG_PACKET_DESC(DwgGridPacket, 20782)
CARROW_DWG_PACKET_DESC(DwgTableEntryPacket, 20801)
CARROW_DWG_PACKET_DESC(DwgEntityPacket, 20824)
CARROW_DWG_PACKET_DESC(DwgEnhLayerPacket, 20819)
CARROW_DWG_PACKET_DESC(DwgEnhColorPacket, 20829)
CARROW_DWG_PACKET_DESC(DwgExtrusionPacket, 20830)
CARROW_DWG_PACKET_DESC(DwgLayerMaterialPacket, 20092)
CARROW_DWG_PACKET_DESC(DwgMaterialPacket, 20849)

#undef CARROW_DWG_PACKET_DESC
