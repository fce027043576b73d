/*
 * Answers the calls a drawable makes during its viewport pass by handing them to the world draw
 * and world geometry of the same capture. UlvoWorldDraw::drawInto builds the viewport and the
 * geometry, gives both to an UlvoViewportDraw and passes that to the drawable. Transforms, traits
 * and the sink stay on the world side, so both passes of a drawable work on one state. A transform
 * or clip boundary pushed through the viewport geometry therefore also holds for world primitives
 * until it is popped.
 */
#include "drawing/inproc/UlvoViewportDraw.h"

#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "drawing/inproc/UlvoWorldDraw.h"

#include <new>

namespace {

// Looks up the descriptor for cls and takes the fallback when there is none. Each isA passes its
// base class's descriptor, so the library can still treat the object as the base kind, whereas
// desc hands the null on to its caller.
KvRxClass* runtimeClassOr(UlvoRuntimeClass cls, KvRxClass* fallback)
{
    KvRxClass* desc = UlvoRuntimeClassDesc(cls);
    return desc != nullptr ? desc : fallback;
}

} // namespace

KvRxClass* UlvoViewport::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::Viewport);
}

KvRxClass* UlvoViewport::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::Viewport, KvGiViewport::desc());
}

KvRxObject* UlvoViewport::pseudoConstructor()
{
    // Lack of memory gives null here, not an exception, so the result has to be tested.
    return new (std::nothrow) UlvoViewport;
}

KvRxClass* UlvoViewportGeometry::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::ViewportGeometry);
}

KvRxClass* UlvoViewportGeometry::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::ViewportGeometry, KvGiViewportGeometry::desc());
}

void UlvoViewportGeometry::getModelToWorldTransform(KvGeMatrix3d& matrix) const
{
    // The matrix comes from the context of the running capture, or is the default one when there
    // is no context.
    m_world.getModelToWorldTransform(matrix);
}

void UlvoViewportGeometry::getWorldToModelTransform(KvGeMatrix3d& matrix) const
{
    m_world.getWorldToModelTransform(matrix);
}

bool UlvoViewportGeometry::pushModelTransform(const KvGeVector3d& normal)
{
    // False means that nothing was pushed, so the caller must pop only after true.
    return m_world.pushModelTransform(normal);
}

bool UlvoViewportGeometry::pushModelTransform(const KvGeMatrix3d& matrix)
{
    return m_world.pushModelTransform(matrix);
}

bool UlvoViewportGeometry::popModelTransform()
{
    // Takes back the last push on the shared context, whichever of the two geometries made it, and
    // the sink is told the placement that remains.
    return m_world.popModelTransform();
}

bool UlvoViewportGeometry::circle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal)
{
    return m_world.circle(center, radius, normal);
}

bool UlvoViewportGeometry::circle(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3)
{
    return m_world.circle(p1, p2, p3);
}

bool UlvoViewportGeometry::circularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                                       const KvGeVector3d& startVector, double sweepAngle, KvGiArcType arcType)
{
    return m_world.circularArc(center, radius, normal, startVector, sweepAngle, arcType);
}

bool UlvoViewportGeometry::circularArc(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                                       KvGiArcType arcType)
{
    return m_world.circularArc(start, point, end, arcType);
}

bool UlvoViewportGeometry::polyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normal,
                                    std::intptr_t marker)
{
    // The marker is accepted but has no effect: the world polyline does not use it. A null normal
    // becomes +Z there.
    return m_world.polyline(count, points, normal, marker);
}

bool UlvoViewportGeometry::polygon(std::uint32_t count, const KvGePoint3d* points)
{
    return m_world.polygon(count, points);
}

bool UlvoViewportGeometry::mesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points,
                                const KvGiEdgeData* edgeData, const KvGiFaceData* faceData,
                                const KvGiVertexData* vertexData, bool)
{
    // The caller's flag for generated normals is replaced by true. Neither value changes the
    // result, because the world mesh ignores that argument.
    return m_world.mesh(rows, columns, points, edgeData, faceData, vertexData, true);
}

bool UlvoViewportGeometry::shell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
                                 const std::int32_t* faceList, const KvGiEdgeData* edgeData,
                                 const KvGiFaceData* faceData, const KvGiVertexData* vertexData,
                                 const KvResBuf* extraData, bool)
{
    // As for the mesh, the last argument is not used by the world shell, and neither are the
    // vertex data and the extra data.
    return m_world.shell(vertexCount, points, faceListSize, faceList, edgeData, faceData, vertexData, extraData,
                         true);
}

bool UlvoViewportGeometry::text(const KvGePoint3d& position, const KvGeVector3d& normal,
                                const KvGeVector3d& direction, double height, double width, double oblique,
                                const char16_t* message)
{
    return m_world.text(position, normal, direction, height, width, oblique, message);
}

