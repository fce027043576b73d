// Times the host mesh clean-ups at the sizes the system allows them to run on
// (10000 vertices, 20000 faces): weld, auto-edge and auto-smooth of a grid,
// and capping a many-sided outline with holes.
#include "host/Mesh.h"
#include "host/MeshCapper.h"
#include "host/MeshDelta.h"
#include "host/PolyShape.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Returns only the elapsed time of one run; the mesh results come back through references the
// lambda captures.
template <class F>
double Millis(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A 100 x 100 grid of quads as separate triangles (60000 corners to weld).
Mesh Grid(int n)
{
    Mesh m;
    // Each quad takes six corners of its own and two faces, so n = 100 gives 60,000 vertices and
    // 20,000 faces.
    m.setNumVerts(n * n * 6);
    m.setNumFaces(n * n * 2);
    int v = 0, f = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto x = static_cast<float>(i), y = static_cast<float>(j);
            // The height depends on the position alone, so neighbouring quads compute identical
            // coordinates for a shared corner. The 60,000 corners lie on 101 x 101 = 10,201
            // positions.
            auto at = [](float px, float py) { return Point3(px, py, std::sin(px * 0.3f) * std::cos(py * 0.2f)); };
            const Point3 a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
            for (const Point3& p : {a, b, c, a, c, d})
                m.setVert(v++, p);
            // v has already moved past the quad's six corners, so the indices count back from it:
            // after the first quad v is 6 and the faces are 0, 1, 2 and 3, 4, 5.
            m.faces[static_cast<std::size_t>(f++)].setVerts(v - 6, v - 5, v - 4);
            m.faces[static_cast<std::size_t>(f++)].setVerts(v - 3, v - 2, v - 1);
        }
    return m;
}

}  // namespace

int main()
{
    Mesh m = Grid(100);
    // Sized to the vertex count before the weld, with every vertex selected.
    BitArray all(m.getNumVerts());
    all.SetAll();
    const double weld = Millis([&] {
        MeshDelta md(m);
        // The threshold is far below the grid spacing of 1, so only corners at the same place can
        // merge. The later steps run on the welded mesh.
        md.WeldByThreshold(m, all, 0.01f);
        md.Apply(m);
    });
    std::printf("weld %d corners into %d vertices: %.1f ms\n", 60000, m.getNumVerts(), weld);
    std::printf("auto-edge %d faces: %.1f ms\n", m.getNumFaces(), Millis([&] { m.AutoEdge(0.087f); }));
    std::printf("auto-smooth %d faces: %.1f ms\n", m.getNumFaces(), Millis([&] { m.AutoSmooth(0.26f); }));

    PolyShape shape;
    PolyLine& outer = shape.NewLine();
    for (int i = 0; i < 2000; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 2000.0f;
        outer.Append(PolyPt(Point3(100 * std::cos(a), 100 * std::sin(a), 0.0f)));
    }
    outer.Close();
    for (int h = 0; h < 50; ++h) {
        PolyLine& hole = shape.NewLine();
        // Ten holes to a row, five rows, 13 apart: h = 23 is column 3, row 2, centred at (-21,
        // -4). With radius 4 the holes neither touch each other nor reach the outer circle of
        // radius 100.
        const float cx = -60.0f + static_cast<float>(h % 10) * 13.0f, cy = -30.0f + static_cast<float>(h / 10) * 13.0f;
        for (int i = 0; i < 40; ++i) {
            // The negative angle winds the holes clockwise, against the counter-clockwise outer
            // outline.
            const float a = -6.2831853f * static_cast<float>(i) / 40.0f;
            hole.Append(PolyPt(Point3(cx + 4 * std::cos(a), cy + 4 * std::sin(a), 0.0f)));
        }
        hole.Close();
    }
    Mesh cap;
    const double capping = Millis([&] {
        MeshCapInfo info;
        shape.MakeCap(0, info, 0);
        MeshCapper capper(shape);
        for (int l = 0; l < shape.numLines(); ++l) {
            // Each line's vertices go after those of the lines before it: the outline takes 0 to
            // 1999 and the first hole starts at 2000.
            const int base = cap.getNumVerts();
            cap.setNumVerts(base + shape[l].numPts(), true);
            capper[l].SetNumVerts(shape[l].numPts());
            for (int k = 0; k < shape[l].numPts(); ++k) {
                cap.setVert(base + k, shape[l][k].p);
                // Ties outline point k to its mesh vertex; point 5 of the first hole is vertex
                // 2005.
                capper[l].SetVert(k, base + k);
            }
        }
        // Runs only once every line is mapped, and uses the info that MakeCap was given.
        capper.CapMesh(cap, info, false, 1);
    });
    std::printf("cap %d outline points with 50 holes into %d faces: %.1f ms\n", cap.getNumVerts(),
                cap.getNumFaces(), capping);
    return 0;
}
