/*
 * Checks that the host's lights, materials, helpers, shapes, meshes and compounds can be created
 * by class ID and survive saving and loading. Each fixture test has its own ClassDirectory, filled
 * in SetUp; RoundTrip writes the roots to a byte buffer and rebuilds them through that directory.
 * The round-trip tests then delete the originals, examine the loaded roots in the order they were
 * saved, and delete those too. The last test does the same through Interface and a file on disk,
 * with whole nodes.
 */
#include "host/Bitmaps.h"
#include "host/ClassDirectory.h"
#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/Helpers.h"
#include "host/HostObjectClasses.h"
#include "host/Lights.h"
#include "host/LinearShape.h"
#include "host/MultiMtl.h"
#include "host/SimpleComposite.h"
#include "host/SimpleLeaf.h"
#include "host/SceneFile.h"
#include "host/SplineShape.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HostObjectClassesTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the directory is empty here and the count must
    // be above zero. A failed assertion in SetUp skips the test body.
    void SetUp() override { ASSERT_GT(RegisterHostObjectClasses(directory), 0); }

    // Saves the roots, loads them back through the directory, answers the
    // loaded roots (empty when either step failed).
    std::vector<ReferenceTarget*> RoundTrip(const std::vector<ReferenceTarget*>& roots)
    {
        std::vector<std::uint8_t> bytes;
        const SceneSaveResult saved = SaveSceneToBuffer(roots, bytes);
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value. A failure ends in an empty list, which the callers catch by asserting
        // the size.
        EXPECT_TRUE(saved.ok) << saved.error;
        if (!saved.ok)
            return {};
        SceneLoadResult loaded = LoadSceneFromBuffer(bytes.data(), bytes.size(), directory);
        EXPECT_TRUE(loaded.ok) << loaded.error;
        return loaded.ok ? loaded.roots : std::vector<ReferenceTarget*>{};
    }

    ClassDirectory directory;
};

}  // namespace

TEST_F(HostObjectClassesTest, RegistersOnce)
{
    // SetUp has registered everything already, so a second call finds nothing new and answers 0.
    EXPECT_EQ(RegisterHostObjectClasses(directory), 0);
    struct Case {
        const char* name;
        SClass_ID sid;
        Class_ID cid;
    } cases[] = {
        {"omni", LIGHT_CLASS_ID, OMNI_LIGHT_CLASS_ID},       {"spot", LIGHT_CLASS_ID, SPOT_LIGHT_CLASS_ID},
        {"directional", LIGHT_CLASS_ID, DIR_LIGHT_CLASS_ID}, {"target", GEOMOBJECT_CLASS_ID, TARGET_CLASS_ID},
        {"grid", HELPER_CLASS_ID, GRIDHELP_CLASS_ID},        {"point", HELPER_CLASS_ID, POINTHELP_CLASS_ID},
        {"multi", MATERIAL_CLASS_ID, MULTIMTL_CLASS_ID},     {"extrude", OSM_CLASS_ID, EXTRUDE_CLASS_ID},
        {"linear shape", SHAPE_CLASS_ID, LINEARSHAPE_CLASS_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // static_cast checks nothing at run time, so a class may enter the table only if it
        // derives from ReferenceTarget.
        auto* obj = static_cast<Animatable*>(directory.CreateInstance(c.sid, c.cid));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->ClassID(), c.cid);
        EXPECT_EQ(obj->SuperClassID(), c.sid);
        static_cast<ReferenceTarget*>(obj)->DeleteMe();
    }
}

