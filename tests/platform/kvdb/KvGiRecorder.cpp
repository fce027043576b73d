/*
 * Turns the calls a drawable makes on its traits and geometry into GiEvent entries, appended in
 * call order to one list on the recorder. draw() applies a drawable's attributes and then runs its
 * drawing, and nested drawables come back through it into the same list. Primitives go through
 * add(), which counts them, carries their points to world coordinates and hands back the stored
 * event for extra fields. They then answer with stopNow(), so the count has to be raised first.
 */
#include "KvGiRecorder.h"

void GiRecTraits::setColor(std::uint16_t c)
{
    m_color = c;
    GiEvent e;
    e.kind = "color";
    e.value = c;
    m_rec.events.push_back(e);
}

void GiRecTraits::setLayer(KvDbObjectId id)
{
    m_layer = id;
    GiEvent e;
    e.kind = "layer";
    e.value = static_cast<std::int64_t>(id.handle().value());
    m_rec.events.push_back(e);
}

void GiRecTraits::setFillType(KvGiFillType f)
{
    GiEvent e;
    e.kind = "fill";
    e.value = f;
    m_rec.events.push_back(e);
}

void GiRecTraits::setThickness(double t)
{
    m_thickness = t;
    // Zero is stored, so thickness() reports it, but it leaves no event in the stream.
    if (t == 0.0)
        return;
    GiEvent e;
    e.kind = "thickness";
    e.radius = t;
    m_rec.events.push_back(e);
}

void GiRecGeometry::getModelToWorldTransform(KvGeMatrix3d& m) const { m = m_rec.current(); }
void GiRecGeometry::getWorldToModelTransform(KvGeMatrix3d& m) const { m = m_rec.current().inverse(); }

bool GiRecGeometry::pushModelTransform(const KvGeMatrix3d& m)
{
    // The stack holds products, not single matrices: after pushing A and then B it holds A and A *
    // B, so one pop brings A back.
    m_rec.stack.push_back(m_rec.current() * m);
    GiEvent e;
    e.kind = "push";
    m_rec.events.push_back(e);
    return true;
}

bool GiRecGeometry::popModelTransform()
{
    // A pop on an empty stack changes no transform but is still recorded, so the stream shows the
    // imbalance.
    if (!m_rec.stack.empty())
        m_rec.stack.pop_back();
    GiEvent e;
    e.kind = "pop";
    m_rec.events.push_back(e);
    return true;
}

// The returned reference points into the events vector, so callers fill in their extra fields
// before anything else is recorded; the next push_back may move the storage. Only points are
// transformed here, and a radius or normal set afterwards stays as the drawable passed it.
GiEvent& GiRecGeometry::add(const char* kind, std::uint32_t n, const KvGePoint3d* p)
{
    ++m_rec.primitives;
    GiEvent e;
    e.kind = kind;
    const KvGeMatrix3d m = m_rec.current();
    for (std::uint32_t i = 0; i < n; ++i)
        e.points.push_back(m.transformPoint(p[i]));
    m_rec.events.push_back(e);
    return m_rec.events.back();
}

bool GiRecGeometry::circle(const KvGePoint3d& c, double r, const KvGeVector3d& n)
{
    GiEvent& e = add("circle", 1, &c);
    e.radius = r;
    e.normal = n;
    return m_rec.stopNow();
}

