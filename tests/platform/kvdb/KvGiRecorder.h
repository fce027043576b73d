// A world draw that records what a drawable draws: every primitive with its
// points carried to world coordinates through the model transforms pushed
// so far, every traits setting and every push and pop, in one stream.
// Nested drawables are drawn into the same recorder, as the system's
// capture does.
#pragma once

#include "kvdb/KvDbEntity.h"
#include "kvdb/KvGiDrawableTraits.h"
#include "kvdb/KvGiEdgeData.h"
#include "kvdb/KvGiWorldDraw.h"
#include "kvdb/KvGiWorldGeometry.h"
#include "kvdb/KvDbEntities.h"

#include <string>
#include <vector>

// One entry of the recorded stream. It is a flat record shared by all kinds: kind tells which of
// the other fields were filled, and the rest keep their defaults. The kind strings are matched
// exactly by ofKind(), so "circle" and "circle3p" are separate kinds, and renaming one changes
// what a lookup finds.
struct GiEvent {
    std::string kind;
    std::vector<KvGePoint3d> points; // world coordinates
    KvGeVector3d normal;
    // Also carries the thickness of a "thickness" event, since value holds only integers.
    double radius = 0.0;
    double sweep = 0.0;
    std::uint32_t rows = 0, columns = 0;
    std::vector<std::int32_t> faces;
    // One entry per edge in face list order; empty when the shell came without edge visibility.
    std::vector<std::uint8_t> edgeVisibility;
    // Its meaning depends on kind: the colour index, the layer's handle, the fill type, the
    // attribute flags of a "draw", or the packed vertex range of a "pline".
    std::int64_t value = 0;
    std::u16string text;
};

class GiRecorder;

// Records colour, layer, fill type and nonzero thickness, and ignores the other settings. A single
// instance serves the top drawable and everything nested in it, and draw() neither saves nor
// resets it, so a colour set by one drawable is still reported by color() when the next one
// starts.
class GiRecTraits : public KvGiDrawableTraits {
public:
    explicit GiRecTraits(GiRecorder& r) : m_rec(r) {}
    void setColor(std::uint16_t c) override;
    // Reduced to its colour index, so it appears as an ordinary "color" event and trueColor() does
    // not give it back.
    void setTrueColor(const KvCmColor& c) override { setColor(c.colorIndex()); }
    void setLayer(KvDbObjectId id) override;
    void setLineType(KvDbObjectId) override {}
    void setSelectionMarker(std::intptr_t) override {}
    void setFillType(KvGiFillType f) override;
    void setLineWeight(KvDb::LineWeight) override {}
    void setLineTypeScale(double) override {}
    void setThickness(double t) override;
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
    // Fixed answer: a fill type that was set can be read only from the event stream, not from
    // here.
    KvGiFillType fillType() const override { return kKvGiFillNever; }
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

private:
    GiRecorder& m_rec;
    // Reported by color() until the first setColor().
    std::uint16_t m_color = 0xFFFF;
    KvDbObjectId m_layer;
    double m_thickness = 0.0;
};

