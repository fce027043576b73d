/*
 * Reads a drawing through the kvdb library, replays its model-space entities into a recorder and
 * sums counts and a world bounding box per layer, then writes, reads and compares those sums as
 * text. ComputeDrawingFigures finds each entity's layer and calls FigureDraw::drawTop, which aims
 * the recorder at one LayerFigures. The library then calls back into FigureGeometry, which applies
 * its transform stack and adds to that target, while FigureTraits holds the attributes in force.
 * FormatDrawingFigures and ParseDrawingFigures share one line format, so a new field has to go
 * into both and into CompareDrawingFigures.
 */
#include "DrawingFigures.h"

#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbEntity.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGeMatrix3d.h"
#include "kvdb/KvGiDrawableTraits.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"
#include "kvdb/KvRxClass.h"
#include "kvdb/KvStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

// One NaN or infinite coordinate drops the whole point, so a broken vertex cannot stretch or
// poison the box.
void FigureBox::add(const KvGePoint3d& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return;
    if (empty) {
        // The first point sets both corners. Merging it with the initial corner values instead
        // would pull those into the box.
        min = max = p;
        empty = false;
        return;
    }
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

// Two opposite corners describe an axis-aligned box completely, so adding them merges it. An empty
// box is skipped because its corners mean nothing.
void FigureBox::add(const FigureBox& other)
{
    if (other.empty)
        return;
    add(other.min);
    add(other.max);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Encodes UTF-16 as UTF-8 by hand. U+00FC, for example, takes the two-byte branch: 0xFC >> 6 is 3,
// giving 0xC3, and 0xFC & 0x3F is 0x3C, giving 0xBC.
std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Each half of a surrogate pair carries ten bits. D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600; the extra step of i passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf16(const std::string& s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // These defaults stand when the byte cannot start a sequence or the string ends inside
        // one: a replacement character is written and one byte consumed, so the loop moves on.
        std::uint32_t c = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) {
            c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < s.size()) {
            c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < s.size()) {
            c = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        // Characters above U+FFFF need two units. 0x1F600 less 0x10000 is 0xF600, whose upper bits
        // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

// Adds the world extent of the arc centre + cos(t) * u + sin(t) * v for t
// from 0 to sweep (model coordinates; u and v carry the radius) under m.
// Per axis the extreme lies at an end or where the derivative vanishes.
void AddArc(FigureBox& box, const KvGeMatrix3d& m, const KvGePoint3d& centre, const KvGeVector3d& u,
            const KvGeVector3d& v, double sweep)
{
    const KvGePoint3d c = m.transformPoint(centre);
    const KvGeVector3d U = m.transformVector(u), V = m.transformVector(v);
    auto at = [&](double t) { return c + U * std::cos(t) + V * std::sin(t); };
    if (!std::isfinite(sweep))
        return;
    // A sweep of a full turn or more covers the whole ellipse, so it is cut to exactly one turn.
    const bool full = std::fabs(sweep) >= 2.0 * kPi;
    // A negative sweep becomes the range from sweep up to 0, so the rest handles both directions
    // with lo <= hi.
    const double lo = full ? 0.0 : std::min(0.0, sweep);
    const double hi = full ? 2.0 * kPi : std::max(0.0, sweep);
    box.add(at(lo));
    box.add(at(hi));
    const double uk[3] = {U.x, U.y, U.z}, vk[3] = {V.x, V.y, V.z};
    for (int k = 0; k < 3; ++k) {
        // On axis k the offset from the centre is uk cos t + vk sin t, largest at atan2(vk, uk)
        // and smallest half a turn later. For a unit quarter arc from the x axis towards y, the x
        // candidates are 0 and pi; pi lies beyond hi = pi / 2 and is dropped.
        const double t0 = std::atan2(vk[k], uk[k]);
        // fmod keeps the sign of its first argument, hence the added turn and the second fmod.
        // With lo = 0, t = -pi / 2 first stays -pi / 2, then becomes 3 pi / 2.
        for (double t : {t0, t0 + kPi}) {
            // Move t into [lo, lo + 2 pi) and keep it when the arc covers it.
            t = lo + std::fmod(std::fmod(t - lo, 2.0 * kPi) + 2.0 * kPi, 2.0 * kPi);
            if (t <= hi)
                box.add(at(t));
        }
    }
}

// A zero vector comes back unchanged, which avoids a division by zero and lets the caller still
// detect it with isZeroLength.
KvGeVector3d Unit(const KvGeVector3d& v)
{
    const double l = v.length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

// Turns centre, radius and normal into the two radius vectors AddArc wants. A null start is enough
// for a full circle, where the starting direction does not affect the extent.
void AddCircle(FigureBox& box, const KvGeMatrix3d& m, const KvGePoint3d& centre, double radius,
               const KvGeVector3d& normal, const KvGeVector3d* start, double sweep)
{
    KvGeVector3d n = normal.isZeroLength() ? KvGeVector3d::kZAxis : Unit(normal);
    KvGeVector3d x, y, z;
    KvGeMatrix3d::arbitraryAxis(n, x, y, z);
    if (start) {
        // Removes the part of start that lies along n, so that x is perpendicular to the normal.
        // If start runs parallel to n nothing remains, and the x from arbitraryAxis is kept.
        const KvGeVector3d inPlane = *start - n * start->dotProduct(n);
        if (!inPlane.isZeroLength())
            x = Unit(inPlane);
    }
    // Recomputed because x may have been replaced. The order n cross x makes a positive sweep run
    // counter-clockwise about n.
    y = n.crossProduct(x);
    AddArc(box, m, centre, x * radius, y * radius, sweep);
}

// The circle through three points; false when they are in one line.
bool CircleThrough(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, KvGePoint3d& centre,
                   double& radius, KvGeVector3d& normal)
{
    const KvGeVector3d ab = b - a, ac = c - a;
    const KvGeVector3d n = ab.crossProduct(ac);
    const double nn = n.dotProduct(n);
    // nn equals |ab|^2 |ac|^2 sin^2 of the angle at a, so the limit is relative: the sine has to
    // exceed 1e-12 whatever the drawing's scale. Writing the test as a negated "greater than" also
    // rejects NaN.
    if (!(nn > 1e-24 * ab.dotProduct(ab) * ac.dotProduct(ac)) || nn == 0.0)
        return false;
    // Circumcentre relative to a. For a = (1,0), b = (0,1), c = (-1,0): n = (0,0,2) and nn = 4,
    // the sum is (-8,-8,0) + (0,8,0) = (-8,0,0), and times 1/8 that is (-1,0,0). The centre is the
    // origin and the radius 1.
    const KvGeVector3d offset =
        (n.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(n) * ab.dotProduct(ab)) * (1.0 / (2.0 * nn));
    centre = a + offset;
    radius = offset.length();
    // The direction follows the order of the points: they run counter-clockwise about this normal,
    // which the three-point arc relies on.
    normal = Unit(n);
    return true;
}

// Angle of v in the frame x, y, moved from atan2's range into one turn starting at 0. A v along -y
// gives 3 pi / 2 instead of -pi / 2.
double AngleFrom(const KvGeVector3d& x, const KvGeVector3d& y, const KvGeVector3d& v)
{
    double t = std::atan2(v.dotProduct(y), v.dotProduct(x));
    if (t < 0.0)
        t += 2.0 * kPi;
    return t;
}

// FigureGeometry and FigureDraw refer to each other. The geometry methods that touch the draw
// object are therefore defined below, once FigureDraw is complete.
class FigureDraw;

// Remembers colour, layer, fill type and thickness so that they can be read back. The other
// setters discard their value and their getters answer with constants.
class FigureTraits : public KvGiDrawableTraits {
public:
    void setColor(std::uint16_t c) override { m_color = c; }
    void setTrueColor(const KvCmColor& c) override { m_color = c.colorIndex(); }
    void setLayer(KvDbObjectId id) override { m_layer = id; }
    void setLineType(KvDbObjectId) override {}
    void setSelectionMarker(std::intptr_t) override {}
    void setFillType(KvGiFillType f) override { m_fill = f; }
    void setLineWeight(KvDb::LineWeight) override {}
    void setLineTypeScale(double) override {}
    void setThickness(double t) override { m_thickness = t; }
    void setMaterial(KvDbObjectId) override {}
    void setMapper(const KvGiMapper*) override {}
    void setVisualStyle(KvDbObjectId) override {}
    int setPlotStyleName(int, KvDbObjectId) override { return 1; }
    int setTransparency(std::uint8_t) override { return 1; }
    int setShadowFlags(int) override { return 1; }
    void setSectionable(bool) override {}
    void setSelectionGeom(bool) override {}
    void setSecondaryTrueColor(const KvCmColor&) override {}
    std::uint16_t color() const override { return m_color; }
    KvCmColor trueColor() const override { return {}; }
    KvDbObjectId layerId() const override { return m_layer; }
    KvDbObjectId lineTypeId() const override { return {}; }
    KvGiFillType fillType() const override { return m_fill; }
    KvDb::LineWeight lineWeight() const override { return KvDb::kLnWtByLayer; }
    double lineTypeScale() const override { return 1.0; }
    double thickness() const override { return m_thickness; }
    KvDbObjectId visualStyle() const override { return {}; }
    int getPlotStyleName(KvDbObjectId&) const override { return 0; }
    std::uint8_t transparency() const override { return 0; }
    KvDbObjectId materialId() const override { return {}; }
    const KvGiMapper* mapper() const override { return nullptr; }
    bool sectionable() const override { return false; }
    int shadowFlags() const override { return 0; }
    std::intptr_t selectionMarker() const override { return 0; }
    bool selectionGeom() const override { return false; }

    // Has to match the member initialisers below. It runs before each top-level entity, so one
    // entity's thickness cannot carry over to the next.
    void reset()
    {
        m_color = 256;
        m_layer = KvDbObjectId();
        m_fill = kKvGiFillNever;
        m_thickness = 0.0;
    }

private:
    std::uint16_t m_color = 256;
    KvDbObjectId m_layer;
    KvGiFillType m_fill = kKvGiFillNever;
    double m_thickness = 0.0;
};

// Receives primitives in model coordinates and records their world extent. Each entry of m_stack
// is already multiplied with those beneath it, so the last one is the complete model-to-world
// transform and a pop needs no inverse.
class FigureGeometry : public KvGiWorldGeometry {
public:
    explicit FigureGeometry(FigureDraw& draw) : m_draw(draw) {}

    void getModelToWorldTransform(KvGeMatrix3d& m) const override { m = current(); }
    void getWorldToModelTransform(KvGeMatrix3d& m) const override { m = current().inverse(); }
    bool pushModelTransform(const KvGeVector3d& n) override
    {
        return pushModelTransform(KvGeMatrix3d::planeToWorld(n));
    }
    bool pushModelTransform(const KvGeMatrix3d& m) override
    {
        // The new matrix goes on the right: a point passes through it first and then through the
        // outer transforms.
        m_stack.push_back(current() * m);
        return true;
    }
    bool popModelTransform() override
    {
        // A pop on an empty stack does nothing; current() then remains the identity.
        if (!m_stack.empty())
            m_stack.pop_back();
        return true;
    }

    bool circle(const KvGePoint3d& c, double r, const KvGeVector3d& n) override
    {
        // The piece gets a box of its own because curve has to shift just this piece by the
        // thickness, not everything the layer has gathered so far.
        FigureBox piece;
        AddCircle(piece, current(), c, r, n, nullptr, 2.0 * kPi);
        curve(piece, n, 0.0);
        return false;
    }
    bool circle(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c) override
    {
        FigureBox piece;
        KvGePoint3d centre;
        double r = 0.0;
        KvGeVector3d n = KvGeVector3d::kZAxis;
        if (CircleThrough(a, b, c, centre, r, n)) {
            AddCircle(piece, current(), centre, r, n, nullptr, 2.0 * kPi);
        } else {
            // Points in one line define no circle. Their own extent is used instead, with n still
            // the z axis.
            const KvGePoint3d p[3] = {a, b, c};
            addPoints(piece, 3, p);
        }
        curve(piece, n, 0.0);
        return false;
    }
    bool circularArc(const KvGePoint3d& c, double r, const KvGeVector3d& n, const KvGeVector3d& start, double sweep,
                     KvGiArcType) override
    {
        FigureBox piece;
        AddCircle(piece, current(), c, r, n, &start, sweep);
        curve(piece, n, 0.0);
        return false;
    }
    bool circularArc(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, KvGiArcType) override
    {
        FigureBox piece;
        KvGePoint3d centre;
        double r = 0.0;
        KvGeVector3d n = KvGeVector3d::kZAxis;
        if (!CircleThrough(a, b, c, centre, r, n)) {
            const KvGePoint3d p[3] = {a, b, c};
            addPoints(piece, 3, p);
            curve(piece, n, 0.0);
            return false;
        }
        // a, b, c run counter-clockwise about n, so the arc from a through b
        // ends at c after the angle of c measured that way.
        const KvGeVector3d x = Unit(a - centre);
        // With a = (1,0) and c = (-1,0), b = (0,1) gives a normal along +z and the upper half
        // circle. With b = (0,-1) the normal and therefore y flip, and the same angle of pi sweeps
        // the lower half.
        const KvGeVector3d y = n.crossProduct(x);
        AddArc(piece, current(), centre, x * r, y * r, AngleFrom(x, y, c - centre));
        curve(piece, n, 0.0);
        return false;
    }
    bool polyline(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d* normal, std::intptr_t) override
    {
        if (n < 2 || p == nullptr)
            return false;
        FigureBox piece;
        addPoints(piece, n, p);
        // The module draws a polyline without a normal in the xy plane.
        curve(piece, normal ? *normal : KvGeVector3d::kZAxis, 0.0);
        return false;
    }
    bool polygon(std::uint32_t n, const KvGePoint3d* p) override
    {
        if (n < 3 || p == nullptr)
            return false;
        // A polygon with n corners splits into n - 2 triangles, so a quadrilateral counts as 2.
        faces(1, n - 2);
        addPoints(n, p);
        return false;
    }
    bool mesh(std::uint32_t rows, std::uint32_t cols, const KvGePoint3d* p, const KvGiEdgeData*, const KvGiFaceData*,
              const KvGiVertexData*, bool) override
    {
        if (rows < 2 || cols < 2 || p == nullptr)
            return false;
        // A grid of 3 rows and 4 columns has 2 * 3 = 6 cells, each counted as one face and two
        // triangles.
        const std::uint64_t cells = std::uint64_t(rows - 1) * (cols - 1);
        faces(cells, 2 * cells);
        addPoints(rows * cols, p);
        return false;
    }
    // The list is a chain of runs, each a signed count followed by that many vertex indices. A
    // positive count opens a face, and a negative one is a hole in the face before it.
    bool shell(std::uint32_t n, const KvGePoint3d* p, std::uint32_t faceListSize, const std::int32_t* list,
               const KvGiEdgeData*, const KvGiFaceData*, const KvGiVertexData*, const KvResBuf*, bool) override
    {
        if (p == nullptr || list == nullptr)
            return false;
        std::uint64_t faceCount = 0, triangles = 0;
        bool lastWasFace = false;
        const KvGeMatrix3d m = current();
        for (std::uint32_t i = 0; i < faceListSize;) {
            // Held in 64 bits so that negating even the smallest 32-bit value is well defined.
            const std::int64_t count = list[i];
            const std::uint64_t size = static_cast<std::uint64_t>(count < 0 ? -count : count);
            if (size == 0 || i + 1 + size > faceListSize)
                break; // a list that runs past its end: what came before stands
            if (count > 0) {
                // A run of one or two indices is no face, and holes that follow it add no
                // triangles either. Its vertices still extend the box.
                lastWasFace = size >= 3;
                if (lastWasFace) {
                    ++faceCount;
                    triangles += size - 2;
                }
            } else if (lastWasFace && size >= 3) {
                // Cutting a hole of h corners into a face adds h + 2 triangles. A square with a
                // square hole gives 2 + 6 = 8.
                triangles += size + 2;
            }
            for (std::uint64_t k = 0; k < size; ++k) {
                const std::int32_t index = list[i + 1 + k];
                // An index outside the vertex array is passed over, while the run it belongs to
                // keeps its counts.
                if (index >= 0 && static_cast<std::uint32_t>(index) < n)
                    box().add(m.transformPoint(p[index]));
            }
            i += static_cast<std::uint32_t>(1 + size);
        }
        faces(faceCount, triangles);
        return false;
    }
    bool text(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, double, double, double,
              const char16_t*) override
    {
        return skip();
    }
    bool text(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, const char16_t*, std::int32_t, bool,
              const KvGiTextStyle&) override
    {
        return skip();
    }
    bool xline(const KvGePoint3d&, const KvGePoint3d&) override { return skip(); }
    bool ray(const KvGePoint3d&, const KvGePoint3d&) override { return skip(); }
    bool pline(const KvDbPolyline& pl, std::uint32_t, std::uint32_t) override;
    bool draw(KvGiDrawable* d) override;
    // Clipping is accepted without effect, so boxes cover the geometry as it is before any clip.
    bool pushClipBoundary(KvGiClipBoundary*) override { return true; }
    void popClipBoundary() override {}
    bool worldLine(const KvGePoint3d p[2]) override
    {
        // Given in world coordinates; the module carries them into model
        // coordinates and draws them as a polyline there.
        const KvGeMatrix3d toModel = current().inverse();
        const KvGePoint3d model[2] = {toModel.transformPoint(p[0]), toModel.transformPoint(p[1])};
        // polyline applies current() again, which undoes the inverse. Going through it also gives
        // the line the same counting and thickness handling as other curves.
        return polyline(2, model, nullptr, -1);
    }
    bool polypoint(std::uint32_t n, const KvGePoint3d*, const KvGeVector3d*, const std::intptr_t*) override;
    bool rowOfDots(std::uint32_t, const KvGePoint3d&, const KvGeVector3d&) override { return skip(); }
    bool image(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, std::uint32_t, std::uint32_t,
               const std::uint32_t*) override
    {
        return skip();
    }

    KvGeMatrix3d current() const { return m_stack.empty() ? KvGeMatrix3d() : m_stack.back(); }
    void resetStack() { m_stack.clear(); }

private:
    FigureBox& box();
    // Counts a curve piece whose world box is piece; with a thickness in
    // force (ownThickness, else the traits') the piece is drawn as a wall
    // along its normal, so the box takes the wall's far side too.
    void curve(const FigureBox& piece, const KvGeVector3d& normal, double ownThickness);
    void faces(std::uint64_t n, std::uint64_t triangles);
    bool skip();
    void addPoints(std::uint32_t n, const KvGePoint3d* p) { addPoints(box(), n, p); }
    void addPoints(FigureBox& into, std::uint32_t n, const KvGePoint3d* p)
    {
        const KvGeMatrix3d m = current();
        for (std::uint32_t i = 0; i < n; ++i)
            into.add(m.transformPoint(p[i]));
    }

    // Only stored by the constructor, which runs while the FigureDraw around it is still being
    // built.
    FigureDraw& m_draw;
    std::vector<KvGeMatrix3d> m_stack;
};

class FigureDraw : public KvGiWorldDraw {
public:
    FigureDraw() : m_geometry(*this) {}

    KvGiRegenType regenType() const override { return kKvGiRenderCommand; }
    bool regenAbort() const override { return false; }
    // The interface hands out mutable objects from const methods. The casts are valid as long as
    // the FigureDraw itself is not declared const.
    KvGiSubEntityTraits& subEntityTraits() const override { return const_cast<FigureTraits&>(m_traits); }
    KvGiGeometry* rawGeometry() const override { return const_cast<FigureGeometry*>(&m_geometry); }
    bool isDragging() const override { return false; }
    KvGiContext* context() override { return nullptr; }
    std::uint32_t numberOfIsolines() const override { return 10; }
    // The module's default deviation; it only decides how finely the
    // library flattens ellipses, splines and hatch edges.
    double deviation(KvGiDeviationType, const KvGePoint3d&) const override { return 0.01; }
    bool displayModelerSilhouettes() const override { return false; }
    KvGiWorldGeometry& geometry() const override { return const_cast<FigureGeometry&>(m_geometry); }

    // Draws one model-space entity into figures.
    void drawTop(KvDbEntity* entity, LayerFigures& figures)
    {
        // Every count and box update goes through m_target, so it must be set before the library
        // can call back.
        m_target = &figures;
        m_traits.reset();
        m_geometry.resetStack();
        // Fills the traits, so it belongs after the reset and before worldDraw, whose curves read
        // the thickness.
        const std::uint32_t flags = entity->setAttributes(&m_traits);
        if (flags & kKvGiDrawableIsInvisible) {
            // An invisible entity is counted but not drawn, so it leaves curves, faces and the box
            // untouched.
            ++figures.invisible;
        } else {
            (void)entity->worldDraw(this);
        }
        m_target = nullptr;
    }

    LayerFigures& target() { return *m_target; }
    FigureTraits& traits() { return m_traits; }

private:
    FigureTraits m_traits;
    FigureGeometry m_geometry;
    // Not owned, and non-null only while drawTop runs; target() must not be called at any other
    // time.
    LayerFigures* m_target = nullptr;
};

FigureBox& FigureGeometry::box() { return m_draw.target().box; }

void FigureGeometry::curve(const FigureBox& piece, const KvGeVector3d& normal, double ownThickness)
{
    ++m_draw.target().curves;
    box().add(piece);
    // A thickness given by the primitive itself, as for a polyline, takes precedence over the one
    // in the traits.
    const double thickness = ownThickness != 0.0 ? ownThickness : m_draw.traits().thickness();
    if (thickness == 0.0 || !std::isfinite(thickness))
        return;
    // Counted before the next check, so a thick piece without points or without a normal still
    // shows up here.
    ++m_draw.target().thick;
    if (piece.empty || normal.isZeroLength())
        return;
    // Shifting a box moves its corners by the same vector, so two points are enough. Thickness 5
    // along z under a scale of 2 gives a wall of 10, and a flat piece at z = 0 then spans 0 to 10.
    const KvGeVector3d wall = current().transformVector(Unit(normal) * thickness);
    box().add(piece.min + wall);
    box().add(piece.max + wall);
}

void FigureGeometry::faces(std::uint64_t n, std::uint64_t triangles)
{
    m_draw.target().faces += n;
    m_draw.target().triangles += triangles;
}

// Counts a primitive whose extent is not measured, such as text, rays or images, so that a change
// in their number still shows in the figures.
bool FigureGeometry::skip()
{
    ++m_draw.target().skipped;
    return false;
}

// Only the number is kept; the positions do not extend the box.
bool FigureGeometry::polypoint(std::uint32_t n, const KvGePoint3d*, const KvGeVector3d*, const std::intptr_t*)
{
    m_draw.target().points += n;
    return false;
}

bool FigureGeometry::pline(const KvDbPolyline& pl, std::uint32_t, std::uint32_t)
{
    const unsigned count = pl.numVerts();
    if (count == 0)
        return false;
    FigureBox piece;
    // Vertices are 2D in the polyline's plane, at its elevation.
    const KvGeMatrix3d m = current() * KvGeMatrix3d::planeToWorld(pl.normal()) *
                           KvGeMatrix3d::translation(KvGeVector3d(0.0, 0.0, pl.elevation()));
    std::vector<KvGePoint2d> pts(count);
    for (unsigned i = 0; i < count; ++i) {
        // piece is local and curve has not run yet, so a vertex that cannot be read leaves the
        // whole polyline out of the figures.
        if (pl.getPointAt(i, pts[i]) != Kv::eOk)
            return false;
        piece.add(m.transformPoint(KvGePoint3d(pts[i].x, pts[i].y, 0.0)));
    }
    // A closed polyline has one more segment, from the last vertex back to the first, which is why
    // the end index below wraps round.
    const unsigned segments = pl.isClosed() ? count : count - 1;
    for (unsigned i = 0; i < segments; ++i) {
        double bulge = 0.0;
        // A straight segment needs no more work, since both its ends are already in the piece.
        if (pl.getBulgeAt(i, bulge) != Kv::eOk || bulge == 0.0 || !std::isfinite(bulge))
            continue;
        const KvGePoint2d& a = pts[i];
        const KvGePoint2d& b = pts[(i + 1) % count];
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (dx == 0.0 && dy == 0.0)
            continue;
        // Centre on the chord's perpendicular; a positive bulge turns counter-clockwise.
        const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
        // The bulge is the tangent of a quarter of the arc's angle. From (0,0) to (2,0) with bulge
        // 1, k is 0, the centre (1,0) and the sweep 4 atan(1) = pi. With u = (-1,0) and v = (0,-1)
        // the arc passes through (1,-1), so the box reaches down to y = -1.
        const KvGePoint3d centre((a.x + b.x) / 2.0 - dy * k, (a.y + b.y) / 2.0 + dx * k, 0.0);
        const KvGeVector3d u(a.x - centre.x, a.y - centre.y, 0.0);
        const KvGeVector3d v(-u.y, u.x, 0.0);
        AddArc(piece, m, centre, u, v, 4.0 * std::atan(bulge));
    }
    // The wall direction is in model coordinates, as curve takes it.
    curve(piece, pl.normal(), pl.thickness());
    return false;
}

bool FigureGeometry::draw(KvGiDrawable* d)
{
    if (d == nullptr)
        return false;
    // The nested drawable's attributes hold while it draws; the parent's
    // come back afterwards, as a nested capture leaves them.
    const double thickness = m_draw.traits().thickness();
    const std::uint32_t flags = d->setAttributes(&m_draw.traits());
    bool drawn = false;
    // A hidden nested drawable is not added to the invisible count, which covers top-level
    // entities alone.
    if (!(flags & kKvGiDrawableIsInvisible)) {
        (void)d->worldDraw(&m_draw);
        drawn = true;
    }
    // Thickness is the one attribute curve reads, so leaving the nested value in force would
    // change how the parent's later curves are counted and boxed.
    m_draw.traits().setThickness(thickness);
    return drawn;
}

// The library's message names the file by the path it was given; the
// figures name it by its file name alone so that they hold on any machine.
std::string Message(Kv::ErrorStatus status, const KvDbDatabase& db, const std::string& path)
{
    std::string text = Utf8(tavrErrorStatusText(status));
    std::string detail = Utf8(db.readMessage());
    const std::size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // An empty path would match at every position, so it skips the loop. The search resumes behind
    // the inserted name, because a path without a directory is its own file name and would
    // otherwise be found again forever.
    for (std::size_t at = path.empty() ? std::string::npos : detail.find(path); at != std::string::npos;
         at = detail.find(path, at + fileName.size()))
        detail.replace(at, path.size(), fileName);
    if (!detail.empty())
        text += ": " + detail;
    // The figures format is line based: a line break inside the message would make the parser read
    // the remainder as a new key.
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

} // namespace

DrawingFigures ComputeDrawingFigures(const std::string& path)
{
    DrawingFigures out;
    kvdbInitLibrary();
    auto db = std::make_unique<KvDbDatabase>(false, true);
    const std::u16string wide = Utf16(path);
    const Kv::ErrorStatus es = db->readDwgFile(wide.c_str());
    // A drawing that cannot be read is a result too: the status and message are returned, with no
    // layers.
    if (es != Kv::eOk) {
        out.status = static_cast<int>(es);
        out.message = Message(es, *db, path);
        return out;
    }
    KvDbBlockTableRecord* ms = nullptr;
    if (kvdbOpenObject(ms, db->modelSpaceId()) != Kv::eOk || ms == nullptr) {
        out.status = static_cast<int>(Kv::eInvalidInput);
        out.message = "no model space";
        return out;
    }
    // The ids are held in a local vector, so the block table record can be closed before the
    // entities are opened.
    const std::vector<KvDbObjectId> ids = ms->entityIds();
    (void)ms->close();
    out.modelSpaceEntities = ids.size();

    FigureDraw draw;
    std::map<std::uint64_t, std::string> layerNames; // by handle, so each layer opens once
    for (const KvDbObjectId& id : ids) {
        KvDbEntity* ent = nullptr;
        // An entity that does not open is missing from the layer sums but still part of
        // modelSpaceEntities, so the two totals may differ.
        if (kvdbOpenObject(ent, id) != Kv::eOk || ent == nullptr)
            continue;
        const std::uint64_t handle = ent->layerId().handle().value();
        auto found = layerNames.find(handle);
        if (found == layerNames.end()) {
            std::string name;
            bool off = false, frozen = false;
            KvDbLayerTableRecord* layer = nullptr;
            // When the layer id is null or the layer does not open, the entity is filed under an
            // empty name with both flags false.
            if (!ent->layerId().isNull() && kvdbOpenObject(layer, ent->layerId()) == Kv::eOk && layer) {
                name = Utf8(layer->name());
                off = layer->isOff();
                frozen = layer->isFrozen();
                (void)layer->close();
            }
            found = layerNames.emplace(handle, name).first;
            // Created on the first entity that uses the layer, so layers without entities do not
            // appear in the figures.
            LayerFigures& lf = out.layers[name];
            lf.off = off;
            lf.frozen = frozen;
        }
        LayerFigures& figures = out.layers[found->second];
        ++figures.entities;
        draw.drawTop(ent, figures);
        (void)ent->close();
    }
    return out;
}

namespace {

std::string Number(double v)
{
    // Negative zero compares equal to zero, so this assignment replaces it and the text does not
    // depend on the sign.
    if (v == 0.0)
        v = 0.0; // no "-0"
    char buf[40];
    // Nine significant digits round by at most about 5e-9 of the value, well within the tolerance
    // that Near allows when a stored figure is compared with a fresh one.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

} // namespace

std::string FormatDrawingFigures(const DrawingFigures& f, const std::string& name)
{
    std::ostringstream s;
    s << "carrow-figures 1\n";
    s << "drawing " << name << "\n";
    s << "status " << f.status << "\n";
    // A failed drawing ends after its message. The parser accepts a missing entity count only for
    // a non-zero status.
    if (f.status != 0) {
        s << "message " << f.message << "\n";
        return s.str();
    }
    s << "entities " << f.modelSpaceEntities << "\n";
    for (const auto& [layer, l] : f.layers) {
        s << "layer entities=" << l.entities << " invisible=" << l.invisible << " faces=" << l.faces
          << " triangles=" << l.triangles << " curves=" << l.curves << " thick=" << l.thick << " points=" << l.points
          << " skipped=" << l.skipped << " off=" << (l.off ? 1 : 0) << " frozen=" << (l.frozen ? 1 : 0) << " box=";
        if (l.box.empty) {
            s << "empty";
        } else {
            s << Number(l.box.min.x) << "," << Number(l.box.min.y) << "," << Number(l.box.min.z) << ","
              << Number(l.box.max.x) << "," << Number(l.box.max.y) << "," << Number(l.box.max.z);
        }
        // The name stands last because it may contain spaces; the parser takes everything after "
        // name=" as the name.
        s << " name=" << layer << "\n";
    }
    return s.str();
}

namespace {

bool ParseCount(const std::string& text, std::uint64_t& out)
{
    // Nineteen digits stay below 10^19, which fits into 64 bits, so the sum cannot overflow. Signs
    // and blanks are refused, and out is written only on success.
    if (text.empty() || text.size() > 19)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = v;
    return true;
}

bool ParseBox(const std::string& text, FigureBox& box)
{
    if (text == "empty") {
        box = FigureBox();
        return true;
    }
    double v[6];
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        // The sixth number takes the whole remainder. A seventh value would leave a comma in it,
        // which strtod does not consume, so the check below fails.
        const std::size_t end = i < 5 ? text.find(',', pos) : text.size();
        if (end == std::string::npos || end == pos)
            return false;
        const std::string part = text.substr(pos, end - pos);
        char* stop = nullptr;
        v[i] = std::strtod(part.c_str(), &stop);
        if (stop == nullptr || *stop != '\0' || !std::isfinite(v[i]))
            return false;
        pos = end + 1;
    }
    box.empty = false;
    box.min = KvGePoint3d(v[0], v[1], v[2]);
    box.max = KvGePoint3d(v[3], v[4], v[5]);
    return true;
}

bool ParseLayer(const std::string& rest, DrawingFigures& f, std::string& error)
{
    const std::size_t namePos = rest.find(" name=");
    if (namePos == std::string::npos) {
        error = "layer line without a name";
        return false;
    }
    const std::string layerName = rest.substr(namePos + 6);
    // Refused here because emplace would silently keep the first entry.
    if (f.layers.count(layerName) != 0) {
        error = "layer listed twice: " + layerName;
        return false;
    }
    LayerFigures l;
    std::istringstream fields(rest.substr(0, namePos));
    std::string field;
    int seen = 0;
    while (fields >> field) {
        const std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            error = "bad field " + field;
            return false;
        }
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        std::uint64_t n = 0;
        bool ok = true;
        if (key == "box") {
            ok = ParseBox(value, l.box);
        } else if (key == "off" || key == "frozen") {
            ok = (value == "0" || value == "1");
            (key == "off" ? l.off : l.frozen) = value == "1";
        } else {
            // Picks the counter that the key names. An unknown key leaves a null pointer, which
            // makes the field an error.
            std::uint64_t* slot = key == "entities"    ? &l.entities
                                  : key == "invisible" ? &l.invisible
                                  : key == "faces"     ? &l.faces
                                  : key == "triangles" ? &l.triangles
                                  : key == "curves"    ? &l.curves
                                  : key == "thick"     ? &l.thick
                                  : key == "points"    ? &l.points
                                  : key == "skipped"   ? &l.skipped
                                                       : nullptr;
            ok = slot != nullptr && ParseCount(value, n);
            if (ok)
                *slot = n;
        }
        if (!ok) {
            error = "bad field " + field;
            return false;
        }
        ++seen;
    }
    // Eight counters, two flags and the box make 11. A field added to the format has to raise this
    // number as well.
    if (seen != 11) {
        error = "layer line with " + std::to_string(seen) + " fields, not 11";
        return false;
    }
    f.layers.emplace(layerName, l);
    return true;
}

} // namespace

// Clears f and name first and fills them line by line, so after a false result they may hold a
// part of the file. error then says what stopped the reading, with the line number where one line
// is to blame.
bool ParseDrawingFigures(const std::string& text, DrawingFigures& f, std::string& name, std::string& error)
{
    f = DrawingFigures();
    name.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool sawStatus = false, sawEntities = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1) {
            // The first line identifies the format and its number, so anything else is refused
            // before a key is read.
            if (line != "carrow-figures 1") {
                error = "not a figures file (first line)";
                return false;
            }
            continue;
        }
        const std::size_t space = line.find(' ');
        // Without a space, find returns npos and the whole line becomes the key, with an empty
        // rest.
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        bool ok = true;
        if (key == "drawing") {
            name = rest;
        } else if (key == "status") {
            char* stop = nullptr;
            const long v = std::strtol(rest.c_str(), &stop, 10);
            ok = !rest.empty() && stop && *stop == '\0';
            f.status = static_cast<int>(v);
            sawStatus = ok;
        } else if (key == "message") {
            f.message = rest;
        } else if (key == "entities") {
            ok = ParseCount(rest, f.modelSpaceEntities);
            sawEntities = ok;
        } else if (key == "layer") {
            if (!ParseLayer(rest, f, error)) {
                error = "line " + std::to_string(lineNo) + ": " + error;
                return false;
            }
        } else {
            // An unknown key is an error, and so is a blank line, whose key is empty.
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (lineNo == 0) {
        error = "empty figures file";
        return false;
    }
    if (!sawStatus || (f.status == 0 && !sawEntities)) {
        error = "figures file without its status or entity count";
        return false;
    }
    return true;
}

namespace {

// The tolerance grows with scale: at 5000 it is 0.0005. The floor of 1e-9 keeps it above zero for
// tiny boxes at the origin.
bool Near(double a, double b, double scale)
{
    return std::fabs(a - b) <= std::max(1e-9, 1e-7 * scale);
}

} // namespace

// Flattens a relative path into a single file name: "a/b.dwg" becomes "a__b.dwg.txt".
std::string FiguresFileName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '/' || c == '\\')
            out += "__";
        else
            out += c;
    }
    return out + ".txt";
}

