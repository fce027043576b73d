// Host stand-in: a shape made of Bezier splines. The shape owns its splines
// (AddSpline hands one over). steps is the number of interpolation steps per
// curved segment used when the shape is turned into lines, and optimize,
// the field after it, asks for straight segments without steps.
//
// Selections (UpdateSels) follow the spline and knot counts; the bounding box
// is cached until InvalidateGeomCache.
#pragma once

#include "host/BitArray.h"
#include "host/Box3.h"
#include "host/Matrix3.h"
#include "host/ShapeHierarchy.h"
#include "host/Spline3D.h"
#include "host/TimeValue.h"

#include <memory>
#include <vector>

class GraphicsWindow;
class HitRegion;
class PolyShape;

class BezierShape {
public:
    BezierShape() = default;
    BezierShape(const BezierShape& o);
    BezierShape& operator=(const BezierShape& o);
    BezierShape(BezierShape&&) noexcept = default;
    BezierShape& operator=(BezierShape&&) noexcept = default;
    ~BezierShape() = default;

    std::vector<std::unique_ptr<Spline3D>> splines;
    int steps = 6;
    bool optimize = false;
    BitArray polySel;
    std::vector<BitArray> vertSel;
    std::vector<BitArray> segSel;

    int SplineCount() const { return static_cast<int>(splines.size()); }
    Spline3D* GetSpline(int i) const;

    void NewShape();
    void Init() { NewShape(); }
    // Appends a new empty spline that the shape owns.
    Spline3D* NewSpline(int itype = KTYPE_CORNER, int dtype = KTYPE_CORNER, int ptype = PARAM_SIMPLE);
    // Takes ownership of spline (null is refused); answers it.
    Spline3D* AddSpline(Spline3D* spline);
    bool InsertSpline(Spline3D* spline, int where);
    bool DeleteSpline(int i);
    // Room for n splines without moving the ones held (the count stays).
    void Reserve(int n) { if (n > 0) splines.reserve(static_cast<std::size_t>(n)); }

    // Draws (and hit-tests) the splines through their lines at this shape's
    // steps, as PolyShape::Render and Select do.
    void Render(GraphicsWindow* gw) const;
    bool Select(GraphicsWindow* gw, const HitRegion* hr, bool abortOnHit = false) const;

    void Transform(const Matrix3& tm);
    void InvalidateGeomCache();
    void BuildBoundingBox();
    Box3 GetBoundingBox(const Matrix3* tm = nullptr);
    void UpdateSels();

    // Joins ends of splines as PolyShape::Join does for lines; the joint
    // knot keeps a's point, a's in vector and b's out vector (moved with the
    // point), and becomes a Bezier corner.
    bool Join(int a, bool aEnd, int b, bool bEnd);

    // Lines of the splines, in order (steps < 0 uses this shape's steps).
    void MakePolyShape(PolyShape& shape, int steps = -1, bool optimize = false) const;
    void OrganizeCurves(TimeValue t, ShapeHierarchy* hier = nullptr) const;

private:
    Box3 m_box;
    bool m_boxValid = false;
};
