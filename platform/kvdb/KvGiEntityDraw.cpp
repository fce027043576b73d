// The library's own drawing of the entities it reads: each kind draws
// itself into the graphics interfaces the way a drawing library does, and
// answers true when done (also when a primitive asked it to stop).
//
// Thickness is left to whoever receives curves: setupForEntity sets it on
// the traits and lightweight polylines carry their own. Only the kinds
// whose outline is a face (solid, trace) draw their extrusion themselves,
// as a closed prism.

#include "kvdb/KvGiDrawable.h"

#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiClasses.h"
#include "kvdb/KvGiCommonDraw.h"
#include "kvdb/KvGiDrawReport.h"
#include "kvdb/KvGiDrawableTraits.h"
#include "kvdb/KvGiEdgeData.h"
#include "kvdb/KvGiTessellate.h"
#include "kvdb/KvGiTextStyle.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using kvgi::kPi;
using kvgi::kTwoPi;

// Block references nest at most this deep; a drawing that goes deeper is
// taken for a cycle the reader did not see.
constexpr std::size_t kMaxBlockNesting = 64;
// Grids, face lists and hatch lines larger than this are refused.
constexpr std::size_t kMaxPrimitiveItems = 1u << 22;

// The blocks being drawn on this thread, outermost first. Nested references are drawn through the
// geometry's draw call, which has no parameter for the chain, so it is kept here.
// drawBlockContents pushes and pops it.
thread_local std::vector<KvDbObjectId> t_blockChain;

// Asks the draw how far a chord may stray from the curve, and falls back when the answer is zero,
// negative or not finite: a thousandth of the size (0.05 for a size of 50), or 0.001 when the size
// is unusable too. The tessellation therefore gets a positive number.
double curveDeviation(KvGiWorldDraw* wd, KvGiDeviationType type, const KvGePoint3d& at, double size)
{
    double d = wd->deviation(type, at);
    if (!(d > 0.0) || !std::isfinite(d))
        d = size > 0.0 && std::isfinite(size) ? size * 1e-3 : 1e-3;
    return d;
}

// Records a refused drawing for kvgiLastDrawStatus and logs its note. It answers true so that a
// drawing function can return it directly and count the entity as done. A later refusal on the
// same thread overwrites the status.
bool refuse(Kv::ErrorStatus status, KvGiNote note)
{
    kvgiSetDrawStatus(status);
    kvgiNoteOnce(note);
    return true;
}

KvGePoint3d toWorld(const KvGeMatrix3d& ecs, double x, double y, double z)
{
    return ecs.transformPoint(KvGePoint3d(x, y, z));
}

// Fewer than two points draw nothing and answer false, which does not stop the caller. Otherwise
// the answer is the primitive's own, true meaning stop. The normal may be null for points that
// have no common plane.
bool drawPolyline(KvGiWorldDraw* wd, const std::vector<KvGePoint3d>& pts, const KvGeVector3d* normal)
{
    if (pts.size() < 2)
        return false;
    return wd->geometry().polyline(static_cast<std::uint32_t>(pts.size()), pts.data(), normal);
}

bool drawLine(const KvDbLine* e, KvGiWorldDraw* wd)
{
    const KvGePoint3d pts[2] = {e->startPoint(), e->endPoint()};
    const KvGeVector3d n = e->normal();
    return wd->geometry().polyline(2, pts, &n);
}

bool drawCircle(const KvDbCircle* e, KvGiWorldDraw* wd)
{
    return wd->geometry().circle(e->center(), e->radius(), e->normal());
}

// The angles are measured in the entity's plane, so the start direction is built there and turned
// into world space. The centre is passed as it is, without that step.
bool drawArc(const KvDbArc* e, KvGiWorldDraw* wd)
{
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    const double a0 = e->startAngle();
    double sweep = e->endAngle() - a0;
    // Brings the sweep into the range above 0 up to a full turn. From 350 to 10 degrees the
    // difference is -340, which becomes 20; equal angles give 0 and so a full circle.
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 0.0)
        sweep += kTwoPi;
    const KvGeVector3d start = ecs.transformVector(KvGeVector3d(std::cos(a0), std::sin(a0), 0.0));
    return wd->geometry().circularArc(e->center(), e->radius(), e->normal(), start, sweep);
}

// Drawn as a polyline of points centre + major * cos t + minor * sin t, where t is the ellipse
// parameter and not the geometric angle.
bool drawEllipse(const KvDbEllipse* e, KvGiWorldDraw* wd)
{
    const KvGeVector3d major = e->majorAxis();
    const double a = major.length();
    const double ratio = e->radiusRatio();
    if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(ratio))
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    // The normal and the major axis are made unit vectors first, so the length of the minor axis
    // comes from a * ratio alone. The order of the cross product makes t run counter-clockwise
    // about the normal.
    const KvGeVector3d minor = e->normal().normal().crossProduct(major.normal()) * (a * ratio);
    double t0 = e->startAngle();
    double sweep = e->endAngle() - t0;
    // An infinite or NaN value in either angle makes the difference non-finite, so this test
    // covers both.
    if (!std::isfinite(sweep))
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 1e-12)
        sweep += kTwoPi;
    const double dev = curveDeviation(wd, kKvGiMaxDevForCurve, e->center(), a);
    const int n = kvgi::arcSegments(a, sweep, dev);
    std::vector<KvGePoint3d> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    // n segments need n + 1 points, hence the inclusive end. A full ellipse ends on its starting
    // point and so closes itself.
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + sweep * i / n;
        pts.push_back(e->center() + major * std::cos(t) + minor * std::sin(t));
    }
    const KvGeVector3d normal = e->normal();
    return drawPolyline(wd, pts, &normal);
}

bool drawSpline(const KvDbSpline* e, KvGiWorldDraw* wd)
{
    std::vector<KvGePoint3d> pts;
    if (e->numControlPoints() > 0) {
        // The diagonal of the control points' box stands in for the size of the curve; it matters
        // when the draw gives no usable deviation.
        KvDbExtents box;
        for (const KvGePoint3d& p : e->controlPoints())
            box.addPoint(p);
        const double size = box.isEmpty() ? 0.0 : box.minPoint().distanceTo(box.maxPoint());
        const double dev = curveDeviation(wd, kKvGiMaxDevForCurve, e->controlPoints().front(), size);
        // An empty weight list is passed for a non-rational spline, whatever weights the entity
        // holds.
        if (kvgi::sampleNurbs(e->degree(), e->knots(), e->isRational() ? e->weights() : std::vector<double>(),
                              e->controlPoints(), dev, pts) != Kv::eOk)
            return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    } else {
        // A spline given only by its fit points is drawn through them.
        pts = e->fitPoints();
    }
    if (e->isPlanar()) {
        const KvGeVector3d normal = e->normal();
        return drawPolyline(wd, pts, &normal);
    }
    return drawPolyline(wd, pts, nullptr);
}

