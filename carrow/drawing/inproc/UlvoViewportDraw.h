/*
 * Declares the three objects that serve a drawable's viewport pass. UlvoViewportDraw is the one
 * the drawable receives; it owns the other two and lends them out through viewport() and
 * geometry(). It and the geometry hold plain references to the world side, so the world draw and
 * its geometry must outlive them. What a drawable sets or pushes through them lands in the state
 * of the running capture, while the viewport's answers depend on nothing outside the object.
 */
#pragma once
// The viewport side of the capture, for drawables that draw view-dependent
// graphics as well: a viewport draw that answers as the world draw does, a
// viewport geometry that forwards every world primitive to the world
// geometry (the eye and display primitives draw nothing), and a viewport
// with fixed answers so that view-dependent graphics always come out the
// same (camera at (-100, -100, 100) looking at the origin along (1, 1, -1)).

#include "kvdb/KvGiViewport.h"
#include "kvdb/KvGiViewportDraw.h"
#include "kvdb/KvGiViewportGeometry.h"

#include <memory>

// Forward declarations are enough, since this header only holds and passes references to the two
// classes; it must not call into them inline.
class UlvoWorldDraw;
class UlvoWorldGeometry;

// Stands in for a real view. Its answers are constants, so the graphics a drawable derives from
// them do not vary with the window or zoom of the user.
class UlvoViewport : public KvGiViewport {
public:
    static KvRxClass* desc();
    KvRxClass* isA() const override;
    static KvRxObject* pseudoConstructor();

    void getModelToEyeTransform(KvGeMatrix3d&) const override {}
    void getEyeToModelTransform(KvGeMatrix3d&) const override {}
    void getWorldToEyeTransform(KvGeMatrix3d&) const override {}
    void getEyeToWorldTransform(KvGeMatrix3d&) const override {}
    // A parallel view, so the two perspective conversions below report false and leave the point
    // as it was.
    bool isPerspective() const override { return false; }
    bool doPerspective(KvGePoint3d&) const override { return false; }
    bool doInversePerspective(KvGePoint3d&) const override { return false; }
    void getNumPixelsInUnitSquare(const KvGePoint3d&, KvGePoint2d&, bool) const override {}
    KvGePoint3d getCameraLocation() const override { return KvGePoint3d(-100.0, -100.0, 100.0); }
    KvGePoint3d getCameraTarget() const override { return KvGePoint3d(0.0, 0.0, 0.0); }
    KvGeVector3d getCameraUpVector() const override { return KvGeVector3d(1.0, 1.0, 1.0); }
    std::uint32_t viewportId() const override { return 2; }
    std::int16_t windowId() const override { return 0; }
    void getViewportDcCorners(KvGePoint2d&, KvGePoint2d&) const override {}
    bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double&, double&) const override
    {
        // With both flags false there is no clipping in depth. The two distances are not written,
        // so a caller may read them only after testing the flags.
        clipFront = false;
        clipBack = false;
        return false;
    }
    // A factor of 1 leaves linetype scales as they are.
    double linetypeScaleMultiplier() const override { return 1.0; }
    double linetypeGenerationCriteria() const override { return 100.0; }
    // Does not look at the id, so a drawable that asks before drawing leaves nothing out because
    // of a hidden layer.
    bool layerVisible(const KvDbObjectId&) const override { return true; }
    KvGeVector3d viewDir() const override { return m_viewDirection; }
    const KvGiContextualColors* contextualColors() const override { return nullptr; }

private:
    // Must agree with the camera points above: target minus location is (0, 0, 0) - (-100, -100,
    // 100) = (100, 100, -100), which is 100 times this vector. It is not of unit length; its
    // length is about 1.73.
    KvGeVector3d m_viewDirection{1.0, 1.0, -1.0};
};

// Adapter from the viewport geometry interface to the world geometry. It keeps no state of its
// own, so pushes and pops made here must balance with those made directly on the world geometry.
class UlvoViewportGeometry : public KvGiViewportGeometry {
public:
    // Keeps a reference without taking ownership; explicit, so that a world geometry never turns
    // into this adapter by accident.
    explicit UlvoViewportGeometry(UlvoWorldGeometry& world) : m_world(world) {}
    UlvoViewportGeometry(const UlvoViewportGeometry&) = delete;
    UlvoViewportGeometry& operator=(const UlvoViewportGeometry&) = delete;

    static KvRxClass* desc();
    KvRxClass* isA() const override;

