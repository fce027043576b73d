/*
 * Runs a drawable's own draw code and passes the geometry it emits to a DrawingTransfer sink.
 * capture picks the world draw for the current nesting depth, prepare binds it to the sink and
 * sets its starting state, drawInto calls the drawable, and endCapture gives the sink its
 * placement back. A drawable met on the way goes to the sink as a wrapper, and if that comes back
 * to UlvoCaptureDrawable it is captured one level deeper. The list of world draws and the depth
 * are plain process-wide state without a lock, so captures must not run on two threads at once.
 */
#include "drawing/inproc/UlvoWorldDraw.h"

#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingTransfer.h"
#include "drawing/inproc/UlvoCapture.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoHost.h"
#include "drawing/inproc/UlvoKvGiContext.h"
#include "drawing/inproc/UlvoNestedDrawable.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "drawing/inproc/UlvoSubEntityTraits.h"
#include "drawing/inproc/UlvoViewportDraw.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvGiDrawable.h"
#include "kvdb/KvGiEdgeData.h"
#include "kvdb/KvGiFaceData.h"

#include <new>
#include <vector>

namespace {

// Normal for polylines, points and world lines that come without one.
const KvGeVector3d kPlusZ(0.0, 0.0, 1.0);

// World draws by nesting depth: [0] is the one of the outermost capture.
std::vector<std::unique_ptr<UlvoWorldDraw>>& worldDraws()
{
    // A world draw stays in the list after its capture and serves the next one at its depth, along
    // with the geometry, traits and context it has made.
    static std::vector<std::unique_ptr<UlvoWorldDraw>> draws;
    return draws;
}

// Number of drawables being drawn now: 0 when idle, 1 inside the outermost one, 2 inside one
// nested in that. It is also the index of the world draw that the next capture takes.
std::size_t g_depth = 0;

KvRxClass* runtimeClassOr(UlvoRuntimeClass cls, KvRxClass* fallback)
{
    KvRxClass* desc = UlvoRuntimeClassDesc(cls);
    return desc != nullptr ? desc : fallback;
}

bool isIdentity(const KvGeMatrix3d& m)
{
    // A default-constructed matrix counts as the identity. The callers use this to send the sink a
    // null pointer in place of a matrix that changes nothing.
    return m == KvGeMatrix3d();
}

// The sink's answer says whether it captured the primitive, not whether the
// drawable should stop: the library always hears "go on".
bool goOn(bool /*sinkDroppedIt*/)
{
    // The sink call is the argument of goOn, so it has already run by the time its answer is
    // dropped.
    return false;
}

} // namespace

// --- world geometry ---------------------------------------------------------

KvRxClass* UlvoWorldGeometry::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::WorldGeometry);
}

KvRxClass* UlvoWorldGeometry::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::WorldGeometry, KvGiWorldGeometry::desc());
}

KvRxObject* UlvoWorldGeometry::pseudoConstructor()
{
    return new (std::nothrow) UlvoWorldGeometry;
}

// Null when the geometry has no world draw or no capture is running, since capture clears the sink
// at its end. The primitives test for this and then draw nothing.
DrawingTransfer* UlvoWorldGeometry::sink() const
{
    return m_worldDraw != nullptr ? m_worldDraw->sink() : nullptr;
}

UlvoKvGiContext* UlvoWorldGeometry::context() const
{
    return m_worldDraw != nullptr ? m_worldDraw->graphicsContext() : nullptr;
}

void UlvoWorldGeometry::getModelToWorldTransform(KvGeMatrix3d& matrix) const
{
    UlvoKvGiContext* ctx = context();
    // Without a context, model and world coordinates are taken to be the same.
    matrix = ctx != nullptr ? ctx->modelToWorld() : KvGeMatrix3d();
}

void UlvoWorldGeometry::getWorldToModelTransform(KvGeMatrix3d& matrix) const
{
    UlvoKvGiContext* ctx = context();
    matrix = ctx != nullptr ? ctx->worldToModel() : KvGeMatrix3d();
}

// Changes the context first and then has the world draw send the combined transform to the sink;
// in the other order the sink would get the old placement. False means that nothing was pushed, so
// no pop is due.
bool UlvoWorldGeometry::pushModelTransform(const KvGeVector3d& normal)
{
    UlvoKvGiContext* ctx = context();
    if (ctx == nullptr)
        return false;
    ctx->pushModelTransform(normal);
    m_worldDraw->transformChanged();
    return true;
}

