// The figures the end-to-end tests compare scenes against: the counting
// rules on small drawings, the stored text form, and the stored figures of
// every corpus and example drawing recomputed, so that they stay what the
// drawing library draws.
#include "DrawingFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder named by CARROW_TEST_TMP wins over the system's temporary folder. It is created on
// each call, so callers can write into it at once. The tests here share it and nothing removes
// their files, so two tests must not use the same file name.
std::string TempDir()
{
    const char* dir = std::getenv("CARROW_TEST_TMP");
    std::string out = dir ? dir : fs::temp_directory_path().string();
    fs::create_directories(out);
    return out;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is handed to a reader. Binary mode keeps each newline a single byte, and an older file of
// the same name is replaced.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Reads the exact bytes, with no newline conversion, which the cuts by byte count further down
// rely on. A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wraps entities, written as lines of group code and value in turn, into the smallest drawing the
// tests need. There is no layer table: a layer exists only because an entity names it in group 8.
// Both arguments must end in a newline, or the next group code would run into their last value.
std::string Dxf(const std::string& entities, const std::string& blocks = "")
{
    std::string s;
    if (!blocks.empty())
        s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A block definition with its base point at the origin, so a reference shifts the contents by its
// own insertion point and nothing more. The body is a run of whole entities, each ending in a
// newline.
std::string Block(const std::string& name, const std::string& body)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + body +
           "0\nENDBLK\n8\n0\n";
}

// The lowest corner, then the highest, in the order in which the check of CountingRules lays out
// the computed box.
struct Box {
    double x0, y0, z0, x1, y1, z1;
};

} // namespace

