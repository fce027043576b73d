/*
 * Captures what a drawing entity draws as an ordered list of ingredients: splines, polylines and
 * meshes, mixed with markers for colour, layer, material, style and component. Init must run
 * before an entity is drawn, since it empties the list and resets tolerances, material cursor and
 * model transform. Curves and lines are checked against the minimum length, extruded or capped
 * where asked, placed by PlacementTransform and handed to AddIngredient, which sets their material
 * ids. Markers and geometry share one list, so the order of the drawing's calls is kept. False is
 * the ordinary answer of a drawing call, also when something was added.
 */
#include "translate/LinkWorldGeometry.h"

#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingHost.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoMaterial.h"
#include "host/BezierShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/ShapeHierarchy.h"
#include "host/Spline3D.h"
#include "kvdb/KvDbMaterial.h"
#include "kvdb/KvDbObject.h"
#include "kvdb/KvGeCircArc3d.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeTol.h"
#include "kvdb/KvGeVector3d.h"
#include "link/GeometryHelpers.h"
#include "server/GetDrawingHost.h"
#include "settings/LinkSettings.h"
#include "translate/DwgMaterialMap.h"
#include "translate/DwgObjAdapter.h"
#include "translate/ObjectIngredient.h"

#include <cmath>
#include <memory>

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr int kDeviationSetting = 5019;
constexpr int kUvwGenerationSetting = 5020;
constexpr std::size_t kMaxComponentName = 64;

// The arbitrary-axis frame of normal placed at center, in host form.
Matrix3 ArcFrame(const KvGeVector3d& normal, const KvGePoint3d& center, KvGeMatrix3d& ge)
{
    // The rotation acts first and the shift to the centre second, which is why the translation is
    // multiplied in from the left. Callers get the frame twice: ge in double precision, which
    // AddArc inverts to find its start angle, and the returned host form for the knots.
    DwgObjAdapter::ArbAxisGe(normal, ge);
    ge.preMultBy(KvGeMatrix3d::translation(center.asVector()));
    Matrix3 m;
    GeMatrixToMatrix3(ge, m);
    return m;
}

Point3 ToPoint3(const KvGePoint3d& p)
{
    return Point3(p.x, p.y, p.z);
}

void AddArcKnot(Spline3D& spline, const Matrix3& frame, float radius, float theta, float h, bool firstKnot,
                bool lastKnot)
{
    // The handles lie on the tangent (-s, c), one on either side of the point. With radius 2 and
    // theta 0 the point is (2, 0, 0), the in handle (2, -h, 0) and the out handle (2, h, 0). An
    // open end keeps its outer handle on the point itself.
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const Point3 p(radius * c, radius * s, 0.0f);
    const Point3 in = firstKnot ? p : p + Point3(s, -c, 0.0f) * h;
    const Point3 out = lastKnot ? p : p + Point3(-s, c, 0.0f) * h;
    spline.AddKnot(SplineKnot(KTYPE_BEZIER, LTYPE_CURVE, p * frame, in * frame, out * frame));
}

}  // namespace

LinkWorldGeometry::~LinkWorldGeometry()
{
    // The sink owns the captured ingredients and the context, including a context taken over
    // through AdoptContext.
    ClearIngredients();
    delete m_context;
}

