// Lets every model-space entity of a drawing draw itself through the
// in-process capture into a sink that only counts, and prints entities and
// primitives per second and the heap allocations per entity. The capture's
// world draw, geometry, traits and context are made once and reused, so
// what an entity allocates is the library's own drawing and the wrappers of
// nested drawables. Make a drawing with bench_kvdb_generate.
//   bench_CaptureEntities [path]
#include "drawing/DrawingCallbacks.h"
#include "drawing/DrawingContext.h"
#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingDrawable.h"
#include "drawing/DrawingMapper.h"
#include "drawing/DrawingTransfer.h"
#include "drawing/inproc/UlvoHost.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

// Counts the calls that reach the replaced operator new below, from whatever part of the process
// makes them. Only the difference between two readings is used, so the allocations of start-up and
// of reading the drawing stay out of the result. It is atomic because operator new may be called
// on more than one thread.
std::atomic<std::size_t> g_allocations{0};

// Stands at the end of the drawing calls: Walk hands it to an entity's worldDraw, each geometry
// call adds one to primitives, and Draw passes a nested drawable back through the same sink, so
// nested primitives land in the same total. Attribute calls change nothing.
class CountingSink : public DrawingTransfer {
public:
    // Borrowed from main, which owns it. It must be set before the traversal, since both Draw and
    // Walk::process pass it on.
    DrawingContext* context = nullptr;
    std::size_t primitives = 0;

    bool SetModelToWorldTransform(const KvGeMatrix3d*) override { return false; }
    bool DrawCircle(const KvGePoint3d&, double, const KvGeVector3d&) override { return count(); }
    bool DrawCircle3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&) override { return count(); }
    bool DrawCircularArc(const KvGePoint3d&, double, const KvGeVector3d&, const KvGeVector3d&, double,
                         std::uint8_t) override
    {
        return count();
    }
    bool DrawCircularArc3p(const KvGePoint3d&, const KvGePoint3d&, const KvGePoint3d&, std::uint8_t) override
    {
        return count();
    }
    bool DrawPolyline(std::uint32_t, const KvGePoint3d*, const KvGeVector3d&) override { return count(); }
    bool DrawPolygon(std::uint32_t, const KvGePoint3d*) override { return count(); }
    bool DrawMesh(std::uint32_t, std::uint32_t, const KvGePoint3d*, const std::uint8_t*, const KvGeVector3d*,
                  const std::uint8_t*) override
    {
        return count();
    }
    bool DrawShell(std::uint32_t, const KvGePoint3d*, std::uint32_t, const std::int32_t*, const std::uint8_t*,
                   const KvGeVector3d*, const std::uint8_t*) override
    {
        return count();
    }
    bool DrawPline(std::uint32_t, const KvGePoint3d*, const KvGeVector3d&, std::uint8_t, double, std::uint32_t,
                   std::uint32_t) override
    {
        return count();
    }
    bool DrawPline2d(std::uint32_t, const KvGePoint3d*, const double*, const double*, const double*,
                     const std::uint8_t*, const KvGeVector3d&, double, double, std::uint8_t, std::uint8_t) override
    {
        return count();
    }
    // Recurses with the same context and sink. The drawable must not be null.
    bool Draw(DrawingDrawable* drawable, std::uint32_t) override { return drawable->worldDraw(context, this); }
    std::uint16_t GetColorIndex() override { return 7; }
    double GetDeviation() override { return 0.01; }
    bool SubEntitySetColor(std::uint16_t) override { return false; }
    bool SubEntitySetLayer(DrawingObjectId) override { return false; }
    bool SubEntitySetThickness(double) override { return false; }
    bool SubEntitySetMaterial(DrawingObjectId) override { return false; }
    bool SubEntitySetMapper(DrawingMapper* mapper) override
    {
        // The sink owns the mapper it is given, so it has to free it even though it does not use
        // it. A null mapper does no harm here.
        delete mapper;
        return false;
    }
    bool SubEntitySetStyleName(const char16_t*, bool) override { return false; }
    bool SubEntitySetComponentName(const char16_t*, bool) override { return false; }
    bool SubEntitySetComponentSubtype(std::int32_t) override { return false; }

private:
    bool count()
    {
        // One call is one primitive whatever its size: a polyline of 24 points adds 1, and so does
        // a whole mesh.
        ++primitives;
        return false;
    }
};

// Receives the objects of the traversed block. The sink and its context must both be set before
// the traversal starts.
struct Walk : DrawingCallbackObject {
    CountingSink* sink = nullptr;
    std::size_t entities = 0;
    bool process(DrawingObject* object) override
    {
        // Counted before drawing, so an entity that emits no primitive still weighs in the
        // averages.
        ++entities;
        (void)object->worldDraw(sink->context, sink);
        // The object is not touched after this; closing it any earlier would leave worldDraw
        // working on a closed object.
        object->close();
        return true;
    }
    // Errors are neither counted nor printed, so the entity total covers only objects that reached
    // process.
    bool error(int) override { return true; }
};

} // namespace

// Replaces the allocator for the whole program. The library's default array form forwards here, so
// new[] is counted as well; direct calls of malloc are not.
void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, while operator new must return a distinct non-null pointer, so a
    // request for zero bytes becomes one byte.
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both delete forms must hand it to free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "bench-drawing.dxf";
    DrawingDatabase* db = nullptr;
    if (UlvoHost::instance().readDwgFile(db, path.c_str(), 0, false, true) != 0 || db == nullptr) {
        std::fprintf(stderr, "cannot read %s: run bench_kvdb_generate first\n", path.c_str());
        return 1;
    }
    // The order matters from here to the end: working database, context, traversal, then the same
    // things undone in reverse.
    UlvoHost::instance().setWorkingDatabase(db);
    std::unique_ptr<DrawingContext> context(UlvoHost::instance().newContext());
    (void)db->initContext(context.get());
    CountingSink sink;
    sink.context = context.get();
    Walk walk;
    walk.sink = &sink;
    // Read only after the drawing is loaded and the context is built, so that the difference
    // covers the traversal alone.
    const std::size_t allocationsBefore = g_allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    (void)db->traverseBlockTableRecord(u"*Model_Space", walk);
    const auto t1 = std::chrono::steady_clock::now();
    const std::size_t allocations = g_allocations.load() - allocationsBefore;
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    // An elapsed time of zero is replaced by 1e-9 s and an empty model space prints 0.0
    // allocations, so neither divides by zero. For example, 500 allocations over 200 entities
    // print 2.5.
    std::printf("entities %zu, primitives %zu in %.3f s: %.0f entities/s, %.0f primitives/s, %.1f allocations per "
                "entity\n",
                walk.entities, sink.primitives, seconds, walk.entities / (seconds > 0 ? seconds : 1e-9),
                sink.primitives / (seconds > 0 ? seconds : 1e-9),
                walk.entities != 0 ? double(allocations) / double(walk.entities) : 0.0);
    // The context was initialised from the database, so it is released first. The host is then
    // told to let go of the database before main, which owns it, deletes it.
    context.reset();
    UlvoHost::instance().setWorkingDatabase(nullptr);
    delete db;
    return 0;
}
