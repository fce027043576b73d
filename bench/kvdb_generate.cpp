// Writes the drawing that the reading benchmark reads: about 100 MB of
// ASCII DXF with 200,000 model-space entities (lightweight polylines with
// bulges and widths, hatches, meshes, polyface meshes, text, block
// references into nested blocks, lines, circles and arcs).
//   bench_kvdb_generate [path] [entities]
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Writes DXF groups, each a code on one line and its value on the next. The methods differ only in
// the type of the value. The file is borrowed: main opens it, checks it and closes it.
struct Out {
    std::FILE* f;
    // The next free handle. Block contents and model-space entities draw from the same counter, so
    // no handle repeats within the file.
    unsigned long long handle = 0x100;
    void g(int code, const char* v) { std::fprintf(f, "%d\n%s\n", code, v); }
    void g(int code, const std::string& v) { g(code, v.c_str()); }
    void i(int code, long v) { std::fprintf(f, "%d\n%ld\n", code, v); }
    void d(int code, double v) { std::fprintf(f, "%d\n%.10g\n", code, v); }
    // DXF keeps the coordinates of a point ten codes apart: p(10, ...) writes 10, 20 and 30, and
    // p(210, ...) writes 210, 220 and 230.
    void p(int code, double x, double y, double z)
    {
        d(code, x);
        d(code + 10, y);
        d(code + 20, z);
    }
    // Starts an entity. The 0 group has to come first, because it ends the previous entity; the
    // caller then adds the subclass marker and data of its own type.
    void head(const char* type, const char* layer)
    {
        g(0, type);
        std::fprintf(f, "5\n%llX\n", handle++);
        g(100, "AcDbEntity");
        g(8, layer);
    }
};

// main declares all of these in the layer table. Entities pick them by index or name them in
// literals, so a renamed or reordered entry has to be followed up in the functions below.
const char* kLayers[] = {"Walls", "Doors", "Windows", "Furniture", "Text", "Hatch", "Mesh", "0"};

// Writes a closed polyline of n vertices. The count in group 90 has to match the number of
// vertices the loop writes.
void lwpolyline(Out& o, double x, double y, int n, const char* layer)
{
    o.head("LWPOLYLINE", layer);
    o.g(100, "AcDbPolyline");
    o.i(90, n);
    o.i(70, 1);
    for (int k = 0; k < n; ++k) {
        o.d(10, x + k * 0.731);
        o.d(20, y + (k % 3) * 0.417);
        // Start and end widths step through 0, 0.05, 0.1 and 0.15, and each vertex ends at the
        // width where the next begins. The closing segment fits too when n is a multiple of 4, as
        // with the 8 and 24 used here.
        o.d(40, 0.05 * (k % 4));
        o.d(41, 0.05 * ((k + 1) % 4));
        // A bulge is the tangent of a quarter of the arc's angle, so 0.4142135624 makes every
        // second segment a 90-degree arc.
        o.d(42, (k % 2) ? 0.4142135624 : 0.0);
    }
}

void hatch(Out& o, double x, double y)
{
    o.head("HATCH", "Hatch");
    o.g(100, "AcDbHatch");
    o.p(10, 0, 0, 0);
    o.p(210, 0, 0, 1);
    o.g(2, "ANSI31");
    o.i(70, 0);
    o.i(71, 0);
    // Two boundary loops follow, and this count must match them. The first is written as a
    // polyline, the second as separate edges.
    o.i(91, 2);
    o.i(92, 2);
    // In a polyline loop group 72 says that bulges are present, so every vertex below writes a 42,
    // even when it is 0.
    o.i(72, 1);
    o.i(73, 1);
    o.i(93, 6);
    for (int k = 0; k < 6; ++k) {
        o.d(10, x + (k % 3) * 1.5);
        o.d(20, y + (k / 3) * 1.25);
        o.d(42, k == 2 ? 0.5 : 0.0);
    }
    o.i(97, 0);
    o.i(92, 1);
    // In an edge loop group 93 counts edges, and group 72 is written again for each edge to give
    // its type, here a line with a start and an end point.
    o.i(93, 4);
    for (int k = 0; k < 4; ++k) {
        o.i(72, 1);
        o.d(10, x + 0.2 + (k & 1));
        o.d(20, y + 0.2 + (k >> 1) * 0.3);
        o.d(11, x + 0.2 + ((k + 1) & 1));
        o.d(21, y + 0.2 + ((k + 1) >> 1) * 0.3);
    }
    o.i(97, 0);
    o.i(75, 0);
    o.i(76, 1);
    o.d(52, 0);
    o.d(41, 1);
    o.i(77, 0);
    // One pattern line follows. Its offset (-0.0884, 0.0884) is perpendicular to the 45-degree
    // direction and 0.125 long, which is the spacing of the hatch lines.
    o.i(78, 1);
    o.d(53, 45);
    o.d(43, 0);
    o.d(44, 0);
    o.d(45, -0.0883883476);
    o.d(46, 0.0883883476);
    o.i(79, 0);
    // Announces the single seed point that ends the entity.
    o.i(98, 1);
    o.d(10, x + 0.5);
    o.d(20, y + 0.5);
}

