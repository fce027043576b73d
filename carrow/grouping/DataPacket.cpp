/*
 * Supplies the default answers and the ordering for data packets, the class descriptor that
 * creates them, and helpers that move their fields through scene chunks. Packets without special
 * comparison needs inherit the plain false answers. The chunk helpers return a status, so callers
 * must check each one.
 */
#include "grouping/DataPacket.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "link/GetString.h"

#include <new>
#include <vector>

void DataPacket::UpdateCachedData(const DataPacket*) {}

bool DataPacket::WantsSpecialCompare(const DataPacket*, DbObjAdapter*, int)
{
    return false;
}

bool DataPacket::SpecialEquals(const DataPacket*, SortKey&, DbObjAdapter*, SortKey*, int)
{
    return false;
}

bool DataPacket::IncompleteComparisonData()
{
    return false;
}

// Packets of different classes sort by class id, PartA before PartB: (5, 9) comes before (6, 1).
// LessThan is thus called from here only with a packet of equal class id.
bool DataPacket::operator<(const DataPacket& other) const
{
    const Class_ID a = PacketClassID();
    const Class_ID b = other.PacketClassID();
    if (a == b)
        return LessThan(other);
    if (a.PartA() != b.PartA())
        return a.PartA() < b.PartA();
    return a.PartB() < b.PartB();
}

// Either side may claim equality, so swapping the arguments gives the same answer.
bool Equal(const DataPacket& a, const DataPacket& b)
{
    return a == b || b == a;
}

void* GenericPacketClassDesc::Create(BOOL)
{
    DataPacket* p = m_factory();
    // The pointer leaves as void*, so it is converted to Animatable* first; with several bases
    // that address can differ.
    return p != nullptr ? static_cast<Animatable*>(p) : nullptr;
}

const char* GenericPacketClassDesc::ClassName()
{
    const char* text = GetString(m_nameId);
    // Kept in a member so the returned pointer outlives the call.
    m_name = text != nullptr ? text : "";
    return m_name.data();
}

namespace packet_io {

IOResult WriteChunk(ISave* isave, USHORT id, const void* data, ULONG size)
{
    isave->BeginChunk(id);
    ULONG written = 0;
    const IOResult res = isave->Write(data, size, &written);
    // Closed before the result is tested, so a failed write leaves no chunk open.
    isave->EndChunk();
    if (res != IO_OK || written != size)
        return IO_ERROR;
    return IO_OK;
}

IOResult WriteTextChunk(ISave* isave, USHORT id, const WStr& text)
{
    isave->BeginChunk(id);
    const CStr narrow = text.ToCStr();
    const IOResult res = isave->WriteCString(narrow.data());
    isave->EndChunk();
    return res;
}

IOResult ReadExact(ILoad* iload, void* data, ULONG size)
{
    if (iload->CurChunkLength() != size)
        return IO_ERROR;
    ULONG got = 0;
    const IOResult res = iload->Read(data, size, &got);
    if (res != IO_OK || got != size)
        return IO_ERROR;
    return IO_OK;
}

IOResult ReadText(ILoad* iload, WStr& text)
{
    char* buf = nullptr;
    const IOResult res = iload->ReadCStringChunk(&buf);
    if (res != IO_OK || buf == nullptr)
        return IO_ERROR;
    text = WStr(buf);
    return IO_OK;
}

void CutText(WStr& text)
{
    constexpr int kMax = 127;
    if (text.Length() <= kMax)
        return;
    int n = kMax;
    // If the cut would keep only the first half of a surrogate pair, that half goes too, leaving
    // 126 units.
    const char16_t last = text[n - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --n;
    text.Resize(n);
}

}  // namespace packet_io
