/*
 * Keeps a process-wide list of material handles in which a handle's place serves as its material
 * number, and saves and loads it in nested chunks. The list is the authority, and the index is a
 * reverse lookup that has to agree with it. A separate table replaces one handle by another before
 * a lookup. Loading starts empty, reads the chunks in whatever order they come and rebuilds the
 * index last; a failure leaves the map empty.
 */
#include "translate/DwgMaterialMap.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Notify.h"

#include <cstring>

namespace {

// The param is the map that was registered with the notification, so no lookup of the instance is
// needed.
void ResetOnNotify(void* param, NotifyInfo*)
{
    static_cast<DwgMaterialMap*>(param)->Reset();
}

IOResult WriteU64Chunk(ISave* isave, unsigned short id, std::uint64_t value)
{
    // The chunk is closed even when the write fails, which keeps the nesting balanced for the
    // caller.
    isave->BeginChunk(id);
    const IOResult res = isave->Write(&value, sizeof(value), nullptr);
    isave->EndChunk();
    return res;
}

// Positions are written as a signed 32-bit value in the first 4 bytes of an
// 8-byte chunk, the other 4 bytes zero.
IOResult WritePositionChunk(ISave* isave, unsigned short id, std::int32_t position)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, &position, sizeof(position));
    isave->BeginChunk(id);
    const IOResult res = isave->Write(bytes, sizeof(bytes), nullptr);
    isave->EndChunk();
    return res;
}

IOResult ReadU64(ILoad* iload, std::uint64_t& value)
{
    ULONG nread = 0;
    // A short read counts as an error, so a truncated chunk never passes as a handle.
    if (iload->Read(&value, sizeof(value), &nread) != IO_OK || nread != sizeof(value))
        return IO_ERROR;
    return IO_OK;
}

} // namespace

DwgMaterialMap* DwgMaterialMap::GetInst()
{
    // The initializer runs once, on first use, so the two notifications are registered a single
    // time. The map is not deleted here, so the pointer they hold stays valid.
    static DwgMaterialMap* instance = [] {
        auto* map = new DwgMaterialMap();
        RegisterNotification(ResetOnNotify, map, NOTIFY_SYSTEM_RESET_COMPLETE);
        RegisterNotification(ResetOnNotify, map, NOTIFY_SYSTEM_POST_NEW);
        return map;
    }();
    return instance;
}

void DwgMaterialMap::AppendMtlId(std::uint64_t handle)
{
    // A repeated handle keeps its first position. Appending it again would move nothing but would
    // make the list disagree with the index.
    if (m_index.count(handle))
        return;
    m_list.push_back(handle);
    m_index.emplace(handle, static_cast<int>(m_list.size() - 1));
}

void DwgMaterialMap::AppendTransformMtlId(std::uint64_t from, std::uint64_t to)
{
    // emplace does not overwrite: the first replacement recorded for a handle stays until Reset.
    m_transform.emplace(from, to);
}

int DwgMaterialMap::GetMaterialIdIndex(std::uint64_t handle) const
{
    // One replacement step only. With A to B and B to C recorded, a lookup of A searches for B,
    // not C.
    const auto replaced = m_transform.find(handle);
    if (replaced != m_transform.end())
        handle = replaced->second;
    const auto found = m_index.find(handle);
    // Positions are stored from 0 and answered from 1. After appending 0x2A and 0x2B, the handle
    // 0x2B is stored at 1 and answers 2, and GetMaterialId(2) gives 0x2B back.
    return found == m_index.end() ? kInvalidIndex : found->second + 1;
}

std::uint64_t DwgMaterialMap::GetMaterialId(int position) const
{
    if (position < 1 || static_cast<std::size_t>(position) > m_list.size())
        return kInvalidHandle;
    return m_list[static_cast<std::size_t>(position) - 1];
}

void DwgMaterialMap::Reset()
{
    // All three go together, since an index or replacement that outlived the list would refer to
    // handles no longer in it.
    m_list.clear();
    m_index.clear();
    m_transform.clear();
}