bool UlvoWorldGeometry::pushModelTransform(const KvGeMatrix3d& matrix)
{
    UlvoKvGiContext* ctx = context();
    if (ctx == nullptr)
        return false;
    ctx->pushModelTransform(matrix);
    m_worldDraw->transformChanged();
    return true;
}

bool UlvoWorldGeometry::popModelTransform()
{
    UlvoKvGiContext* ctx = context();
    if (ctx == nullptr)
        return false;
    // The pop comes first, so that the sink is sent the transform that is left.
    ctx->popModelTransform();
    m_worldDraw->transformChanged();
    return true;
}

bool UlvoWorldGeometry::circle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal)
{
    DrawingTransfer* s = sink();
    return s != nullptr ? goOn(s->DrawCircle(center, radius, normal)) : false;
}

bool UlvoWorldGeometry::circle(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3)
{
    DrawingTransfer* s = sink();
    return s != nullptr ? goOn(s->DrawCircle3p(p1, p2, p3)) : false;
}

bool UlvoWorldGeometry::circularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                                    const KvGeVector3d& startVector, double sweepAngle, KvGiArcType arcType)
{
    DrawingTransfer* s = sink();
    // The arc type crosses to the sink as its number in 8 bits, so both sides must agree on the
    // numbering.
    return s != nullptr
               ? goOn(s->DrawCircularArc(center, radius, normal, startVector, sweepAngle,
                                         static_cast<std::uint8_t>(arcType)))
               : false;
}

bool UlvoWorldGeometry::circularArc(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                                    KvGiArcType arcType)
{
    DrawingTransfer* s = sink();
    return s != nullptr ? goOn(s->DrawCircularArc3p(start, point, end, static_cast<std::uint8_t>(arcType)))
                        : false;
}

bool UlvoWorldGeometry::polyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normal,
                                 std::intptr_t)
{
    DrawingTransfer* s = sink();
    // Null points are refused only with a count above 0: count 0 with null still reaches the sink
    // as an empty polyline, count 3 with null does not.
    if (s == nullptr || (count > 0 && points == nullptr))
        return false;
    return goOn(s->DrawPolyline(count, points, normal != nullptr ? *normal : kPlusZ));
}

bool UlvoWorldGeometry::polygon(std::uint32_t count, const KvGePoint3d* points)
{
    DrawingTransfer* s = sink();
    if (s == nullptr || (count > 0 && points == nullptr))
        return false;
    return goOn(s->DrawPolygon(count, points));
}

bool UlvoWorldGeometry::mesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                             const KvGiEdgeData* edgeData, const KvGiFaceData* faceData, const KvGiVertexData*, bool)
{
    DrawingTransfer* s = sink();
    if (s == nullptr || points == nullptr)
        return false;
    // Edge and face data are optional, and a missing one reaches the sink as null arrays. The
    // vertex data are not passed on.
    return goOn(s->DrawMesh(rows, columns, points, edgeData != nullptr ? edgeData->visibility() : nullptr,
                            faceData != nullptr ? faceData->normals() : nullptr,
                            faceData != nullptr ? faceData->visibility() : nullptr));
}

bool UlvoWorldGeometry::shell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                              const std::int32_t* faceList, const KvGiEdgeData* edgeData,
                              const KvGiFaceData* faceData, const KvGiVertexData*, const KvResBuf*, bool)
{
    DrawingTransfer* s = sink();
    // Points and face list are both required, whatever their counts say; the edge and face data
    // may be null.
    if (s == nullptr || points == nullptr || faceList == nullptr)
        return false;
    return goOn(s->DrawShell(vertexCount, points, faceListSize, faceList,
                             edgeData != nullptr ? edgeData->visibility() : nullptr,
                             faceData != nullptr ? faceData->normals() : nullptr,
                             faceData != nullptr ? faceData->visibility() : nullptr));
}