// Each row is one small drawing whose figures follow from the counting
// rules by hand; a row with box.empty set expects no box.
TEST(DrawingFigures, CountingRules)
{
    // The eight numbers after the layer follow the order of the count fields: 1, 0, 0, 0, 1, 0, 0,
    // 0 in the first row means one entity and one curve. Where hasBox is false the box is left as
    // {} and is never read.
    struct Case {
        const char* name;
        std::string dxf;
        const char* layer;
        std::uint64_t entities, invisible, faces, triangles, curves, thick, points, skipped;
        bool hasBox;
        Box box;
    } cases[] = {
        {"a line is one curve piece", Dxf("0\nLINE\n8\nA\n10\n1\n20\n2\n30\n0\n11\n4\n21\n-1\n31\n3\n"), "A", 1, 0, 0, 0,
         1, 0, 0, 0, true, {1, -1, 0, 4, 2, 3}},
        {"a circle's box is its exact extent", Dxf("0\nCIRCLE\n8\nC\n10\n1\n20\n1\n30\n0\n40\n2\n"), "C", 1, 0, 0, 0, 1,
         0, 0, 0, true, {-1, -1, 0, 3, 3, 0}},
        // 0 to 90 degrees about the origin: the arc's box is the quarter's.
        {"an arc's box covers its sweep only", Dxf("0\nARC\n8\nC\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n"), "C", 1,
         0, 0, 0, 1, 0, 0, 0, true, {0, 0, 0, 1, 1, 0}},
        {"a circle with thickness is a thick curve up to its wall",
         Dxf("0\nCIRCLE\n8\nT\n39\n5\n10\n0\n20\n0\n30\n0\n40\n1\n"), "T", 1, 0, 0, 0, 1, 1, 0, 0, true,
         {-1, -1, 0, 1, 1, 5}},
        {"a 3D face is one face of two triangles",
         Dxf("0\n3DFACE\n8\nF\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n2\n"),
         "F", 1, 0, 1, 2, 0, 0, 0, 0, true, {0, 0, 0, 1, 1, 2}},
        // A semicircle bulge from (0,0) to (2,0) swings down to y = -1.
        {"a bulged polyline is one curve piece boxed with its arc",
         Dxf("0\nLWPOLYLINE\n8\nP\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n"), "P", 1, 0, 0, 0, 1, 0, 0, 0,
         true, {0, -1, 0, 2, 0, 0}},
        {"text and points give no box", Dxf("0\nTEXT\n8\nX\n10\n5\n20\n5\n30\n0\n40\n1\n1\nhi\n0\nPOINT\n8\nX\n10\n9\n20\n9\n30\n0\n"),
         "X", 2, 0, 0, 0, 0, 0, 1, 1, false, {}},
        {"an invisible entity counts but draws nothing", Dxf("0\nLINE\n8\nH\n60\n1\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"),
         "H", 1, 1, 0, 0, 0, 0, 0, 0, false, {}},
        // The block's line sits on layer Inner; scaled by 2 and moved to
        // (10, 0) it counts for the reference's layer Outer.
        {"a block reference brings its contents under its own layer",
         Dxf("0\nINSERT\n8\nOuter\n2\nB\n10\n10\n20\n0\n30\n0\n41\n2\n42\n2\n43\n2\n",
             Block("B", "0\nLINE\n8\nInner\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n")),
         "Outer", 1, 0, 0, 0, 1, 0, 0, 0, true, {10, 0, 0, 12, 2, 0}},
        {"a nested invisible entity is left out",
         Dxf("0\nINSERT\n8\nOuter\n2\nB\n10\n0\n20\n0\n30\n0\n",
             Block("B", "0\nLINE\n8\n0\n60\n1\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n")),
         "Outer", 1, 0, 0, 0, 1, 0, 0, 0, true, {-1, -1, 0, 1, 1, 0}},
    };
    // Numbers the files, so each row keeps a drawing of its own that can be opened after a
    // failure.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("figures-case-" + std::to_string(n++) + ".dxf", c.dxf);
        const DrawingFigures f = ComputeDrawingFigures(path);
        ASSERT_EQ(f.status, 0) << f.message;
        // Exactly one layer also proves what must not appear: in the block reference row, a count
        // kept under Inner would make a second layer beside Outer.
        ASSERT_EQ(f.layers.size(), 1u);
        auto it = f.layers.find(c.layer);
        ASSERT_NE(it, f.layers.end()) << f.layers.begin()->first;
        const LayerFigures& l = it->second;
        EXPECT_EQ(l.entities, c.entities);
        EXPECT_EQ(l.invisible, c.invisible);
        EXPECT_EQ(l.faces, c.faces);
        EXPECT_EQ(l.triangles, c.triangles);
        EXPECT_EQ(l.curves, c.curves);
        EXPECT_EQ(l.thick, c.thick);
        EXPECT_EQ(l.points, c.points);
        EXPECT_EQ(l.skipped, c.skipped);
        // Stops here if only one side has a box, since comparing corners would then say nothing.
        ASSERT_EQ(!l.box.empty, c.hasBox);
        if (!c.hasBox)
            continue;
        // Both arrays run min x, y, z and then max x, y, z, so the index in a failure message
        // tells the corner: 0 to 2 is the lowest, 3 to 5 the highest.
        const double got[6] = {l.box.min.x, l.box.min.y, l.box.min.z, l.box.max.x, l.box.max.y, l.box.max.z};
        const double want[6] = {c.box.x0, c.box.y0, c.box.z0, c.box.x1, c.box.y1, c.box.z1};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << "box value " << i;
    }
}