TEST_F(HostObjectClassesTest, LightMaterialAndObjectsComeBackFromAScene)
{
    auto* spot = new GenLight(TSPOT_LIGHT);
    spot->SetRGBColor(0, Point3(1.0f, 0.5f, 0.25f));
    spot->SetUseLight(FALSE);
    spot->SetHotspot(0, 30.0f);
    spot->SetFallsize(0, 50.0f);

    // The materials are nested three deep, multi to brick to tex, but only multi is passed as a
    // root; the other two come back only if references are followed.
    auto* multi = NewDefaultMultiMtl();
    StdMat* brick = NewDefaultStdMat();
    brick->SetName("Brick");
    brick->SetDiffuse(Color(0.8f, 0.3f, 0.2f), 0);
    BitmapTex* tex = NewDefaultBitmapTex();
    tex->SetMapName("maps/brick.png");
    tex->SetUTile(4.0f);
    brick->SetSubTexmap(ID_DI, tex);
    multi->SetSubMtlAndName(3, brick, "Walls");
    multi->SetName("Facade");

    auto* shape = new LinearShape();
    // A closed 4 by 3 rectangle with four corners; the face count and the height expected below
    // follow from it.
    PolyLine& line = shape->GetShape().NewLine();
    for (const Point3& p : {Point3(0, 0, 0), Point3(4, 0, 0), Point3(4, 3, 0), Point3(0, 3, 0)})
        line.Append(PolyPt(p));
    line.Close();
    shape->SetRenderable(TRUE);
    shape->SetWidth(7.5f);
    // The shape and the modifier are not roots either: they are saved through derived.
    IDerivedObject* derived = CreateDerivedObject(shape);
    auto* mod = new ExtrudeMod();
    mod->GetParamBlock(0)->SetValue(mod->GetParamBlockIndex(ExtrudeMod::kAmount), 0, 2.0f);
    Matrix3 mcTM(true);
    mcTM.SetTrans(Point3(1, 2, 3));
    ModContext mc(&mcTM, nullptr);
    derived->AddModifier(mod, &mc, 0);

    auto* grid = new GridHelpObject();
    grid->GetParamBlock()->SetValue(GridHelpObject::kGrid, 0, 2.5f);

    std::vector<ReferenceTarget*> loaded = RoundTrip({spot, multi, derived, grid});
    // The originals go before the checks, so what follows rests on the loaded objects alone.
    spot->DeleteMe();
    multi->DeleteMe();
    derived->DeleteMe();
    grid->DeleteMe();
    ASSERT_EQ(loaded.size(), 4u);

    auto* spot2 = dynamic_cast<GenLight*>(loaded[0]);
    ASSERT_NE(spot2, nullptr);
    Interval valid = FOREVER;
    EXPECT_EQ(spot2->ClassID(), SPOT_LIGHT_CLASS_ID);
    EXPECT_EQ(spot2->GetRGBColor(0, valid), Point3(1.0f, 0.5f, 0.25f));
    EXPECT_FALSE(spot2->GetUseLight());
    EXPECT_FLOAT_EQ(spot2->GetHotspot(0, valid), 30.0f);
    EXPECT_FLOAT_EQ(spot2->GetFallsize(0, valid), 50.0f);

    auto* multi2 = dynamic_cast<MultiMtl*>(loaded[1]);
    ASSERT_NE(multi2, nullptr);
    EXPECT_EQ(multi2->GetName(), CStr("Facade"));
    EXPECT_EQ(multi2->NumSubMtls(), 4);
    EXPECT_EQ(multi2->GetSubMtlSlotName(3), CStr("Walls"));
    auto* brick2 = dynamic_cast<StdMat*>(multi2->GetSubMtl(3));
    ASSERT_NE(brick2, nullptr);
    EXPECT_EQ(brick2->GetName(), CStr("Brick"));
    EXPECT_EQ(brick2->GetDiffuse(0), Color(0.8f, 0.3f, 0.2f));
    auto* tex2 = dynamic_cast<BitmapTex*>(brick2->GetSubTexmap(ID_DI));
    ASSERT_NE(tex2, nullptr);
    EXPECT_STREQ(tex2->GetMapName(), "maps/brick.png");
    EXPECT_FLOAT_EQ(tex2->GetUTile(), 4.0f);

    auto* derived2 = dynamic_cast<DerivedObject*>(loaded[2]);
    ASSERT_NE(derived2, nullptr);
    ASSERT_EQ(derived2->NumModifiers(), 1);
    ASSERT_NE(derived2->GetModContext(0)->tm, nullptr);
    EXPECT_EQ(derived2->GetModContext(0)->tm->GetTrans(), Point3(1, 2, 3));
    auto* shape2 = dynamic_cast<LinearShape*>(derived2->GetObjRef());
    ASSERT_NE(shape2, nullptr);
    EXPECT_TRUE(shape2->GetRenderable());
    EXPECT_FLOAT_EQ(shape2->GetWidth(), 7.5f);
    ASSERT_EQ(shape2->NumberOfCurves(), 1);
    EXPECT_TRUE(shape2->CurveClosed(0, 0));
    auto* tri = dynamic_cast<TriObject*>(derived2->Eval(0).obj);
    ASSERT_NE(tri, nullptr);
    // Four sides of two triangles each make 8, and two caps of two each make 4: 12 in all. An
    // outline that came back open or a lost cap would change the number.
    EXPECT_EQ(tri->GetMesh().getNumFaces(), 12);
    Box3 box;
    tri->GetLocalBoundBox(0, nullptr, nullptr, box);
    // The outline lies at z 0 and the amount is 2, so the top ends at 2; the z translation of 3 in
    // the modifier context does not show up in the result.
    EXPECT_FLOAT_EQ(box.pmax.z, 2.0f);

    auto* grid2 = dynamic_cast<GridHelpObject*>(loaded[3]);
    ASSERT_NE(grid2, nullptr);
    EXPECT_FLOAT_EQ(grid2->GetParamBlock()->GetFloat(GridHelpObject::kGrid), 2.5f);
    // The test did not set kLength: 100 is the value a new grid starts with, and it has to survive
    // the trip too.
    EXPECT_FLOAT_EQ(grid2->GetParamBlock()->GetFloat(GridHelpObject::kLength), 100.0f);

    for (ReferenceTarget* r : loaded)
        r->DeleteMe();
}