// Sends a polyline of only straight segments as points and any other as a converted 2D polyline.
// All vertices are gathered before the sink is called, so a failure on the way leaves nothing half
// drawn.
bool UlvoWorldGeometry::pline(const KvDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments)
{
    DrawingTransfer* s = sink();
    if (s == nullptr)
        return false;
    const unsigned count = polyline.numVerts();
    if (polyline.isOnlyLines()) {
        // Sized up front because getPointAt writes into an existing element.
        std::vector<KvGePoint3d> points(count);
        for (unsigned i = 0; i < count; ++i) {
            if (polyline.getPointAt(i, points[i]) != Kv::eOk)
                return false;
        }
        return goOn(s->DrawPline(count, points.data(), polyline.normal(), polyline.isClosed() ? 1 : 0,
                                 polyline.thickness(), fromIndex, numSegments));
    }

    // Arc segments go as a 2D polyline with per-vertex bulges.
    KvDb2dPolyline* converted = nullptr;
    // A failed conversion may still have set the pointer, hence the delete; on null it does
    // nothing.
    if (polyline.convertTo(converted, false) != Kv::eOk || converted == nullptr) {
        delete converted;
        return false;
    }
    // From here on the converted polyline is freed on every return.
    std::unique_ptr<KvDb2dPolyline> owner(converted);
    std::vector<KvGePoint3d> points;
    std::vector<double> bulges, startWidths, endWidths;
    std::vector<std::uint8_t> types;
    points.reserve(count);
    // Adds one entry to each of the five arrays, so index i means the same vertex in all of them.
    // The type keeps the low 8 bits of the flags: 0x101 becomes 0x01.
    auto take = [&](const KvDbVertex& v) {
        points.push_back(v.position());
        bulges.push_back(v.bulge());
        startWidths.push_back(v.startWidth());
        endWidths.push_back(v.endWidth());
        types.push_back(static_cast<std::uint8_t>(v.flags() & 0xFF));
    };
    // The converted polyline may hold its vertices directly or offer them only through an iterator
    // over object ids; both ways fill the same arrays.
    if (!converted->ownedVertices().empty()) {
        for (const KvDbVertex* v : converted->ownedVertices()) {
            // No more vertices are taken than the source polyline has.
            if (points.size() >= count)
                break;
            if (v == nullptr)
                return false;
            take(*v);
        }
    } else {
        std::unique_ptr<KvDbObjectIterator> it(converted->vertexIterator());
        if (!it)
            return false;
        for (it->start(); !it->done() && points.size() < count; it->step()) {
            KvDbVertex* v = nullptr;
            if (kvdbOpenObject(v, it->objectId()) != Kv::eOk || v == nullptr)
                return false;
            // The values are copied while the vertex is open, since it must not be used once it is
            // closed.
            take(*v);
            (void)v->close();
        }
    }
    // Passes the number of vertices gathered, which may be less than count.
    return goOn(s->DrawPline2d(static_cast<std::uint32_t>(points.size()), points.data(), bulges.data(),
                               startWidths.data(), endWidths.data(), types.data(), converted->normal(),
                               converted->elevation(), converted->thickness(),
                               static_cast<std::uint8_t>(converted->polyType()), converted->isClosed() ? 1 : 0));
}

// Hands a nested drawable to the sink as a wrapper. Its attributes are set first, because the
// layer state for a compound object is read from the traits afterwards.
bool UlvoWorldGeometry::draw(KvGiDrawable* drawable)
{
    DrawingTransfer* s = sink();
    UlvoKvGiContext* ctx = context();
    // The order of the tests matters: a sink that is not null proves that m_worldDraw is set
    // before regenAbort is called on it.
    if (s == nullptr || ctx == nullptr || drawable == nullptr || m_worldDraw->regenAbort())
        return false;
    UlvoSubEntityTraits* traits = m_worldDraw->traits();
    const std::uint32_t flags = drawable->setAttributes(traits);
    // The parts of a compound object resolve their by-block and layer-"0"
    // properties against it.
    const bool compound = (flags & kKvGiDrawableIsCompoundObject) != 0;
    if (compound) {
        // Snapshot of what setAttributes left in the traits. It has to be on the stack before the
        // sink draws the wrapper, since a nested capture into the same sink copies the layer
        // states from this context.
        UlvoKvGiContext::LayerState state;
        state.colorIndex = traits->color();
        state.layer = traits->layerId();
        state.lineWeight = traits->lineWeight();
        state.material = traits->effectiveMaterial();
        ctx->pushLayerState(state);
    }
    // The wrapper is owned here and destroyed on return, after the sink's Draw has come back.
    std::unique_ptr<DrawingDrawable> wrapper = UlvoWrapNestedDrawable(drawable);
    if (wrapper)
        (void)s->Draw(wrapper.get(), flags);
    // Matches the push above also when no wrapper could be made; otherwise later siblings would
    // resolve against this object.
    if (compound)
        ctx->popLayerState();
    return wrapper != nullptr;
}