IOResult DwgMaterialMap::Save(ISave* isave) const
{
    IOResult res = IO_OK;
    isave->BeginChunk(kListChunk);
    // Written in list order, because the order is what gives each handle its number when the file
    // is loaded.
    for (std::uint64_t handle : m_list) {
        res = WriteU64Chunk(isave, kListEntryChunk, handle);
        if (res != IO_OK)
            break;
    }
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    isave->BeginChunk(kIndexChunk);
    for (const auto& [handle, position] : m_index) {
        isave->BeginChunk(kIndexEntryChunk);
        res = WriteU64Chunk(isave, kIndexHandleChunk, handle);
        if (res == IO_OK)
            res = WritePositionChunk(isave, kIndexPositionChunk, position);
        // Closed before the result is tested, so a failed entry still leaves its chunk balanced;
        // the outer chunk is closed after the break in the same way.
        isave->EndChunk();
        if (res != IO_OK)
            break;
    }
    isave->EndChunk();
    if (res != IO_OK)
        return res;

    isave->BeginChunk(kTransformChunk);
    for (const auto& [from, to] : m_transform) {
        isave->BeginChunk(kTransformEntryChunk);
        res = WriteU64Chunk(isave, kTransformFromChunk, from);
        if (res == IO_OK)
            res = WriteU64Chunk(isave, kTransformToChunk, to);
        isave->EndChunk();
        if (res != IO_OK)
            break;
    }
    isave->EndChunk();
    return res;
}

IOResult DwgMaterialMap::LoadList(ILoad* iload)
{
    // The loop ends when no further chunk opens. Chunks with another ID are closed unread.
    while (iload->OpenChunk() == IO_OK) {
        IOResult res = IO_OK;
        if (iload->CurChunkID() == kListEntryChunk) {
            std::uint64_t handle = 0;
            res = ReadU64(iload, handle);
            if (res == IO_OK)
                m_list.push_back(handle);
        }
        if (iload->CloseChunk() != IO_OK || res != IO_OK)
            return IO_ERROR;
    }
    return IO_OK;
}

IOResult DwgMaterialMap::LoadPairs(ILoad* iload, unsigned short entryChunk, unsigned short keyChunk,
                                   unsigned short valueChunk, std::map<std::uint64_t, std::uint64_t>& into)
{
    while (iload->OpenChunk() == IO_OK) {
        IOResult res = IO_OK;
        if (iload->CurChunkID() == entryChunk) {
            std::uint64_t key = 0;
            // The key chunk has to come before the value chunk, as the pair is stored when the
            // value is read. That is the order in which Save writes them.
            while (res == IO_OK && iload->OpenChunk() == IO_OK) {
                if (iload->CurChunkID() == keyChunk) {
                    res = ReadU64(iload, key);
                } else if (iload->CurChunkID() == valueChunk) {
                    std::uint64_t value = 0;
                    res = ReadU64(iload, value);
                    if (res == IO_OK)
                        into[key] = value;
                }
                if (iload->CloseChunk() != IO_OK)
                    res = IO_ERROR;
            }
        }
        if (iload->CloseChunk() != IO_OK || res != IO_OK)
            return IO_ERROR;
    }
    return IO_OK;
}

void DwgMaterialMap::RebuildIndex()
{
    m_index.clear();
    // If a loaded list holds a handle twice, the first position wins, as in AppendMtlId. The
    // second entry stays in the list, so the numbers of later handles do not shift.
    for (std::size_t i = 0; i < m_list.size(); ++i)
        m_index.emplace(m_list[i], static_cast<int>(i));
}

IOResult DwgMaterialMap::Load(ILoad* iload)
{
    Reset();
    // The stored index only repeats what the list says; it is read so that a
    // broken chunk is noticed, and then rebuilt from the list, so that an
    // entry pointing past the list or at another handle never reaches a face.
    std::map<std::uint64_t, std::uint64_t> storedIndex;
    IOResult res = IO_OK;
    while (res == IO_OK && iload->OpenChunk() == IO_OK) {
        switch (iload->CurChunkID()) {
        case kListChunk:
            res = LoadList(iload);
            break;
        case kIndexChunk:
            res = LoadPairs(iload, kIndexEntryChunk, kIndexHandleChunk, kIndexPositionChunk, storedIndex);
            break;
        case kTransformChunk:
            res = LoadPairs(iload, kTransformEntryChunk, kTransformFromChunk, kTransformToChunk, m_transform);
            break;
        default:
            break;
        }
        // The chunk is closed after a failed read too, and a failure to close turns an otherwise
        // good result into an error.
        if (iload->CloseChunk() != IO_OK)
            res = IO_ERROR;
    }
    // Parts may have been filled before the error, so everything is dropped rather than left half
    // loaded.
    if (res != IO_OK) {
        Reset();
        return IO_ERROR;
    }
    RebuildIndex();
    return IO_OK;
}
