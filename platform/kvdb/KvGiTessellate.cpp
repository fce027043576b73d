/*
 * Turns curves and bounded planar regions into points, chords and triangles. For arcs, arcSegments
 * gives the chord count and sampleArc2d the points, with bulgeArc supplying the circle when only
 * two ends and a bulge are known. sampleNurbs checks its input, then halves chords span by span
 * with the help of deBoor and distanceToChord. fillLoops feeds the GLU tessellator, whose
 * callbacks write into the caller's Fill through a FillState that lives for one call. The two
 * samplers append to their output, while fillLoops and clipLineToLoops start theirs afresh.
 */
#include "kvdb/KvGiTessellate.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace kvgi {

int arcSegments(double radius, double sweep, double deviation)
{
    const double s = std::fabs(sweep);
    // The negated comparison also catches a NaN radius. The answer is at least 1 on every path, so
    // sampleArc2d can divide by it.
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(s) || s == 0.0)
        return 1;
    double step = kPi / 2.0;
    if (deviation > 0.0 && deviation < radius)
        step = std::min(step, 2.0 * std::acos(1.0 - deviation / radius));
    double n = std::ceil(s / step);
    n = std::max(n, std::ceil(s / (kPi / 2.0)));
    // A minute deviation can round the step to 0 and make n infinite; clamping before the cast
    // keeps the conversion to int defined.
    return static_cast<int>(std::clamp(n, 1.0, 4096.0));
}