// Opens each vertex of a heavyweight polyline or mesh in turn; false when
// one cannot be opened (the walk stops there).
template <class F> bool forEachVertex(const KvDbComplexEntity* e, F&& f)
{
    for (const KvDbObjectId& id : e->vertexIds()) {
        KvDbVertex* v = nullptr;
        if (kvdbOpenObject(v, id) != Kv::eOk)
            return false;
        // The vertex is closed before the answer is looked at, so no path leaves it open. The
        // reference is good only during the call, and callers copy what they need. A callback that
        // answers false ends the walk early but still counts as success.
        const bool goOn = f(*v);
        (void)v->close();
        if (!goOn)
            break;
    }
    return true;
}

// Splits the outline into runs of straight segments, sent as polylines, and bulged segments, sent
// as circular arcs. Vertices hold plane coordinates; the elevation is their common z before the
// transform to world space.
bool draw2dPolyline(const KvDb2dPolyline* e, KvGiWorldDraw* wd)
{
    struct V {
        KvGePoint2d p;
        double bulge;
    };
    std::vector<V> verts;
    // Spline frames are the fit's control points, not part of the outline.
    auto take = [&](const KvDbVertex& v) {
        if (!(v.flags() & KvDbVertex::kSplineFrame))
            verts.push_back({KvGePoint2d(v.position().x, v.position().y), v.bulge()});
        return true;
    };
    // Vertices that the polyline holds itself are read directly; otherwise they are opened through
    // their ids.
    if (!e->ownedVertices().empty()) {
        for (const KvDbVertex* v : e->ownedVertices())
            take(*v);
    } else if (!forEachVertex(e, take)) {
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    }
    if (verts.size() < 2)
        return false;
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    const KvGeVector3d normal = e->normal().normal();
    const double z = e->elevation();
    // A closed outline has one segment more than an open one: the last vertex joins the first
    // through the modulo below. Four vertices give four segments closed, three open.
    const std::size_t segments = e->isClosed() ? verts.size() : verts.size() - 1;
    std::vector<KvGePoint3d> run;
    // Sends the collected straight run, if it has at least one segment, and empties it. True means
    // the primitive asked to stop.
    auto flush = [&]() {
        bool stop = false;
        if (run.size() >= 2)
            stop = wd->geometry().polyline(static_cast<std::uint32_t>(run.size()), run.data(), &normal);
        run.clear();
        return stop;
    };
    for (std::size_t i = 0; i < segments; ++i) {
        const V& a = verts[i];
        const V& b = verts[(i + 1) % verts.size()];
        KvGePoint2d c;
        double r = 0.0, a0 = 0.0, sweep = 0.0;
        // The run goes out before the arc so that the pieces arrive in outline order. With
        // vertices 0 to 3, closed and with a bulge on vertex 1, the calls are polyline 0-1, arc
        // 1-2, polyline 2-3-0.
        if (kvgi::bulgeArc(a.p, b.p, a.bulge, c, r, a0, sweep)) {
            if (flush())
                return true;
            const KvGeVector3d start = ecs.transformVector(KvGeVector3d(std::cos(a0), std::sin(a0), 0.0));
            if (wd->geometry().circularArc(toWorld(ecs, c.x, c.y, z), r, normal, start, sweep))
                return true;
            continue;
        }
        // A run that starts fresh, at the beginning or after an arc, needs its first point as
        // well; later segments add just their end.
        if (run.empty())
            run.push_back(toWorld(ecs, a.p.x, a.p.y, z));
        run.push_back(toWorld(ecs, b.p.x, b.p.y, z));
    }
    return flush();
}

bool draw3dPolyline(const KvDb3dPolyline* e, KvGiWorldDraw* wd)
{
    std::vector<KvGePoint3d> pts;
    if (!forEachVertex(e, [&](const KvDbVertex& v) {
            if (!(v.flags() & KvDbVertex::kSplineFrame))
                pts.push_back(v.position());
            return true;
        }))
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    // With two points, closing would only draw the same line back again.
    if (e->isClosed() && pts.size() > 2)
        pts.push_back(pts.front());
    return drawPolyline(wd, pts, nullptr);
}

// Vertices are read row by row, n to a row, into a grid that is then expanded for closed
// directions. Sizes below 2 are refused before the product is formed, so a negative size is not
// converted to a huge unsigned one.
bool drawPolygonMesh(const KvDbPolygonMesh* e, KvGiWorldDraw* wd)
{
    const int m = e->mSize();
    const int n = e->nSize();
    if (m < 2 || n < 2 || static_cast<std::size_t>(m) * static_cast<std::size_t>(n) > kMaxPrimitiveItems)
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    std::vector<KvGePoint3d> grid;
    if (!forEachVertex(e, [&](const KvDbVertex& v) {
            grid.push_back(v.position());
            // Stops the walk once the grid is full, so vertices beyond m * n are ignored; too few
            // are refused below.
            return grid.size() < static_cast<std::size_t>(m) * n;
        }))
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    if (grid.size() < static_cast<std::size_t>(m) * n)
        return refuse(Kv::eDxfCountMismatch, KvGiNote::kBadEntityData);
    // A closed direction repeats its first row (column) at the end.
    const int rows = m + (e->isMClosed() ? 1 : 0);
    const int cols = n + (e->isNClosed() ? 1 : 0);
    std::vector<KvGePoint3d> pts;
    pts.reserve(static_cast<std::size_t>(rows) * cols);
    for (int r = 0; r < rows; ++r) {
        // The modulo produces the repeated row or column. A 3 by 4 mesh closed in M has 4 rows,
        // and row 3 reads grid row 0 again, so 16 points go out.
        for (int c = 0; c < cols; ++c)
            pts.push_back(grid[static_cast<std::size_t>(r % m) * n + static_cast<std::size_t>(c % n)]);
    }
    return wd->geometry().mesh(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(cols), pts.data());
}

