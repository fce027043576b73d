// Times the geometry sink on the primitives an attach sends most: a large
// mesh grid (the vertex merge), many small polygons and polylines, and the
// whole-entity mesh build over them.
#include "host/HostObjectClasses.h"
#include "host/TriObject.h"
#include "kvdb/KvGePoint3d.h"
#include "kvdb/KvGeVector3d.h"
#include "translate/LinkWorldGeometry.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Runs f once and returns the wall time in milliseconds. Anything f returns is dropped, so results
// have to leave through captured references.
template <class F>
double Millis(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main()
{
    RegisterHostObjectClasses();
    LinkWorldGeometry sink;
    const LinkWorldGeometry::Options options;
    sink.Init(nullptr, 7, options, false, false, {});

    // Sides of 100, 300 and 1000 give 10,000, 90,000 and 1,000,000 points, so a cost that grows
    // faster than the point count shows up.
    for (std::uint32_t n : {100u, 300u, 1000u}) {
        std::vector<KvGePoint3d> grid;
        // The points are built outside the timed call.
        grid.reserve(static_cast<std::size_t>(n) * n);
        for (std::uint32_t r = 0; r < n; ++r)
            for (std::uint32_t c = 0; c < n; ++c)
                grid.emplace_back(c * 0.5, r * 0.5, std::sin(c * 0.1) * std::cos(r * 0.1));
        const double ms = Millis([&] { (void)sink.DrawMesh(n, n, grid.data(), nullptr, nullptr, nullptr); });
        std::printf("DrawMesh %ux%u grid: %.2f ms\n", n, n, ms);
        // The same sink serves all the measurements, so it is cleared between them.
        sink.ClearIngredients();
    }

    const int count = 20000;
    const KvGePoint3d tri[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const KvGePoint3d line[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The same triangle is sent every time, so the 60,000 corners fall on just three positions.
    double ms = Millis([&] {
        for (int i = 0; i < count; ++i)
            (void)sink.DrawPolygon(3, tri);
    });
    std::printf("DrawPolygon x%d: %.2f ms\n", count, ms);
    ms = Millis([&] {
        // Builds from the polygons sent just above, which is why the sink is not cleared in
        // between. The time includes deleting the result.
        TriObject* mesh = sink.MakeTriObject(LinkWorldGeometry::kWeldResult);
        if (mesh != nullptr)
            mesh->DeleteThis();
    });
    std::printf("MakeTriObject over %d triangles: %.2f ms\n", count, ms);
    sink.ClearIngredients();
    ms = Millis([&] {
        for (int i = 0; i < count; ++i)
            (void)sink.DrawPolyline(4, line, KvGeVector3d::kZAxis);
    });
    std::printf("DrawPolyline x%d: %.2f ms\n", count, ms);
    sink.ClearIngredients();
    return 0;
}
