// The translator base's helpers: the translator record on objects, scene
// layers, the coordinate-system transform and the unit scale.
#include "translate/LinkObjTranslator.h"

#include "com/BStr.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "host/Mesh.h"
#include "host/Spline3D.h"
#include "host/SplineShape.h"
#include "host/SuperClassIds.h"
#include "host/TriObject.h"
#include "link/CarrowHold.h"
#include "link/LinkTableRecord.h"
#include "services/CoordinateSystemService.h"
#include "services/Services.h"
#include "settings/DWGSettings.h"
#include "translate/DbObjAdapter.h"

#include <gtest/gtest.h>

namespace {

// Supplies the one thing the layer test reads from an adapter, a recognisable colour for a newly
// made layer.
class ColouredAdapter : public DbObjAdapter {
public:
    Class_ID ClassID() override { return Class_ID(1, 2); }
    DWORD WireframeColor() override { return 0x123456; }
};

// The base with nothing of its own: what every translator inherits.
class PlainTranslator : public LinkObjTranslator {
public:
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return -1; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    // Attaches the adapter directly, without the record that Init would ask for.
    void Bind(DbObjAdapter* adapter) { m_adapter = adapter; }
};

class TranslatorBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        // The failure test uses id 1 for a host without coordinate systems; under id 2 the
        // transform works.
        GetCOREInterface()->SetAppID(2);
        // The switch is static and outlives a test, so it is set back both here and in TearDown.
        LinkTableRecord::SetTransformToSceneSystem(false);
    }
    void TearDown() override
    {
        LinkTableRecord::SetTransformToSceneSystem(false);
        // Only tests that called TransformIntoSiteGrid have services to stop. The coordinate
        // systems are reset while the services are still up.
        if (m_services) {
            ResetCoordinateSystems();
            StopServices();
        }
        GetCOREInterface()->ResetScene();
    }

    // The file's system "Site-Grid" (placed 1000, 2000, 0 off the common
    // frame), the scene's "Common", and translators made from now on
    // transform.
    void TransformIntoSiteGrid()
    {
        ASSERT_TRUE(SUCCEEDED(StartServices()));
        // Set as soon as the services run, so TearDown stops them even when a later ASSERT leaves
        // this helper early.
        m_services = true;
        ResetCoordinateSystems();
        ComPtr<ICoordinateSystemService> service;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_CoordinateSystemService, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_ICoordinateSystemService, service.ReleaseAndGetVoidAddressOf())));
        BSTR scene = SysAllocString(u"Common");
        BSTR file = SysAllocString(u"Site-Grid");
        EXPECT_TRUE(SUCCEEDED(service->SetEnabled(VARIANT_TRUE)));
        EXPECT_TRUE(SUCCEEDED(service->SetDefaultSystemName(scene)));
        ICoordinateTransformer* raw = nullptr;
        ASSERT_TRUE(SUCCEEDED(service->GetCurrentTransformer(&raw)));
        // The call hands over a reference of its own. Adopt takes it without adding another, so
        // the ComPtr releases it exactly once.
        ComPtr<ICoordinateTransformer> transformer = ComPtr<ICoordinateTransformer>::Adopt(raw);
        EXPECT_TRUE(SUCCEEDED(transformer->SetSourceSystem(file)));
        // Strings passed in to a COM call still belong to the caller, so both are freed here.
        SysFreeString(scene);
        SysFreeString(file);
        LinkTableRecord::SetTransformToSceneSystem(true);
    }

    bool m_services = false;
};

TEST_F(TranslatorBase, TranslatorRecordOnObjects)
{
    TriObject object;
    EXPECT_EQ(LinkObjTranslator::GetTranslatorDataChunk(&object), nullptr);
    EXPECT_EQ(LinkObjTranslator::GetTranslatorDataChunk(nullptr), nullptr);

    LinkObjTranslator::TranslatorNodeDataHandler record{0x100, 0x3ba73033, 0x119967f8};
    LinkObjTranslator::AddTranslatorDataChunk(&object, &record);
    AppDataChunk* chunk = object.GetAppDataChunk(Class_ID(0x608c70a8, 0x3b5a7fa2), 0x100, 0);
    ASSERT_NE(chunk, nullptr);
    // Three 32-bit words, the super class id and the two halves of the class id: 3 x 4 = 12 bytes.
    EXPECT_EQ(chunk->length, 12u);
    auto* read = LinkObjTranslator::GetTranslatorDataChunk(&object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->superClassId, 0x100u);
    EXPECT_EQ(read->classIdA, 0x3ba73033u);
    EXPECT_EQ(read->classIdB, 0x119967f8u);

    EXPECT_EQ(LinkObjTranslator::RemoveTranslatorDataChunk(&object), 1);
    // Removing a record that is no longer there answers 0 and does nothing else.
    EXPECT_EQ(LinkObjTranslator::RemoveTranslatorDataChunk(&object), 0);
    EXPECT_EQ(LinkObjTranslator::GetTranslatorDataChunk(&object), nullptr);

    // A record of an old or damaged scene too short for the three words
    // names no translator.
    const DWORD shortRecord[2] = {0x100, 1};
    // This chunk has 8 bytes where the record needs 12, so the length must be checked before the
    // data is read as a record; otherwise classIdB would come from beyond the chunk.
    object.AddAppDataChunk(Class_ID(0x608c70a8, 0x3b5a7fa2), 0x100, 0, sizeof(shortRecord), shortRecord);
    EXPECT_EQ(LinkObjTranslator::GetTranslatorDataChunk(&object), nullptr);
}