// Points and face records come in one vertex list. The records are set aside until the walk ends,
// because their indices can be checked only when the number of points is known.
bool drawPolyFaceMesh(const KvDbPolyFaceMesh* e, KvGiWorldDraw* wd)
{
    std::vector<KvGePoint3d> pts;
    std::vector<std::int32_t> faces;
    std::vector<std::uint8_t> edges;
    bool bad = false;
    std::vector<std::array<int, 4>> records;
    if (!forEachVertex(e, [&](const KvDbVertex& v) {
            if (v.isFaceRecord())
                records.push_back({v.faceIndex(0), v.faceIndex(1), v.faceIndex(2), v.faceIndex(3)});
            else
                pts.push_back(v.position());
            return pts.size() + records.size() < kMaxPrimitiveItems;
        }))
        return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    // Face records name vertices from 1; a negative index hides the edge
    // that starts at it, 0 ends a triangle.
    for (const auto& rec : records) {
        // The record {1, -2, 3, 0} becomes the face 3, 0, 1, 2 with its second edge hidden:
        // indices are shifted to start at 0, and the sign goes into the visibility list.
        int count = 0;
        int idx[4];
        std::uint8_t vis[4];
        for (int k = 0; k < 4; ++k) {
            if (rec[k] == 0)
                break;
            const int a = std::abs(rec[k]);
            // An index past the last point drops this face alone. The other faces are still drawn,
            // and one note is raised after the loop.
            if (a > static_cast<int>(pts.size())) {
                bad = true;
                count = 0;
                break;
            }
            idx[count] = a - 1;
            vis[count] = rec[k] > 0 ? kKvGiVisible : kKvGiInvisible;
            ++count;
        }
        if (count < 3)
            continue;
        faces.push_back(count);
        for (int k = 0; k < count; ++k) {
            // Indices and visibilities are added together, so the edge list holds one value per
            // edge in face order, without entries for the counts.
            faces.push_back(idx[k]);
            edges.push_back(vis[k]);
        }
    }
    if (bad)
        kvgiNoteOnce(KvGiNote::kBadEntityData);
    if (faces.empty() || pts.empty())
        return false;
    // The edge data only points at the vector, which therefore has to outlive the shell call and
    // must not grow after this.
    KvGiEdgeData edgeData;
    edgeData.setVisibility(edges.data());
    return wd->geometry().shell(static_cast<std::uint32_t>(pts.size()), pts.data(),
                                static_cast<std::uint32_t>(faces.size()), faces.data(), &edgeData);
}

// The face list is a count followed by that many vertex indices, again and again: 3, 0, 1, 2, 4,
// 0, 2, 3, 4 is a triangle and a quad. Its checked part is copied in the same layout and sent as a
// shell.
bool drawSubDMesh(const KvDbSubDMesh* e, KvGiWorldDraw* wd)
{
    const auto& pts = e->vertices();
    const auto& list = e->faceArray();
    std::vector<std::int32_t> faces;
    faces.reserve(list.size());
    // Every count and index is checked: a face that runs past the list or
    // names a missing vertex ends the list there.
    for (std::size_t i = 0; i < list.size();) {
        const std::int32_t count = list[i];
        // The count is tested for being too small before it is converted to unsigned. The
        // subtraction cannot wrap, because i is below the list size here.
        if (count < 3 || static_cast<std::size_t>(count) > list.size() - i - 1) {
            kvgiNoteOnce(KvGiNote::kBadEntityData);
            break;
        }
        bool ok = true;
        for (std::int32_t k = 1; k <= count; ++k) {
            const std::int32_t v = list[i + static_cast<std::size_t>(k)];
            if (v < 0 || static_cast<std::size_t>(v) >= pts.size())
                ok = false;
        }
        if (!ok) {
            kvgiNoteOnce(KvGiNote::kBadEntityData);
            break;
        }
        // Copies the count with its indices. Faces accepted before a bad one stay in the list and
        // are drawn.
        faces.insert(faces.end(), list.begin() + static_cast<std::ptrdiff_t>(i),
                     list.begin() + static_cast<std::ptrdiff_t>(i + 1 + static_cast<std::size_t>(count)));
        i += 1 + static_cast<std::size_t>(count);
    }
    if (faces.empty())
        return false;
    return wd->geometry().shell(static_cast<std::uint32_t>(pts.size()), pts.data(),
                                static_cast<std::uint32_t>(faces.size()), faces.data());
}

bool drawFace(const KvDbFace* e, KvGiWorldDraw* wd)
{
    KvGePoint3d c[4];
    for (int i = 0; i < 4; ++i) {
        if (e->getVertexAt(i, c[i]) != Kv::eOk)
            return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    }
    // A triangle repeats its third corner as the fourth.
    const int count = c[3].isEqualTo(c[2]) ? 3 : 4;
    // One face: its corner count, then the corner indices, the fourth for a quad only.
    std::vector<std::int32_t> faces = {count, 0, 1, 2};
    if (count == 4)
        faces.push_back(3);
    // Filled for as many edges as the face has. In a triangle corners 2 and 3 coincide, so edge 2
    // of the four has no length and the last side shows only if flags 2 and 3 are both visible.
    std::uint8_t vis[4];
    for (int i = 0; i < count; ++i)
        vis[i] = e->isEdgeVisibleAt(i) ? kKvGiVisible : kKvGiInvisible;
    // The triangle's closing edge is the fourth edge of the file's four.
    if (count == 3)
        vis[2] = (e->isEdgeVisibleAt(2) && e->isEdgeVisibleAt(3)) ? kKvGiVisible : kKvGiInvisible;
    KvGiEdgeData edgeData;
    edgeData.setVisibility(vis);
    return wd->geometry().shell(static_cast<std::uint32_t>(count), c, static_cast<std::uint32_t>(faces.size()),
                                faces.data(), &edgeData);
}

