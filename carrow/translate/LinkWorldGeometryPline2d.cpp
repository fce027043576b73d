// 2D polylines: their outlines (wide parts) and centre lines become Bezier
// splines in the entity's own plane, placed by the normal and the elevation.

#include "translate/LinkWorldGeometry.h"

#include "drawing/DrawingContext.h"
#include "host/BezierShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ShapeHierarchy.h"
#include "host/Spline3D.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "link/GeometryHelpers.h"
#include "translate/ObjectIngredient.h"
#include "translate/PlineToSpline.h"

#include <memory>

// Turns a polyline's vertices into Bezier splines, removes coinciding knots, moves the result into
// place and adds one ingredient: a mesh when extrusion or capping yields faces, otherwise the
// spline shape itself. The knots are merged before the two transforms, so the threshold applies to
// untransformed distances, and any mesh is built from the shape after both. Every path returns
// false, so the result does not tell a caller whether anything was added.
bool LinkWorldGeometry::DrawPline2d(std::uint32_t count, const KvGePoint3d* points, const double* bulges,
                                    const double* startWidths, const double* endWidths,
                                    const std::uint8_t* vertexTypes, const KvGeVector3d& normal, double elevation,
                                    double thickness, std::uint8_t polyType, std::uint8_t closed)
{
    if (count < 2 || points == nullptr || count > (1u << 24))
        return false;
    KvGeVector3d unit = normal;
    const double len = unit.length();
    // A zero normal stays zero here, which avoids dividing by zero.
    if (len > 0.0)
        unit = KvGeVector3d(static_cast<float>(unit.x / len), static_cast<float>(unit.y / len),
                            static_cast<float>(unit.z / len));
    auto shape = std::make_unique<BezierShape>();
    Matrix3 placement(true);
    if (PolylineToBezierShape(count, points, bulges, startWidths, endWidths, vertexTypes, unit, elevation, polyType,
                              closed, *shape, placement) != kPlineShapeMade)
        return false;

    // Coinciding consecutive knots merge; a spline of one knot is no curve.
    bool anyClosed = false;
    // Runs from the last spline down, so deleting one does not shift the indices still to be
    // visited.
    for (int s = shape->SplineCount() - 1; s >= 0; --s) {
        Spline3D* spline = shape->GetSpline(s);
        for (int j = 0; spline->KnotCount() >= 2 && j < spline->KnotCount();) {
            const int next = j + 1 < spline->KnotCount() ? j + 1 : 0;
            // The last knot is compared with knot 0, even on an open spline.
            if ((spline->GetKnotPoint(j) - spline->GetKnotPoint(next)).Length() > m_closeThreshold) {
                ++j;
                continue;
            }
            // The index stays put, so a run of coinciding knots collapses to its last one.
            spline->DeleteKnot(j);
            // True only when the last knot fell onto the first. With knots A, B, C, A, deleting
            // index 3 leaves three knots, and the spline closes instead of repeating A.
            if (j == spline->KnotCount())
                spline->SetClosed();
        }
        if (spline->KnotCount() < 2)
            shape->DeleteSpline(s);
        else
            anyClosed = anyClosed || spline->Closed();
    }
    if (shape->SplineCount() == 0)
        return false;

    shape->Transform(placement);
    Matrix3 tm;
    const bool valid = ContextTransform(tm);
    if (valid)
        shape->Transform(tm);
    for (int s = 0; s < shape->SplineCount(); ++s)
        shape->GetSpline(s)->ComputeBezPoints();

    const double context = ContextThickness();
    const double present = thickness != 0.0 ? thickness : context;
    const bool extrude = Extrudes(present);
    // Without extrusion, a mesh is tried only if capping is on and some surviving spline is
    // closed.
    if (extrude || (Caps() && anyClosed)) {
        PolyShape lines;
        shape->MakePolyShape(lines, m_shapeSteps, true);
        auto mesh = std::make_unique<Mesh>();
        bool made = false;
        if (extrude) {
            KvGeVector3d vec = unit * (context != 0.0 ? context : present);
            KvGeMatrix3d ge;
            // The shape already carries its placement, so the extrusion vector has to be turned to
            // match.
            if (PlacementTransform(ge))
                vec.transformBy(ge);
            made = ExtrudeShape(lines, Point3(vec.x, vec.y, vec.z), *mesh);
        } else {
            ShapeHierarchy hierarchy;
            made = CapPolyShape(lines, *mesh, hierarchy);
        }
        // A failed or faceless mesh is freed by its unique_ptr, and the curves are added instead.
        if (made && mesh->getNumFaces() > 0) {
            AddIngredient(ObjectIngredient::NewMesh(mesh.release(), true));
            return false;
        }
    }
    AddIngredient(ObjectIngredient::NewBezierShape(shape.release()));
    return false;
}