void sampleArc2d(const KvGePoint2d& center, double radius, double startAngle, double sweep, double deviation,
                 std::vector<KvGePoint2d>& out)
{
    const int n = arcSegments(radius, sweep, deviation);
    for (int i = 0; i <= n; ++i) {
        // Each angle is taken from the start instead of adding up steps, so rounding does not
        // accumulate. A negative sweep runs clockwise.
        const double a = startAngle + sweep * i / n;
        out.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
}

bool bulgeArc(const KvGePoint2d& p0, const KvGePoint2d& p1, double bulge, KvGePoint2d& center, double& radius,
              double& startAngle, double& sweep)
{
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    // Both values are divisors below. The output arguments are left untouched when the answer is
    // false.
    if (bulge == 0.0 || !std::isfinite(bulge) || chord == 0.0)
        return false;
    // The bulge is the tangent of a quarter of the sweep: 1 gives pi, a half circle, and -1 the
    // same half circle clockwise.
    sweep = 4.0 * std::atan(bulge);
    // The centre lies left of the chord for a counter-clockwise (positive) bulge.
    const double offset = chord * 0.5 * (1.0 - bulge * bulge) / (2.0 * bulge);
    // The chord direction turned a quarter to the left. From (0,0) to (2,0) with bulge 0.5 the
    // offset is 0.75, so the centre is (1, 0.75) and the radius 1.25. Beyond a bulge of 1 the
    // offset turns negative and the centre changes sides.
    const double nx = -dy / chord;
    const double ny = dx / chord;
    center = KvGePoint2d((p0.x + p1.x) * 0.5 + nx * offset, (p0.y + p1.y) * 0.5 + ny * offset);
    radius = std::hypot(p0.x - center.x, p0.y - center.y);
    startAngle = std::atan2(p0.y - center.y, p0.x - center.x);
    return true;
}

namespace {

struct Homogeneous {
    // x, y and z are already multiplied by w, so points blend linearly and are divided by w once,
    // at the end of deBoor.
    double x, y, z, w;
};

// Evaluates the curve by repeated blending of the p + 1 control points that act on the span. The
// span must be at least p and t must lie within it, both ends included; the caller passes the span
// because a knot value alone would fit two neighbouring spans.
KvGePoint3d deBoor(int p, const std::vector<double>& u, const std::vector<Homogeneous>& c, std::size_t span, double t)
{
    std::vector<Homogeneous> d(static_cast<std::size_t>(p) + 1);
    for (int j = 0; j <= p; ++j)
        d[j] = c[span - p + j];
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because d[j] needs d[j - 1] from the previous round, which an upward loop
        // would already have overwritten.
        for (int j = p; j >= r; --j) {
            const std::size_t i = span - p + j;
            const double den = u[i + p + 1 - r] - u[i];
            const double a = den > 0.0 ? (t - u[i]) / den : 0.0;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    }
    const Homogeneous& h = d[p];
    const double w = h.w != 0.0 ? h.w : 1.0;
    return {h.x / w, h.y / w, h.z / w};
}

double distanceToChord(const KvGePoint3d& p, const KvGePoint3d& a, const KvGePoint3d& b)
{
    const KvGeVector3d ab = b - a;
    const double len2 = ab.dotProduct(ab);
    if (len2 == 0.0)
        return p.distanceTo(a);
    // Clamped so that the distance is to the chord itself and not to its endless extension.
    const double t = std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
}

} // namespace

Kv::ErrorStatus sampleNurbs(int degree, const std::vector<double>& knots, const std::vector<double>& weights,
                            const std::vector<KvGePoint3d>& controlPoints, double deviation,
                            std::vector<KvGePoint3d>& out)
{
    const std::size_t n = controlPoints.size();
    // A curve of degree p needs at least p + 1 control points and exactly n + p + 1 knots; the
    // indexing in deBoor relies on both.
    if (degree < 1 || degree > 25 || n < static_cast<std::size_t>(degree) + 1 ||
        knots.size() != n + static_cast<std::size_t>(degree) + 1)
        return Kv::eInvalidInput;
    if (!weights.empty() && weights.size() != n)
        return Kv::eInvalidInput;
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            return Kv::eInvalidInput;
    }
    std::vector<Homogeneous> c(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        if (!(w > 0.0) || !std::isfinite(w))
            return Kv::eInvalidInput;
        c[i] = {controlPoints[i].x * w, controlPoints[i].y * w, controlPoints[i].z * w, w};
    }
    const std::size_t p = static_cast<std::size_t>(degree);
    // The curve runs from knots[p] to knots[n]. Requiring a positive length there guarantees at
    // least one span that is not skipped below.
    if (!(knots[n] > knots[p]))
        return Kv::eInvalidInput;
    const double dev = deviation > 0.0 ? deviation : 0.0;

    std::vector<KvGePoint3d> pts;
    for (std::size_t span = p; span < n; ++span) {
        const double t0 = knots[span];
        const double t1 = knots[span + 1];
        // Repeated knots make spans of no length, which add no points.
        if (!(t1 > t0))
            continue;
        // Each span starts as four chords; a chord is halved while its
        // middle strays from it by more than the deviation.
        struct Piece {
            double a, b;
            KvGePoint3d pa, pb;
            int depth;
        };
        std::vector<Piece> stack;
        const int kStart = 4;
        std::vector<Piece> initial;
        for (int k = 0; k < kStart; ++k) {
            const double a = t0 + (t1 - t0) * k / kStart;
            const double b = t0 + (t1 - t0) * (k + 1) / kStart;
            initial.push_back({a, b, deBoor(degree, knots, c, span, a), deBoor(degree, knots, c, span, b), 0});
        }
        // Pushed in reverse so that the piece with the lowest parameter is popped first and the
        // points come out in curve order.
        for (auto it = initial.rbegin(); it != initial.rend(); ++it)
            stack.push_back(*it);
        // Only the very first point is added as a start; after that each finished piece adds its
        // end, so shared ends are not doubled.
        if (pts.empty())
            pts.push_back(initial.front().pa);
        while (!stack.empty()) {
            Piece piece = stack.back();
            stack.pop_back();
            const double mid = (piece.a + piece.b) * 0.5;
            const KvGePoint3d pm = deBoor(degree, knots, c, span, mid);
            // Ten halvings split one starting chord into at most 1024 pieces. Without a positive
            // deviation nothing is halved and each span keeps its four chords.
            if (piece.depth < 10 && dev > 0.0 && distanceToChord(pm, piece.pa, piece.pb) > dev &&
                pts.size() + stack.size() < kMaxCurvePoints) {
                // The later half goes on first, so that the earlier half is handled next.
                stack.push_back({mid, piece.b, pm, piece.pb, piece.depth + 1});
                stack.push_back({piece.a, mid, piece.pa, pm, piece.depth + 1});
                continue;
            }
            pts.push_back(piece.pb);
        }
    }
    out.insert(out.end(), pts.begin(), pts.end());
    return Kv::eOk;
}

namespace {

struct FillState {
    const std::vector<KvGePoint2d>* input = nullptr;
    Fill* fill = nullptr;
    std::deque<KvGePoint2d> extra;
    std::vector<std::int32_t> corner;
    std::vector<std::uint8_t> cornerFlag;
    bool edgeFlag = true;
    bool failed = false;
};

// Shifted by one so that index 0 does not become a null pointer. The tessellator only hands the
// value back; it is never dereferenced.
void* encode(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1)); }
std::int32_t decode(void* data) { return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(data) - 1); }