TEST_F(TranslatorBase, UnitScaleFollowsTheFlag)
{
    struct Case {
        const char* name;
        bool on;
        float scale;
        bool answer;
        float length;
        Point3 trans;
    } cases[] = {
        {"off: nothing changes", false, 25.4f, false, 2.0f, Point3(1, 2, 3)},
        {"on: lengths and translation scaled", true, 25.4f, true, 50.8f, Point3(25.4f, 50.8f, 76.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings settings;
        settings.setBool(UnitScalingRequired, c.on);
        settings.setFloat(UnitScale, c.scale);
        EXPECT_EQ(LinkObjTranslator::UnitScaleRequired(&settings), c.on);

        float length = 2.0f;
        // The result tells whether scaling took place. With the flag on, 2.0 x 25.4 = 50.8; with
        // it off, the same factor is present but ignored.
        EXPECT_EQ(LinkObjTranslator::UnitScaleTransform(length, &settings), c.answer);
        EXPECT_FLOAT_EQ(length, c.length);

        Matrix3 tm = RotateZMatrix(0.5f);
        tm.SetTrans(Point3(1, 2, 3));
        const Point3 xAxis = tm.GetRow(0);
        EXPECT_EQ(LinkObjTranslator::UnitScaleTransform(tm, &settings), c.answer);
        // Only the translation is scaled. Geometry has its own points scaled, as the mesh below
        // shows, so scaled axes would apply the factor a second time.
        EXPECT_EQ(tm.GetRow(0), xAxis);
        EXPECT_NEAR(tm.GetTrans().y, c.trans.y, 1e-4);
        EXPECT_NEAR(tm.GetTrans().z, c.trans.z, 1e-4);

        TriObject mesh;
        mesh.GetMesh().setNumVerts(1);
        mesh.GetMesh().setVert(0, Point3(1, 0, 0));
        EXPECT_EQ(LinkObjTranslator::UnitScaleTransform(&mesh, &settings), c.answer);
        EXPECT_NEAR(mesh.GetMesh().getVert(0).x, c.on ? c.scale : 1.0f, 1e-4);
    }
    // Null settings count as no scaling.
    EXPECT_FALSE(LinkObjTranslator::UnitScaleRequired(nullptr));
}

TEST_F(TranslatorBase, GeoReferenceOffChangesNothing)
{
    // Without the transform decision no service object is asked for: the
    // services are not even running here.
    PlainTranslator translator;
    Point3 points[2] = {Point3(1, 2, 3), Point3(4, 5, 6)};
    // True means that nothing went wrong, not that something moved: with the transform off, the
    // points come back as they were.
    EXPECT_TRUE(translator.GeoReferenceTransform(points, 2));
    EXPECT_EQ(points[0], Point3(1, 2, 3));
    TriObject mesh;
    mesh.GetMesh().setNumVerts(1);
    mesh.GetMesh().setVert(0, Point3(1, 1, 1));
    EXPECT_TRUE(translator.GeoReferenceTransform(&mesh));
    EXPECT_EQ(mesh.GetMesh().getVert(0), Point3(1, 1, 1));
    SplineShape shape;
    EXPECT_TRUE(translator.GeoReferenceTransform(&shape));
}

TEST_F(TranslatorBase, GeoReferenceMovesEveryForm)
{
    TransformIntoSiteGrid();
    PlainTranslator translator;
    // The translator has to be made after the switch is on, because it keeps the decision it found
    // then.
    ASSERT_TRUE(translator.TransformsToSceneSystem());

    Point3 points[2] = {Point3(1, 2, 3), Point3(-4, 5, 6)};
    EXPECT_TRUE(translator.GeoReferenceTransform(points, 2));
    // Site-Grid lies (1000, 2000, 0) off the common frame, so (1, 2, 3) becomes (1001, 2002, 3).
    EXPECT_EQ(points[0], Point3(1001, 2002, 3));
    EXPECT_EQ(points[1], Point3(996, 2005, 6));

    TriObject mesh;
    mesh.GetMesh().setNumVerts(2);
    mesh.GetMesh().setVert(0, Point3(0, 0, 0));
    mesh.GetMesh().setVert(1, Point3(1, 1, 1));
    EXPECT_TRUE(translator.GeoReferenceTransform(&mesh));
    EXPECT_EQ(mesh.GetMesh().getVert(0), Point3(1000, 2000, 0));
    EXPECT_EQ(mesh.GetMesh().getVert(1), Point3(1001, 2001, 1));

    SplineShape shape;
    Spline3D* spline = shape.GetShape().NewSpline();
    spline->AddKnot(SplineKnot(KTYPE_BEZIER_CORNER, LTYPE_CURVE, Point3(1, 0, 0), Point3(0, 0, 0), Point3(2, 0, 0)));
    EXPECT_TRUE(translator.GeoReferenceTransform(&shape));
    EXPECT_EQ(spline->GetKnotPoint(0), Point3(1001, 2000, 0));
    // Bezier handles are stored as positions, not as offsets from the knot, so they must move
    // along with it. Left behind, they would bend the curve.
    EXPECT_EQ(spline->GetInVec(0), Point3(1000, 2000, 0));
    EXPECT_EQ(spline->GetOutVec(0), Point3(1002, 2000, 0));

    // A translator made before the decision keeps the old one.
    LinkTableRecord::SetTransformToSceneSystem(false);
    Point3 kept(1, 1, 1);
    EXPECT_TRUE(translator.GeoReferenceTransform(&kept, 1));
    EXPECT_EQ(kept, Point3(1001, 2001, 1));
}

TEST_F(TranslatorBase, GeoReferenceFailuresLeaveTheGeometry)
{
    TransformIntoSiteGrid();
    // Made once while the transform is on, so both failures arise when the transform is attempted,
    // not from a translator that never meant to try.
    PlainTranslator translator;
    struct Case {
        const char* name;
        int appId;
        bool servicesRunning;
    } cases[] = {
        {"a host without coordinate systems", 1, true},
        {"no service to create (the point list included)", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetCOREInterface()->SetAppID(c.appId);
        // The services are not started again within the loop, so the case that stops them has to
        // be the last.
        if (!c.servicesRunning)
            StopServices();
        Point3 points[1] = {Point3(1, 2, 3)};
        EXPECT_FALSE(translator.GeoReferenceTransform(points, 1));
        // False comes with the input untouched, so a caller can go on with the original
        // coordinates and never meets half-moved geometry.
        EXPECT_EQ(points[0], Point3(1, 2, 3));
        TriObject mesh;
        mesh.GetMesh().setNumVerts(1);
        mesh.GetMesh().setVert(0, Point3(1, 1, 1));
        EXPECT_FALSE(translator.GeoReferenceTransform(&mesh));
        EXPECT_EQ(mesh.GetMesh().getVert(0), Point3(1, 1, 1));
        SplineShape shape;
        EXPECT_FALSE(translator.GeoReferenceTransform(&shape));
    }
}

TEST_F(TranslatorBase, SetNodeLayerMakesOrKeepsTheLayer)
{
    Interface* ip = GetCOREInterface();
    ColouredAdapter adapter;
    PlainTranslator translator;
    translator.Bind(&adapter);

    INode* first = ip->CreateObjectNode(new TriObject, "first");
    ILayer* layer = nullptr;
    // True says the layer was made by this call. Its colour comes from the adapter, and the last
    // two arguments set hidden and frozen.
    EXPECT_TRUE(translator.SetNodeLayer(first, CStr("Walls"), layer, true, false));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), CStr("Walls"));
    EXPECT_EQ(layer->GetWireColor(), 0x123456u);
    EXPECT_TRUE(layer->IsHidden());
    EXPECT_FALSE(layer->IsFrozen());
    EXPECT_EQ(first->GetLayer(), layer);

    // An existing layer keeps its colour and states; the node still goes on it.
    layer->SetWireColor(0x00FF00);
    INode* second = ip->CreateObjectNode(new TriObject, "second");
    ILayer* again = nullptr;
    // Asks for the opposite states, shown and frozen, so that any change to the existing layer
    // would be seen. False says nothing was made, yet the layer is still returned through the
    // reference.
    EXPECT_FALSE(translator.SetNodeLayer(second, CStr("Walls"), again, false, true));
    EXPECT_EQ(again, layer);
    EXPECT_EQ(layer->GetWireColor(), 0x00FF00u);
    EXPECT_TRUE(layer->IsHidden());
    EXPECT_FALSE(layer->IsFrozen());
    EXPECT_EQ(second->GetLayer(), layer);
}

} // namespace