void LinkWorldGeometry::Init(DrawingDrawable* drawable, std::uint16_t colorIndex, const LinkSettings* settings,
                             bool /*unused*/, bool hasExtrusion, bool sinkExtrudes,
                             const std::vector<std::uint64_t>& materialHandles)
{
    // Without settings the defaults of Options stand.
    Options options;
    if (settings != nullptr) {
        options.deviation = settings->getFloat(kDeviationSetting);
        options.shapeSteps = settings->getInt(ShapeSteps);
        options.autoSmooth = settings->getBool(AutoSmooth);
        options.smoothAngle = settings->getFloat(SmoothAngle);
        options.closeThreshold = settings->getFloat(ClosePolysThreshhold);
        options.minLineLength = settings->getFloat(MinLineLength);
        options.meshVertexTolerance = settings->getFloat(MeshVertexTolerance);
        // A stored scale counts only while scaling is switched on; otherwise it would shift the
        // tolerances derived from it.
        options.unitScale = settings->getBool(UnitScalingRequired) ? settings->getFloat(UnitScale) : 1.0f;
        options.capClosed = settings->getInt(CapClosedEntities);
        options.uvwGeneration = settings->getInt(kUvwGenerationSetting);
    }
    Init(drawable, colorIndex, options, hasExtrusion, sinkExtrudes, materialHandles);

    DrawingHost* host = GetDrawingHost();
    // A context is used only with the host it was recorded for, so a change of host drops it. When
    // the host goes away, m_contextHost keeps its old value, and the null m_context is what makes
    // a later Init create a new one.
    if (m_contextHost != host) {
        delete m_context;
        m_context = nullptr;
    }
    if (m_context == nullptr && host != nullptr) {
        m_context = host->newContext();
        m_contextHost = host;
    }
    // A reused context may still carry the state of the last entity, so the working database sets
    // it up again.
    if (m_context != nullptr && host != nullptr && host->workingDatabase() != nullptr)
        host->workingDatabase()->initContext(m_context);
}

void LinkWorldGeometry::Init(DrawingDrawable* drawable, std::uint16_t colorIndex, const Options& options,
                             bool hasExtrusion, bool sinkExtrudes, const std::vector<std::uint64_t>& materialHandles)
{
    m_drawable = drawable;
    m_colorIndex = colorIndex;
    m_shapeSteps = options.shapeSteps;
    m_autoSmooth = options.autoSmooth;
    m_smoothAngle = options.smoothAngle;
    // A unit scale of 0 (a damaged setting) would turn every distance into
    // infinity; such a scale counts as 1.
    m_unitScale = options.unitScale > 0.0f && std::isfinite(options.unitScale) ? options.unitScale : 1.0f;
    // Distances are divided by the unit scale so that they can be compared with coordinates that
    // are not scaled yet. With a scale of 2, a minimum line length of 0.1 becomes 0.05. The
    // smoothing angle is no distance and stays as it is.
    const float r = 1.0f / m_unitScale;
    m_deviation = static_cast<double>(r) * static_cast<double>(options.deviation);
    m_closeThreshold = options.closeThreshold * r;
    m_minLineLength = options.minLineLength * r;
    m_meshVertexTolerance = options.meshVertexTolerance * r;
    m_hasExtrusion = hasExtrusion;
    m_sinkExtrudes = sinkExtrudes;
    m_capClosed = options.capClosed;
    m_styleFlags = 0;
    m_uvwGeneration = options.uvwGeneration;
    m_materialIds = materialHandles;
    // A cursor or model transform left from the last entity would give this one the wrong
    // materials or the wrong place.
    m_materialCursor = 0;
    m_hasModelToWorld = false;
    m_modelToWorld = KvGeMatrix3d::kIdentity;
    ClearIngredients();
}

void LinkWorldGeometry::AdoptContext(DrawingContext* context, DrawingHost* host)
{
    // The sink owns what it adopts, and adopting the context it already has must not delete it,
    // hence the test. The recorded host decides whether the next Init with settings keeps it.
    if (context != m_context)
        delete m_context;
    m_context = context;
    m_contextHost = host;
}

int LinkWorldGeometry::AddIngredient(ObjectIngredient* ingredient)
{
    // Markers are left out, so they do not use up an entry of the material list. The list takes
    // over the pointer, and the answer is its new length, 1 for the first ingredient.
    if (ingredient->IsGeometry())
        AssignMaterialId(*ingredient);
    m_ingredients.push_back(ingredient);
    return static_cast<int>(m_ingredients.size());
}

