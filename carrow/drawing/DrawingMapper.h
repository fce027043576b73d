#pragma once
// How a material's map lies on geometry: the library's projection, tiling
// and automatic-transform values and a 4x4 transform. It belongs to whoever
// made it until it is handed to DrawingTransfer::SubEntitySetMapper.

class KvGeMatrix3d;

class DrawingMapper {
public:
    virtual ~DrawingMapper() = default;
    virtual int projection() = 0;
    virtual int uTiling() = 0;
    virtual int vTiling() = 0;
    virtual int autoTransform() = 0;
    // Fills m with the mapper's transform and answers it.
    virtual KvGeMatrix3d& transform(KvGeMatrix3d& m) = 0;
};