// The primitive type can be ignored: with an edge flag callback registered, GLU emits separate
// triangles only, never fans or strips. onVertex relies on this when it groups corners by three.
void GLAPIENTRY onBegin(GLenum, void*) {}
void GLAPIENTRY onEdgeFlag(GLboolean flag, void* user) { static_cast<FillState*>(user)->edgeFlag = flag != GL_FALSE; }
void GLAPIENTRY onVertex(void* vertex, void* user)
{
    FillState& s = *static_cast<FillState*>(user);
    s.corner.push_back(decode(vertex));
    // The flag holds from one change to the next and describes the edge that starts at this
    // vertex, so it is stored with every corner.
    s.cornerFlag.push_back(s.edgeFlag ? 1 : 0);
    if (s.corner.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            s.fill->triangles.push_back(s.corner[i]);
            s.fill->edgeOnBoundary.push_back(s.cornerFlag[i]);
        }
        s.corner.clear();
        s.cornerFlag.clear();
    }
}
void GLAPIENTRY onEnd(void*) {}
void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    FillState& s = *static_cast<FillState*>(user);
    // GLU asks for a new vertex where edges cross. It lands after all the input points, so their
    // indices stay valid, and growing this array is harmless because GLU holds indices, not
    // pointers into it.
    s.fill->vertices.emplace_back(coords[0], coords[1]);
    *out = encode(s.fill->vertices.size() - 1);
}
void GLAPIENTRY onError(GLenum, void* user) { static_cast<FillState*>(user)->failed = true; }

using TessCallback = void(GLAPIENTRY*)();

} // namespace

bool fillLoops(const std::vector<std::vector<KvGePoint2d>>& loops, Fill& fill)
{
    fill = Fill();
    std::size_t total = 0;
    for (const auto& loop : loops)
        total += loop.size();
    // The tessellator keeps pointers to the coordinates until the polygon
    // ends, so they are laid out once and never moved.
    std::vector<GLdouble> coords;
    coords.reserve(total * 3);
    for (const auto& loop : loops) {
        for (const KvGePoint2d& p : loop) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
            fill.vertices.push_back(p);
            coords.push_back(p.x);
            coords.push_back(p.y);
            coords.push_back(0.0);
        }
    }
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    FillState state;
    state.fill = &fill;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(onBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessCallback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // Fixes the plane, so GLU need not estimate a normal from the points and the triangles come
    // out counter-clockwise.
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &state);
    std::size_t index = 0;
    for (const auto& loop : loops) {
        gluTessBeginContour(tess);
        // The index runs on across loops, matching the order in which vertices and coords were
        // filled.
        for (std::size_t i = 0; i < loop.size(); ++i, ++index)
            gluTessVertex(tess, &coords[index * 3], encode(index));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Triangles may already have been emitted before the error, so the partial result is dropped.
    if (state.failed) {
        fill = Fill();
        return false;
    }
    return true;
}

void clipLineToLoops(const KvGePoint2d& origin, const KvGePoint2d& direction,
                     const std::vector<std::vector<KvGePoint2d>>& loops, std::vector<std::pair<double, double>>& out)
{
    out.clear();
    std::vector<double> hits;
    const double dd = direction.x * direction.x + direction.y * direction.y;
    if (dd == 0.0)
        return;
    for (const auto& loop : loops) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; i < n; ++i) {
            const KvGePoint2d& a = loop[i];
            const KvGePoint2d& b = loop[(i + 1) % n];
            // Which side of the line each end lies on; a point on the line
            // counts as below, so that a line through a corner crosses once
            // where the boundary passes it and not at all where it only
            // touches it, and an edge along the line is no crossing.
            const double da = direction.x * (a.y - origin.y) - direction.y * (a.x - origin.x);
            const double db = direction.x * (b.y - origin.y) - direction.y * (b.x - origin.x);
            if ((da > 0.0) == (db > 0.0))
                continue;
            // The signs differ, so the divisor is not 0. For direction (2,0) from the origin and
            // an edge from (4,-1) to (4,3), da is -2 and db is 6, f is 0.25, the crossing is (4,0)
            // and its parameter 8 / 4 = 2.
            const double f = da / (da - db);
            const double px = a.x + (b.x - a.x) * f - origin.x;
            const double py = a.y + (b.y - a.y) * f - origin.y;
            hits.push_back((px * direction.x + py * direction.y) / dd);
        }
    }
    std::sort(hits.begin(), hits.end());
    // A closed loop changes sides an even number of times, so sorted hits pair up as entry and
    // exit. Pairs of no length are dropped.
    for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
        if (hits[i + 1] > hits[i])
            out.emplace_back(hits[i], hits[i + 1]);
    }
}

} // namespace kvgi