// Solids and traces keep their corners in the file's zigzag order: the
// outline runs 1, 2, 4, 3.
template <class T> bool drawQuad(const T* e, KvGiWorldDraw* wd)
{
    KvGePoint3d c[4];
    for (int i = 0; i < 4; ++i) {
        if (e->getPointAt(i, c[i]) != Kv::eOk)
            return refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
    }
    // Corners 0, 1, 3, 2 walk round the quad; taking them as stored would make a bow tie. When the
    // last two coincide, corner 3 is left out and a triangle remains.
    std::vector<KvGePoint3d> outline = {c[0], c[1]};
    if (!c[3].isEqualTo(c[2]))
        outline.push_back(c[3]);
    outline.push_back(c[2]);
    const std::uint32_t n = static_cast<std::uint32_t>(outline.size());
    // Set before the primitive is sent, so that the fill type is in force for both the polygon and
    // the prism.
    wd->subEntityTraits().setFillType(kKvGiFillAlways);
    const double t = e->thickness();
    // A zero or non-finite thickness leaves a flat face.
    if (t == 0.0 || !std::isfinite(t))
        return wd->geometry().polygon(n, outline.data());

    // The extrusion is a closed prism: bottom, top, one side per edge.
    const KvGeVector3d up = e->normal().normal() * t;
    // Points 0 to n-1 are the outline at the entity, and n to 2n-1 the same outline moved by the
    // thickness, so the partner of point i is n + i.
    std::vector<KvGePoint3d> pts = outline;
    for (const KvGePoint3d& p : outline)
        pts.push_back(p + up);
    std::vector<std::int32_t> faces;
    faces.push_back(static_cast<std::int32_t>(n));
    // The bottom is listed backwards so that it winds opposite to the top. The loop tests before
    // it decrements, because the counter is unsigned and could not go below 0.
    for (std::uint32_t i = n; i-- > 0;)
        faces.push_back(static_cast<std::int32_t>(i));
    faces.push_back(static_cast<std::int32_t>(n));
    for (std::uint32_t i = 0; i < n; ++i)
        faces.push_back(static_cast<std::int32_t>(n + i));
    // Each side is a quad from edge i-j at the bottom to the same edge at the top. For n = 4, i =
    // 3 wraps to j = 0 and gives the face 3, 0, 4, 7.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        faces.insert(faces.end(), {4, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                                   static_cast<std::int32_t>(n + j), static_cast<std::int32_t>(n + i)});
    }
    return wd->geometry().shell(static_cast<std::uint32_t>(pts.size()), pts.data(),
                                static_cast<std::uint32_t>(faces.size()), faces.data());
}

bool drawPoint(const KvDbPoint* e, KvGiWorldDraw* wd)
{
    const KvGePoint3d p = e->position();
    const KvGeVector3d n = e->normal();
    return wd->geometry().polypoint(1, &p, &n);
}

// The rotation is an angle in the text's plane, so the direction is built there and turned to
// world space with the same transform that arcs use.
bool drawText(const KvDbText* e, KvGiWorldDraw* wd)
{
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    const KvGeVector3d dir =
        ecs.transformVector(KvGeVector3d(std::cos(e->rotation()), std::sin(e->rotation()), 0.0));
    KvGiTextStyle style(u"txt", e->height(), e->widthFactor(), e->oblique());
    style.setBackward(e->isMirroredInX());
    style.setUpsideDown(e->isMirroredInY());
    return wd->geometry().text(e->position(), e->normal(), dir, e->textString(), -1, false, style);
}

// Outside a reference a definition shows its tag where its value will stand.
bool drawAttributeDefinition(const KvDbAttributeDefinition* e, KvGiWorldDraw* wd)
{
    if (e->isInvisible())
        return false;
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    const KvGeVector3d dir =
        ecs.transformVector(KvGeVector3d(std::cos(e->rotation()), std::sin(e->rotation()), 0.0));
    KvGiTextStyle style(u"txt", e->height(), e->widthFactor(), e->oblique());
    // A constant definition shows its value, since no reference will supply another.
    const char16_t* shown = e->isConstant() ? e->textString() : e->tag();
    return wd->geometry().text(e->position(), e->normal(), dir, shown, -1, false, style);
}

bool drawMText(const KvDbMText* e, KvGiWorldDraw* wd)
{
    return wd->geometry().text(e->location(), e->normal(), e->direction(), e->textHeight(), e->width(), 0.0,
                               e->contents());
}

bool drawBlockContents(KvDbObjectId blockId, KvGiWorldDraw* wd, bool skipAttributeDefinitions);

// Draws the block's contents once per array cell, each under its own pushed transform, and then
// the attributes once, outside those transforms. A plain reference is an array of one cell with no
// offset. True means the draw was aborted.
bool drawBlockReference(const KvDbBlockReference* e, KvGiWorldDraw* wd)
{
    KvGeMatrix3d xform = e->blockTransform();
    int rows = 1, cols = 1;
    double rowStep = 0.0, colStep = 0.0;
    if (auto* mi = KvDbMInsertBlock::cast(e)) {
        // A row or column count of zero or less is taken as 1, so the reference still shows once.
        // This also keeps the product below from being formed with negative numbers.
        rows = std::max(1, mi->rows());
        cols = std::max(1, mi->columns());
        rowStep = mi->rowSpacing();
        colStep = mi->columnSpacing();
        if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) > kMaxPrimitiveItems)
            return refuse(Kv::eDxfLimitExceeded, KvGiNote::kBadEntityData);
    }
    // The array runs along the reference's rotated axes in its plane.
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    const KvGeVector3d colDir =
        ecs.transformVector(KvGeVector3d(std::cos(e->rotation()), std::sin(e->rotation()), 0.0));
    const KvGeVector3d rowDir =
        ecs.transformVector(KvGeVector3d(-std::sin(e->rotation()), std::cos(e->rotation()), 0.0));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The offset uses world directions: with a rotation of 90 degrees, normal Z and a
            // column spacing of 10, column 2 is moved by (0, 20, 0).
            KvGeMatrix3d cell = KvGeMatrix3d::translation(colDir * (colStep * c) + rowDir * (rowStep * r)) * xform;
            // A refused push skips the cell without a pop. After a successful push the pop comes
            // before the stop test, so the transform stack is balanced on every path out of the
            // loop.
            if (!wd->geometry().pushModelTransform(cell))
                continue;
            const bool stop = drawBlockContents(e->blockTableRecord(), wd, true);
            wd->geometry().popModelTransform();
            if (stop)
                return true;
        }
    }
    // Attributes stand in the reference's own coordinates.
    for (const KvDbObjectId& id : e->attributeIds()) {
        if (wd->regenAbort())
            return true;
        // An attribute that cannot be opened is skipped and the rest go on. The draw's answer is
        // dropped, since only regenAbort ends this loop.
        KvDbAttribute* att = nullptr;
        if (kvdbOpenObject(att, id) != Kv::eOk)
            continue;
        if (!att->isInvisible())
            (void)wd->geometry().draw(att);
        (void)att->close();
    }
    return false;
}