bool UlvoWorldGeometry::pushClipBoundary(KvGiClipBoundary* boundary)
{
    UlvoKvGiContext* ctx = context();
    if (ctx != nullptr)
        (void)ctx->pushClipBoundary(boundary);
    // True even without a context, so the caller goes on as if the boundary were set and calls
    // popClipBoundary, which copes with a missing context too.
    return true;
}

void UlvoWorldGeometry::popClipBoundary()
{
    if (UlvoKvGiContext* ctx = context())
        ctx->popClipBoundary();
}

bool UlvoWorldGeometry::worldLine(const KvGePoint3d points[2])
{
    DrawingTransfer* s = sink();
    if (s == nullptr || points == nullptr)
        return false;
    // The sink works in model coordinates and has been told the model-to-world transform, so world
    // points are taken back first. With a shift of (10, 0, 0), the world point (12, 0, 0) is sent
    // as (2, 0, 0).
    KvGeMatrix3d toModel;
    getWorldToModelTransform(toModel);
    const KvGePoint3d model[2] = {toModel.transformPoint(points[0]), toModel.transformPoint(points[1])};
    return goOn(s->DrawPolyline(2, model, kPlusZ));
}

bool UlvoWorldGeometry::polypoint(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normals,
                                  const std::intptr_t*)
{
    DrawingTransfer* s = sink();
    if (s == nullptr || points == nullptr)
        return false;
    // Each point goes as a polyline of the point twice; a point the sink
    // drops does not keep the others from it.
    for (std::uint32_t i = 0; i < count; ++i) {
        const KvGePoint3d twice[2] = {points[i], points[i]};
        (void)s->DrawPolyline(2, twice, normals != nullptr ? normals[i] : kPlusZ);
    }
    return false;
}

// --- world draw -------------------------------------------------------------

UlvoWorldDraw::UlvoWorldDraw() = default;
UlvoWorldDraw::~UlvoWorldDraw() = default;

KvRxClass* UlvoWorldDraw::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::WorldDraw);
}

KvRxClass* UlvoWorldDraw::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::WorldDraw, KvGiWorldDraw::desc());
}

KvRxObject* UlvoWorldDraw::pseudoConstructor()
{
    return new (std::nothrow) UlvoWorldDraw;
}

UlvoWorldDraw* UlvoWorldDraw::processWorldDraw()
{
    // The world draw at depth 0, whether or not a capture is running; null until the first capture
    // has made one.
    return worldDraws().empty() ? nullptr : worldDraws().front().get();
}

UlvoWorldDraw* UlvoWorldDraw::innermost()
{
    // Depth 2 gives index 1. Null outside of drawInto, when the depth is 0.
    return g_depth > 0 && g_depth <= worldDraws().size() ? worldDraws()[g_depth - 1].get() : nullptr;
}

KvGiSubEntityTraits& UlvoWorldDraw::subEntityTraits() const
{
    // Made by prepare, so this may be called only on a world draw that prepare has returned true
    // for. The same holds for geometry().
    return *m_traits;
}

KvGiGeometry* UlvoWorldDraw::rawGeometry() const
{
    return m_geometry.get();
}

KvGiWorldGeometry& UlvoWorldDraw::geometry() const
{
    return *m_geometry;
}

KvGiContext* UlvoWorldDraw::context()
{
    return m_context.get();
}

double UlvoWorldDraw::deviation(KvGiDeviationType, const KvGePoint3d&) const
{
    // One tolerance for all types and points; 0.0 when no sink is bound.
    return m_sink != nullptr ? m_sink->GetDeviation() : 0.0;
}