void LinkWorldGeometry::AssignMaterialId(ObjectIngredient& ingredient)
{
    const std::uint16_t c = m_context != nullptr ? m_context->colorIndex() : 0;
    // Colours 1 to 255 give ids 0 to 254, so colour 7 becomes 6; other values, such as 0 or 256,
    // give 0.
    int id = c >= 1 && c <= 255 ? c - 1 : 0;
    // With two or more handles, geometry takes them in the order it is drawn. With a list of two,
    // the third piece finds it used up and gets id 0. A handle without an index in the map uses up
    // its place but leaves the colour's id. A list of one handle is not consulted.
    if (m_materialIds.size() > 1) {
        if (m_materialCursor >= m_materialIds.size()) {
            id = 0;
        } else {
            const int index = DwgMaterialMap::GetInst()->GetMaterialIdIndex(m_materialIds[m_materialCursor++]);
            if (index >= 0)
                id = index;
        }
    }
    const auto mtl = static_cast<WORD>(id);
    // The first kind of geometry the ingredient answers with gets the id: meshes per face, splines
    // per segment, polylines per point.
    if (Mesh* mesh = ingredient.GetMesh()) {
        for (int f = 0; f < mesh->getNumFaces(); ++f)
            mesh->setFaceMtlIndex(f, mtl);
    } else if (BezierShape* shape = ingredient.GetBezierShape()) {
        for (int s = 0; s < shape->SplineCount(); ++s) {
            Spline3D* spline = shape->GetSpline(s);
            for (int k = 0; k < spline->Segments(); ++k)
                spline->SetMatID(k, mtl);
        }
    } else if (Spline3D* spline = ingredient.GetSpline()) {
        for (int k = 0; k < spline->Segments(); ++k)
            spline->SetMatID(k, mtl);
    } else if (PolyShape* lines = ingredient.GetPolyShape()) {
        for (int l = 0; l < lines->numLines(); ++l) {
            PolyLine& line = (*lines)[l];
            for (int p = 0; p < line.numPts(); ++p)
                line[p].SetMatID(mtl);
        }
    } else if (PolyLine* line = ingredient.GetPolyLine()) {
        for (int p = 0; p < line->numPts(); ++p)
            (*line)[p].SetMatID(mtl);
    }
}

bool LinkWorldGeometry::ContextTransform(Matrix3& tm) const
{
    KvGeMatrix3d ge;
    // tm is left unwritten when there is no placement, so callers must look at the answer before
    // using it.
    if (!PlacementTransform(ge))
        return false;
    GeMatrixToMatrix3(ge, tm);
    return true;
}

double LinkWorldGeometry::ContextThickness() const
{
    return m_context != nullptr ? m_context->thickness() : 0.0;
}

double LinkWorldGeometry::EntityThickness() const
{
    if (m_drawable != nullptr) {
        if (DrawingEntity* entity = m_drawable->asEntity()) {
            double thickness = 0.0;
            KvGeVector3d normal;
            // A thickness of 0 on the entity counts as none, and the context's value is used
            // instead.
            if (entity->thicknessAndNormal(thickness, normal) && thickness != 0.0)
                return thickness;
        }
    }
    return ContextThickness();
}

bool LinkWorldGeometry::SetModelToWorldTransform(const KvGeMatrix3d* transform)
{
    // The parts of a compound entity (the contents of a block reference) are
    // drawn in their own model space: the drawing tells where that lies
    // here, and every primitive until the next call is placed by it.
    m_hasModelToWorld = transform != nullptr;
    // The matrix is copied, so the caller's may go away after the call. Null ends the placement of
    // the last part.
    m_modelToWorld = transform != nullptr ? *transform : KvGeMatrix3d::kIdentity;
    return false;
}

bool LinkWorldGeometry::PlacementTransform(KvGeMatrix3d& m) const
{
    KvGeMatrix3d context;
    const bool inContext = m_context != nullptr && m_context->transform(context);
    if (!inContext && !m_hasModelToWorld)
        return false;
    // With both present the right factor acts first: a point goes through the part's model
    // transform and then through the context's. Swapping the factors would misplace parts as soon
    // as one of the matrices rotates.
    if (!inContext)
        m = m_modelToWorld;
    else if (!m_hasModelToWorld)
        m = context;
    else
        m = context * m_modelToWorld;
    return true;
}

bool LinkWorldGeometry::DrawCircle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal)
{
    return AddCircle(center, radius, normal);
}

