#pragma once
// The layers of a drawing with an excluded mark each, addressed by display
// index (the order in which the layers were first met). The drawing settings
// and the exclude-layers data object hold one by value. Names compare without
// case. Only the excluded layers reach the scene: chunk 11099 with the
// version, then one chunk 11000 with the 16-bit name of each excluded layer.

#include "host/CStr.h"
#include "host/IOResult.h"
#include "host/WStr.h"

#include <map>
#include <memory>
#include <vector>

class DrawingDatabase;
class ILoad;
class ISave;

class LayerCache {
public:
    static constexpr unsigned short kVersionChunk = 11099;
    static constexpr unsigned short kExcludedLayerChunk = 11000;
    static constexpr int kVersion = 1;

    LayerCache() = default;
    LayerCache(const LayerCache& other) { *this = other; }
    LayerCache& operator=(const LayerCache& other);

    int Count() const { return static_cast<int>(m_order.size()); }
    // False (name untouched) when the index is out of range.
    bool GetName(int index, CStr& name) const;
    // -1 toggles, 1 sets, any other value clears; out of range does nothing.
    void SetExcluded(int index, int mode);
    bool IsOff(int index) const;
    bool IsFrozen(int index) const;
    bool IsLocked(int index) const;
    bool IsExcluded(int index) const;
    // False for a layer the cache does not know.
    bool IsLayerExcluded(const char16_t* name) const;
    // A known name has its states updated and keeps its mark and spelling; a
    // new one is appended, not excluded. Either is marked as seen. Answers
    // the display index.
    int InsertOrUpdate(const char16_t* name, bool off, bool frozen, bool locked);
    // The same for an 8-bit name, as the settings pages give them.
    int AddLayer(const CStr& name, bool off, bool frozen, bool locked)
    {
        return InsertOrUpdate(name.ToWStr().data(), off, frozen, locked);
    }
    bool FindIndex(const char16_t* name, int& index) const;
    // Re-reads the drawing's layers: known layers keep their marks, new ones
    // are appended, layers the drawing no longer has are forgotten. Without
    // a database nothing changes.
    void Refresh(DrawingDatabase* database);
    void Clear();

    // Writes into the current chunk; the first failing write is answered.
    IOResult Save(ISave* isave) const;
    // Adds each chunk 11000's layer as excluded, unseen; a name the cache
    // already has keeps its entry and place. Other chunks are skipped. A
    // failing read or close ends the load with its result.
    IOResult Load(ILoad* iload);

private:
    struct Entry {
        WStr name;
        bool off = false;
        bool frozen = false;
        bool locked = false;
        bool excluded = false;
    };
    struct NoCase {
        bool operator()(const WStr& a, const WStr& b) const { return a.CompareNoCase(b) < 0; }
    };
    const Entry* At(int index) const;
    Entry* At(int index);
    void Purge();

    std::map<WStr, std::unique_ptr<Entry>, NoCase> m_entries;
    std::vector<Entry*> m_order;
    std::vector<bool> m_seen;
};
