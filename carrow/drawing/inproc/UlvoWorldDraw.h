#pragma once
// The in-process graphics capture: the world draw and world geometry that a
// library drawable draws itself into, turning every primitive into a call on
// the geometry sink (DrawingTransfer).
//
// Answers to the library: every primitive answers false (go on), also when
// the sink dropped it; the sink's true means "nothing captured", and passed
// on it would end the rest of the drawable's graphics. A drawable stops
// only through regenAbort, which never says so.
//
// Placement: the sink places what it receives with its own DrawingContext.
// What the drawable adds on the capture's graphics context (the external
// reference's insert transform it starts with, and the model transforms the
// drawable pushes itself, as a block reference does around its contents)
// reaches the sink through SetModelToWorldTransform: the capture's current
// model-to-world matrix whenever it changes, null once it is back to
// identity, and null again when the capture ends.
//
// Nesting: a capture started while another runs (the sink drawing a nested
// drawable through worldDraw) gets a world draw of its own that starts from
// the outer one's transforms, layer states and traits, so the outer
// drawable goes on with its state intact afterwards. The outermost drawable,
// when it is a block reference, is the first enclosing reference of its
// parts: its colour, layer, line weight and material resolve theirs. World draws are made
// once per nesting depth and reused. Not locked: the thread that reads
// drawings.

#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"

#include <cstdint>
#include <memory>

class DrawingTransfer;
class KvGiDrawable;
class UlvoKvGiContext;
class UlvoSubEntityTraits;
class UlvoWorldDraw;

class UlvoWorldGeometry : public KvGiWorldGeometry {
public:
    explicit UlvoWorldGeometry(UlvoWorldDraw* worldDraw = nullptr) : m_worldDraw(worldDraw) {}
    UlvoWorldGeometry(const UlvoWorldGeometry&) = delete;
    UlvoWorldGeometry& operator=(const UlvoWorldGeometry&) = delete;

    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();

    void bind(UlvoWorldDraw* worldDraw) { m_worldDraw = worldDraw; }

    void getModelToWorldTransform(KvGeMatrix3d& matrix) const override;
    void getWorldToModelTransform(KvGeMatrix3d& matrix) const override;
    bool pushModelTransform(const KvGeVector3d& normal) override;
    bool pushModelTransform(const KvGeMatrix3d& matrix) override;
    bool popModelTransform() override;
    bool circle(const KvGePoint3d& center, double radius, const KvGeVector3d& normal) override;
    bool circle(const KvGePoint3d& p1, const KvGePoint3d& p2, const KvGePoint3d& p3) override;
    bool circularArc(const KvGePoint3d& center, double radius, const KvGeVector3d& normal,
                     const KvGeVector3d& startVector, double sweepAngle, KvGiArcType arcType) override;
    bool circularArc(const KvGePoint3d& start, const KvGePoint3d& point, const KvGePoint3d& end,
                     KvGiArcType arcType) override;
    bool polyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normal,
                  std::intptr_t baseSubEntityMarker) override;
    bool polygon(std::uint32_t count, const KvGePoint3d* points) override;
    bool mesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points, const KvGiEdgeData* edgeData,
              const KvGiFaceData* faceData, const KvGiVertexData* vertexData, bool autoGenerateNormals) override;
    bool shell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
               const std::int32_t* faceList, const KvGiEdgeData* edgeData, const KvGiFaceData* faceData,
               const KvGiVertexData* vertexData, const KvResBuf* extraData, bool autoGenerateNormals) override;
    bool text(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, double, double, double,
              const char16_t*) override
    {
        return false;
    }
    bool text(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, const char16_t*, std::int32_t, bool,
              const KvGiTextStyle&) override
    {
        return false;
    }
    bool xline(const KvGePoint3d&, const KvGePoint3d&) override { return false; }
    bool ray(const KvGePoint3d&, const KvGePoint3d&) override { return false; }
    bool pline(const KvDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments) override;
    bool draw(KvGiDrawable* drawable) override;
    bool pushClipBoundary(KvGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    bool worldLine(const KvGePoint3d points[2]) override;
    bool polypoint(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normals,
                   const std::intptr_t* subEntityMarkers) override;
    bool rowOfDots(std::uint32_t, const KvGePoint3d&, const KvGeVector3d&) override { return false; }
    bool image(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, std::uint32_t, std::uint32_t,
               const std::uint32_t*) override
    {
        return false;
    }

private:
    DrawingTransfer* sink() const;
    UlvoKvGiContext* context() const;

    UlvoWorldDraw* m_worldDraw;
};

class UlvoWorldDraw : public KvGiWorldDraw {
public:
    UlvoWorldDraw();
    ~UlvoWorldDraw() override;
    UlvoWorldDraw(const UlvoWorldDraw&) = delete;
    UlvoWorldDraw& operator=(const UlvoWorldDraw&) = delete;

    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();

    // Lets the drawable draw itself into the sink (its viewport drawing too
    // when it asks for it); answers true. A null drawable or sink draws
    // nothing.
    static bool capture(KvGiDrawable* drawable, DrawingTransfer* sink);
    // The world draw of the outermost capture; null before the first.
    static UlvoWorldDraw* processWorldDraw();
    // The world draw of the innermost capture running; null outside one.
    static UlvoWorldDraw* innermost();

    DrawingTransfer* sink() const { return m_sink; }
    UlvoKvGiContext* graphicsContext() const { return m_context.get(); }
    UlvoSubEntityTraits* traits() const { return m_traits.get(); }
    UlvoWorldGeometry* worldGeometry() const { return m_geometry.get(); }

    // Tells the sink the current model-to-world matrix after the drawable
    // changed the model transforms.
    void transformChanged();

    KvGiRegenType regenType() const override { return kKvGiRenderCommand; }
    bool regenAbort() const override { return false; }
    KvGiSubEntityTraits& subEntityTraits() const override;
    KvGiGeometry* rawGeometry() const override;
    bool isDragging() const override { return false; }
    KvGiContext* context() override;
    std::uint32_t numberOfIsolines() const override { return 10; }
    double deviation(KvGiDeviationType type, const KvGePoint3d& point) const override;
    bool displayModelerSilhouettes() const override { return false; }
    KvGiWorldGeometry& geometry() const override;

private:
    // Binds the sink and makes what is missing; starts fresh, or from the
    // outer world draw's state when one is given.
    bool prepare(DrawingTransfer* sink, const UlvoWorldDraw* outer);
    void enterCompound(KvGiDrawable* drawable);
    void drawInto(KvGiDrawable* drawable);
    void endCapture(const UlvoWorldDraw* outer);

    DrawingTransfer* m_sink = nullptr;
    std::unique_ptr<UlvoWorldGeometry> m_geometry;
    std::unique_ptr<UlvoSubEntityTraits> m_traits;
    std::unique_ptr<UlvoKvGiContext> m_context;
    // Whether the sink was given a transform during this capture.
    bool m_transformSent = false;
};