// Sends the whole current model-to-world transform, not just the last change, so the sink needs no
// stack of its own. Called after each push and pop.
void UlvoWorldDraw::transformChanged()
{
    if (m_sink == nullptr || !m_context)
        return;
    const KvGeMatrix3d m = m_context->modelToWorld();
    // Null tells the sink that there is no transform to apply.
    if (isIdentity(m)) {
        (void)m_sink->SetModelToWorldTransform(nullptr);
    } else {
        (void)m_sink->SetModelToWorldTransform(&m);
    }
    // Set for the identity as well: endCapture must restore the sink whenever it was told
    // anything.
    m_transformSent = true;
}

// Readies this world draw for one capture. outer is given only when the enclosing capture uses the
// same sink; otherwise the state starts afresh from the working database. False means that memory
// ran out, and then nothing may be drawn.
bool UlvoWorldDraw::prepare(DrawingTransfer* sink, const UlvoWorldDraw* outer)
{
    m_sink = sink;
    m_transformSent = false;
    // Each part is made once and kept, so a part that could not be made is tried again at the next
    // capture.
    if (!m_geometry)
        m_geometry.reset(new (std::nothrow) UlvoWorldGeometry(this));
    if (!m_traits)
        m_traits.reset(new (std::nothrow) UlvoSubEntityTraits);
    if (!m_context)
        m_context.reset(new (std::nothrow) UlvoKvGiContext);
    if (!m_geometry || !m_traits || !m_context)
        return false;
    m_geometry->bind(this);
    // The traits need the new sink and context before any state is put into them below.
    m_traits->bind(sink, m_context.get());

    if (outer != nullptr) {
        // The outer drawable's state is where this one is drawn: its
        // transforms and the layer states of the compound objects around it.
        // The sink holds what the outer traits told it.
        m_traits->copyStateFrom(*outer->m_traits);
        const UlvoKvGiContext& from = *outer->m_context;
        // The context is started over with the outer one's database, and then the outer state is
        // laid on top.
        m_context->initialize(from.currentDatabase());
        // The outer transforms arrive as one combined matrix. The sink is not told, because it
        // already holds this placement from the outer capture.
        const KvGeMatrix3d m = from.modelToWorld();
        if (!isIdentity(m))
            m_context->pushModelTransform(m);
        for (const UlvoKvGiContext::LayerState& state : from.layerStates())
            m_context->pushLayerState(state);
        return true;
    }

    // Start of a capture with no outer state to take over: the outermost one, or a nested one that
    // draws into another sink.
    m_traits->reset();
    UlvoDatabase* db = UlvoDatabase::fromDrawingDatabase(UlvoHost::instance().workingDatabase());
    m_context->initialize(db);
    // Without a database there is no insert transform, and the drawing starts at the identity.
    if (db != nullptr) {
        m_context->pushModelTransform(db->xrefInsertTransform());
        // An identity is not sent, so m_transformSent stays false and endCapture has nothing to
        // undo.
        if (!isIdentity(db->xrefInsertTransform()))
            transformChanged();
    }
    return true;
}

// Pushes the layer state of a block reference that is itself the start of the capture. For a
// nested compound object UlvoWorldGeometry::draw has done so already, which is why capture skips
// this when it takes over an outer state.
void UlvoWorldDraw::enterCompound(KvGiDrawable* drawable)
{
    // The sink knows the outermost drawable's own properties already; its
    // parts need them as the enclosing reference to resolve theirs against.
    const KvDbBlockReference* reference = KvDbBlockReference::cast(drawable);
    // Drawables of other kinds have no parts to resolve against them.
    if (reference == nullptr)
        return;
    UlvoKvGiContext::LayerState state;
    state.colorIndex = reference->colorIndex();
    state.layer = reference->layerId();
    state.lineWeight = reference->lineWeight();
    state.object = reference->objectId();
    state.material = reference->materialId();
    m_context->pushLayerState(state);
}