// Draws the entities of a block under whatever transform is in force. A null id, a block that
// cannot be opened and a refused nesting all answer false, so the caller carries on; only an
// aborted draw answers true.
bool drawBlockContents(KvDbObjectId blockId, KvGiWorldDraw* wd, bool skipAttributeDefinitions)
{
    if (blockId.isNull())
        return false;
    // A block met again inside itself is not drawn again; the reference
    // that asked for it draws nothing and its siblings go on.
    if (std::find(t_blockChain.begin(), t_blockChain.end(), blockId) != t_blockChain.end()) {
        refuse(Kv::eRecursiveBlock, KvGiNote::kRecursiveBlock);
        return false;
    }
    // 64 blocks may be open inside one another; the next one is refused. This also bounds the
    // recursion for chains without a repeated id.
    if (t_blockChain.size() >= kMaxBlockNesting) {
        refuse(Kv::eDxfLimitExceeded, KvGiNote::kRecursiveBlock);
        return false;
    }
    KvDbBlockTableRecord* block = nullptr;
    if (kvdbOpenObject(block, blockId) != Kv::eOk)
        return false;
    // The ids are copied and the record is closed before anything is drawn, so it is not held open
    // while nested references open blocks of their own.
    const std::vector<KvDbObjectId> ids = block->entityIds();
    (void)block->close();

    // The chain holds open blocks, not visited ones: a block used twice side by side is drawn
    // twice, while A inside B inside A is caught. The early returns above come before this push,
    // and the loop leaves by break so that the pop below is reached.
    t_blockChain.push_back(blockId);
    bool stop = false;
    for (const KvDbObjectId& id : ids) {
        // The answer of a nested draw says whether it was drawn, not
        // whether to stop: only an abort of the draw ends the block early.
        if (wd->regenAbort()) {
            stop = true;
            break;
        }
        KvDbEntity* ent = nullptr;
        if (kvdbOpenObject(ent, id) != Kv::eOk)
            continue;
        // A block's attribute definitions are templates: a reference shows
        // its attributes instead, and the constant ones as they stand.
        const KvDbAttributeDefinition* def = KvDbAttributeDefinition::cast(ent);
        const bool skip = skipAttributeDefinitions && def && !def->isConstant();
        if (!skip)
            (void)wd->geometry().draw(ent);
        (void)ent->close();
    }
    t_blockChain.pop_back();
    return stop;
}

// Prefers the block that holds the dimension's graphics and falls back on lines computed from the
// definition points. The block is drawn without pushing a transform.
bool drawDimension(const KvDbDimension* e, KvGiWorldDraw* wd)
{
    // The dimension's block holds its graphics in the dimension's coordinates.
    if (!e->dimBlockId().isNull()) {
        KvDbBlockTableRecord* block = nullptr;
        // Opened here only to learn whether it can be; drawBlockContents opens it again. If this
        // fails, control goes on to the fallback.
        if (kvdbOpenObject(block, e->dimBlockId()) == Kv::eOk) {
            (void)block->close();
            return drawBlockContents(e->dimBlockId(), wd, true);
        }
    }
    // Without its block a linear dimension is drawn from its definition
    // points: the dimension line through the first point, along the
    // rotation (or along the measured points when aligned), and an
    // extension line from each measured point to it. Other kinds need
    // their block.
    const int kind = e->dimensionType() & 0x0F;
    // Only the low four bits name the kind, so a stored type of 33 counts as 1. Kind 0 takes its
    // direction from the rotation, kind 1 from the measured points.
    if (kind != 0 && kind != 1)
        return false;
    const KvGePoint3d p1 = e->xLine1Point(), p2 = e->xLine2Point(), on = e->dimLinePoint();
    const KvGeMatrix3d ecs = KvGeMatrix3d::planeToWorld(e->normal());
    KvGeVector3d dir = kind == 1 ? (p2 - p1)
                                 : ecs.transformVector(KvGeVector3d(std::cos(e->rotation()), std::sin(e->rotation()), 0.0));
    // Measured points that coincide give no direction, and the projection below needs a unit
    // vector.
    if (dir.isZeroLength())
        return false;
    dir = dir.normal();
    // Projects a point onto the dimension line. With the line through (0,5) along X, the point
    // (3,0) has its foot at (3,5).
    auto foot = [&](const KvGePoint3d& p) { return on + dir * (p - on).dotProduct(dir); };
    const KvGePoint3d f1 = foot(p1), f2 = foot(p2);
    const KvGeVector3d n = e->normal();
    const std::vector<std::vector<KvGePoint3d>> lines = {{f1, f2}, {p1, f1}, {p2, f2}};
    // A line whose ends coincide is skipped, as when a measured point already lies on the
    // dimension line.
    for (const auto& l : lines) {
        if (!l[0].isEqualTo(l[1]) && drawPolyline(wd, l, &n))
            return true;
    }
    return false;
}

bool drawLeader(const KvDbLeader* e, KvGiWorldDraw* wd)
{
    const KvGeVector3d n = e->normal();
    return drawPolyline(wd, e->vertices(), &n);
}

// Draws the bounding box as a wire frame, and only for a proxy that stores just its box. Full
// graphics raise a note instead, and a proxy without graphics draws nothing.
bool drawProxy(const KvDbProxyEntity* e, KvGiWorldDraw* wd)
{
    switch (e->graphicsMetafileType()) {
    case KvDbProxyEntity::kNoMetafile:
        return false;
    case KvDbProxyEntity::kFullGraphics:
        kvgiNoteOnce(KvGiNote::kProxyGraphicsNotDecoded);
        return false;
    case KvDbProxyEntity::kBoundingBox:
        break;
    }
    KvDbExtents box;
    if (e->getGeomExtents(box) != Kv::eOk || box.isEmpty())
        return false;
    const KvGePoint3d lo = box.minPoint();
    const KvGePoint3d hi = box.maxPoint();
    // Five points, the first repeated at the end, make a closed rectangle at height z.
    auto loop = [&](double z) {
        std::vector<KvGePoint3d> p = {{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}, {lo.x, lo.y, z}};
        return drawPolyline(wd, p, nullptr);
    };
    if (loop(lo.z))
        return true;
    // A flat box is complete after one rectangle; otherwise the top and four uprights follow.
    if (hi.z == lo.z)
        return false;
    if (loop(hi.z))
        return true;
    const double xs[4] = {lo.x, hi.x, hi.x, lo.x};
    const double ys[4] = {lo.y, lo.y, hi.y, hi.y};
    for (int i = 0; i < 4; ++i) {
        if (drawPolyline(wd, {{xs[i], ys[i], lo.z}, {xs[i], ys[i], hi.z}}, nullptr))
            return true;
    }
    return false;
}