TEST(DrawingFigures, MeshesAndShellsCountTheirFaces)
{
    // A 3 x 2 polygon mesh (group 70 bit 16) has 2 cells; a polyface mesh
    // with a triangle and a quad has 2 faces and 3 triangles.
    const std::string mesh = "0\nPOLYLINE\n8\nM\n66\n1\n10\n0\n20\n0\n30\n0\n70\n16\n71\n3\n72\n2\n"
                             "0\nVERTEX\n8\nM\n10\n0\n20\n0\n30\n0\n70\n64\n"
                             "0\nVERTEX\n8\nM\n10\n0\n20\n1\n30\n0\n70\n64\n"
                             "0\nVERTEX\n8\nM\n10\n1\n20\n0\n30\n0\n70\n64\n"
                             "0\nVERTEX\n8\nM\n10\n1\n20\n1\n30\n1\n70\n64\n"
                             "0\nVERTEX\n8\nM\n10\n2\n20\n0\n30\n0\n70\n64\n"
                             "0\nVERTEX\n8\nM\n10\n2\n20\n1\n30\n0\n70\n64\n"
                             "0\nSEQEND\n8\nM\n";
    // Vertices flagged 192 carry positions; those flagged 128 are face records, whose groups 71 to
    // 74 number the positions from 1. The first record, 1 2 3, is the triangle and the second, 1 2
    // 3 4, the quad. The fifth position, (3, 3, 3), is named by neither.
    const std::string faces = "0\nPOLYLINE\n8\nS\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n5\n72\n2\n"
                              "0\nVERTEX\n8\nS\n10\n0\n20\n0\n30\n0\n70\n192\n"
                              "0\nVERTEX\n8\nS\n10\n1\n20\n0\n30\n0\n70\n192\n"
                              "0\nVERTEX\n8\nS\n10\n1\n20\n1\n30\n0\n70\n192\n"
                              "0\nVERTEX\n8\nS\n10\n0\n20\n1\n30\n0\n70\n192\n"
                              "0\nVERTEX\n8\nS\n10\n3\n20\n3\n30\n3\n70\n192\n"
                              "0\nVERTEX\n8\nS\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n"
                              "0\nVERTEX\n8\nS\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n74\n4\n"
                              "0\nSEQEND\n8\nS\n";
    // Both meshes go into one drawing, and their layers M and S keep the figures apart.
    const DrawingFigures f = ComputeDrawingFigures(WriteFile("figures-meshes.dxf", Dxf(mesh + faces)));
    ASSERT_EQ(f.status, 0) << f.message;
    // These must hold before the calls of at() below, which throw for a layer that is not there.
    ASSERT_EQ(f.layers.count("M"), 1u);
    ASSERT_EQ(f.layers.count("S"), 1u);
    const LayerFigures& m = f.layers.at("M");
    // 3 by 2 vertices span (3 - 1) * (2 - 1) = 2 cells, and each cell counts as two triangles,
    // which gives 4.
    EXPECT_EQ(m.faces, 2u);
    EXPECT_EQ(m.triangles, 4u);
    // Only the vertex at (1, 1, 1) lies above zero, so this height shows that it reached the box.
    EXPECT_NEAR(m.box.max.z, 1.0, 1e-12);
    const LayerFigures& s = f.layers.at("S");
    EXPECT_EQ(s.faces, 2u);
    EXPECT_EQ(s.triangles, 3u);
    // The fifth vertex belongs to no face and stays out of the box.
    EXPECT_NEAR(s.box.max.x, 1.0, 1e-12);
    EXPECT_NEAR(s.box.max.z, 0.0, 1e-12);
}

// A failed read must give a status and a message and no layers at all, so that a caller cannot
// take what was read before the failure for the drawing.
TEST(DrawingFigures, DrawingThatDoesNotOpenGivesStatusAndMessage)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated inside a section", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n"},
        {"not a drawing", "hello\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("figures-bad.dxf", c.text);
        const DrawingFigures f = ComputeDrawingFigures(path);
        EXPECT_NE(f.status, 0);
        EXPECT_FALSE(f.message.empty());
        EXPECT_TRUE(f.layers.empty());
        // The message names the file, never the folder it was read from.
        EXPECT_EQ(f.message.find(TempDir()), std::string::npos) << f.message;
    }
    // A path with no file behind it must report a failure through the status too, not through an
    // exception.
    const DrawingFigures missing = ComputeDrawingFigures(TempDir() + "/no-such-drawing.dxf");
    EXPECT_NE(missing.status, 0);
}