// Runs the world pass and, if the drawable returns false from it, the viewport pass. Needs a
// successful prepare, since both passes use the geometry, traits and context unchecked.
void UlvoWorldDraw::drawInto(KvGiDrawable* drawable)
{
    if (drawable->worldDraw(this))
        return;
    // The drawable wants its viewport-dependent graphics too. Without
    // memory for the viewport they are left out.
    std::unique_ptr<UlvoViewport> viewport(new (std::nothrow) UlvoViewport);
    // Forwards to this world draw's own geometry, so the viewport pass draws into the same sink
    // with the same transforms.
    std::unique_ptr<UlvoViewportGeometry> geometry(new (std::nothrow) UlvoViewportGeometry(*m_geometry));
    if (!viewport || !geometry)
        return;
    UlvoViewportDraw vd(*this, std::move(viewport), std::move(geometry));
    drawable->viewportDraw(&vd);
}

// Puts the sink's placement back to what it was around this drawable. It runs before m_sink is
// cleared, as it still has to talk to the sink.
void UlvoWorldDraw::endCapture(const UlvoWorldDraw* outer)
{
    // If no transform was sent, the sink still has the right placement and is left alone.
    if (!m_transformSent || m_sink == nullptr)
        return;
    // Give the sink back the placement of what follows.
    const bool sameSink = outer != nullptr && outer->m_sink == m_sink;
    // With the same sink, the outer drawable goes on at its own transform: if the outer one shifts
    // by 10 and this one pushed 5 more, the sink is set back to 10. With another sink or no outer
    // capture it gets the identity.
    const KvGeMatrix3d m = sameSink ? outer->m_context->modelToWorld() : KvGeMatrix3d();
    if (isIdentity(m))
        (void)m_sink->SetModelToWorldTransform(nullptr);
    else
        (void)m_sink->SetModelToWorldTransform(&m);
    m_transformSent = false;
}

// Draws one drawable into the sink, using the world draw that belongs to the current depth. It
// calls itself indirectly when the drawable holds others. The result is true on every path, so it
// does not tell whether anything was drawn.
bool UlvoWorldDraw::capture(KvGiDrawable* drawable, DrawingTransfer* sink)
{
    if (drawable == nullptr || sink == nullptr)
        return true;
    auto& draws = worldDraws();
    const std::size_t depth = g_depth;
    // Fills the list up to index depth: at depth 0 the first capture adds one entry, and later
    // ones at that depth add none.
    while (draws.size() <= depth) {
        std::unique_ptr<UlvoWorldDraw> wd(new (std::nothrow) UlvoWorldDraw);
        if (!wd)
            return true;
        draws.push_back(std::move(wd));
    }
    // A plain pointer, because a nested capture may grow the vector and move its elements. The
    // world draws themselves stay where they are, so wd and outer remain valid.
    UlvoWorldDraw* wd = draws[depth].get();
    const UlvoWorldDraw* outer = depth > 0 ? draws[depth - 1].get() : nullptr;
    // State is taken over only within one sink. For a different sink, from is null although outer
    // is not.
    const UlvoWorldDraw* from = outer != nullptr && outer->m_sink == sink ? outer : nullptr;
    if (!wd->prepare(sink, from))
        return true;
    if (from == nullptr)
        wd->enterCompound(drawable);

    {
        // The depth follows the drawing even if the library unwinds it.
        struct Depth {
            Depth() { ++g_depth; }
            ~Depth() { --g_depth; }
        } depthGuard;
        wd->drawInto(drawable);
    }

    // Gets outer, not from: endCapture compares the sinks itself.
    wd->endCapture(outer);
    if (from != nullptr) {
        // The sink now holds what the inner drawable set last.
        outer->m_traits->copyStateFrom(*wd->m_traits);
    }
    // The world draw outlives the capture, so the sink is detached from it and from the traits; a
    // late call then finds null and not a sink that may be gone.
    wd->m_sink = nullptr;
    wd->m_traits->bind(nullptr, wd->m_context.get());
    return true;
}

// --- the capture's entry for the wrappers and contexts of this back end ----

bool UlvoCaptureDrawable(KvGiDrawable* drawable, DrawingTransfer* transfer)
{
    // May be called again while a capture is running; the depth counter then gives the inner call
    // its own world draw.
    return UlvoWorldDraw::capture(drawable, transfer);
}

// Traits of the outermost world draw, also while a nested capture runs; null as long as no capture
// has made a world draw.
KvGiSubEntityTraits* UlvoCaptureTraits()
{
    UlvoWorldDraw* wd = UlvoWorldDraw::processWorldDraw();
    return wd != nullptr ? wd->traits() : nullptr;
}