bool drawHatch(const KvDbHatch* e, KvGiWorldDraw* wd);

// Answers true when the entity is done.
bool drawEntity(const KvDbEntity* ent, KvGiWorldDraw* wd)
{
    // The first cast that succeeds decides, so a kind that also casts to a more general one has to
    // stand before it; attribute definitions are tried before text for this. Array inserts have no
    // branch of their own and are handled in drawBlockReference. An entity that matches nothing
    // answers false and draws nothing.
    if (auto* e = KvDbLine::cast(ent))
        return drawLine(e, wd);
    if (auto* e = KvDbArc::cast(ent))
        return drawArc(e, wd);
    if (auto* e = KvDbCircle::cast(ent))
        return drawCircle(e, wd);
    if (auto* e = KvDbEllipse::cast(ent))
        return drawEllipse(e, wd);
    if (auto* e = KvDbSpline::cast(ent))
        return drawSpline(e, wd);
    if (auto* e = KvDbPolyline::cast(ent))
        return wd->geometry().pline(*e, 0, 0);
    if (auto* e = KvDb2dPolyline::cast(ent))
        return draw2dPolyline(e, wd);
    if (auto* e = KvDb3dPolyline::cast(ent))
        return draw3dPolyline(e, wd);
    if (auto* e = KvDbPolygonMesh::cast(ent))
        return drawPolygonMesh(e, wd);
    if (auto* e = KvDbPolyFaceMesh::cast(ent))
        return drawPolyFaceMesh(e, wd);
    if (auto* e = KvDbSubDMesh::cast(ent))
        return drawSubDMesh(e, wd);
    if (auto* e = KvDbFace::cast(ent))
        return drawFace(e, wd);
    if (auto* e = KvDbSolid::cast(ent))
        return drawQuad(e, wd);
    if (auto* e = KvDbTrace::cast(ent))
        return drawQuad(e, wd);
    if (auto* e = KvDbPoint::cast(ent))
        return drawPoint(e, wd);
    if (auto* e = KvDbAttributeDefinition::cast(ent))
        return drawAttributeDefinition(e, wd);
    if (auto* e = KvDbText::cast(ent))
        return drawText(e, wd);
    if (auto* e = KvDbMText::cast(ent))
        return drawMText(e, wd);
    if (auto* e = KvDbBlockReference::cast(ent))
        return drawBlockReference(e, wd);
    if (auto* e = KvDbDimension::cast(ent))
        return drawDimension(e, wd);
    if (auto* e = KvDbLeader::cast(ent))
        return drawLeader(e, wd);
    if (auto* e = KvDbHatch::cast(ent))
        return drawHatch(e, wd);
    // Rays and construction lines are given by two points, the base and the point one unit further
    // along.
    if (auto* e = KvDbRay::cast(ent))
        return wd->geometry().ray(e->basePoint(), e->basePoint() + e->unitDir());
    if (auto* e = KvDbXline::cast(ent))
        return wd->geometry().xline(e->basePoint(), e->basePoint() + e->unitDir());
    if (auto* e = KvDbProxyEntity::cast(ent))
        return drawProxy(e, wd);
    if (KvDbModelerEntity::cast(ent)) {
        kvgiNoteOnce(KvGiNote::kModelerEntityNotDrawn);
        return false;
    }
    return false;
}

// Hatch boundaries and pattern lines, in the hatch's own plane.

using Loop = std::vector<KvGePoint2d>;

// The reader keeps the angles of arc and ellipse edges as the file writes
// them, in degrees (groups 50 and 51), unlike the entities' own angles.
double edgeAngle(double degrees) { return degrees * (kPi / 180.0); }

// Appends the points of one boundary edge to the loop, in the order in which the edge runs.
// Neighbouring edges both supply their shared corner; hatchLoops removes such repeats.
void flattenEdge(const KvDbHatch::Edge& edge, double dev, Loop& out)
{
    switch (edge.type) {
    case KvDbHatch::kLine:
        out.push_back(edge.start);
        out.push_back(edge.end);
        return;
    case KvDbHatch::kCirArc: {
        // A clockwise edge keeps its angles mirrored: it runs from -start to -end.
        double a0 = edgeAngle(edge.startAngle), a1 = edgeAngle(edge.endAngle);
        // Normalised before the direction is applied: the sweep is first made a positive turn,
        // with equal angles meaning a full circle. A clockwise edge from 30 to 90 degrees then
        // starts at -30 and sweeps -60, ending at -90.
        double sweep = a1 - a0;
        sweep = std::fmod(sweep, kTwoPi);
        if (sweep <= 1e-12)
            sweep += kTwoPi;
        if (!edge.counterClockwise) {
            a0 = -a0;
            sweep = -sweep;
        }
        kvgi::sampleArc2d(edge.center, edge.radius, a0, sweep, dev, out);
        return;
    }
    case KvDbHatch::kEllArc: {
        const double ax = edge.majorAxis.x, ay = edge.majorAxis.y;
        const double a = std::hypot(ax, ay);
        double t0 = edgeAngle(edge.startAngle);
        double sweep = std::fmod(edgeAngle(edge.endAngle) - t0, kTwoPi);
        if (sweep <= 1e-12)
            sweep += kTwoPi;
        if (!edge.counterClockwise) {
            t0 = -t0;
            sweep = -sweep;
        }
        const int n = kvgi::arcSegments(a, sweep, dev);
        // The minor axis is the major axis turned a quarter counter-clockwise and scaled; for this
        // edge type the radius field is the axis ratio. A major axis (4,0) with 0.5 gives the
        // minor axis (0,2).
        const double bx = -ay * edge.radius, by = ax * edge.radius;
        for (int i = 0; i <= n; ++i) {
            const double t = t0 + sweep * i / n;
            out.emplace_back(edge.center.x + ax * std::cos(t) + bx * std::sin(t),
                             edge.center.y + ay * std::cos(t) + by * std::sin(t));
        }
        return;
    }
    case KvDbHatch::kSpline: {
        if (!edge.spline) {
            kvgiNoteOnce(KvGiNote::kBadEntityData);
            return;
        }
        const KvDbHatch::SplineEdge& sp = *edge.spline;
        // The sampler works on space points, so the plane points are given z = 0 and it is dropped
        // again afterwards.
        std::vector<KvGePoint3d> ctrl, pts;
        for (const KvGePoint2d& p : sp.controlPoints)
            ctrl.emplace_back(p.x, p.y, 0.0);
        if (kvgi::sampleNurbs(sp.degree, sp.knots, sp.rational ? sp.weights : std::vector<double>(), ctrl, dev,
                              pts) != Kv::eOk) {
            // A spline edge given only by fit points runs through them.
            if (!sp.controlPoints.empty())
                kvgiNoteOnce(KvGiNote::kBadEntityData);
            for (const KvGePoint2d& p : sp.fitPoints)
                out.push_back(p);
            return;
        }
        for (const KvGePoint3d& p : pts)
            out.emplace_back(p.x, p.y);
        return;
    }
    default:
        kvgiNoteOnce(KvGiNote::kBadEntityData);
        return;
    }
}

