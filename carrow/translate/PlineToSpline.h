#pragma once
// Turns a 2D polyline of the drawing (vertices with bulges and widths, in the
// entity's own coordinate system) into a host BezierShape of corner and
// Bezier corner knots: the parts with width become closed outlines (both
// offset sides joined by end caps, straight wide runs mitred at their
// corners), the parts without width stay centre lines, and every arc is one
// Bezier segment (arcs of more than a half turn are halved first). The shape
// is centred on its box; the placement answers where it goes in the
// drawing's model space.
//
// Everything is computed in doubles; knots are single-precision host points
// with z = 0. Inputs are outside data: a count above kPlineMaxVertices, a
// missing vertex array and non-finite bulges or widths (read as 0) never
// reach the geometry.

#include <cstdint>
#include <vector>

class BezierShape;
class KvGePoint3d;
class KvGeVector3d;
class Matrix3;

inline constexpr int kPlineShapeMade = 256;
inline constexpr int kPlineTooFewVertices = 257;
inline constexpr std::uint32_t kPlineMaxVertices = 1u << 24;

struct PlinePoint {
    double x = 0.0;
    double y = 0.0;
};

// Segment i runs from vertex i to vertex i + 1, the last one back to vertex
// 0 (which matters only for closed polylines). P1 and P3 are the left offsets
// at its start and end, P2 and P4 the right ones, left being the side to the
// left of the direction of travel.
struct PlineSegment {
    double startWidth = 0.0;
    double endWidth = 0.0;
    double bulge = 0.0;
    PlinePoint P1, P2, P3, P4;
};

// Where the outlines meet at vertex p: the previous segment's outline ends at
// leftIn and rightIn, this vertex's segment starts at leftOut and rightOut.
// Join flag kPlineJoinThrough: the outline runs on without a break (no width
// around the vertex, or a miter between two straight wide segments); 0: the
// current outline ends here and a new one starts.
inline constexpr std::uint32_t kPlineJoinThrough = 2;

struct PlineJoin {
    PlinePoint p, leftIn, rightIn, leftOut, rightOut;
    std::uint32_t joinFlag = 0;
};

// The per-vertex records of one conversion.
class PlineOutline {
public:
    explicit PlineOutline(bool isClosed) : closed(isClosed) {}

    // Inserts a vertex at index (0..count) and recomputes the join flags of
    // it and its neighbours; segments and joins are computed separately.
    void InsertVertex(int index, PlinePoint point, double startWidth, double endWidth, double bulge);
    void ComputeSegment(int index);
    void ComputeJoin(int index);
    // Adds the outlines and centre lines to shape.
    void BuildSplines(BezierShape& shape) const;

    int Prev(int i) const { return i > 0 ? i - 1 : count - 1; }
    int Next(int i) const { return i + 1 < count ? i + 1 : 0; }

    std::vector<PlineJoin> joins;
    std::vector<PlineSegment> segments;
    int count = 0;
    double miterLimit = 4.0;
    bool closed = false;

private:
    void ApplyJoinRule(int i);
};

bool IsCollinear2d(const PlinePoint& a, const PlinePoint& b, const PlinePoint& c);

// The control point next to p0 of the cubic Bezier that follows the arc of
// bulge b from p0 to p1; with -b and the points swapped, the one at p1.
PlinePoint BulgeArcHandle(const PlinePoint& p0, const PlinePoint& p1, double bulge);

// kPlineShapeMade with the shape and the placement (translation to the
// shape's centre and the elevation, then the arbitrary axis of normal, then
// the placement given, usually the identity); kPlineTooFewVertices when fewer
// than two vertices are used, and then shape and placement are untouched.
// bulge, startWidth, endWidth and vertTypes may be null (all 0); vertex
// types choose only the fit vertices (type 2) of a pType 2 or 3 polyline
// that has any. normal is unit length (the caller normalises it).
int PolylineToBezierShape(std::uint32_t numVerts, const KvGePoint3d* vertexList, const double* bulge,
                          const double* startWidth, const double* endWidth, const std::uint8_t* vertTypes,
                          const KvGeVector3d& normal, double elevation, std::uint8_t pType, std::uint8_t isClosed,
                          BezierShape& shape, Matrix3& placement);