bool UlvoViewportGeometry::text(const KvGePoint3d& position, const KvGeVector3d& normal,
                                const KvGeVector3d& direction, const char16_t* message, std::int32_t length,
                                bool raw, const KvGiTextStyle& style)
{
    return m_world.text(position, normal, direction, message, length, raw, style);
}

bool UlvoViewportGeometry::xline(const KvGePoint3d& p1, const KvGePoint3d& p2)
{
    return m_world.xline(p1, p2);
}

bool UlvoViewportGeometry::ray(const KvGePoint3d& base, const KvGePoint3d& through)
{
    return m_world.ray(base, through);
}

bool UlvoViewportGeometry::pline(const KvDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments)
{
    // A polyline with arcs is converted to a 2D polyline with bulges on the world side; one with
    // only lines goes as plain points.
    return m_world.pline(polyline, fromIndex, numSegments);
}

bool UlvoViewportGeometry::draw(KvGiDrawable* drawable)
{
    // The nested drawable is not drawn here: the world geometry wraps it and gives the wrapper to
    // the sink.
    return m_world.draw(drawable);
}

bool UlvoViewportGeometry::pushClipBoundary(KvGiClipBoundary* boundary)
{
    // The answer is true whatever the context made of the boundary, so it can't be used to tell
    // whether clipping is on.
    return m_world.pushClipBoundary(boundary);
}

void UlvoViewportGeometry::popClipBoundary()
{
    m_world.popClipBoundary();
}

bool UlvoViewportGeometry::worldLine(const KvGePoint3d points[2])
{
    // These two points are in world coordinates, unlike those of polyline; the world geometry
    // takes them back to model coordinates.
    return m_world.worldLine(points);
}

bool UlvoViewportGeometry::polypoint(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normals,
                                     const std::intptr_t* subEntityMarkers)
{
    // Each point reaches the sink as a polyline of two equal points, and the markers are not used.
    return m_world.polypoint(count, points, normals, subEntityMarkers);
}

bool UlvoViewportGeometry::rowOfDots(std::uint32_t count, const KvGePoint3d& start, const KvGeVector3d& step)
{
    return m_world.rowOfDots(count, start, step);
}

bool UlvoViewportGeometry::image(const KvGePoint3d& origin, const KvGeVector3d& u, const KvGeVector3d& v,
                                 std::uint32_t widthPixels, std::uint32_t heightPixels, const std::uint32_t* pixels)
{
    return m_world.image(origin, u, v, widthPixels, heightPixels, pixels);
}

// Takes over both objects. They must not be null, since geometry() and viewport() dereference them
// unchecked; drawInto tests them before it gets here.
UlvoViewportDraw::UlvoViewportDraw(UlvoWorldDraw& worldDraw, std::unique_ptr<UlvoViewport> viewport,
                                   std::unique_ptr<UlvoViewportGeometry> geometry)
    : m_worldDraw(worldDraw), m_viewport(std::move(viewport)), m_geometry(std::move(geometry))
{
}

UlvoViewportDraw::~UlvoViewportDraw() = default;

KvRxClass* UlvoViewportDraw::desc()
{
    return UlvoRuntimeClassDesc(UlvoRuntimeClass::ViewportDraw);
}

KvRxClass* UlvoViewportDraw::isA() const
{
    return runtimeClassOr(UlvoRuntimeClass::ViewportDraw, KvGiViewportDraw::desc());
}

KvGiRegenType UlvoViewportDraw::regenType() const
{
    // This and the other state queries ask the world draw each time, so an answer can't differ
    // between the two passes.
    return m_worldDraw.regenType();
}

bool UlvoViewportDraw::regenAbort() const
{
    return m_worldDraw.regenAbort();
}

KvGiSubEntityTraits& UlvoViewportDraw::subEntityTraits() const
{
    // The same traits object as in the world pass: a color set in worldDraw still holds when
    // viewportDraw starts.
    return m_worldDraw.subEntityTraits();
}

KvGiGeometry* UlvoViewportDraw::rawGeometry() const
{
    // Gives out the viewport geometry, not the world one, and keeps ownership.
    return m_geometry.get();
}

bool UlvoViewportDraw::isDragging() const
{
    return m_worldDraw.isDragging();
}

KvGiContext* UlvoViewportDraw::context()
{
    return m_worldDraw.context();
}

std::uint32_t UlvoViewportDraw::numberOfIsolines() const
{
    return m_worldDraw.numberOfIsolines();
}

double UlvoViewportDraw::deviation(KvGiDeviationType type, const KvGePoint3d& point) const
{
    // The world draw ignores type and point and returns the sink's single deviation.
    return m_worldDraw.deviation(type, point);
}

KvGiViewportGeometry& UlvoViewportDraw::geometry() const
{
    // The reference is good only as long as this object, which drawInto keeps on its stack.
    return *m_geometry;
}

KvGiViewport& UlvoViewportDraw::viewport() const
{
    return *m_viewport;
}