// Skips a point that lies within 1e-12 of the last one, since such a repeat would make an edge
// without length.
void appendDistinct(Loop& loop, const KvGePoint2d& p)
{
    if (loop.empty() || std::hypot(loop.back().x - p.x, loop.back().y - p.y) > 1e-12)
        loop.push_back(p);
}

// Turns each boundary into a closed polygon in the hatch plane, without a repeated closing point.
// Loops left with fewer than three points, or with more than the limit, are dropped, so the result
// may be shorter than the hatch's list or empty.
std::vector<Loop> hatchLoops(const KvDbHatch* e, double dev)
{
    std::vector<Loop> loops;
    for (const KvDbHatch::Loop& src : e->loops()) {
        Loop raw;
        if (src.type & KvDbHatch::kPolyline) {
            const std::size_t n = src.vertices.size();
            for (std::size_t i = 0; i < n; ++i) {
                const KvGePoint2d& a = src.vertices[i];
                const KvGePoint2d& b = src.vertices[(i + 1) % n];
                // Vertices past the end of the bulge list count as straight. The modulo above
                // joins the last vertex to the first, so a polyline boundary is closed whether or
                // not it repeats its start.
                const double bulge = i < src.bulges.size() ? src.bulges[i] : 0.0;
                KvGePoint2d c;
                double r = 0.0, a0 = 0.0, sweep = 0.0;
                raw.push_back(a);
                if (kvgi::bulgeArc(a, b, bulge, c, r, a0, sweep))
                    kvgi::sampleArc2d(c, r, a0, sweep, dev, raw);
            }
        } else {
            for (const KvDbHatch::Edge& edge : src.edges)
                flattenEdge(edge, dev, raw);
        }
        Loop loop;
        // Non-finite points are dropped before the comparison. A unit square of four line edges
        // arrives as 8 points, leaves this loop as 5 and the one below as 4.
        for (const KvGePoint2d& p : raw) {
            if (std::isfinite(p.x) && std::isfinite(p.y))
                appendDistinct(loop, p);
        }
        while (loop.size() > 1 && std::hypot(loop.front().x - loop.back().x, loop.front().y - loop.back().y) <= 1e-12)
            loop.pop_back();
        if (loop.size() >= 3 && loop.size() <= kMaxPrimitiveItems)
            loops.push_back(std::move(loop));
    }
    return loops;
}

// Triangulates the loops in the hatch plane, maps the vertices to world space and sends all the
// triangles as one shell.
bool drawHatchFill(const std::vector<Loop>& loops, const KvGeMatrix3d& toWorld3, KvGiWorldDraw* wd)
{
    kvgi::Fill fill;
    if (!kvgi::fillLoops(loops, fill)) {
        refuse(Kv::eInvalidInput, KvGiNote::kBadEntityData);
        return false;
    }
    if (fill.triangles.empty())
        return false;
    std::vector<KvGePoint3d> pts;
    pts.reserve(fill.vertices.size());
    for (const KvGePoint2d& p : fill.vertices)
        pts.push_back(toWorld3.transformPoint(KvGePoint3d(p.x, p.y, 0.0)));
    std::vector<std::int32_t> faces;
    // Each group of three indices gains a leading count of 3, so 6 indices become 8 entries.
    faces.reserve(fill.triangles.size() / 3 * 4);
    for (std::size_t i = 0; i + 2 < fill.triangles.size(); i += 3)
        faces.insert(faces.end(), {3, fill.triangles[i], fill.triangles[i + 1], fill.triangles[i + 2]});
    // The flags that come with the fill serve as edge visibility, so sides shared by inner
    // triangles can be hidden. They are only pointed at; fill has to live until the shell call
    // returns.
    KvGiEdgeData edges;
    edges.setVisibility(fill.edgeOnBoundary.data());
    wd->subEntityTraits().setFillType(kKvGiFillAlways);
    return wd->geometry().shell(static_cast<std::uint32_t>(pts.size()), pts.data(),
                                static_cast<std::uint32_t>(faces.size()), faces.data(), &edges);
}