void mesh(Out& o, double x, double y)
{
    o.head("MESH", "Mesh");
    o.g(100, "AcDbSubDMesh");
    o.i(71, 2);
    o.i(72, 0);
    o.i(91, 0);
    const int side = 5;
    o.i(92, side * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            o.p(10, x + c, y + r, (r * c) % 3 * 0.1);
    int faces = (side - 1) * (side - 1);
    // Group 93 gives the length of the face list, not the number of faces: 16 faces, each a corner
    // count and four indices, make 80.
    o.i(93, faces * 5);
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            // Vertices are numbered row by row from 0. For r = 1, c = 2 the face runs 7, 8, 13,
            // 12, around the quad.
            int a = r * side + c;
            o.i(90, 4);
            o.i(90, a);
            o.i(90, a + 1);
            o.i(90, a + side + 1);
            o.i(90, a + side);
        }
    o.i(94, 0);
    o.i(95, 0);
}

// One polyface is a chain of eight records, each with its own handle: the header, four positions,
// two faces and the closing SEQEND. The counts in 71 and 72 must match the two arrays below.
void polyface(Out& o, double x, double y)
{
    o.head("POLYLINE", "Mesh");
    o.g(100, "AcDbPolyFaceMesh");
    o.i(66, 1);
    o.p(10, 0, 0, 0);
    o.i(70, 64);
    o.i(71, 4);
    o.i(72, 2);
    double pts[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}};
    for (auto& q : pts) {
        o.head("VERTEX", "Mesh");
        o.g(100, "AcDbVertex");
        o.p(10, x + q[0], y + q[1], q[2]);
        // 192 is 128 + 64 and marks a position; a face record carries 128 alone.
        o.i(70, 192);
    }
    int faces[2][3] = {{1, 2, 3}, {1, 3, 4}};
    for (auto& fc : faces) {
        o.head("VERTEX", "Mesh");
        o.g(100, "AcDbVertex");
        o.p(10, 0, 0, 0);
        o.i(70, 128);
        // Face records number the vertices from 1, unlike the mesh entity above.
        o.i(71, fc[0]);
        o.i(72, fc[1]);
        o.i(73, fc[2]);
    }
    o.head("SEQEND", "Mesh");
}

} // namespace

