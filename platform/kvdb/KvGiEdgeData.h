// Drawing-library graphics: per-edge data of a mesh or shell primitive.
// Every array is the caller's, one value per edge in the primitive's edge
// order, and may be null; the data only points at them.
#pragma once

#include "kvdb/KvDbObjectId.h"

#include <cstdint>

class KvGiEdgeData {
public:
    void setColors(const std::int16_t* colors) { m_colors = colors; }
    void setLayers(const KvDbObjectId* layers) { m_layers = layers; }
    void setLinetypes(const KvDbObjectId* linetypes) { m_linetypes = linetypes; }
    void setSelectionMarkers(const std::intptr_t* markers) { m_markers = markers; }
    // One KvGiVisibility value per edge.
    void setVisibility(const std::uint8_t* visibility) { m_visibility = visibility; }

    const std::int16_t* colors() const { return m_colors; }
    const KvDbObjectId* layerIds() const { return m_layers; }
    const KvDbObjectId* linetypeIds() const { return m_linetypes; }
    const std::intptr_t* selectionMarkers() const { return m_markers; }
    const std::uint8_t* visibility() const { return m_visibility; }

private:
    const std::int16_t* m_colors = nullptr;
    const KvDbObjectId* m_layers = nullptr;
    const KvDbObjectId* m_linetypes = nullptr;
    const std::intptr_t* m_markers = nullptr;
    const std::uint8_t* m_visibility = nullptr;
};