bool LinkWorldGeometry::DrawCircle3p(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3)
{
    KvGeCircArc3d arc;
    // Three points on one line define no circle, and nothing is drawn for them.
    if (!arc.set(p1, p2, p3))
        return false;
    return AddCircle(arc.center(), arc.radius(), arc.normal());
}

bool LinkWorldGeometry::AddCircle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal)
{
    // The diameter is compared, so with a minimum length of 0.1 a radius of 0.04 is dropped and
    // 0.06 is kept. The comparison is written negated so that a radius that is not a number fails
    // it too.
    if (!(2.0 * radius >= m_minLineLength) || !std::isfinite(radius))
        return false;
    auto spline = std::make_unique<Spline3D>(KTYPE_CORNER, KTYPE_BEZIER, PARAM_SIMPLE);
    KvGeMatrix3d ge;
    const Matrix3 frame = ArcFrame(normal, center, ge);
    const auto r = static_cast<float>(radius);
    const float h = BezierArcHandle(kQuarterTurn) * r;
    float theta = 0.0f;
    // The knots lie at 0, 90, 180 and 270 degrees, and SetClosed supplies the segment from the
    // last back to the first. No knot is an end, so the four of them keep both handles.
    for (int i = 0; i < 4; ++i) {
        AddArcKnot(*spline, frame, r, theta, h, false, false);
        theta += kQuarterTurn;
    }
    spline->SetClosed();

    Matrix3 tm;
    const bool valid = ContextTransform(tm);
    // The helper gets the curve still unplaced, together with tm, so the spline must not be
    // transformed before this call. When it answers true nothing more is added here, and the
    // unique_ptr frees the spline.
    if (ExtrudeOrCapCurve(*spline, normal, valid, tm))
        return false;
    if (valid)
        spline->Transform(&tm);
    // The Bezier points depend on the knots' positions, so they are computed after the transform.
    spline->ComputeBezPoints();
    AddIngredient(ObjectIngredient::NewSpline(spline.release()));
    return false;
}

bool LinkWorldGeometry::DrawCircularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                                        const KvGeVector3d& startVector, double sweepAngle, std::uint8_t arcType)
{
    return AddArc(center, radius, normal, startVector, sweepAngle, arcType);
}

bool LinkWorldGeometry::DrawCircularArc3p(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                                          std::uint8_t arcType)
{
    KvGeCircArc3d arc;
    if (!arc.set(start, point, end))
        return false;
    const KvGePoint3d& center = arc.center();
    KvGeMatrix3d frame;
    DwgObjAdapter::ArbAxisGe(arc.normal(), frame);
    frame.preMultBy(KvGeMatrix3d::translation(center.asVector()));
    // Taken back into the arc's plane, the points differ in x and y only, so atan2 gives their
    // angles about the centre.
    const KvGeMatrix3d toPlane = frame.inverse();
    const KvGePoint3d c = toPlane.transformPoint(center);
    const KvGePoint3d s = toPlane.transformPoint(start);
    const KvGePoint3d e = toPlane.transformPoint(end);
    const KvGePoint3d m = toPlane.transformPoint(point);
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    const double a1 = std::atan2(e.y - c.y, e.x - c.x);
    const double am = std::atan2(m.y - c.y, m.x - c.x);
    // The arc runs from the start through the middle point to the end: the
    // counter-clockwise turn to the end when the middle point lies on it,
    // else the clockwise one. (Halving the turn at the middle point and
    // folding each half by a full turn picks the short way round for arcs
    // whose middle lies more than half a turn from the start.)
    constexpr double kTurn = 6.283185307179586;
    auto ccw = [](double a) {
        // fmod keeps the sign of its argument, so -90 degrees stays -90 and the added turn makes
        // it 270.
        const double t = std::fmod(a, kTurn);
        return t < 0.0 ? t + kTurn : t;
    };
    const double toEnd = ccw(a1 - a0);
    const double toMiddle = ccw(am - a0);
    // From 0 over 200 to 300 degrees the middle lies on the way, and the sweep is 300. From 0 over
    // 270 to 180 it does not, so the sweep is 180 - 360 = -180.
    const double sweep = toMiddle <= toEnd ? toEnd : toEnd - kTurn;
    return AddArc(center, arc.radius(), arc.normal(), start - center, sweep, arcType);
}

