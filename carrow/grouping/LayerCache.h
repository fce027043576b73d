#pragma once
// The layers of a drawing with an excluded mark each, addressed by display
// index (the order in which the layers were inserted). The drawing settings
// and the exclude-layers data object hold one by value. Only the excluded
// layers reach the scene: chunk 11099 with the version, then one chunk 11000
// with the 16-bit name of each excluded layer.

#include "host/CStr.h"
#include "host/IOResult.h"

#include <vector>

class ILoad;
class ISave;

class LayerCache {
public:
    static constexpr unsigned short kVersionChunk = 11099;
    static constexpr unsigned short kExcludedLayerChunk = 11000;
    static constexpr int kVersion = 1;

    int Count() const { return static_cast<int>(m_layers.size()); }
    // False when the index is out of range.
    bool GetName(int index, CStr& name) const;
    // -1 toggles, 1 sets, any other value clears; out of range does nothing.
    void SetExcluded(int index, int mode);
    bool IsOff(int index) const;
    bool IsFrozen(int index) const;
    bool IsLocked(int index) const;
    bool IsExcluded(int index) const;
    // A layer of the drawing: a known name has its states updated and keeps
    // its mark; a new one is appended, not excluded. Answers its index.
    int AddLayer(const CStr& name, bool off, bool frozen, bool locked);
    void Clear() { m_layers.clear(); }

    // Writes into the current chunk; the first failing write is answered.
    IOResult Save(ISave* isave) const;
    // Each chunk 11000 inserts its layer as excluded; other chunks are
    // skipped. A failing close ends the load with its result.
    IOResult Load(ILoad* iload);

private:
    struct Layer {
        CStr name;
        bool off = false;
        bool frozen = false;
        bool locked = false;
        bool excluded = false;
    };
    const Layer* At(int index) const;
    int IndexOf(const CStr& name) const;

    std::vector<Layer> m_layers;
};
