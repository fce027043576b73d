// The scene report and the OBJ export in-process, on scenes that a module
// might leave behind: awkward names, a broken face, a shape and a helper.
#include "scene-host/ObjExport.h"
#include "scene-host/SceneGeometry.h"
#include "scene-host/SceneReport.h"

#include "host/Helpers.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LinearShape.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// SetUp and TearDown both reset the scene, because the host interface is shared by the whole
// process: nodes left by one test would otherwise be counted in the totals that the next one
// checks.
class SceneHostReport : public ::testing::Test {
protected:
    void SetUp() override { GetCOREInterface()->ResetScene(); }
    void TearDown() override { GetCOREInterface()->ResetScene(); }

    // With brokenFace the mesh gets a second face whose last corner is vertex 7, although only
    // vertices 0 to 2 exist.
    INode* AddTriangle(const char* name, bool brokenFace)
    {
        TriObject* tri = CreateNewTriObject();
        Mesh& mesh = tri->GetMesh();
        mesh.setNumVerts(3);
        mesh.setVert(0, 0, 0, 0);
        mesh.setVert(1, 1, 0, 0);
        mesh.setVert(2, 0, 1, 0);
        mesh.setNumFaces(brokenFace ? 2 : 1);
        mesh.faces[0].setVerts(0, 1, 2);
        if (brokenFace)
            mesh.faces[1].setVerts(0, 1, 7);
        return GetCOREInterface()->CreateObjectNode(tri, name);
    }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(SceneHostReport, FacesNamingMissingVerticesAreLeftOut)
{
    INode* node = AddTriangle("tri", true);
    Matrix3 tm(true);
    // Only x is shifted, so vertex 1 at x = 1 must come out at 1 + 10 = 11.
    tm.SetTrans(Point3(10, 0, 0));
    node->SetNodeTM(0, tm);
    NodeGeometry g = ExtractGeometry(node);
    ASSERT_EQ(g.kind, NodeGeometry::Kind::Mesh);
    EXPECT_EQ(g.verts.size(), 3u);
    EXPECT_EQ(g.faces.size(), 1u);
    // World space: the node's transform is applied.
    EXPECT_FLOAT_EQ(g.verts[1].x, 11.0f);

    // The helper counts as a node but has no geometry: the report below has two nodes, yet its one
    // face and three vertices come from the triangle alone.
    INode* helper = GetCOREInterface()->CreateObjectNode(new PointHelpObject(), "point");
    EXPECT_EQ(ExtractGeometry(helper).kind, NodeGeometry::Kind::None);

    SceneReport scene = BuildSceneReport();
    EXPECT_EQ(scene.nodeCount, 2);
    EXPECT_EQ(scene.faces, 1);
    EXPECT_EQ(scene.vertices, 3);
}

TEST_F(SceneHostReport, JsonEscapesNamesAndObjKeepsNamesOnOneLine)
{
    AddTriangle("say \"hi\"\n\tthere\x01", false);
    AddTriangle("caf\xc3\xa9 \xff\xc3", false);
    auto* shape = new LinearShape();
    PolyLine& line = shape->GetShape().NewLine();
    line.Append(PolyPt(Point3(0, 0, 0)));
    line.Append(PolyPt(Point3(1, 1, 0)));
    shape->GetShape().InvalidateGeomCache();
    GetCOREInterface()->CreateObjectNode(shape, "open line");

    std::ostringstream json;
    WriteSceneJson(BuildSceneReport(), json);
    EXPECT_NE(json.str().find(R"("name": "say \"hi\"\n\tthere\u0001")"), std::string::npos) << json.str();
    EXPECT_NE(json.str().find("\"name\": \"caf\xc3\xa9 \\ufffd\\ufffd\""), std::string::npos) << json.str();
    // Two triangles with 3 vertices each and a line of 2 points give 3 + 3 + 2 = 8 vertices.
    EXPECT_NE(json.str().find(R"("totals": {"nodes": 3, "vertices": 8, "faces": 2, "splines": 1})"),
              std::string::npos)
        << json.str();

    const char* tmp = std::getenv("CARROW_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "scene-host-report";
    std::filesystem::create_directories(dir);
    ObjExportResult res = WriteSceneObj((dir / "names.obj").string());
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_EQ(res.vertices, 8);
    EXPECT_EQ(res.faces, 2);
    EXPECT_EQ(res.lines, 1);
    const std::string obj = ReadFile(dir / "names.obj");
    // Blanks, the newline and the tab each become one underscore, since a line break inside a name
    // would split the OBJ statement. Quotes and the \x01 byte stay as they are.
    EXPECT_NE(obj.find("o say_\"hi\"__there\x01\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("o open_line\n"), std::string::npos) << obj;
    // OBJ numbers vertices from 1 through the whole file: the triangles take 1 to 3 and 4 to 6,
    // which leaves 7 and 8 for the line.
    EXPECT_NE(obj.find("l 7 8\n"), std::string::npos) << obj;

    // The export must report a folder that doesn't exist as a failure, not create it.
    EXPECT_FALSE(WriteSceneObj((dir / "no-such-folder" / "x.obj").string()).ok);
}