// Writes figures as text, reads them back and writes them again. The values are picked to strain
// the form: a layer name with spaces, an empty layer name, both layer flags, and a layer that is
// given no box corner.
TEST(DrawingFigures, TextFormRoundTrips)
{
    DrawingFigures f;
    f.modelSpaceEntities = 7;
    LayerFigures& a = f.layers["Walls and doors"];
    a.entities = 5;
    a.faces = 12;
    a.triangles = 20;
    a.curves = 3;
    a.thick = 1;
    a.off = true;
    // The corners mix negative, very small and large coordinates, so the number format is tried at
    // both ends of its range.
    a.box.add(KvGePoint3d(-1.5, 2.25e-7, 0));
    a.box.add(KvGePoint3d(123456.789, 3, 4));
    LayerFigures& b = f.layers[""];
    b.entities = 2;
    b.invisible = 2;
    b.frozen = true;
    const std::string text = FormatDrawingFigures(f, "corpus/x.dxf");
    DrawingFigures back;
    std::string name, error;
    ASSERT_TRUE(ParseDrawingFigures(text, back, name, error)) << error;
    EXPECT_EQ(name, "corpus/x.dxf");
    EXPECT_EQ(CompareDrawingFigures(f, back), "");
    // The comparison above allows box values a tolerance; this one is exact, so reading and
    // writing again may not change a single character.
    EXPECT_EQ(FormatDrawingFigures(back, name), text);

    // The message has colons and spaces of its own and must come back whole. The variable back
    // still holds the first result when it is passed in again, so the parser has to replace the
    // old status.
    DrawingFigures failed;
    failed.status = 3;
    failed.message = "The DXF file is malformed: x.dxf: line 4: no section";
    const std::string failedText = FormatDrawingFigures(failed, "x.dxf");
    ASSERT_TRUE(ParseDrawingFigures(failedText, back, name, error)) << error;
    EXPECT_EQ(back.status, 3);
    EXPECT_EQ(back.message, failed.message);
}

TEST(DrawingFigures, MalformedTextIsRefused)
{
    // The name is the last field, so cutting the line at " name=" drops the name and the newline
    // and leaves the other fields as they were.
    const std::string layer =
        "layer entities=1 invisible=0 faces=0 triangles=0 curves=1 thick=0 points=0 skipped=0 off=0 frozen=0 "
        "box=0,0,0,1,1,1 name=A\n";
    // The first line takes 17 characters with its newline, so head.substr(17) starts at "drawing"
    // and the row with another first line differs in the version alone.
    const std::string head = "carrow-figures 1\ndrawing x.dxf\nstatus 0\nentities 1\n";
    // Two rows guard against what the standard conversions let through: strtoull accepts "-1" and
    // wraps it to a huge count, and strtod accepts "nan" as a number.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another first line", "carrow-figures 2\n" + head.substr(17) + layer},
        {"no status", "carrow-figures 1\ndrawing x.dxf\nentities 1\n"},
        {"an unknown line", head + "colour 7\n"},
        {"a layer without its name", head + layer.substr(0, layer.find(" name="))},
        {"a layer twice", head + layer + layer},
        {"a field missing", head + "layer entities=1 name=A\n"},
        {"an unknown field", head + "layer entities=1 invisible=0 faces=0 triangles=0 curves=1 thick=0 points=0 "
                                    "skipped=0 off=0 frozen=0 box=empty colour=7 name=A\n"},
        {"a negative count", head + "layer entities=-1 invisible=0 faces=0 triangles=0 curves=1 thick=0 points=0 "
                                    "skipped=0 off=0 frozen=0 box=empty name=A\n"},
        {"a box of five values", head + "layer entities=1 invisible=0 faces=0 triangles=0 curves=1 thick=0 "
                                        "points=0 skipped=0 off=0 frozen=0 box=0,0,0,1,1 name=A\n"},
        {"a box with a word", head + "layer entities=1 invisible=0 faces=0 triangles=0 curves=1 thick=0 points=0 "
                                     "skipped=0 off=0 frozen=0 box=0,0,0,1,1,nan name=A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingFigures f;
        std::string name, error;
        EXPECT_FALSE(ParseDrawingFigures(c.text, f, name, error));
        EXPECT_FALSE(error.empty());
    }
}

