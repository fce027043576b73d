// Drawing-library graphics: the primitives a drawable draws itself with.
// Both the world geometry and the viewport geometry offer them; a drawable
// finds them through its draw object.
//
// Points and vectors are in the drawable's model coordinates, which the
// pushed model transforms take to world coordinates. Arrays are the
// caller's and valid for the call only. Every primitive answers a bool:
// false means the primitive was taken and the drawable goes on drawing;
// true asks the drawable to stop drawing (a drawable stops and answers
// true from its own drawing).
#pragma once

#include "kvdb/KvGiTypes.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvRxObject.h"

#include <cstdint>

class KvDbPolyline;
class KvGiDrawable;
class KvGiEdgeData;
class KvGiFaceData;
class KvGiTextStyle;
class KvGiVertexData;
struct KvGiClipBoundary;
struct KvResBuf;

class KvGiGeometry : public KvRxObject {
    KVRX_DECLARE_MEMBERS(KvGiGeometry);

public:
    ~KvGiGeometry() override = default;

    // The transform from the current model coordinates to world
    // coordinates, and its inverse.
    virtual void getModelToWorldTransform(KvGeMatrix3d& matrix) const = 0;
    virtual void getWorldToModelTransform(KvGeMatrix3d& matrix) const = 0;
    // Model transforms nest: what is drawn after a push is in the pushed
    // coordinates until the matching pop. The normal form pushes the
    // plane-to-world matrix of the normal (arbitrary-axis rule, no
    // translation). A push answers whether it was taken.
    virtual bool pushModelTransform(const KvGeVector3d& normal) = 0;
    virtual bool pushModelTransform(const KvGeMatrix3d& matrix) = 0;
    virtual bool popModelTransform() = 0;

    virtual bool circle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal) = 0;
    virtual bool circle(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3) = 0;
    // The arc starts in the direction of startVector from the centre and
    // sweeps counter-clockwise about the normal (clockwise for a negative sweep).
    virtual bool circularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                             const KvGeVector3d& startVector, double sweepAngle,
                             KvGiArcType arcType = kKvGiArcSimple) = 0;
    virtual bool circularArc(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                             KvGiArcType arcType = kKvGiArcSimple) = 0;
    // An open polyline; normal may be null (a polyline in no particular plane).
    virtual bool polyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normal = nullptr,
                          std::intptr_t baseSubEntityMarker = -1) = 0;
    // One closed planar face.
    virtual bool polygon(std::uint32_t count, const KvGePoint3d* points) = 0;
    // A grid of rows x columns points, row by row. Edge data is per edge
    // (the row edges first, then the column edges), face data per cell.
    virtual bool mesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                      const KvGiEdgeData* edgeData = nullptr, const KvGiFaceData* faceData = nullptr,
                      const KvGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) = 0;
    // Polygonal faces over shared vertices. The face list holds, per face,
    // its vertex count and then that many vertex indices; a negative count
    // is a hole in the face before it. Edge data is per edge in face-list
    // order, face data per face (holes excluded).
    virtual bool shell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                       const std::int32_t* faceList, const KvGiEdgeData* edgeData = nullptr,
                       const KvGiFaceData* faceData = nullptr, const KvGiVertexData* vertexData = nullptr,
                       const KvResBuf* extraData = nullptr, bool autoGenerateNormals = true) = 0;
    // Text with the default style at a height, a width and an obliquing angle.
    virtual bool text(const KvGePoint3d& position, const KvGeVector3d& normal, const KvGeVector3d& direction,
                      double height, double width, double oblique, const char16_t* message) = 0;
    // Text in a given style; length -1 reads to the terminating zero; raw
    // text is taken as it stands (no control codes are interpreted).
    virtual bool text(const KvGePoint3d& position, const KvGeVector3d& normal, const KvGeVector3d& direction,
                      const char16_t* message, std::int32_t length, bool raw, const KvGiTextStyle& style) = 0;
    // An infinite line through two points, and a half line from the first through the second.
    virtual bool xline(const KvGePoint3d& p1, const KvGePoint3d& p2) = 0;
    virtual bool ray(const KvGePoint3d& base, const KvGePoint3d& through) = 0;
    // A lightweight polyline, numSegments segments from fromIndex (0: all).
    virtual bool pline(const KvDbPolyline& polyline, std::uint32_t fromIndex = 0, std::uint32_t numSegments = 0) = 0;
    // A nested drawable, drawn in the current model coordinates with its own
    // attributes. Unlike the primitives, draw answers whether the drawable
    // was drawn (true) or left out (false); it is no request to stop, which
    // a draw object makes through regenAbort.
    virtual bool draw(KvGiDrawable* drawable) = 0;
    // Clip boundaries nest like model transforms; a push answers whether it was taken.
    virtual bool pushClipBoundary(KvGiClipBoundary* boundary) = 0;
    virtual void popClipBoundary() = 0;
    // A line between two points given in world coordinates.
    virtual bool worldLine(const KvGePoint3d points[2]) = 0;
    // Points, each with an optional normal and selection marker.
    virtual bool polypoint(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normals = nullptr,
                           const std::intptr_t* subEntityMarkers = nullptr) = 0;
    // count dots from start, one step apart.
    virtual bool rowOfDots(std::uint32_t count, const KvGePoint3d& start, const KvGeVector3d& step) = 0;
    // A picture on the parallelogram origin, origin + u, origin + v.
    virtual bool image(const KvGePoint3d& origin, const KvGeVector3d& u, const KvGeVector3d& v,
                       std::uint32_t widthPixels, std::uint32_t heightPixels, const std::uint32_t* pixels) = 0;
};