// Takes the expected figures first and the found ones second, and returns one line per difference;
// an empty string means they agree.
std::string CompareDrawingFigures(const DrawingFigures& e, const DrawingFigures& a)
{
    std::ostringstream d;
    if (e.status != a.status)
        d << "status " << e.status << " expected, " << a.status << " found\n";
    // Once either side has failed, the status alone decides. The messages are not compared.
    if (e.status != 0 || a.status != 0)
        return d.str();
    if (e.modelSpaceEntities != a.modelSpaceEntities)
        d << "model-space entities " << e.modelSpaceEntities << " expected, " << a.modelSpaceEntities << " found\n";
    for (const auto& [name, el] : e.layers) {
        auto it = a.layers.find(name);
        if (it == a.layers.end()) {
            d << "layer " << name << ": missing\n";
            continue;
        }
        const LayerFigures& al = it->second;
        // The two flags are widened to integers here, so one loop can report them together with
        // the counters.
        struct Field {
            const char* what;
            std::uint64_t expected, actual;
        } fields[] = {{"entities", el.entities, al.entities}, {"invisible", el.invisible, al.invisible},
                      {"faces", el.faces, al.faces},          {"triangles", el.triangles, al.triangles},
                      {"curves", el.curves, al.curves},       {"thick", el.thick, al.thick},
                      {"points", el.points, al.points},       {"skipped", el.skipped, al.skipped},
                      {"off", el.off, al.off},                {"frozen", el.frozen, al.frozen}};
        for (const Field& fl : fields) {
            if (fl.expected != fl.actual)
                d << "layer " << name << ": " << fl.what << " " << fl.expected << " expected, " << fl.actual
                  << " found\n";
        }
        if (el.box.empty != al.box.empty) {
            d << "layer " << name << ": box " << (el.box.empty ? "empty" : "present") << " expected\n";
            continue;
        }
        if (el.box.empty)
            continue;
        // Includes the coordinates as well as the extents, because rounding error grows with the
        // distance from the origin: a small box far out needs the larger tolerance. Only the
        // expected box sets it.
        const double scale = std::max({std::fabs(el.box.max.x - el.box.min.x), std::fabs(el.box.max.y - el.box.min.y),
                                       std::fabs(el.box.max.z - el.box.min.z), std::fabs(el.box.min.x),
                                       std::fabs(el.box.min.y), std::fabs(el.box.min.z), std::fabs(el.box.max.x),
                                       std::fabs(el.box.max.y), std::fabs(el.box.max.z)});
        const double ev[6] = {el.box.min.x, el.box.min.y, el.box.min.z, el.box.max.x, el.box.max.y, el.box.max.z};
        const double av[6] = {al.box.min.x, al.box.min.y, al.box.min.z, al.box.max.x, al.box.max.y, al.box.max.z};
        // Values 0 to 2 are the minimum corner and 3 to 5 the maximum, each in the order x, y, z.
        for (int i = 0; i < 6; ++i) {
            if (!Near(ev[i], av[i], scale)) {
                d << "layer " << name << ": box corner value " << i << " " << Number(ev[i]) << " expected, "
                  << Number(av[i]) << " found\n";
            }
        }
    }
    // The loop above walks the expected layers only, so layers that exist just in the found
    // figures need this second pass.
    for (const auto& [name, al] : a.layers) {
        (void)al;
        if (e.layers.find(name) == e.layers.end())
            d << "layer " << name << ": not expected\n";
    }
    return d.str();
}