// Starts from two equal sets and changes one in steps, first within the tolerance and then beyond
// it. All four later differences must appear in a single result, so the comparison may not stop at
// the first.
TEST(DrawingFigures, ComparisonNamesEveryDifference)
{
    DrawingFigures e;
    e.modelSpaceEntities = 2;
    e.layers["A"].curves = 2;
    e.layers["A"].box.add(KvGePoint3d(0, 0, 0));
    e.layers["A"].box.add(KvGePoint3d(100, 100, 0));
    e.layers["Gone"].entities = 1;
    DrawingFigures a = e;
    EXPECT_EQ(CompareDrawingFigures(e, a), "");
    a.layers["A"].box.max.x += 1e-6; // well inside the tolerance of a 100-unit box
    EXPECT_EQ(CompareDrawingFigures(e, a), "");
    a.layers["A"].curves = 3;
    // The corner values are numbered as min x, y, z and then max x, y, z from 0, so max y is the
    // value 4 looked for below. A shift of 0.01 is beyond the tolerance that let 1e-6 pass.
    a.layers["A"].box.max.y += 0.01;
    a.layers.erase("Gone");
    a.layers["New"].entities = 1;
    const std::string d = CompareDrawingFigures(e, a);
    EXPECT_NE(d.find("layer A: curves 2 expected, 3 found"), std::string::npos) << d;
    EXPECT_NE(d.find("layer A: box corner value 4"), std::string::npos) << d;
    EXPECT_NE(d.find("layer Gone: missing"), std::string::npos) << d;
    EXPECT_NE(d.find("layer New: not expected"), std::string::npos) << d;
}

// Every corpus and example drawing has stored figures, the stored figures
// are those the library gives now, and no stored file is left without its
// drawing. After a deliberate change of the library's drawing, write them
// again with: drawing-figures --write tests/data/figures --root DIR DRAWING...
TEST(DrawingFigures, StoredFiguresMatchTheDrawings)
{
    const fs::path stored = fs::path(CARROW_TEST_DATA_DIR) / "figures";
    ASSERT_TRUE(fs::is_directory(stored)) << stored;
    struct Root {
        fs::path dir;
        bool recurse;
    } roots[] = {{CARROW_CORPUS_DIR, true}, {CARROW_EXAMPLES_DIR, false}};
    // Collects the figures file name of each drawing found; the last loop looks up every stored
    // file in it.
    std::set<std::string> seen;
    bool everyRoot = true;
    for (const Root& root : roots) {
        if (!fs::is_directory(root.dir)) {
            everyRoot = false;
            continue;
        }
        std::vector<fs::path> drawings;
        // The extension is compared in lower case, so drawings ending in .DXF count too. The
        // lambda takes unsigned char because tolower is undefined for negative values.
        auto consider = [&](const fs::directory_entry& entry) {
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (entry.is_regular_file() && ext == ".dxf")
                drawings.push_back(entry.path());
        };
        if (root.recurse) {
            for (const auto& entry : fs::recursive_directory_iterator(root.dir))
                consider(entry);
        } else {
            for (const auto& entry : fs::directory_iterator(root.dir))
                consider(entry);
        }
        // Directory iteration has no set order; sorting makes failures come in the same order on
        // each run.
        std::sort(drawings.begin(), drawings.end());
        for (const fs::path& drawing : drawings) {
            // The name starts with the root's own folder and uses forward slashes on every
            // platform: netdxf/sample.dxf below a root called corpus becomes
            // corpus/netdxf/sample.dxf.
            const std::string name =
                (root.dir.lexically_normal().filename() / drawing.lexically_relative(root.dir)).generic_string();
            SCOPED_TRACE(name);
            const std::string file = FiguresFileName(name);
            seen.insert(file);
            const fs::path storedFile = stored / file;
            ASSERT_TRUE(fs::exists(storedFile)) << "no stored figures " << storedFile;
            DrawingFigures expected;
            std::string storedName, error;
            ASSERT_TRUE(ParseDrawingFigures(ReadFile(storedFile), expected, storedName, error)) << error;
            // The name inside the file must agree as well, which catches figures stored under the
            // wrong file name.
            EXPECT_EQ(storedName, name);
            const DrawingFigures actual = ComputeDrawingFigures(drawing.string());
            EXPECT_EQ(CompareDrawingFigures(expected, actual), "");
            // Messages can be compared word for word because they leave out the folder, which
            // differs between machines.
            if (expected.status != 0) {
                EXPECT_EQ(actual.message, expected.message);
            }
        }
    }
    // With a root absent, none of its drawings are in seen, and their stored files would all be
    // reported as stale.
    if (!everyRoot)
        return; // a machine without the corpus cannot tell stale figures
    for (const auto& entry : fs::directory_iterator(stored)) {
        if (entry.path().extension() == ".txt") {
            EXPECT_EQ(seen.count(entry.path().filename().string()), 1u) << "stale " << entry.path();
        }
    }
}