// Writes primitives into the recorder and keeps no state of its own; transforms, counters and
// events all live in GiRecorder. Calls that draw a primitive return true once the stop limit is
// reached, while draw() returns whether the drawable was visible.
class GiRecGeometry : public KvGiWorldGeometry {
public:
    explicit GiRecGeometry(GiRecorder& r) : m_rec(r) {}
    void getModelToWorldTransform(KvGeMatrix3d& m) const override;
    void getWorldToModelTransform(KvGeMatrix3d& m) const override;
    // Forwards to the matrix overload, so either form leaves exactly one "push" event and needs
    // one pop.
    bool pushModelTransform(const KvGeVector3d& n) override
    {
        return pushModelTransform(KvGeMatrix3d::planeToWorld(n));
    }
    bool pushModelTransform(const KvGeMatrix3d& m) override;
    bool popModelTransform() override;
    bool circle(const KvGePoint3d& c, double r, const KvGeVector3d& n) override;
    bool circle(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c) override;
    bool circularArc(const KvGePoint3d& c, double r, const KvGeVector3d& n, const KvGeVector3d& start, double sweep,
                     KvGiArcType) override;
    bool circularArc(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, KvGiArcType) override;
    bool polyline(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d* normal, std::intptr_t) override;
    bool polygon(std::uint32_t n, const KvGePoint3d* p) override;
    bool mesh(std::uint32_t rows, std::uint32_t cols, const KvGePoint3d* p, const KvGiEdgeData*, const KvGiFaceData*,
              const KvGiVertexData*, bool) override;
    bool shell(std::uint32_t n, const KvGePoint3d* p, std::uint32_t faceListSize, const std::int32_t* faces,
               const KvGiEdgeData* edges, const KvGiFaceData*, const KvGiVertexData*, const KvResBuf*, bool) override;
    bool text(const KvGePoint3d& p, const KvGeVector3d&, const KvGeVector3d&, double, double, double,
              const char16_t* msg) override;
    bool text(const KvGePoint3d& p, const KvGeVector3d&, const KvGeVector3d&, const char16_t* msg, std::int32_t,
              bool, const KvGiTextStyle&) override;
    bool xline(const KvGePoint3d& a, const KvGePoint3d& b) override;
    bool ray(const KvGePoint3d& a, const KvGePoint3d& b) override;
    bool pline(const KvDbPolyline& pl, std::uint32_t from, std::uint32_t count) override;
    bool draw(KvGiDrawable* d) override;
    // Accepted but neither recorded nor applied, so primitives outside the boundary still appear
    // in full.
    bool pushClipBoundary(KvGiClipBoundary*) override { return true; }
    void popClipBoundary() override {}
    bool worldLine(const KvGePoint3d p[2]) override;
    bool polypoint(std::uint32_t n, const KvGePoint3d* p, const KvGeVector3d*, const std::intptr_t*) override;
    // Dots and images leave no event and do not count towards stopAfter.
    bool rowOfDots(std::uint32_t, const KvGePoint3d&, const KvGeVector3d&) override { return false; }
    bool image(const KvGePoint3d&, const KvGeVector3d&, const KvGeVector3d&, std::uint32_t, std::uint32_t,
               const std::uint32_t*) override
    {
        return false;
    }

private:
    GiEvent& add(const char* kind, std::uint32_t n, const KvGePoint3d* p);
    GiRecorder& m_rec;
};

// The world draw handed to drawables. It owns the event list, the transform stack and the
// primitive count, which its traits and geometry objects reach through a reference back to it.
// Nothing here clears them, so several drawTop() calls on one recorder add up in the same stream.
class GiRecorder : public KvGiWorldDraw {
public:
    // The members only store the reference during construction, which is why passing the
    // unfinished object works. They stay bound to this very recorder, so it has to remain in place
    // while in use.
    GiRecorder() : m_traits(*this), m_geometry(*this) {}

    KvGiRegenType regenType() const override { return kKvGiRenderCommand; }
    bool regenAbort() const override { return false; }
    // The interface hands out a modifiable object from a const method, hence the cast, here and in
    // the geometry getters.
    KvGiSubEntityTraits& subEntityTraits() const override { return const_cast<GiRecTraits&>(m_traits); }
    KvGiGeometry* rawGeometry() const override { return const_cast<GiRecGeometry*>(&m_geometry); }
    bool isDragging() const override { return false; }
    KvGiContext* context() override { return nullptr; }
    std::uint32_t numberOfIsolines() const override { return 10; }
    // The same value for every deviation type and point; set m_deviation before drawing to change
    // how finely curves are asked for.
    double deviation(KvGiDeviationType, const KvGePoint3d&) const override { return m_deviation; }
    bool displayModelerSilhouettes() const override { return false; }
    KvGiWorldGeometry& geometry() const override { return const_cast<GiRecGeometry&>(m_geometry); }

    // Draws a drawable the way the capture does: attributes first, then its drawing.
    void drawTop(KvGiDrawable* d) { m_geometry.draw(d); }

    std::vector<GiEvent> events;
    std::vector<KvGeMatrix3d> stack; // accumulated model-to-world matrices
    double m_deviation = 0.01;
    // Drawn again after every nested line, to lead a block back into itself.
    KvGiDrawable* reenterAfterLine = nullptr;
    // Primitives drawn so far; from the stopAfter-th on they ask the drawable to stop.
    std::size_t primitives = 0;
    // Zero means no limit. With 3, the first two primitives return false, and the third and later
    // ones return true but are still recorded.
    std::size_t stopAfter = 0;
    bool stopNow() const { return stopAfter != 0 && primitives >= stopAfter; }

    // With nothing pushed, the default matrix stands for model coordinates that already are world
    // coordinates.
    KvGeMatrix3d current() const { return stack.empty() ? KvGeMatrix3d() : stack.back(); }
    // Returns matches in stream order as pointers into events, so they hold only until something
    // more is recorded or the list is changed. No match gives an empty vector.
    std::vector<const GiEvent*> ofKind(const std::string& kind) const
    {
        std::vector<const GiEvent*> out;
        for (const GiEvent& e : events) {
            if (e.kind == kind)
                out.push_back(&e);
        }
        return out;
    }

private:
    GiRecTraits m_traits;
    GiRecGeometry m_geometry;
};
