// Drawing-library graphics: per-vertex data of a mesh or shell primitive.
// Every array is the caller's, one value per vertex, and may be null; the
// data only points at them.
#pragma once

#include "kvdb/KvGiTypes.h"
#include "kvdb/KvGeVector3d.h"

class KvCmColor;

class KvGiVertexData {
public:
    void setNormals(const KvGeVector3d* normals) { m_normals = normals; }
    void setTrueColors(const KvCmColor* colors) { m_trueColors = colors; }
    void setOrientationFlag(KvGiOrientationType flag) { m_orientation = flag; }

    const KvGeVector3d* normals() const { return m_normals; }
    const KvCmColor* trueColors() const { return m_trueColors; }
    KvGiOrientationType orientationFlag() const { return m_orientation; }

private:
    const KvGeVector3d* m_normals = nullptr;
    const KvCmColor* m_trueColors = nullptr;
    KvGiOrientationType m_orientation = kKvGiNoOrientation;
};