// A drawing cut short anywhere either fails with a status and a message
// naming the place (the line; in a binary file the byte offset), or (cut
// only in its last line) reads whole: never a part of the drawing given as
// the drawing.
TEST(DrawingFigures, DrawingCutShortFailsWithALineOrReadsWhole)
{
    const fs::path drawings[] = {fs::path(CARROW_EXAMPLES_DIR) / "site.dxf",
                                 fs::path(CARROW_CORPUS_DIR) / "netdxf" / "sample.dxf",
                                 fs::path(CARROW_CORPUS_DIR) / "ezdxf-integration" / "bin_dxf_r2000.dxf"};
    // A fixed seed gives the same cuts on every run. The shift drops the low bits, which repeat
    // quickly in a generator of this kind. The state runs on from one drawing to the next, so a
    // skipped drawing changes the cuts of those after it.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const fs::path& drawing : drawings) {
        if (!fs::exists(drawing))
            continue;
        const std::string bytes = ReadFile(drawing);
        const DrawingFigures whole = ComputeDrawingFigures(drawing.string());
        // The whole drawing must read first, since it is the measure for any cut that still reads.
        ASSERT_EQ(whole.status, 0) << drawing << ": " << whole.message;
        for (int round = 0; round < 60; ++round) {
            // The first three rounds keep 0, 1 and 2 bytes, the shortest starts a reader can meet;
            // the other 57 fall anywhere. The remainder is below the size, so at least the last
            // byte is always lost.
            const std::size_t cut = round < 3 ? static_cast<std::size_t>(round) : next() % bytes.size();
            SCOPED_TRACE(drawing.filename().string() + " cut at " + std::to_string(cut));
            const std::string path = WriteFile("figures-cut.dxf", bytes.substr(0, cut));
            const DrawingFigures f = ComputeDrawingFigures(path);
            if (f.status != 0) {
                EXPECT_TRUE(f.message.find("line ") != std::string::npos ||
                            f.message.find("byte offset ") != std::string::npos)
                    << f.message;
                EXPECT_TRUE(f.layers.empty());
            } else {
                // A cut that reads without error must give the figures of the whole drawing; a
                // missing entity or layer shows up here as a difference.
                EXPECT_EQ(CompareDrawingFigures(whole, f), "");
            }
        }
    }
}