TEST_F(HostObjectClassesTest, MeshAndSplinesComeBackFromAScene)
{
    auto* tri = new TriObject();
    Mesh& m = tri->GetMesh();
    m.setNumVerts(3);
    m.verts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};
    m.setNumFaces(1);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[0].setMatID(5);
    tri->SetGenUVW(1, TRUE);

    auto* spline = new SplineShape();
    Spline3D* s = spline->GetShape().NewSpline();
    s->AddKnot(SplineKnot(KTYPE_CORNER, LTYPE_LINE, Point3(0, 0, 0), Point3(0, 0, 0), Point3(0, 0, 0)));
    // After the point come the in and out vectors and, last, a material ID; InVec and GetMatID
    // below read back (4, 1, 0) and 3.
    s->AddKnot(SplineKnot(KTYPE_BEZIER, LTYPE_CURVE, Point3(5, 0, 0), Point3(4, 1, 0), Point3(6, -1, 0), 3));
    spline->GetShape().UpdateSels();

    std::vector<ReferenceTarget*> loaded = RoundTrip({tri, spline});
    tri->DeleteMe();
    spline->DeleteMe();
    ASSERT_EQ(loaded.size(), 2u);

    auto* tri2 = dynamic_cast<TriObject*>(loaded[0]);
    ASSERT_NE(tri2, nullptr);
    ASSERT_EQ(tri2->GetMesh().getNumFaces(), 1);
    EXPECT_EQ(tri2->GetMesh().faces[0].getMatID(), 5);
    EXPECT_EQ(tri2->GetMesh().verts[1], Point3(1, 0, 0));
    EXPECT_TRUE(tri2->HasUVW(1));

    auto* spline2 = dynamic_cast<SplineShape*>(loaded[1]);
    ASSERT_NE(spline2, nullptr);
    ASSERT_EQ(spline2->NumberOfCurves(), 1);
    // Two knots of an open spline bound one piece; a closed one would have two.
    EXPECT_EQ(spline2->NumberOfPieces(0, 0), 1);
    const SplineKnot k = spline2->GetShape().GetSpline(0)->GetKnot(1);
    EXPECT_EQ(k.Ktype(), KTYPE_BEZIER);
    EXPECT_EQ(k.InVec(), Point3(4, 1, 0));
    EXPECT_EQ(k.GetMatID(), 3);
    for (ReferenceTarget* r : loaded)
        r->DeleteMe();
}

