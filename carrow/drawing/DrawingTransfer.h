#pragma once
// The geometry sink a drawable draws itself into. Points and vectors are in
// the model coordinates of the drawable being drawn; arrays belong to the
// caller and are valid for the call only. A drawing operation answers false
// to let the drawable go on, whether the primitive was taken or dropped (a
// degenerate primitive must not cut off the rest of the entity), and true
// only to ask the drawable to stop. The property operations are called only
// when the property changes; their answers are not used.

#include "drawing/DrawingObjectId.h"

#include <cstdint>

class DrawingDrawable;
class DrawingMapper;
class KvGeMatrix3d;
class KvGePoint3d;
class KvGeVector3d;

class DrawingTransfer {
public:
    // Null clears the transform. Only the remote transfer calls it.
    virtual bool SetModelToWorldTransform(const KvGeMatrix3d* transform) = 0;
    virtual bool DrawCircle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal) = 0;
    virtual bool DrawCircle3p(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3) = 0;
    virtual bool DrawCircularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                                 const KvGeVector3d& startVector, double sweepAngle, std::uint8_t arcType) = 0;
    virtual bool DrawCircularArc3p(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                                   std::uint8_t arcType) = 0;
    // The normal is never null: +Z when the drawable gave none.
    virtual bool DrawPolyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal) = 0;
    virtual bool DrawPolygon(std::uint32_t count, const KvGePoint3d* points) = 0;
    // rows x columns points, row by row; each per-edge or per-face array may be null.
    virtual bool DrawMesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                          const std::uint8_t* edgeVisibility, const KvGeVector3d* faceNormals,
                          const std::uint8_t* faceVisibility) = 0;
    // faceList: per face its vertex count then its indices; a negative count
    // marks a hole of the preceding face.
    virtual bool DrawShell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                           const std::int32_t* faceList, const std::uint8_t* edgeVisibility,
                           const KvGeVector3d* faceNormals, const std::uint8_t* faceVisibility) = 0;
    virtual bool DrawPline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal,
                           std::uint8_t closed, double thickness, std::uint32_t firstSegment,
                           std::uint32_t segmentCount) = 0;
    virtual bool DrawPline2d(std::uint32_t count, const KvGePoint3d* points, const double* bulges,
                             const double* startWidths, const double* endWidths, const std::uint8_t* vertexTypes,
                             const KvGeVector3d& normal, double elevation, double thickness, std::uint8_t polyType,
                             std::uint8_t closed) = 0;
    // A nested drawable with its attribute flags (0x1 an entity, 0x4 a
    // compound object); the sink draws it with worldDraw and its own context.
    virtual bool Draw(DrawingDrawable* drawable, std::uint32_t flags) = 0;
    virtual std::uint16_t GetColorIndex() = 0;
    virtual double GetDeviation() = 0;
    virtual bool SubEntitySetColor(std::uint16_t colorIndex) = 0;
    virtual bool SubEntitySetLayer(DrawingObjectId layer) = 0;
    virtual bool SubEntitySetThickness(double thickness) = 0;
    virtual bool SubEntitySetMaterial(DrawingObjectId material) = 0;
    // Takes ownership of the mapper.
    virtual bool SubEntitySetMapper(DrawingMapper* mapper) = 0;
    virtual bool SubEntitySetStyleName(const char16_t* name, bool displayPropertiesOverride) = 0;
    virtual bool SubEntitySetComponentName(const char16_t* name, bool materialOverride) = 0;
    virtual bool SubEntitySetComponentSubtype(std::int32_t subtype) = 0;
    virtual ~DrawingTransfer() = default;
};
