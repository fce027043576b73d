// Curved 2D polylines: their centre lines become Bezier splines in the
// entity's own plane, placed by the normal and the elevation.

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

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Vertex {
    double x, y, bulge;
};

double Direction(const Vertex& from, const Vertex& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
}

// The control point next to p0 of the cubic that follows the arc of bulge b
// from p0 to p1.
Point3 ArcHandle(const Vertex& p0, const Vertex& p1, double b)
{
    const double theta = std::atan(b);
    const double d = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const double s = std::sin(2.0 * theta);
    const double l = s != 0.0 ? (4.0 / 3.0) * (d / 2.0) * b / s : 0.0;
    const double phi = Direction(p0, p1) - 2.0 * theta;
    return Point3(p0.x + l * std::cos(phi), p0.y + l * std::sin(phi), 0.0);
}

// Arcs of more than a half turn are halved so that one cubic follows each.
void SplitWideArcs(std::vector<Vertex>& v, bool closed)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool last = i + 1 == v.size();
        if (last && !closed)
            break;
        const double b = v[i].bulge;
        if (b <= 1.0 && b >= -1.0)
            continue;
        const Vertex& next = last ? v[0] : v[i + 1];
        const double theta = std::atan(b);
        const double d = std::hypot(next.x - v[i].x, next.y - v[i].y);
        const double phi = Direction(v[i], next) - theta;
        const double r = (d / 2.0) / std::cos(theta);
        const Vertex mid{v[i].x + r * std::cos(phi), v[i].y + r * std::sin(phi), std::tan(theta / 2.0)};
        v[i].bulge = mid.bulge;
        v.insert(last ? v.end() : v.begin() + static_cast<std::ptrdiff_t>(i) + 1, mid);
        ++i;
    }
}

}  // namespace

bool LinkWorldGeometry::DrawPline2d(std::uint32_t count, const KvGePoint3d* points, const double* bulges,
                                    const double* /*startWidths*/, const double* /*endWidths*/,
                                    const std::uint8_t* vertexTypes, const KvGeVector3d& normal, double elevation,
                                    double thickness, std::uint8_t polyType, std::uint8_t closed)
{
    if (count < 2 || points == nullptr || count > (1u << 24))
        return false;
    bool fitOnly = false;
    if ((polyType == 2 || polyType == 3) && vertexTypes != nullptr) {
        for (std::uint32_t i = 0; i < count && !fitOnly; ++i)
            fitOnly = vertexTypes[i] == 2;
    }
    std::vector<Vertex> v;
    v.reserve(2 * static_cast<std::size_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (fitOnly && vertexTypes[i] != 2)
            continue;
        const double b = bulges != nullptr && std::isfinite(bulges[i]) ? bulges[i] : 0.0;
        v.push_back({points[i].x, points[i].y, b});
    }
    SplitWideArcs(v, closed != 0);
    if (v.size() < 2)
        return false;

    auto shape = std::make_unique<BezierShape>();
    Spline3D* spline = shape->NewSpline(KTYPE_CORNER, KTYPE_BEZIER, PARAM_SIMPLE);
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point3 p(v[i].x, v[i].y, 0.0);
        const bool hasPrev = i > 0 || closed != 0;
        const bool hasNext = i + 1 < n || closed != 0;
        const Vertex& prev = v[i > 0 ? i - 1 : n - 1];
        const Vertex& next = v[i + 1 < n ? i + 1 : 0];
        const Point3 in = hasPrev && prev.bulge != 0.0 ? ArcHandle(v[i], prev, -prev.bulge) : p;
        const Point3 out = hasNext && v[i].bulge != 0.0 ? ArcHandle(v[i], next, v[i].bulge) : p;
        const int type = in == p && out == p ? KTYPE_CORNER : KTYPE_BEZIER_CORNER;
        spline->AddKnot(SplineKnot(type, LTYPE_CURVE, p, in, out));
    }
    if (closed != 0)
        spline->SetClosed();

    // Coinciding consecutive knots merge; a spline of one knot is no curve.
    for (int j = 0; spline->KnotCount() >= 2 && j < spline->KnotCount();) {
        const int next = j + 1 < spline->KnotCount() ? j + 1 : 0;
        if ((spline->GetKnotPoint(j) - spline->GetKnotPoint(next)).Length() > m_closeThreshold) {
            ++j;
            continue;
        }
        spline->DeleteKnot(j);
        if (j == spline->KnotCount())
            spline->SetClosed();
    }
    if (spline->KnotCount() < 2)
        return false;

    KvGeVector3d unit = normal;
    const double len = unit.length();
    if (len > 0.0)
        unit = KvGeVector3d(static_cast<float>(unit.x / len), static_cast<float>(unit.y / len),
                            static_cast<float>(unit.z / len));
    Matrix3 placement;
    ArbAxis(Point3(unit.x, unit.y, unit.z), placement);
    placement.PreTranslate(Point3(0.0, 0.0, elevation));
    shape->Transform(placement);
    Matrix3 tm;
    const bool valid = ContextTransform(tm);
    if (valid)
        shape->Transform(tm);
    spline->ComputeBezPoints();

    const double context = ContextThickness();
    const double present = thickness != 0.0 ? thickness : context;
    const bool extrude = Extrudes(present);
    if (extrude || (Caps() && spline->Closed())) {
        PolyShape lines;
        shape->MakePolyShape(lines, m_shapeSteps, true);
        auto mesh = std::make_unique<Mesh>();
        bool made = false;
        if (extrude) {
            KvGeVector3d vec = unit * (context != 0.0 ? context : present);
            KvGeMatrix3d ge;
            if (PlacementTransform(ge))
                vec.transformBy(ge);
            made = ExtrudeShape(lines, Point3(vec.x, vec.y, vec.z), *mesh);
        } else {
            ShapeHierarchy hierarchy;
            made = CapPolyShape(lines, *mesh, hierarchy);
        }
        if (made && mesh->getNumFaces() > 0) {
            AddIngredient(ObjectIngredient::NewMesh(mesh.release(), true));
            return false;
        }
    }
    AddIngredient(ObjectIngredient::NewBezierShape(shape.release()));
    return false;
}
