// Drawing-library graphics: per-face data of a mesh or shell primitive.
// Every array is the caller's, one value per face (holes are no faces of
// their own), and may be null; the data only points at them.
#pragma once

#include "kvdb/KvDbObjectId.h"
#include "kvdb/KvGeVector3d.h"

#include <cstdint>

class KvCmColor;
class KvGiMapper;

class KvGiFaceData {
public:
    void setColors(const std::int16_t* colors) { m_colors = colors; }
    void setTrueColors(const KvCmColor* colors) { m_trueColors = colors; }
    void setLayers(const KvDbObjectId* layers) { m_layers = layers; }
    void setSelectionMarkers(const std::intptr_t* markers) { m_markers = markers; }
    void setNormals(const KvGeVector3d* normals) { m_normals = normals; }
    // One KvGiVisibility value per face.
    void setVisibility(const std::uint8_t* visibility) { m_visibility = visibility; }
    void setMaterials(const KvDbObjectId* materials) { m_materials = materials; }
    void setMappers(const KvGiMapper* mappers) { m_mappers = mappers; }

    const std::int16_t* colors() const { return m_colors; }
    const KvCmColor* trueColors() const { return m_trueColors; }
    const KvDbObjectId* layerIds() const { return m_layers; }
    const std::intptr_t* selectionMarkers() const { return m_markers; }
    const KvGeVector3d* normals() const { return m_normals; }
    const std::uint8_t* visibility() const { return m_visibility; }
    const KvDbObjectId* materials() const { return m_materials; }
    const KvGiMapper* mappers() const { return m_mappers; }

private:
    const std::int16_t* m_colors = nullptr;
    const KvCmColor* m_trueColors = nullptr;
    const KvDbObjectId* m_layers = nullptr;
    const std::intptr_t* m_markers = nullptr;
    const KvGeVector3d* m_normals = nullptr;
    const std::uint8_t* m_visibility = nullptr;
    const KvDbObjectId* m_materials = nullptr;
    const KvGiMapper* m_mappers = nullptr;
};