// For each family of parallel lines, finds which of them can meet the loops, clips these to the
// loops, cuts the pieces into dashes and sends each dash as a line or a point. The count of
// primitives runs over all families together, and what was sent before a refusal stays drawn.
bool drawHatchPattern(const KvDbHatch* e, const std::vector<Loop>& loops, const KvGeMatrix3d& toWorld3,
                      KvGiWorldDraw* wd)
{
    // The box starts inside out, so that the first point sets all four sides.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const Loop& l : loops) {
        for (const KvGePoint2d& p : l) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    const KvGeVector3d normal = e->normal().normal();
    std::size_t drawn = 0;
    std::vector<std::pair<double, double>> spans;
    for (const KvDbHatch::PatternLine& pl : e->patternLines()) {
        const KvGePoint2d dir(std::cos(pl.angle), std::sin(pl.angle));
        const KvGePoint2d perp(-dir.y, dir.x);
        // Successive lines of the family lie one offset apart; only the
        // offset across the lines says how far.
        const double across = pl.offset.x * perp.x + pl.offset.y * perp.y;
        if (!std::isfinite(across) || std::fabs(across) < 1e-12)
            continue;
        // Line k lies at base + k * across, measured along the perpendicular. The loops' box
        // covers lo to hi on that same scale, found from its four corners.
        const double base = pl.base.x * perp.x + pl.base.y * perp.y;
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        const double cx[4] = {minX, maxX, maxX, minX}, cy[4] = {minY, minY, maxY, maxY};
        for (int i = 0; i < 4; ++i) {
            const double d = cx[i] * perp.x + cy[i] * perp.y;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        // With horizontal lines through y = 0, offset (1,2) and loops from y = 3 to 9, k runs from
        // ceil(1.5) = 2 to floor(4.5) = 4: lines at y = 4, 6 and 8. A negative spacing reverses
        // the bounds, hence the swap; it can add a line just outside the box on either side, which
        // clipping leaves without a span.
        double k0 = std::ceil((lo - base) / across), k1 = std::floor((hi - base) / across);
        if (k0 > k1)
            std::swap(k0, k1);
        // Checked before the loop starts, because a tiny spacing under a large boundary would ask
        // for millions of lines.
        if (!std::isfinite(k0) || !std::isfinite(k1) || k1 - k0 > static_cast<double>(kMaxPrimitiveItems))
            return refuse(Kv::eDxfLimitExceeded, KvGiNote::kBadEntityData);
        double period = 0.0;
        for (double d : pl.dashes)
            period += std::fabs(d);
        for (double k = k0; k <= k1; k += 1.0) {
            // Uses the whole offset, not just the part across the lines: the part along them
            // shifts where the dashes start and so staggers neighbouring lines.
            const KvGePoint2d origin(pl.base.x + pl.offset.x * k, pl.base.y + pl.offset.y * k);
            kvgi::clipLineToLoops(origin, dir, loops, spans);
            for (const auto& [t0, t1] : spans) {
                std::vector<std::pair<double, double>> dashes;
                // No dashes, or lengths that add up to zero, mean a continuous line. A zero period
                // would otherwise be divided by below and would never move the loop on.
                if (pl.dashes.empty() || !(period > 0.0)) {
                    dashes.emplace_back(t0, t1);
                } else {
                    // The dash pattern repeats from the line's origin.
                    const double first = std::floor(t0 / period) * period;
                    if ((t1 - first) / period * static_cast<double>(pl.dashes.size()) >
                        static_cast<double>(kMaxPrimitiveItems))
                        return refuse(Kv::eDxfLimitExceeded, KvGiNote::kBadEntityData);
                    // Starts at the last whole period at or before t0, so the dashes stay in step
                    // across separate spans. With dashes {3, -1} and a span from 5 to 10, the
                    // period is 4 and the first start is 4; the pieces are 5 to 7 and 8 to 10.
                    for (double s = first; s < t1; s += period) {
                        double at = s;
                        for (double d : pl.dashes) {
                            const double len = std::fabs(d);
                            // A negative length is a gap and only moves the position on; a zero
                            // length is a dot.
                            if (d >= 0.0) {
                                const double a = std::max(at, t0), b = std::min(at + len, t1);
                                // Dashes are cut to the span and dropped when nothing remains. A
                                // dot has no extent, so it is kept by testing its position
                                // instead.
                                if (b > a || (len == 0.0 && at >= t0 && at <= t1))
                                    dashes.emplace_back(a, std::max(a, b));
                            }
                            at += len;
                        }
                    }
                }
                for (const auto& [a, b] : dashes) {
                    if (++drawn > kMaxPrimitiveItems)
                        return refuse(Kv::eDxfLimitExceeded, KvGiNote::kBadEntityData);
                    const KvGePoint3d pts[2] = {
                        toWorld3.transformPoint(KvGePoint3d(origin.x + dir.x * a, origin.y + dir.y * a, 0.0)),
                        toWorld3.transformPoint(KvGePoint3d(origin.x + dir.x * b, origin.y + dir.y * b, 0.0))};
                    // A dot goes out as a point, since a polyline of two equal points has no
                    // length.
                    if (b == a) {
                        if (wd->geometry().polypoint(1, pts, &normal))
                            return true;
                    } else if (wd->geometry().polyline(2, pts, &normal)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// Flattens the boundaries in the hatch plane first, then either fills them or draws the pattern.
// Without a usable loop nothing is drawn.
bool drawHatch(const KvDbHatch* e, KvGiWorldDraw* wd)
{
    const KvGeMatrix3d toWorld3 =
        KvGeMatrix3d::planeToWorld(e->normal()) * KvGeMatrix3d::translation(KvGeVector3d(0.0, 0.0, e->elevation()));
    // The origin and a size of 0 are passed, so one tolerance serves the whole hatch, with 0.001
    // when the draw gives no usable answer.
    const double dev = curveDeviation(wd, kKvGiMaxDevForBoundary, KvGePoint3d::kOrigin, 0.0);
    const std::vector<Loop> loops = hatchLoops(e, dev);
    if (loops.empty())
        return false;
    // A gradient is drawn as a plain solid fill; its colours are not read here.
    if (e->isSolidFill() || e->isGradient())
        return drawHatchFill(loops, toWorld3, wd);
    return drawHatchPattern(e, loops, toWorld3, wd);
}

} // namespace

std::uint32_t KvGiDrawable::setAttributes(KvGiDrawableTraits* traits)
{
    // An object that is not a database entity gets no flags, and its traits are left alone.
    const KvDbEntity* ent = KvDbEntity::cast(this);
    if (!ent)
        return kKvGiDrawableNone;
    // Null traits are allowed: the flags are worked out either way.
    if (traits)
        traits->setupForEntity(ent);
    std::uint32_t flags = kKvGiDrawableIsAnEntity;
    if (KvDbBlockReference::cast(ent) || KvDbDimension::cast(ent))
        flags |= kKvGiDrawableIsCompoundObject;
    if (ent->visibility() == KvDb::kInvisible)
        flags |= kKvGiDrawableIsInvisible;
    return flags;
}

// Draws nothing without an entity or a draw, or once the draw is aborted.
bool KvGiDrawable::worldDraw(KvGiWorldDraw* draw)
{
    const KvDbEntity* ent = KvDbEntity::cast(this);
    if (!ent || !draw || draw->regenAbort())
        return true;
    (void)drawEntity(ent, draw);
    // The answer of drawEntity is dropped: false there can mean that nothing was drawn, and
    // passing it on would ask for viewportDraw, which does nothing by default.
    return true;
}

void KvGiDrawable::viewportDraw(KvGiViewportDraw*) {}
