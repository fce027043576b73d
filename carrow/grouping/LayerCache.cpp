/*
 * Keeps the layers of a drawing with their off, frozen, locked and excluded states and brings them
 * in line with the drawing on request. m_entries owns the entries and finds them by name, m_order
 * points at the same entries in display order, and m_seen runs parallel to m_order, so an
 * insertion or removal has to touch all three. Refresh walks the layers through
 * LayerCacheCallback, which marks them as seen by way of InsertOrUpdate; Purge then drops the
 * unmarked ones and resets the marks. Loaded layers carry only a name and the excluded mark until
 * a refresh supplies their states.
 */
#include "grouping/LayerCache.h"

#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "link/DebugTrace.h"

#include <cstdint>

namespace {

class LayerCacheCallback : public DrawingCallbackLayerRecord {
public:
    explicit LayerCacheCallback(LayerCache& cache) : m_cache(cache) {}
    bool process(DrawingLayerTableRecord* record) override
    {
        const char16_t* name = nullptr;
        // getName answers 0 on success. The name and the states are used before close() below,
        // which also runs for a record without a name.
        if (record->getName(name) == 0 && name != nullptr)
            m_cache.InsertOrUpdate(name, record->isOff(), record->isFrozen(), record->isLocked());
        else
            DebugTrace("LayerCache: a layer record without a name");
        record->close();
        return true;
    }
    bool error(int status) override
    {
        DebugTrace("LayerCache: layer record not read (%d)", status);
        return true;
    }

private:
    LayerCache& m_cache;
};

}  // namespace

LayerCache& LayerCache::operator=(const LayerCache& other)
{
    if (this == &other)
        return *this;
    Clear();
    for (const Entry* entry : other.m_order) {
        // Each entry is duplicated, so the two caches share nothing and m_order points into this
        // cache's own map.
        auto copy = std::make_unique<Entry>(*entry);
        // The raw pointer is stored before the move, which leaves copy empty. The entry keeps its
        // heap address inside the map, so the pointer stays valid.
        m_order.push_back(copy.get());
        m_entries.emplace(copy->name, std::move(copy));
    }
    m_seen = other.m_seen;
    return *this;
}

const LayerCache::Entry* LayerCache::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_order[static_cast<std::size_t>(index)];
}

LayerCache::Entry* LayerCache::At(int index)
{
    // Reuses the range check of the const version. The entries themselves are not const, so
    // removing const from the pointer is allowed.
    return const_cast<Entry*>(static_cast<const LayerCache*>(this)->At(index));
}

bool LayerCache::GetName(int index, CStr& name) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
        return false;
    name = entry->name.ToCStr();
    return true;
}

void LayerCache::SetExcluded(int index, int mode)
{
    Entry* entry = At(index);
    if (entry == nullptr)
        return;
    entry->excluded = mode == -1 ? !entry->excluded : mode == 1;
}

bool LayerCache::IsOff(int index) const
{
    const Entry* entry = At(index);
    return entry != nullptr && entry->off;
}

bool LayerCache::IsFrozen(int index) const
{
    const Entry* entry = At(index);
    return entry != nullptr && entry->frozen;
}

bool LayerCache::IsLocked(int index) const
{
    const Entry* entry = At(index);
    return entry != nullptr && entry->locked;
}

bool LayerCache::IsExcluded(int index) const
{
    const Entry* entry = At(index);
    return entry != nullptr && entry->excluded;
}

bool LayerCache::IsLayerExcluded(const char16_t* name) const
{
    // The map compares without case, so "WALLS" finds the entry of "Walls".
    const auto it = m_entries.find(WStr(name));
    return it != m_entries.end() && it->second->excluded;
}

