// A geometry sink that records what an entity's drawing delivers, placed in
// world coordinates with the transform the capture hands it, and a small
// drawing fixture read through the in-process host.
#pragma once

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingMapper.h"
#include "drawing/DrawingTransfer.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoHost.h"
#include "drawing/inproc/UlvoSubEntityTraits.h"
#include "drawing/inproc/UlvoText.h"
#include "drawing/inproc/UlvoWorldDraw.h"
#include "drawing/DrawingCallbacks.h"
#include "kvdb/KvGeMatrix3d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace capturetest {

struct Primitive {
    std::string kind;
    std::vector<KvGePoint3d> points; // world coordinates
    double radius = 0.0;
    std::vector<double> bulges;
    std::uint16_t color = 0;
    std::uint64_t layer = 0;    // handle
    std::uint64_t material = 0; // handle
    int lineWeight = 0;
};

class CaptureRecorder : public DrawingTransfer {
public:
    explicit CaptureRecorder(DrawingContext* context) : m_context(context) {}

    // What the sink holds now; the colour starts as the entity's own.
    std::uint16_t color = 7;
    std::uint64_t layer = 0;
    std::uint64_t material = 0;
    double minRadius = 0.01;
    std::vector<Primitive> primitives;
    std::vector<std::string> calls;
    int mappers = 0;
    int transformsGiven = 0;

    bool SetModelToWorldTransform(const KvGeMatrix3d* transform) override
    {
        ++transformsGiven;
        m_hasTransform = transform != nullptr;
        if (transform != nullptr)
            m_transform = *transform;
        return false;
    }
    bool DrawCircle(const KvGePoint3d& center, double radius, const KvGeVector3d&) override
    {
        add("circle", {center}).radius = radius;
        return radius < minRadius;
    }
    bool DrawCircle3p(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c) override
    {
        add("circle3p", {a, b, c});
        return false;
    }
    bool DrawCircularArc(const KvGePoint3d& center, double radius, const KvGeVector3d&, const KvGeVector3d&, double,
                         std::uint8_t) override
    {
        add("arc", {center}).radius = radius;
        return radius < minRadius;
    }
    bool DrawCircularArc3p(const KvGePoint3d& a, const KvGePoint3d& b, const KvGePoint3d& c, std::uint8_t) override
    {
        add("arc3p", {a, b, c});
        return false;
    }
    bool DrawPolyline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d&) override
    {
        add("polyline", std::vector<KvGePoint3d>(points, points + count));
        return count < 2 || (count == 2 && points[0].isEqualTo(points[1]));
    }
    bool DrawPolygon(std::uint32_t count, const KvGePoint3d* points) override
    {
        add("polygon", std::vector<KvGePoint3d>(points, points + count));
        return false;
    }
    bool DrawMesh(std::uint32_t rows, std::uint32_t columns, const KvGePoint3d* points, const std::uint8_t*,
                  const KvGeVector3d*, const std::uint8_t*) override
    {
        add("mesh", std::vector<KvGePoint3d>(points, points + rows * columns));
        return false;
    }
    bool DrawShell(std::uint32_t count, const KvGePoint3d* points, std::uint32_t, const std::int32_t*,
                   const std::uint8_t*, const KvGeVector3d*, const std::uint8_t*) override
    {
        add("shell", std::vector<KvGePoint3d>(points, points + count));
        return false;
    }
    bool DrawPline(std::uint32_t count, const KvGePoint3d* points, const KvGeVector3d&, std::uint8_t, double,
                   std::uint32_t, std::uint32_t) override
    {
        add("pline", std::vector<KvGePoint3d>(points, points + count));
        return false;
    }
    bool DrawPline2d(std::uint32_t count, const KvGePoint3d* points, const double* bulges, const double*,
                     const double*, const std::uint8_t*, const KvGeVector3d&, double, double, std::uint8_t,
                     std::uint8_t) override
    {
        add("pline2d", std::vector<KvGePoint3d>(points, points + count)).bulges.assign(bulges, bulges + count);
        return false;
    }
    bool Draw(DrawingDrawable* drawable, std::uint32_t flags) override
    {
        calls.push_back("draw");
        DrawingEntity* entity = drawable->asEntity();
        if ((flags & 0x1) != 0 && entity != nullptr && entity->visibility() == 1)
            return false;
        return drawable->worldDraw(m_context, this);
    }
    std::uint16_t GetColorIndex() override { return color; }
    double GetDeviation() override { return 0.05; }
    bool SubEntitySetColor(std::uint16_t c) override
    {
        calls.push_back("color " + std::to_string(c));
        color = c;
        return false;
    }
    bool SubEntitySetLayer(DrawingObjectId id) override
    {
        layer = UlvoHost::instance().handle(id);
        calls.push_back("layer " + std::to_string(layer));
        return false;
    }
    bool SubEntitySetThickness(double) override { return false; }
    bool SubEntitySetMaterial(DrawingObjectId id) override
    {
        material = id == 0 ? 0 : UlvoHost::instance().handle(id);
        calls.push_back("material " + std::to_string(material));
        return false;
    }
    bool SubEntitySetMapper(DrawingMapper* mapper) override
    {
        ++mappers;
        calls.push_back("mapper " + std::to_string(mapper != nullptr ? mapper->projection() : -1));
        delete mapper;
        return false;
    }
    bool SubEntitySetStyleName(const char16_t* name, bool override) override
    {
        calls.push_back("style " + UlvoNarrow(name) + (override ? " 1" : " 0"));
        return false;
    }
    bool SubEntitySetComponentName(const char16_t* name, bool override) override
    {
        calls.push_back("component " + UlvoNarrow(name) + (override ? " 1" : " 0"));
        return false;
    }
    bool SubEntitySetComponentSubtype(std::int32_t subtype) override
    {
        calls.push_back("subtype " + std::to_string(subtype));
        return false;
    }

    bool holdsTransform() const { return m_hasTransform; }

    std::vector<const Primitive*> ofKind(const std::string& kind) const
    {
        std::vector<const Primitive*> out;
        for (const Primitive& p : primitives)
            if (p.kind == kind)
                out.push_back(&p);
        return out;
    }

