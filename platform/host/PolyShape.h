// Host stand-in: poly shapes, shapes made of lines of points. A PolyPt keeps
// its point and a flag word: POLYPT_SMOOTH (1024) marks a point that lies on
// a smooth stretch, and the upper 16 bits hold the material id of the segment
// that starts at the point. A closed line joins its last point to its first.
//
// Geometry caches (the bounding box) are rebuilt on demand; after writing
// points directly call InvalidateGeomCache. Selections (UpdateSels) follow
// the line and point counts.
#pragma once

#include "host/BitArray.h"
#include "host/Box3.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/ShapeHierarchy.h"
#include "host/TimeValue.h"
#include "win/WinTypes.h"

#include <vector>

class BezierShape;
class GraphicsWindow;
class HitRegion;
class MeshCapInfo;
class Spline3D;

inline constexpr DWORD POLYPT_KNOT = 1 << 1;
inline constexpr DWORD POLYPT_INTERPOLATED = 1 << 2;
inline constexpr DWORD POLYPT_SMOOTH = 1 << 10;
inline constexpr int POLYPT_MATID_SHIFT = 16;
inline constexpr DWORD POLYPT_MATID_MASK = 0xFFFF;

inline constexpr DWORD POLYLINE_CLOSED = 1;

class PolyPt {
public:
    Point3 p;
    DWORD flags = 0;
    DWORD aux = 0;

    PolyPt() = default;
    PolyPt(const Point3& pt, DWORD f = 0, DWORD a = 0) : p(pt), flags(f), aux(a) {}

    WORD GetMatID() const { return static_cast<WORD>((flags >> POLYPT_MATID_SHIFT) & POLYPT_MATID_MASK); }
    void SetMatID(WORD id) { flags = (flags & 0xFFFFu) | (DWORD{id} << POLYPT_MATID_SHIFT); }
    bool IsSmooth() const { return (flags & POLYPT_SMOOTH) != 0; }
};

class PolyLine {
public:
    std::vector<PolyPt> pts;
    DWORD flags = 0;

    int numPts() const { return static_cast<int>(pts.size()); }
    PolyPt& operator[](int i) { return pts[static_cast<std::size_t>(i)]; }
    const PolyPt& operator[](int i) const { return pts[static_cast<std::size_t>(i)]; }

    void Init() { pts.clear(); flags = 0; m_boxValid = false; }
    void Open() { flags &= ~POLYLINE_CLOSED; }
    void Close() { flags |= POLYLINE_CLOSED; }
    bool IsClosed() const { return (flags & POLYLINE_CLOSED) != 0; }
    // Segments: points - 1 for an open line, points for a closed one.
    int Segments() const;

    void SetNumPts(int n, bool keep = true);
    void Append(const PolyPt& p) { pts.push_back(p); m_boxValid = false; }
    // Inserts before index where (0..numPts()); false when out of range.
    bool Insert(int where, const PolyPt& p);
    bool Delete(int where);
    // Reverses the point order. A closed line keeps point 0 first when
    // keepZero. Segment material ids move with their segments.
    void Reverse(bool keepZero = false);

    void Transform(const Matrix3& tm);
    void InvalidateGeomCache() { m_boxValid = false; }
    void BuildBoundingBox();
    Box3 GetBoundingBox(const Matrix3* tm = nullptr);

    // Whether two segments that are not neighbours cross or touch in the XY
    // plane (the plane in which lines are capped).
    bool SelfIntersects() const;
    // Signed area in the XY plane; positive when counter-clockwise.
    double SignedArea() const;
    bool IsClockWise() const { return SignedArea() < 0.0; }
    // Whether p lies inside the closed line in the XY plane (even-odd rule).
    bool SurroundsPoint(const Point3& p) const;

    float CurveLength() const;
    // u runs from 0 to 1 over the whole line by length.
    Point3 InterpCurve3D(float u) const;
    Point3 TangentCurve3D(float u) const;

    // The line as a spline of corner knots (smooth points become smooth
    // knots), closed when the line is.
    void MakeSpline3D(Spline3D& spline) const;

private:
    Box3 m_box;
    bool m_boxValid = false;
};

class PolyShape {
public:
    std::vector<PolyLine> lines;
    BitArray polySel;
    std::vector<BitArray> vertSel;
    std::vector<BitArray> segSel;

    int numLines() const { return static_cast<int>(lines.size()); }
    PolyLine& operator[](int i) { return lines[static_cast<std::size_t>(i)]; }
    const PolyLine& operator[](int i) const { return lines[static_cast<std::size_t>(i)]; }

    void Init() { lines.clear(); UpdateSels(); m_boxValid = false; }
    void NewShape() { Init(); }
    PolyLine& NewLine();
    void Append(const PolyLine& line);
    bool Insert(int where, const PolyLine& line);
    bool Delete(int where);
    void SetNumLines(int n, bool keep = true);
    // Room for n lines without moving the ones held (the count stays).
    void Reserve(int n) { if (n > 0) lines.reserve(static_cast<std::size_t>(n)); }
    int Capacity() const { return static_cast<int>(lines.capacity()); }

    // Draws each line as one polyline; Select hit-tests that drawing as
    // Mesh::select does.
    void Render(GraphicsWindow* gw) const;
    bool Select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit = false) const;

    void Transform(const Matrix3& tm);
    void InvalidateGeomCache(bool unused = false);
    void BuildBoundingBox();
    Box3 GetBoundingBox(const Matrix3* tm = nullptr);
    void UpdateSels();

    // Joins the end of line a (its last point when aEnd, else its first) to
    // the given end of line b; the caller has matched the two ends, so the
    // meeting points become one. When a and b are the same line and the ends
    // differ, the line is closed, its last point merging into its first.
    // Otherwise b's points follow a's (both turned as needed; the meeting
    // point keeps a's position) and b is left empty for the caller to delete. false for bad indices, closed
    // lines or the same end twice.
    bool Join(int a, bool aEnd, int b, bool bEnd);

    // Nesting of the closed lines (see ShapeHierarchy).
    void OrganizeCurves(TimeValue t, ShapeHierarchy* hier = nullptr);
    // Prepares capping: answers 1 when at least one closed line of three or
    // more points exists, else 0. capType is accepted for the host's calls;
    // every type caps the same way here.
    int MakeCap(TimeValue t, MeshCapInfo& capInfo, int capType);

    void MakeBezier(BezierShape& shape) const;

private:
    Box3 m_box;
    bool m_boxValid = false;
};