int main(int argc, char** argv)
{
    std::string path = argc > 1 ? argv[1] : "bench-drawing.dxf";
    // Text that is not a number becomes 0, which gives a complete file with an empty entities
    // section.
    long count = argc > 2 ? std::atol(argv[2]) : 200000;
    // Binary mode keeps line ends as written on every platform. The open is checked before the
    // first group, since the writer uses the file without testing it.
    Out o{std::fopen(path.c_str(), "wb")};
    if (!o.f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    o.g(0, "SECTION");
    o.g(2, "HEADER");
    o.g(9, "$ACADVER");
    o.g(1, "AC1032");
    o.g(9, "$INSUNITS");
    o.i(70, 6);
    o.g(0, "ENDSEC");
    o.g(0, "SECTION");
    o.g(2, "TABLES");
    o.g(0, "TABLE");
    o.g(2, "LAYER");
    for (const char* l : kLayers) {
        o.g(0, "LAYER");
        o.g(2, l);
        o.i(70, 0);
        o.i(62, 7);
    }
    o.g(0, "ENDTAB");
    o.g(0, "ENDSEC");
    // Nested blocks: each level-n block inserts two of level n-1.
    const int kBlocks = 100, kLevels = 4;
    o.g(0, "SECTION");
    o.g(2, "BLOCKS");
    // Lower levels are written first, so a block refers only to blocks already in the file. A
    // block of level 3 expands to 1 + 2 + 4 + 8 = 15 polylines and as many circles.
    for (int level = 0; level < kLevels; ++level)
        for (int b = 0; b < kBlocks; ++b) {
            std::string name = "B" + std::to_string(level) + "_" + std::to_string(b);
            o.g(0, "BLOCK");
            o.g(8, "0");
            o.g(2, name);
            o.i(70, 0);
            o.p(10, 0, 0, 0);
            lwpolyline(o, 0, 0, 8, "0");
            o.head("CIRCLE", "0");
            o.g(100, "AcDbCircle");
            o.p(10, 1, 1, 0);
            o.d(40, 0.5);
            if (level > 0)
                for (int k = 0; k < 2; ++k) {
                    o.head("INSERT", "0");
                    o.g(100, "AcDbBlockReference");
                    // The modulo wraps the second reference round: B1_99 inserts B0_99 and B0_0.
                    o.g(2, "B" + std::to_string(level - 1) + "_" + std::to_string((b + k) % kBlocks));
                    o.p(10, k * 2.0, 0, 0);
                    o.d(50, 30.0 * k);
                }
            o.g(0, "ENDBLK");
            o.g(8, "0");
        }
    o.g(0, "ENDSEC");
    o.g(0, "SECTION");
    o.g(2, "ENTITIES");
    for (long n = 0; n < count; ++n) {
        // Places the entities on a grid with 1000 to a row, 10 units apart. The division is on
        // integers: n = 1234 lands at (2340, 10).
        double x = (n % 1000) * 10.0, y = (n / 1000) * 10.0;
        // Every run of 20 entities has the same mix: 6 polylines, 3 hatches, a mesh, a polyface, 2
        // texts, an mtext, 3 block references, a line, a circle and an arc. Nothing is random, so
        // the same count gives the same drawing.
        switch (n % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            lwpolyline(o, x, y, 24, kLayers[n % 4]);
            break;
        case 6: case 7: case 8:
            hatch(o, x, y);
            break;
        case 9:
            mesh(o, x, y);
            break;
        case 10:
            polyface(o, x, y);
            break;
        case 11: case 12:
            o.head("TEXT", "Text");
            o.g(100, "AcDbText");
            o.p(10, x, y, 0);
            o.d(40, 0.25);
            o.g(1, "Room " + std::to_string(n));
            // In DXF a TEXT entity carries its subclass marker twice, the second time after the
            // string.
            o.g(100, "AcDbText");
            break;
        case 13:
            o.head("MTEXT", "Text");
            o.g(100, "AcDbMText");
            o.p(10, x, y, 0);
            o.d(40, 0.2);
            o.d(41, 4);
            o.i(71, 1);
            // The doubled backslashes reach the file as single ones. to_string prints six
            // decimals, so n = 13 reads 45.500000 m2.
            o.g(1, "{\\fArial|b1;Area} \\P" + std::to_string(n * 3.5) + " m2");
            break;
        case 14: case 15: case 16:
            o.head("INSERT", kLayers[n % 3 + 1]);
            o.g(100, "AcDbBlockReference");
            // Refers to the top level only, so each reference pulls in the whole nesting: n = 214
            // uses B3_14.
            o.g(2, "B" + std::to_string(kLevels - 1) + "_" + std::to_string(n % kBlocks));
            o.p(10, x, y, 0);
            // The three scales are equal, so the circles inside the block stay circles.
            o.d(41, 1.5);
            o.d(42, 1.5);
            o.d(43, 1.5);
            o.d(50, (n % 8) * 45.0);
            break;
        case 17:
            o.head("LINE", "Walls");
            o.g(100, "AcDbLine");
            o.p(10, x, y, 0);
            o.p(11, x + 5, y + 3, 0);
            break;
        case 18:
            o.head("CIRCLE", "Furniture");
            o.g(100, "AcDbCircle");
            o.p(10, x, y, 0);
            o.d(40, 1.25);
            break;
        default:
            o.head("ARC", "Furniture");
            // An arc gives its centre and radius under the circle marker and only then its angles
            // under its own.
            o.g(100, "AcDbCircle");
            o.p(10, x, y, 0);
            o.d(40, 2);
            o.g(100, "AcDbArc");
            o.d(50, 15);
            o.d(51, 195);
            break;
        }
    }
    o.g(0, "ENDSEC");
    o.g(0, "EOF");
    // The position at the end is the file size in bytes, and it has to be read before the file is
    // closed.
    long size = std::ftell(o.f);
    std::fclose(o.f);
    std::printf("wrote %s: %ld entities, %.1f MB\n", path.c_str(), count, size / 1e6);
    return 0;
}