    void getModelToWorldTransform(KvGeMatrix3d& matrix) const override;
    void getWorldToModelTransform(KvGeMatrix3d& matrix) const override;
    // Both overloads change the capture's shared transform, and each push that returns true needs
    // one popModelTransform.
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
    // The last argument here and in shell has no influence on what the sink receives.
    bool mesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points, const KvGiEdgeData* edgeData,
              const KvGiFaceData* faceData, const KvGiVertexData* vertexData, bool autoGenerateNormals) override;
    bool shell(std::uint32_t vertexCount, const KvGePoint3d* points, std::uint32_t faceListSize,
               const std::int32_t* faceList, const KvGiEdgeData* edgeData, const KvGiFaceData* faceData,
               const KvGiVertexData* vertexData, const KvResBuf* extraData, bool autoGenerateNormals) override;
    bool text(const KvGePoint3d& position, const KvGeVector3d& normal, const KvGeVector3d& direction, double height,
              double width, double oblique, const char16_t* message) override;
    bool text(const KvGePoint3d& position, const KvGeVector3d& normal, const KvGeVector3d& direction,
              const char16_t* message, std::int32_t length, bool raw, const KvGiTextStyle& style) override;
    bool xline(const KvGePoint3d& p1, const KvGePoint3d& p2) override;
    bool ray(const KvGePoint3d& base, const KvGePoint3d& through) override;
    bool pline(const KvDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments) override;
    bool draw(KvGiDrawable* drawable) override;
    bool pushClipBoundary(KvGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    // Takes exactly two points, in world coordinates; the array size in the parameter is not
    // checked by the language.
    bool worldLine(const KvGePoint3d points[2]) override;
    bool polypoint(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d* normals,
                   const std::intptr_t* subEntityMarkers) override;
    bool rowOfDots(std::uint32_t count, const KvGePoint3d& start, const KvGeVector3d& step) override;
    bool image(const KvGePoint3d& origin, const KvGeVector3d& u, const KvGeVector3d& v, std::uint32_t widthPixels,
               std::uint32_t heightPixels, const std::uint32_t* pixels) override;

    // The eye and display primitives take their arguments unnamed and touch neither the sink nor
    // the transform. A drawable that uses only these adds nothing to the capture.
    bool polylineEye(std::uint32_t, const KvGePoint3d*) override { return true; }
    bool polygonEye(std::uint32_t, const KvGePoint3d*) override { return true; }
    bool polylineDc(std::uint32_t, const KvGePoint3d*) override { return true; }
    bool polygonDc(std::uint32_t, const KvGePoint3d*) override { return true; }
    bool rasterImageDc(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, std::uint32_t, std::uint32_t,
                       const std::uint32_t*) override
    {
        return true;
    }
    bool ownerDrawDc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const void*) override
    {
        return true;
    }
    bool edgesBetweenCoplanarFaces() const override { return false; }

private:
    // Not owned. It is the geometry of the world draw that runs the capture, which lives on after
    // this adapter is gone.
    UlvoWorldGeometry& m_world;
};

// Short-lived: made for one viewportDraw call and destroyed right after it, so a drawable must not
// keep a pointer to it or to what it lends out.
class UlvoViewportDraw : public KvGiViewportDraw {
public:
    // Both pointers must be set. Ownership moves in, which is why the copy operations are deleted.
    UlvoViewportDraw(UlvoWorldDraw& worldDraw, std::unique_ptr<UlvoViewport> viewport,
                     std::unique_ptr<UlvoViewportGeometry> geometry);
    ~UlvoViewportDraw() override;
    UlvoViewportDraw(const UlvoViewportDraw&) = delete;
    UlvoViewportDraw& operator=(const UlvoViewportDraw&) = delete;

    static KvRxClass* desc();
    KvRxClass* isA() const override;

    KvGiRegenType regenType() const override;
    bool regenAbort() const override;
    // A const method that gives out a mutable object: the traits belong to the world draw, not to
    // this one.
    KvGiSubEntityTraits& subEntityTraits() const override;
    KvGiGeometry* rawGeometry() const override;
    bool isDragging() const override;
    KvGiContext* context() override;
    std::uint32_t numberOfIsolines() const override;
    double deviation(KvGiDeviationType type, const KvGePoint3d& point) const override;
    bool displayModelerSilhouettes() const override { return false; }
    KvGiViewportGeometry& geometry() const override;
    KvGiViewport& viewport() const override;
    // Constant, so a drawable that compares sequence numbers sees no change of view between
    // captures.
    std::uint32_t sequenceNumber() const override { return 1; }
    // Accepts any id without looking it up.
    bool isValidId(std::uintptr_t) const override { return true; }
    // A default-constructed id, so there is no viewport object to open through it.
    KvDbObjectId viewportObjectId() const override { return {}; }
    bool isPaperSpace() const override { return false; }

private:
    // Not owned, and must outlive this object.
    UlvoWorldDraw& m_worldDraw;
    std::unique_ptr<UlvoViewport> m_viewport;
    // Declared last and so destroyed first, before the viewport; the two do not refer to each
    // other.
    std::unique_ptr<UlvoViewportGeometry> m_geometry;
};