bool LinkWorldGeometry::AddArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                               const KvGeVector3d& startVector, double sweep, std::uint8_t arcType)
{
    // As in AddCircle the diameter is measured, not the length of the arc. A sweep that is not
    // finite would spread into the knots, so it is refused here.
    if (!(2.0 * radius >= m_minLineLength) || !std::isfinite(radius) || !std::isfinite(sweep))
        return false;
    const double turn = std::fabs(sweep);
    // One cubic segment follows a wide turn poorly, so the count grows with the sweep. A sweep of
    // 2.0 gives 2 segments of 1.0 and 3 knots. The sign stays in d, so a clockwise arc steps
    // backwards.
    const int n = turn < 1.570796326794895 ? 1 : (turn < 3.141592653589793 ? 2 : 3);
    const auto d = static_cast<float>(sweep / n);
    const auto r = static_cast<float>(radius);
    const float h = BezierArcHandle(d) * r;

    KvGeMatrix3d ge;
    const Matrix3 frame = ArcFrame(normal, center, ge);
    const KvGeMatrix3d toPlane = ge.inverse();
    const KvGePoint3d c = toPlane.transformPoint(center);
    // Only the direction of startVector matters: its angle in the plane becomes the angle of knot
    // 0, and the radius comes from the argument.
    const KvGePoint3d s = toPlane.transformPoint(center + startVector);
    const auto a0 = static_cast<float>(std::atan2(s.y - c.y, s.x - c.x));

    auto spline = std::make_unique<Spline3D>(KTYPE_CORNER, KTYPE_BEZIER, PARAM_SIMPLE);
    for (int i = 0; i <= n; ++i) {
        const float theta = static_cast<float>(i) * d + a0;
        AddArcKnot(*spline, frame, r, theta, h, i == 0, i == n);
    }
    if (arcType == 1) {
        // Knot n is the arc's last. The segment leaving it becomes a straight line to the centre,
        // and closing adds the line back to the start, which gives a pie slice. The centre needs
        // no frame: the arc's knots have been through it already and lie in the same space.
        spline->SetLineType(n, LTYPE_LINE);
        const Point3 p = ToPoint3(center);
        spline->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, p, p, p));
        spline->SetClosed();
    } else if (arcType == 2) {
        // Here the ends are joined by a straight chord. Types other than 1 and 2 stay open.
        spline->SetLineType(n, LTYPE_LINE);
        spline->SetClosed();
    }

    Matrix3 tm;
    const bool valid = ContextTransform(tm);
    if (ExtrudeOrCapCurve(*spline, normal, valid, tm))
        return false;
    if (valid)
        spline->Transform(&tm);
    spline->ComputeBezPoints();
    AddIngredient(ObjectIngredient::NewSpline(spline.release()));
    return false;
}

bool LinkWorldGeometry::MergeDuplicates(PolyLine& line) const
{
    int count = line.numPts();
    int i = 0;
    while (i < count && count >= 2) {
        // The last point is compared with the first as well, so a line that returns to its start
        // is recognised.
        const int j = i + 1 < count ? i + 1 : 0;
        if ((line[i].p - line[j].p).Length() > m_closeThreshold) {
            ++i;
            continue;
        }
        // Of two close points the inner one goes, so the line's first and last positions survive;
        // if the last lies on the first, the last goes. i does not advance, because its new
        // neighbour has to be tested too.
        line.Delete(j == 0 || j == count - 1 ? i : j);
        --count;
        if (count < 2)
            return false;
        // i equals the reduced count just when the last point was deleted for lying on the first.
        // For five points A B C D A, index 4 goes, the count becomes 4 and the line is closed.
        if (i == count)
            line.Close();
    }
    return count >= 2;
}