bool GiRecGeometry::circle(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c)
{
    const KvGePoint3d p[3] = {a, b, c};
    add("circle3p", 3, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::circularArc(const KvGePoint3d& c, double r, const KvGeVector3d& n, const KvGeVector3d& start,
                                double sweep, KvGiArcType)
{
    // Recording the start as a point on the arc sends it through the model transform together with
    // the centre.
    const KvGePoint3d p[2] = {c, c + start.normal() * r};
    GiEvent& e = add("arc", 2, p);
    e.radius = r;
    e.normal = n;
    e.sweep = sweep;
    return m_rec.stopNow();
}

bool GiRecGeometry::circularArc(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, KvGiArcType)
{
    const KvGePoint3d p[3] = {a, b, c};
    add("arc3p", 3, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::polyline(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d* normal, std::intptr_t)
{
    GiEvent& e = add("polyline", n, p);
    if (normal)
        e.normal = *normal;
    return m_rec.stopNow();
}

bool GiRecGeometry::polygon(std::uint32_t n, const KvGePoint3d* p)
{
    add("polygon", n, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::mesh(std::uint32_t rows, std::uint32_t cols, const KvGePoint3d* p, const KvGiEdgeData*,
                         const KvGiFaceData*, const KvGiVertexData*, bool)
{
    GiEvent& e = add("mesh", rows * cols, p);
    e.rows = rows;
    e.columns = cols;
    return m_rec.stopNow();
}

bool GiRecGeometry::shell(std::uint32_t n, const KvGePoint3d* p, std::uint32_t faceListSize, const std::int32_t* faces,
                          const KvGiEdgeData* edges, const KvGiFaceData*, const KvGiVertexData*, const KvResBuf*, bool)
{
    GiEvent& e = add("shell", n, p);
    e.faces.assign(faces, faces + faceListSize);
    if (edges && edges->visibility()) {
        // The visibility pointer carries no length, so it is worked out from the face list: a
        // count, possibly negative, followed by that many indices. For {4, 0, 1, 2, 3, -3, 4, 5,
        // 6} the result is 4 + 3 = 7 entries.
        std::size_t edgeCount = 0;
        for (std::uint32_t i = 0; i < faceListSize;) {
            const std::int32_t c = faces[i] < 0 ? -faces[i] : faces[i];
            edgeCount += static_cast<std::size_t>(c);
            i += 1 + static_cast<std::uint32_t>(c);
        }
        e.edgeVisibility.assign(edges->visibility(), edges->visibility() + edgeCount);
    }
    return m_rec.stopNow();
}

bool GiRecGeometry::text(const KvGePoint3d& p, const KvGeVector3d&, const KvGeVector3d&, double, double, double,
                         const char16_t* msg)
{
    // A null message is recorded as empty text, because a string cannot be assigned from a null
    // pointer.
    add("text", 1, &p).text = msg ? msg : u"";
    return m_rec.stopNow();
}

bool GiRecGeometry::text(const KvGePoint3d& p, const KvGeVector3d&, const KvGeVector3d&, const char16_t* msg,
                         std::int32_t, bool, const KvGiTextStyle&)
{
    add("styledText", 1, &p).text = msg ? msg : u"";
    return m_rec.stopNow();
}

bool GiRecGeometry::xline(const KvGePoint3d& a, const KvGePoint3d& b)
{
    const KvGePoint3d p[2] = {a, b};
    add("xline", 2, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::ray(const KvGePoint3d& a, const KvGePoint3d& b)
{
    const KvGePoint3d p[2] = {a, b};
    add("ray", 2, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::pline(const KvDbPolyline& pl, std::uint32_t from, std::uint32_t count)
{
    std::vector<KvGePoint3d> pts;
    // All readable vertices are recorded, whatever range from and count ask for.
    for (unsigned i = 0; i < pl.numVerts(); ++i) {
        KvGePoint3d p;
        if (pl.getPointAt(i, p) == Kv::eOk)
            pts.push_back(p);
    }
    GiEvent& e = add("pline", static_cast<std::uint32_t>(pts.size()), pts.data());
    // Packs the requested range into one number: from 2 with count 3 gives 2003. The two parts
    // stay separable only while count is below 1000.
    e.value = static_cast<std::int64_t>(from) * 1000 + count;
    return m_rec.stopNow();
}

bool GiRecGeometry::draw(KvGiDrawable* d)
{
    // Attributes run first, so the traits events of a drawable come before its draw event, and its
    // primitives come after.
    const std::uint32_t flags = d->setAttributes(&static_cast<GiRecTraits&>(m_rec.subEntityTraits()));
    GiEvent e;
    e.kind = "draw";
    e.value = flags;
    m_rec.events.push_back(e);
    if (flags & kKvGiDrawableIsInvisible)
        return false;
    d->worldDraw(&m_rec);
    // The recorder sets no depth limit on this re-entry, so the drawable being led back has to end
    // the recursion itself. A line must not be used here, as it would trigger its own redraw
    // again.
    if (m_rec.reenterAfterLine && KvDbLine::cast(d))
        draw(m_rec.reenterAfterLine);
    // Drawn: the answer the system's capture gives for a nested drawable.
    return true;
}

bool GiRecGeometry::worldLine(const KvGePoint3d p[2])
{
    add("worldLine", 2, p);
    return m_rec.stopNow();
}

bool GiRecGeometry::polypoint(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d*, const std::intptr_t*)
{
    add("points", n, p);
    return m_rec.stopNow();
}
