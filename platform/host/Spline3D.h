// Host stand-in: a Bezier spline of knots. Each knot has a point, an in
// vector and an out vector (absolute positions of the handles before and
// after the point), a knot type and a line type, and a material id for the
// segment that starts at it. Segment i runs from knot i to knot i + 1 (from
// the last knot to knot 0 when the spline is closed) and is straight when
// knot i's line type is LTYPE_LINE, else the cubic Bezier through knot i's
// out vector and knot i + 1's in vector.
//
// Knot types: KTYPE_AUTO (smooth: handles computed from the neighbours, a
// third of the way towards each along their common tangent), KTYPE_CORNER
// (handles at the point), KTYPE_BEZIER and KTYPE_BEZIER_CORNER (handles as
// given). Computed handles are refreshed with every change, around the knot
// that changed, so a spline that is only read is never written (safe to read
// from several threads).
#pragma once

#include "host/Box3.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "win/WinTypes.h"

#include <vector>

class PolyLine;

inline constexpr int KTYPE_AUTO = 0;
inline constexpr int KTYPE_CORNER = 1;
inline constexpr int KTYPE_BEZIER = 2;
inline constexpr int KTYPE_BEZIER_CORNER = 3;

inline constexpr int LTYPE_CURVE = 0;
inline constexpr int LTYPE_LINE = 1;

// Interpolation parameters: simple (u spreads evenly over the segments) or
// normalised (u spreads evenly over the length).
inline constexpr int PARAM_SIMPLE = 0;
inline constexpr int PARAM_NORMALIZED = 1;

class SplineKnot {
public:
    SplineKnot() = default;
    SplineKnot(int k, int l, const Point3& p, const Point3& in, const Point3& out, WORD mtl = 0)
        : m_ktype(k), m_ltype(l), m_point(p), m_in(in), m_out(out), m_matID(mtl) {}

    int Ktype() const { return m_ktype; }
    void SetKtype(int t) { m_ktype = t; }
    int Ltype() const { return m_ltype; }
    void SetLtype(int t) { m_ltype = t; }
    const Point3& Knot() const { return m_point; }
    void SetKnot(const Point3& p) { m_point = p; }
    const Point3& InVec() const { return m_in; }
    void SetInVec(const Point3& p) { m_in = p; }
    const Point3& OutVec() const { return m_out; }
    void SetOutVec(const Point3& p) { m_out = p; }
    WORD GetMatID() const { return m_matID; }
    void SetMatID(WORD id) { m_matID = id; }

private:
    int m_ktype = KTYPE_CORNER;
    int m_ltype = LTYPE_CURVE;
    Point3 m_point;
    Point3 m_in;
    Point3 m_out;
    WORD m_matID = 0;
};

class Spline3D {
public:
    explicit Spline3D(int itype = KTYPE_CORNER, int dtype = KTYPE_CORNER, int ptype = PARAM_SIMPLE);

    int KnotCount() const { return static_cast<int>(m_knots.size()); }
    // Segments: knots - 1 when open, knots when closed (0 without knots).
    int Segments() const;
    bool Closed() const { return m_closed; }
    void SetClosed(int flag = 1) { m_closed = flag != 0; RefreshAround(0); }
    void SetOpen() { SetClosed(0); }

    // Inserts before knot where (-1 or KnotCount() appends); answers the
    // knot's index, or -1 when where is out of range.
    int AddKnot(const SplineKnot& k, int where = -1);
    bool DeleteKnot(int i);
    void NewSpline() { m_knots.clear(); m_closed = false; }

    // Knot accessors; an index out of range reads a default knot and writes
    // nothing.
    SplineKnot GetKnot(int i) const;
    void SetKnot(int i, const SplineKnot& k);
    int GetKnotType(int i) const { return GetKnot(i).Ktype(); }
    void SetKnotType(int i, int t);
    int GetLineType(int i) const { return GetKnot(i).Ltype(); }
    void SetLineType(int i, int t);
    Point3 GetKnotPoint(int i) const { return GetKnot(i).Knot(); }
    void SetKnotPoint(int i, const Point3& p);
    Point3 GetInVec(int i) const { return GetKnot(i).InVec(); }
    void SetInVec(int i, const Point3& p);
    Point3 GetOutVec(int i) const { return GetKnot(i).OutVec(); }
    void SetOutVec(int i, const Point3& p);
    WORD GetMatID(int seg) const { return GetKnot(seg).GetMatID(); }
    void SetMatID(int seg, WORD id);

    int GetItemType() const { return m_itype; }
    int GetDragType() const { return m_dtype; }
    int GetParamType() const { return m_ptype; }

    // Recomputes every computed handle (each change already refreshes the
    // knots it affects).
    void ComputeBezPoints();
    void InvalidateGeomCache() {}

    // Point and tangent of segment seg at t (0..1).
    Point3 InterpBezier3D(int seg, float t) const;
    Point3 TangentBezier3D(int seg, float t) const;
    // Point and unit tangent at u (0..1) over the whole spline.
    Point3 InterpCurve3D(float u, int ptype = PARAM_SIMPLE) const;
    Point3 TangentCurve3D(float u, int ptype = PARAM_SIMPLE) const;
    float SegmentLength(int seg) const;
    float SplineLength() const;

    void Transform(const Matrix3* tm);
    // Reverses the knot order (handles swap sides; line types and material
    // ids move with their segments). A closed spline keeps knot 0 first when
    // keepZero.
    void Reverse(bool keepZero = false);
    Box3 GetBoundingBox(const Matrix3* tm = nullptr) const;

    // Steps points between knots on curved segments (steps < 0: 6; with
    // optimize, straight segments get none). Knot points carry POLYPT_KNOT,
    // others POLYPT_INTERPOLATED; points at smooth knots and inside curved
    // segments carry POLYPT_SMOOTH; every point carries its segment's
    // material id.
    void MakePolyLine(PolyLine& line, int steps = -1, bool optimize = false) const;

private:
    // Recomputes the handles of knot i, and of its neighbours and the two
    // ends (whose handles depend on closure).
    void RefreshAround(int i);
    void RefreshKnot(int i);
    // Segment seg's four control points.
    void Controls(int seg, Point3 c[4], bool& straight) const;

    std::vector<SplineKnot> m_knots;
    bool m_closed = false;
    int m_itype;
    int m_dtype;
    int m_ptype;
};