bool LinkWorldGeometry::DrawPolyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal)
{
    if (count < 2 || points == nullptr)
        return false;
    const KvGeTol tol(m_minLineLength, m_minLineLength);
    // Only a single segment is measured against the minimum length; in longer lines
    // MergeDuplicates takes out points that lie too close together.
    if (count == 2 && points[0].isEqualTo(points[1], tol))
        return false;
    // The wall grid holds twice as many points, and that number must still fit a signed 32-bit
    // integer.
    if (count > static_cast<std::uint32_t>(INT32_MAX / 2))
        return false;

    const double thickness = EntityThickness();
    if (Extrudes(thickness)) {
        const double context = ContextThickness();
        // normal is brought to unit length so that it gives the direction only. A non-zero context
        // thickness sets the length ahead of the entity's own.
        const KvGeVector3d extrusion = normal.normal() * (context != 0.0 ? context : thickness);
        constexpr std::uint32_t kStackPoints = 40;
        KvGePoint3d stackGrid[2 * kStackPoints];
        std::vector<KvGePoint3d> heapGrid;
        KvGePoint3d* grid = stackGrid;
        // grid points to whichever buffer is in use, so heapGrid must live until DrawMesh returns.
        if (count > kStackPoints) {
            heapGrid.resize(2 * static_cast<std::size_t>(count));
            grid = heapGrid.data();
        }
        // A point is followed by its raised copy: three points give P0, P0+e, P1, P1+e, P2, P2+e,
        // passed on as 3 by 2.
        for (std::uint32_t i = 0; i < count; ++i) {
            grid[2 * i] = points[i];
            grid[2 * i + 1] = points[i] + extrusion;
        }
        return DrawMesh(count, 2, grid, nullptr, nullptr, nullptr);
    }

    KvGeMatrix3d ge;
    const bool valid = PlacementTransform(ge);
    const int n = static_cast<int>(count);
    const bool wraps = n > 3 && points[0].distanceTo(points[n - 1]) <= m_closeThreshold;
    auto line = std::make_unique<PolyLine>();
    line->SetNumPts(n, false);
    for (int i = 0; i < n; ++i) {
        // A wrapping line repeats its first point at the end, and that copy
        // is merged away below: point 0's neighbour before it is the one
        // before the copy. The copy itself lies on point 0, and a neighbour
        // at no distance would mark every closing corner smooth.
        const KvGePoint3d* prev = i > 0 ? &points[i - 1] : (wraps ? &points[n - 2] : nullptr);
        const KvGePoint3d* next = i < n - 1 ? &points[i + 1] : nullptr;
        // Smoothness is judged on the points as drawn, before placement, and a point without two
        // neighbours gets no flag.
        const DWORD flags =
            m_autoSmooth && prev != nullptr && next != nullptr ? SmoothPointFlag(*prev, points[i], *next) : 0;
        KvGePoint3d p = points[i];
        if (valid)
            p.transformBy(ge);
        (*line)[i] = PolyPt(ToPoint3(p), flags);
    }
    if (!MergeDuplicates(*line))
        return false;
    AddIngredient(ObjectIngredient::NewPolyLine(line.release()));
    return false;
}

bool LinkWorldGeometry::DrawPolygon(std::uint32_t count, const KvGePoint3d* points)
{
    // The upper bound leaves room for the leading count in the face list.
    if (count < 3 || count > static_cast<std::uint32_t>(INT32_MAX - 1))
        return false;
    // Most polygons are small: their face list stays on the stack.
    constexpr std::uint32_t kStackFace = 64;
    std::int32_t stackList[kStackFace + 1];
    std::vector<std::int32_t> heapList;
    std::int32_t* faceList = stackList;
    if (count > kStackFace) {
        heapList.resize(static_cast<std::size_t>(count) + 1);
        faceList = heapList.data();
    }
    // The face is its vertex count followed by the indices: a triangle becomes 3, 0, 1, 2, and the
    // list is one longer than the count.
    faceList[0] = static_cast<std::int32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
        faceList[i + 1] = static_cast<std::int32_t>(i);
    return DrawShell(count, points, count + 1, faceList, nullptr, nullptr, nullptr);
}