TEST_F(HostObjectClassesTest, CompoundKeepsItsSlotsThroughAScene)
{
    auto* c = new SimpleComposite();
    for (int i = 0; i < 3; ++i) {
        auto* leaf = new SimpleLeaf(new GenLight(OMNI_LIGHT));
        // This value belongs to the leaf and is separate from the one the composite keeps for the
        // slot: component 2 ends with 2 in the leaf and 7 in the composite.
        leaf->SetComponentSubMtl(0, i);
        c->Add(leaf, CStr(i == 2 ? "last" : "x"), TransMatrix(Point3(float(i), 0, 0)), Matrix3(true),
               Matrix3(true), nullptr);
    }
    c->SetComponentHidden(2, true);
    c->SetComponentSubMtl(2, 7);
    SimpleCompositeIterator it(c);
    // The iterator begins at component 0, so one Next brings it to component 1, the one to be
    // removed.
    it.Next();
    c->Remove(it);

    std::vector<ReferenceTarget*> loaded = RoundTrip({c});
    c->DeleteMe();
    ASSERT_EQ(loaded.size(), 1u);
    auto* c2 = dynamic_cast<SimpleComposite*>(loaded[0]);
    ASSERT_NE(c2, nullptr);
    // Removing leaves an empty slot rather than renumbering: the count stays 3 and index 2 still
    // names the last component. The file must keep the gap, or names, flags and transforms would
    // move to other indices.
    EXPECT_EQ(c2->NumComponents(), 3);
    EXPECT_TRUE(c2->IsValidIndex(0));
    EXPECT_FALSE(c2->IsValidIndex(1));
    EXPECT_TRUE(c2->IsValidIndex(2));
    EXPECT_TRUE(c2->IsComponentHidden(2));
    EXPECT_EQ(c2->GetComponentSubMtl(2), 7);
    EXPECT_EQ(c2->GetComponentName(2), CStr("last"));
    EXPECT_EQ(c2->GetComponentTM(0, 2).GetTrans(), Point3(2, 0, 0));
    auto* leaf = dynamic_cast<SimpleLeaf*>(c2->GetComponentObject(2));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetComponentSubMtl(0), 2);
    EXPECT_NE(dynamic_cast<GenLight*>(leaf->GetOperand()), nullptr);
    c2->DeleteMe();
}

#include "host/INode.h"
#include "host/Interface.h"

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(HostObjectClassesSceneTest, NodesWithLightsObjectsAndMaterialsComeBackWithTheScene)
{
    RegisterHostObjectClasses();
    Interface* ip = GetCOREInterface();
    // GetCOREInterface hands out a shared scene, which may still hold nodes from tests run
    // earlier.
    ip->ResetScene();
    auto* omni = new GenLight(OMNI_LIGHT);
    omni->SetRGBColor(0, Point3(0.2f, 0.4f, 0.6f));
    INode* lightNode = ip->CreateObjectNode(omni, "Lamp");
    auto* tri = new TriObject();
    tri->GetMesh().setNumVerts(3);
    tri->GetMesh().verts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};
    tri->GetMesh().setNumFaces(1);
    tri->GetMesh().faces[0].setVerts(0, 1, 2);
    INode* meshNode = ip->CreateObjectNode(tri, "Slab");
    MultiMtl* multi = NewDefaultMultiMtl();
    multi->SetSubMtlAndName(1, NewDefaultStdMat(), "Concrete");
    meshNode->SetMtl(multi);
    ASSERT_NE(lightNode, nullptr);

    const char* tmp = std::getenv("CARROW_TEST_TMP");
    const std::string dir = std::string(tmp ? tmp : "/tmp");
    // With an error code, create_directories does not throw; a directory that cannot be made shows
    // up as a failed SaveScene.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/host-objects-scene.bin";
    std::string error;
    ASSERT_TRUE(ip->SaveScene(path.c_str(), error)) << error;
    // With the scene emptied first, the nodes found below can come only from the file. The
    // pointers made above belong to the old scene and are not used again.
    ip->ResetScene();
    ASSERT_TRUE(ip->LoadScene(path.c_str(), error)) << error;

    INode* root = ip->GetRootNode();
    GenLight* light = nullptr;
    TriObject* mesh = nullptr;
    MultiMtl* mtl = nullptr;
    // Looks the objects up by type, so the test does not depend on the order of the root's
    // children. The material is taken from the node that carries the mesh.
    for (int i = 0; i < root->NumberOfChildren(); ++i) {
        INode* n = root->GetChildNode(i);
        if (auto* l = dynamic_cast<GenLight*>(n->GetObjectRef()))
            light = l;
        if (auto* m = dynamic_cast<TriObject*>(n->GetObjectRef())) {
            mesh = m;
            mtl = dynamic_cast<MultiMtl*>(n->GetMtl());
        }
    }
    ASSERT_NE(light, nullptr);
    Interval valid = FOREVER;
    EXPECT_EQ(light->GetRGBColor(0, valid), Point3(0.2f, 0.4f, 0.6f));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMesh().getNumFaces(), 1);
    ASSERT_NE(mtl, nullptr);
    EXPECT_EQ(mtl->GetSubMtlSlotName(1), CStr("Concrete"));
    EXPECT_NE(dynamic_cast<StdMat*>(mtl->GetSubMtl(1)), nullptr);
    ip->ResetScene();
}