private:
    Primitive& add(const char* kind, std::vector<KvGePoint3d> points)
    {
        Primitive p;
        p.kind = kind;
        for (KvGePoint3d& q : points)
            q = m_hasTransform ? m_transform.transformPoint(q) : q;
        p.points = std::move(points);
        p.color = color;
        p.layer = layer;
        p.material = material;
        if (UlvoWorldDraw* wd = UlvoWorldDraw::innermost())
            p.lineWeight = wd->traits()->lineWeight();
        primitives.push_back(std::move(p));
        return primitives.back();
    }

    DrawingContext* m_context;
    bool m_hasTransform = false;
    KvGeMatrix3d m_transform;
};

inline std::string groups(std::initializer_list<std::pair<int, const char*>> list)
{
    std::string out;
    for (auto& [code, value] : list)
        out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// One drawing read through the in-process host from a file, made the
// working database, with a context initialised by it.
class Drawing {
public:
    explicit Drawing(const std::string& text, const char* name = "capture.dxf")
    {
        const char* tmp = std::getenv("CARROW_TEST_TMP");
        m_path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
        std::ofstream(m_path, std::ios::binary) << text;
        status = UlvoHost::instance().readDwgFile(m_db, m_path.c_str(), 0, false, true);
        if (m_db == nullptr)
            return;
        UlvoHost::instance().setWorkingDatabase(m_db);
        m_context.reset(UlvoHost::instance().newContext());
        (void)m_db->initContext(m_context.get());
    }
    ~Drawing()
    {
        m_context.reset();
        if (UlvoHost::instance().workingDatabase() == m_db)
            UlvoHost::instance().setWorkingDatabase(nullptr);
        delete m_db;
        std::remove(m_path.c_str());
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    DrawingDatabase* db() const { return m_db; }
    DrawingContext* context() const { return m_context.get(); }

    // Each entity of the block (model space by default), drawn into its own
    // recorder whose colour starts as the entity's effective colour.
    std::vector<std::unique_ptr<CaptureRecorder>> drawEach(const char16_t* block = u"*Model_Space")
    {
        struct Walk : DrawingCallbackObject {
            Drawing* self;
            std::vector<std::unique_ptr<CaptureRecorder>> out;
            bool process(DrawingObject* object) override
            {
                auto rec = std::make_unique<CaptureRecorder>(self->context());
                if (DrawingEntity* e = object->asEntity())
                    rec->color = e->effectiveColorIndex(self->context());
                EXPECT_TRUE(object->worldDraw(self->context(), rec.get()));
                object->close();
                out.push_back(std::move(rec));
                return true;
            }
            bool error(int) override { return true; }
        } walk;
        walk.self = this;
        EXPECT_TRUE(m_db->traverseBlockTableRecord(block, walk));
        return std::move(walk.out);
    }

    int status = -1;

private:
    std::string m_path;
    DrawingDatabase* m_db = nullptr;
    std::unique_ptr<DrawingContext> m_context;
};

} // namespace capturetest