bool LinkWorldGeometry::DrawPline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d& normal,
                                  std::uint8_t closed, double thickness, std::uint32_t /*firstSegment*/,
                                  std::uint32_t /*segmentCount*/)
{
    if (count < 2 || points == nullptr || count > static_cast<std::uint32_t>(INT32_MAX / 2))
        return false;
    const KvGeTol tol(m_minLineLength, m_minLineLength);
    if (count == 2 && points[0].isEqualTo(points[1], tol))
        return false;

    KvGeMatrix3d ge;
    const bool valid = PlacementTransform(ge);
    const int n = static_cast<int>(count);
    auto line = std::make_unique<PolyLine>();
    line->SetNumPts(n, false);
    for (int i = 0; i < n; ++i) {
        // A closed outline has no ends: the last point stands before the first, and the first
        // after the last.
        const KvGePoint3d* prev = i > 0 ? &points[i - 1] : (closed ? &points[n - 1] : nullptr);
        const KvGePoint3d* next = i < n - 1 ? &points[i + 1] : (closed ? &points[0] : nullptr);
        const DWORD flags =
            m_autoSmooth && prev != nullptr && next != nullptr ? SmoothPointFlag(*prev, points[i], *next) : 0;
        KvGePoint3d p = points[i];
        if (valid)
            p.transformBy(ge);
        (*line)[i] = PolyPt(ToPoint3(p), flags);
    }
    if (!MergeDuplicates(*line))
        return false;
    // MergeDuplicates may already have closed a line that returns to its start; the flag closes
    // the line in the other cases.
    if (closed)
        line->Close();

    const double context = ContextThickness();
    // The thickness passed in decides first whether there are walls, then the context's. For the
    // wall length below, a non-zero context thickness goes first.
    const double present = thickness != 0.0 ? thickness : context;
    const bool extrude = Extrudes(present);
    // Walls can stand on an open line, a cap needs a closed one.
    if (extrude || (Caps() && line->IsClosed())) {
        PolyShape shape;
        shape.Append(*line);
        auto mesh = std::make_unique<Mesh>();
        bool made = false;
        if (extrude) {
            // The wall direction is placed like the points.
            KvGeVector3d v = normal.normal() * (context != 0.0 ? context : present);
            // A vector takes the matrix's rotation and scale but not its shift.
            if (valid)
                v.transformBy(ge);
            made = ExtrudeShape(shape, Point3(v.x, v.y, v.z), *mesh);
        } else {
            ShapeHierarchy hierarchy;
            made = CapPolyShape(shape, *mesh, hierarchy);
        }
        // An outline that gives no mesh stays a line rather than vanish.
        if (made && mesh->getNumFaces() > 0) {
            // line is still owned here, so returning frees the outline that the mesh replaces.
            AddIngredient(ObjectIngredient::NewMesh(mesh.release(), true));
            return false;
        }
    }
    AddIngredient(ObjectIngredient::NewPolyLine(line.release()));
    return false;
}

bool LinkWorldGeometry::Draw(DrawingDrawable* drawable, std::uint32_t flags)
{
    if (drawable == nullptr)
        return false;
    // With bit 0 set, an entity whose visibility is 1 is passed over; a drawable that is no entity
    // is drawn regardless.
    if ((flags & 0x1) != 0) {
        DrawingEntity* entity = drawable->asEntity();
        if (entity != nullptr && entity->visibility() == 1)
            return false;
    }
    // The drawable draws back into this sink, so nested parts land in the same list, and its
    // answer is passed on.
    return drawable->worldDraw(m_context, this);
}

bool LinkWorldGeometry::SubEntitySetColor(std::uint16_t colorIndex)
{
    // The colour is recorded by its position in the list. AssignMaterialId does not read it; it
    // takes the context's colour.
    AddIngredient(ObjectIngredient::NewColor(colorIndex));
    return false;
}