bool LayerCache::FindIndex(const char16_t* name, int& index) const
{
    const auto it = m_entries.find(WStr(name));
    if (it == m_entries.end())
        return false;
    // The map knows no positions, so the place is found by comparing entry pointers, in time
    // proportional to the number of layers. index is written only on success.
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] == it->second.get()) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int LayerCache::InsertOrUpdate(const char16_t* name, bool off, bool frozen, bool locked)
{
    int index = -1;
    if (FindIndex(name, index)) {
        Entry* entry = m_order[static_cast<std::size_t>(index)];
        entry->off = off;
        entry->frozen = frozen;
        entry->locked = locked;
        // Without this mark the Purge at the end of Refresh would drop the layer, although the
        // drawing still has it.
        m_seen[static_cast<std::size_t>(index)] = true;
        return index;
    }
    auto entry = std::make_unique<Entry>(Entry{WStr(name), off, frozen, locked, false});
    m_order.push_back(entry.get());
    m_seen.push_back(true);
    m_entries.emplace(entry->name, std::move(entry));
    return Count() - 1;
}

void LayerCache::Refresh(DrawingDatabase* database)
{
    if (database == nullptr) {
        DebugTrace("LayerCache: refresh without a database");
        return;
    }
    // Nothing is cleared before the walk, because the excluded marks live in the existing entries.
    // The walk updates those in place, and Purge runs last, when the marks are set.
    LayerCacheCallback callback(*this);
    if (!database->traverseLayers(callback))
        DebugTrace("LayerCache: the layer walk did not finish");
    Purge();
}

void LayerCache::Purge()
{
    // Runs from the back, so an erase does not shift the places still to be visited. With A, B, C
    // and only B unseen, C and A lose their marks and B is removed, leaving A, C with both marks
    // false for the next refresh.
    for (std::size_t i = m_order.size(); i-- > 0;) {
        if (m_seen[i]) {
            m_seen[i] = false;
            continue;
        }
        const Entry* gone = m_order[i];
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
        m_seen.erase(m_seen.begin() + static_cast<std::ptrdiff_t>(i));
        // The map comes last: it owns the entry, and the name used as the key lives in that entry.
        m_entries.erase(gone->name);
    }
}

void LayerCache::Clear()
{
    m_order.clear();
    m_seen.clear();
    m_entries.clear();
}

IOResult LayerCache::Save(ISave* isave) const
{
    ULONG written = 0;
    // A fixed-width type keeps the version chunk at four bytes.
    const std::int32_t version = kVersion;
    isave->BeginChunk(kVersionChunk);
    IOResult res = isave->Write(&version, sizeof(version), &written);
    isave->EndChunk();
    if (res != IO_OK)
        return res;
    for (const Entry* entry : m_order) {
        if (!entry->excluded)
            continue;
        isave->BeginChunk(kExcludedLayerChunk);
        res = isave->WriteWString(entry->name.data());
        isave->EndChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}

IOResult LayerCache::Load(ILoad* iload)
{
    while (iload->OpenChunk() == IO_OK) {
        if (iload->CurChunkID() == kExcludedLayerChunk) {
            // The names were written as 16-bit strings, so they are read as
            // such: an 8-bit read would cut every name at its first byte.
            char16_t* text = nullptr;
            const IOResult res = iload->ReadWStringChunk(&text);
            if (res != IO_OK)
                return res;
            const WStr name(text != nullptr ? text : u"");
            int index = -1;
            // A name met twice keeps one entry and one place; a second place
            // would point at the same entry and show the layer twice.
            if (!FindIndex(name.data(), index)) {
                auto entry = std::make_unique<Entry>(Entry{name, false, false, false, true});
                m_order.push_back(entry.get());
                // Unseen, so the next Refresh keeps the layer only if the drawing still contains
                // it; otherwise Purge removes it together with its mark.
                m_seen.push_back(false);
                m_entries.emplace(entry->name, std::move(entry));
            }
        }
        // Closing also passes over chunks that were not read, the version chunk among them.
        const IOResult res = iload->CloseChunk();
        if (res != IO_OK)
            return res;
    }
    return IO_OK;
}