bool LinkWorldGeometry::SubEntitySetLayer(DrawingObjectId layer)
{
    DrawingHost* host = GetDrawingHost();
    if (host == nullptr)
        return false;
    DrawingLayerTableRecord* record = nullptr;
    const int status = host->getLayerTableRecord(record, layer);
    // A failed lookup answers true, while status 0 with a null record answers false and adds
    // nothing.
    if (status != 0 || record == nullptr)
        return status != 0;
    const char16_t* name = nullptr;
    // name was obtained from the open record, so the ingredient is made before close.
    if (record->getName(name) == 0)
        AddIngredient(ObjectIngredient::NewName(ObjectIngredient::kLayerName, name));
    record->close();
    return false;
}

bool LinkWorldGeometry::SubEntitySetThickness(double /*thickness*/)
{
    // The value is not kept: thickness is read from the entity, the context or the argument of
    // DrawPline.
    return false;
}

bool LinkWorldGeometry::SubEntitySetMaterial(DrawingObjectId material)
{
    DrawingHost* host = GetDrawingHost();
    // The handle is recorded even without a host, as 0, so a material change leaves its mark in
    // the list.
    AddIngredient(ObjectIngredient::NewMaterialHandle(host != nullptr ? host->handle(material) : 0));
    // A remote host's ids name objects of its client, not of the in-process
    // library: only the handle is kept for them.
    if (host == nullptr || host->isRemote())
        return false;
    KvDbMaterial* opened = nullptr;
    // A material that cannot be opened leaves just the handle.
    if (kvdbOpenObject(opened, UlvoKvId(material), KvDb::kForRead) == Kv::eOk && opened != nullptr)
        AddIngredient(ObjectIngredient::NewMaterial(new UlvoMaterial(opened)));
    return false;
}

bool LinkWorldGeometry::SubEntitySetMapper(DrawingMapper* mapper)
{
    AddIngredient(ObjectIngredient::NewMapper(mapper));
    return false;
}

bool LinkWorldGeometry::SubEntitySetStyleName(const char16_t* name, bool displayPropertiesOverride)
{
    if (name != nullptr && name[0] != 0) {
        // The first name after Init is recorded as kStyleName. Later ones become kSecondStyleName
        // if kSecondStyleNames is set, and that flag has to be set after Init, which clears it.
        ObjectIngredient::DataType kind = ObjectIngredient::kStyleName;
        if ((m_styleFlags & kStyleRecorded) == 0)
            m_styleFlags |= kStyleRecorded;
        else if ((m_styleFlags & kSecondStyleNames) != 0)
            kind = ObjectIngredient::kSecondStyleName;
        AddIngredient(ObjectIngredient::NewName(kind, name));
    }
    AddIngredient(ObjectIngredient::NewFlag(ObjectIngredient::kDisplayOverride, displayPropertiesOverride));
    // A new style starts at subtype 0, so one set for the last style does not carry over.
    return SubEntitySetComponentSubtype(0);
}

bool LinkWorldGeometry::SubEntitySetComponentName(const char16_t* name, bool materialOverride)
{
    if (name != nullptr && name[0] != 0) {
        std::u16string text(name);
        // A name of 64 units stays whole, one of 65 is cut to 63. The text then ends at the first
        // carriage return or line feed. Trailing spaces are removed last, because the cuts can
        // expose them: "Wall", two spaces, a line break and "Outer" give "Wall".
        if (text.size() > kMaxComponentName)
            text.resize(kMaxComponentName - 1);
        const std::size_t cr = text.find(u'\r');
        if (cr != std::u16string::npos)
            text.resize(cr);
        const std::size_t lf = text.find(u'\n');
        if (lf != std::u16string::npos)
            text.resize(lf);
        while (!text.empty() && text.back() == u' ')
            text.pop_back();
        AddIngredient(ObjectIngredient::NewName(ObjectIngredient::kComponentName, text.c_str()));
    }
    // The flag and the subtype are recorded for an empty name too.
    AddIngredient(ObjectIngredient::NewFlag(ObjectIngredient::kMaterialOverride, materialOverride));
    return SubEntitySetComponentSubtype(0);
}

bool LinkWorldGeometry::SubEntitySetComponentSubtype(std::int32_t subtype)
{
    AddIngredient(ObjectIngredient::NewSubtype(subtype));
    return false;
}
