// The origin helper: its outline, marker drawing and picking in the host's
// recording graphics window, its boxes, its chunks, and the object table
// making it through the class directory as the parent of a link's nodes.
#include "ChunkFakes.h"

#include "objects/LinkOriginPtHelper.h"

#include "grouping/GenericPackets.h"
#include "grouping/LinkFilterList.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/QeObjectTableImpl.h"
#include "grouping/QeObjectTableRecord.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/GraphicsWindow.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/SceneFile.h"
#include "host/ViewExp.h"
#include "link/FormatFactory.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "translate/DwgObjAdapter.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Corners of a square centred on the origin in the z = 0 plane, counter-clockwise, with side 2 *
// half: Square(1) runs from -1 to 1. Its four points are easy to tell from the twelve of the
// default outline.
std::vector<Point3> Square(float half)
{
    return {Point3(-half, -half, 0), Point3(half, -half, 0), Point3(half, half, 0), Point3(-half, half, 0)};
}

// Finds the first recorded polyline, or gives null when none was drawn. The result points into the
// window's own call list, so it has to be used before the calls are cleared.
const std::vector<Point3>* PolylineOf(const GraphicsWindow& gw)
{
    for (const auto& call : gw.calls())
        if (call.kind == GraphicsWindow::Kind::Polyline)
            return &call.points;
    return nullptr;
}

// The node sits at (10, 5, 2) so that node-frame and world results differ and a mix-up of the two
// shows in the numbers. The helper is shown by that node and goes with the scene, so tests do not
// delete it.
class OriginHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        // The default size is shared by the whole class and read when a helper is made, so it is
        // set before the constructor runs. TearDown puts 20 back because a test may have changed
        // it.
        LinkOriginPtHelper::SetDefaultSize(20.0f);
        helper = new LinkOriginPtHelper();
        node = GetCOREInterface()->CreateObjectNode(helper, "origin");
        Matrix3 tm(true);
        tm.SetTrans(Point3(10.0f, 5.0f, 2.0f));
        node->SetNodeTM(0, tm);
        view.SetOrthographic(400.0f);
    }
    void TearDown() override
    {
        GetCOREInterface()->ResetScene();
        LinkOriginPtHelper::SetDefaultSize(20.0f);
    }

    LinkOriginPtHelper* helper = nullptr;
    INode* node = nullptr;
    ViewExp view;
};

}  // namespace

// The spot checks cover the start corner, the arrow tips at about 4.22 on y and x, and the last
// point. That last point has the same y as the first, so the edge that closes the outline is
// horizontal.
TEST_F(OriginHelperTest, NewHelperShowsTheArrowsAtTheClassSize)
{
    EXPECT_EQ(helper->GetShow(), 1);
    EXPECT_FLOAT_EQ(helper->GetSize(), 20.0f);
    const std::vector<Point3>& outline = helper->GetOutline();
    ASSERT_EQ(outline.size(), 12u);
    EXPECT_EQ(outline[0], Point3(-0.7773f, -0.7767f, 0.0f));
    EXPECT_EQ(outline[3], Point3(0.0f, 4.2233f, 0.0f));
    EXPECT_EQ(outline[9], Point3(4.2255f, -0.0006f, 0.0f));
    EXPECT_EQ(outline[11], Point3(3.0605f, -0.7767f, 0.0f));
    for (const Point3& p : outline)
        EXPECT_EQ(p.z, 0.0f);

    EXPECT_EQ(helper->SuperClassID(), HELPER_CLASS_ID);
    EXPECT_EQ(helper->ClassID(), LinkOriginPtHelper::CLASSID);
    EXPECT_EQ(helper->Eval(0).obj, helper);
    EXPECT_EQ(helper->IsRenderable(), 0);
    EXPECT_STREQ(helper->GetObjectName(), "LinkOriginPtHelper");
    CStr name;
    // A node's default name differs from the class name. One string serves both calls, so each has
    // to overwrite what it finds there.
    helper->InitNodeName(name);
    EXPECT_STREQ(name.data(), "Helper");
    helper->GetClassName(name);
    EXPECT_STREQ(name.data(), "LinkOriginPtHelper");
}

// A count of zero or below, or a null pointer, clears the outline; it neither fails nor keeps the
// old points.
TEST_F(OriginHelperTest, SetOutlineCopiesOrEmpties)
{
    std::vector<Point3> square = Square(1.0f);
    helper->SetOutline(square.data(), 4);
    square[0] = Point3(9, 9, 9);  // the helper holds its own copy
    EXPECT_EQ(helper->GetOutline(), Square(1.0f));

    struct Case {
        const char* name;
        const Point3* points;
        int count;
    } cases[] = {
        {"count 0", square.data(), 0},
        {"negative count", square.data(), -3},
        {"no points", nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refills the outline, so that the next call has something to empty. The temporary vector
        // is gone after this statement, which works because the helper copies the points.
        helper->SetOutline(Square(1.0f).data(), 4);
        helper->SetOutline(c.points, c.count);
        EXPECT_TRUE(helper->GetOutline().empty());
        GraphicsWindow* gw = view.getGW();
        gw->clearCalls();
        EXPECT_EQ(helper->Display(0, node, &view, 0), 0);
        EXPECT_EQ(PolylineOf(*gw), nullptr);
    }
}

// Points are scaled by 0.2 * size before drawing: size 20 gives a factor of 4, size 5 a factor of
// 1.
TEST_F(OriginHelperTest, DisplayDrawsOneClosedOutlineScaledBySizeInTheNodeFrame)
{
    struct Case {
        const char* name;
        int show;
        float size;
        bool drawn;
    } cases[] = {
        {"shown", 1, 20.0f, true},
        {"other size", 1, 5.0f, true},
        {"hidden", 0, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->SetShow(c.show);
        helper->SetSize(c.size);
        GraphicsWindow* gw = view.getGW();
        gw->clearCalls();
        EXPECT_EQ(helper->Display(0, node, &view, 0), 0);
        // The transform is set even when the marker is hidden, so this check stands ahead of the
        // early exit.
        EXPECT_EQ(gw->getTransform(), node->GetObjectTM(0));
        if (!c.drawn) {
            EXPECT_TRUE(gw->calls().empty());
            continue;
        }
        ASSERT_EQ(gw->calls().size(), 1u);
        const auto& call = gw->calls()[0];
        EXPECT_EQ(call.kind, GraphicsWindow::Kind::Polyline);
        EXPECT_TRUE(call.closed);
        ASSERT_EQ(call.points.size(), 12u);
        // The expected points are scaled but not moved: the node's offset is in the window's
        // transform, and adding it to the points as well would apply it twice.
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(call.points[i], helper->GetOutline()[i] * (0.2f * c.size));
    }
    // A null view is accepted and gives 0.
    EXPECT_EQ(helper->Display(0, node, nullptr, 0), 0);
}

TEST_F(OriginHelperTest, HitTestPicksTheOutlineAndRestoresTheWindow)
{
    // Size 20 draws the outline 4 times larger; the y arrow's tip lands on
    // (0, 16.9) in the node frame, which is (10, 21.9) on screen.
    struct Case {
        const char* name;
        int show;
        // The bottom edge of the outline lies at 5 - 0.7767 * 4, about y = 1.9, so a pick at y =
        // -6 is some 8 pixels below it and misses. The pick at (13, 22) is about 3 pixels from the
        // tip and hits.
        IPoint2 pick;
        int hit;
    } cases[] = {
        {"tip of the y arrow", 1, {10, 22}, 1},
        {"within 4 pixels", 1, {13, 22}, 1},
        {"far away", 1, {200, 200}, 0},
        {"8 pixels below the outline", 1, {15, -6}, 0},
        {"hidden marker", 0, {10, 22}, 0},
    };
    GraphicsWindow* gw = view.getGW();
    // Illumination is on at the start, so the checks below can prove that HitTest turns it off
    // while picking and then puts the same bits back.
    const DWORD limits = GW_WIREFRAME | GW_ILLUM | GW_Z_BUFFER;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->SetShow(c.show);
        gw->setRndLimits(limits);
        gw->clearCalls();
        // The case is const and HitTest takes a non-const pointer, so it gets a copy of the point.
        IPoint2 p = c.pick;
        EXPECT_EQ(helper->HitTest(0, node, POINT_RGN, 0, 0, &p, &view), c.hit);
        EXPECT_EQ(gw->getRndLimits(), limits);
        // Each recorded call keeps the render limits in force when it was made, which shows the
        // state during picking after the window has been restored.
        for (const auto& call : gw->calls()) {
            EXPECT_NE(call.limits & GW_PICK, 0u);
            EXPECT_EQ(call.limits & GW_ILLUM, 0u);
        }
    }
    // A missing point counts as a miss.
    EXPECT_EQ(helper->HitTest(0, node, POINT_RGN, 0, 0, nullptr, &view), 0);
}

// The expected s is size * width / 200: 20 * 400 / 200 = 40, and 5 * 0.1 / 200 = 0.0025. With a
// width of zero or close to it, this would shrink the box to almost nothing, so the size itself is
// used: for 0.01 that is 5 instead of 0.00025. A hidden marker has s = 0.
TEST_F(OriginHelperTest, BoxesFollowSizeShowAndViewWidth)
{
    struct Case {
        const char* name;
        int show;
        float size;
        float viewWidth;
        float s;
    } cases[] = {
        {"view 400 wide doubles the size", 1, 20.0f, 400.0f, 40.0f},
        {"view of no width keeps the size", 1, 20.0f, 0.0f, 20.0f},
        {"hidden marker", 0, 20.0f, 400.0f, 0.0f},
        {"almost no width keeps the size", 1, 5.0f, 0.01f, 5.0f},
        {"narrow view shrinks it", 1, 5.0f, 0.1f, 0.0025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->SetShow(c.show);
        helper->SetSize(c.size);
        // The fixture's view is fixed at 400 wide, so each case makes its own.
        ViewExp vpt;
        vpt.SetOrthographic(c.viewWidth);
        Box3 local;
        helper->GetLocalBoundBox(0, node, &vpt, local);
        // The box is proportional to s: with s = 40, x and y run from -10 to 34 and z from -0.4 to
        // 0.4. The default outline drawn at size 20 reaches about 16.9, well inside.
        EXPECT_NEAR(local.pmin.x, -0.25f * c.s, 1e-5f);
        EXPECT_NEAR(local.pmin.y, -0.25f * c.s, 1e-5f);
        EXPECT_NEAR(local.pmin.z, -0.01f * c.s, 1e-5f);
        EXPECT_NEAR(local.pmax.x, 0.85f * c.s, 1e-5f);
        EXPECT_NEAR(local.pmax.y, 0.85f * c.s, 1e-5f);
        EXPECT_NEAR(local.pmax.z, 0.01f * c.s, 1e-5f);
        // Holds for s = 0 too: the box then shrinks to the single point at the node's origin,
        // which does not count as empty.
        EXPECT_FALSE(local.IsEmpty());

        Box3 world;
        helper->GetWorldBoundBox(0, node, &vpt, world);
        // The world box is the local one moved by the node. With s = 40 the smallest x is 10 - 10
        // = 0, the largest y is 5 + 34 = 39 and the largest z is 2 + 0.4 = 2.4.
        const Point3 at = node->GetObjectTM(0).GetTrans();
        EXPECT_NEAR(world.pmin.x, at.x - 0.25f * c.s, 1e-4f);
        EXPECT_NEAR(world.pmax.y, at.y + 0.85f * c.s, 1e-4f);
        EXPECT_NEAR(world.pmax.z, at.z + 0.01f * c.s, 1e-4f);
    }
    // Without a viewport the size is used as it stands.
    helper->SetShow(1);
    helper->SetSize(10.0f);
    Box3 box;
    // The node may be null as well, since the local box does not depend on where the node is. Size
    // 10 gives 0.85 * 10 = 8.5.
    helper->GetLocalBoundBox(0, nullptr, nullptr, box);
    EXPECT_NEAR(box.pmax.x, 8.5f, 1e-5f);
}

TEST_F(OriginHelperTest, SaveAndLoadKeepEveryPoint)
{
    std::vector<Point3> outline;
    // These multiples of 1/8 are exact as floats, so the loaded points can be compared for
    // equality; the last is (5.5, -2.75, 0.125). They differ from the default outline, so a load
    // that skipped the chunk would show.
    for (int i = 0; i < 12; ++i)
        outline.emplace_back(0.5f * static_cast<float>(i), -0.25f * static_cast<float>(i), 0.125f);
    helper->SetOutline(outline.data(), 12);
    helper->SetShow(0);
    helper->SetSize(7.5f);

    ClassDirectory directory;
    // The loader makes the helper through this directory, so the class has to be registered before
    // the buffer is read.
    ASSERT_TRUE(directory.AddClass(GetLinkOriginClassDesc()));
    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(SaveSceneToBuffer({helper}, buffer).ok);
    SceneLoadResult loaded = LoadSceneFromBuffer(buffer.data(), buffer.size(), directory);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto* back = dynamic_cast<LinkOriginPtHelper*>(loaded.roots.at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetShow(), 0);
    EXPECT_FLOAT_EQ(back->GetSize(), 7.5f);
    EXPECT_EQ(back->GetOutline(), outline);
    // The loaded helper has no node, so the scene reset would not free it.
    back->DeleteMe();

    // This save runs to its end and records the chunk order: 0x270F first, then the show flag in
    // 9000, the size in 9010 and the outline in 9020.
    FailingSave order(1000);
    EXPECT_EQ(helper->Save(&order), IO_OK);
    EXPECT_EQ(order.begun, (std::vector<USHORT>{0x270F, 9000, 9010, 9020}));
    // A stream that fails partway has to come back as IO_ERROR. If Save ignored one of these
    // failures, it would report a truncated helper as saved.
    for (int failAt : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(failAt);
        FailingSave failing(failAt);
        EXPECT_EQ(helper->Save(&failing), IO_ERROR);
    }
}

TEST_F(OriginHelperTest, LoadRefusesBrokenChunksAndKeepsTheOutline)
{
    // Builds an outline chunk from a 4-byte count and zeroed floats. The two totals are given
    // separately so that the count can disagree with the data: (2, 6) fits, as two points take six
    // floats, while (3, 6) claims nine.
    auto outlineChunk = [](std::int32_t count, std::size_t floats) {
        FlatChunk c{9020, std::vector<std::uint8_t>(sizeof(count) + floats * sizeof(float))};
        std::memcpy(c.data.data(), &count, sizeof(count));
        return c;
    };
    // A refused chunk leaves the twelve default points, whereas a count of 0 is valid and empties
    // the outline. The huge count puts the size check under strain: 0x7FFFFFFF points of 12 bytes
    // do not fit in a 32-bit total, which would wrap. Id 9999 equals 0x270F, the chunk Save begins
    // with, and changes nothing here.
    struct Case {
        const char* name;
        std::vector<FlatChunk> chunks;
        IOResult result;
        std::size_t points;
    } cases[] = {
        {"two points", {ChunkOf<std::uint32_t>(0x270F, 2), outlineChunk(2, 6)}, IO_OK, 2},
        {"no points", {outlineChunk(0, 0)}, IO_OK, 0},
        {"unknown chunk skipped", {ChunkOf<std::uint32_t>(9999, 1)}, IO_OK, 12},
        {"count beyond the data", {outlineChunk(3, 6)}, IO_ERROR, 12},
        {"count short of the data", {outlineChunk(1, 6)}, IO_ERROR, 12},
        {"negative count", {outlineChunk(-1, 0)}, IO_ERROR, 12},
        {"huge count", {outlineChunk(0x7FFFFFFF, 3)}, IO_ERROR, 12},
        {"no count", {FlatChunk{9020, {1, 2}}}, IO_ERROR, 12},
        {"short show flag", {FlatChunk{9000, {1, 0}}}, IO_ERROR, 12},
        {"short size", {FlatChunk{9010, {0, 0, 0x80}}}, IO_ERROR, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new helper per case, so the twelve points come from the constructor and not from an
        // earlier load.
        LinkOriginPtHelper loaded;
        FlatLoad load(c.chunks);
        EXPECT_EQ(loaded.Load(&load), c.result);
        EXPECT_EQ(loaded.GetOutline().size(), c.points);
    }

    // The outline chunk may be absent; show flag and size load without it.
    LinkOriginPtHelper loaded;
    FlatLoad load({ChunkOf<std::int32_t>(9000, 0), ChunkOf<float>(9010, 3.0f)});
    ASSERT_EQ(loaded.Load(&load), IO_OK);
    EXPECT_EQ(loaded.GetShow(), 0);
    EXPECT_FLOAT_EQ(loaded.GetSize(), 3.0f);
}

// The three values are set away from their defaults, so one that the clone missed would show up.
TEST_F(OriginHelperTest, CloneCopiesShowSizeAndOutline)
{
    const std::vector<Point3> square = Square(2.0f);
    helper->SetOutline(square.data(), 4);
    helper->SetShow(0);
    helper->SetSize(3.0f);
    RemapDir remap;
    auto* copy = dynamic_cast<LinkOriginPtHelper*>(helper->Clone(remap));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, helper);
    EXPECT_EQ(copy->GetShow(), 0);
    EXPECT_FLOAT_EQ(copy->GetSize(), 3.0f);
    EXPECT_EQ(copy->GetOutline(), square);
    copy->DeleteMe();
}

TEST_F(OriginHelperTest, DescriptorMakesHelpersAndResetsTheClassSize)
{
    ClassDesc* cd = GetLinkOriginClassDesc();
    ASSERT_NE(cd, nullptr);
    // The descriptor is one shared object, so its address can stand for the class when a directory
    // lookup is checked.
    EXPECT_EQ(cd, GetLinkOriginClassDesc());
    EXPECT_EQ(cd->IsPublic(), 0);
    EXPECT_EQ(cd->SuperClassID(), HELPER_CLASS_ID);
    EXPECT_EQ(cd->ClassID(), Class_ID(0x49DD4A8C, 0x786D436E));
    EXPECT_STREQ(cd->ClassName(), "LinkOriginPtHelper");
    EXPECT_STREQ(cd->Category(), "");

    // A reset with FALSE leaves the class size at 35, and Create gives the new helper that size.
    // The reset with TRUE further down brings back 20.
    LinkOriginPtHelper::SetDefaultSize(35.0f);
    cd->ResetClassParams(FALSE);
    EXPECT_FLOAT_EQ(LinkOriginPtHelper::GetDefaultSize(), 35.0f);
    // Create returns an untyped pointer, and dynamic_cast cannot start from void*, so the result
    // goes through Animatable first.
    auto* made = dynamic_cast<LinkOriginPtHelper*>(static_cast<Animatable*>(cd->Create(FALSE)));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetSize(), 35.0f);
    made->DeleteMe();

    cd->ResetClassParams(TRUE);
    EXPECT_FLOAT_EQ(LinkOriginPtHelper::GetDefaultSize(), 20.0f);
}

namespace {

// The least an object table needs to run a pass: an owner whose format has
// an outline, one filter keying every entity alike, and a translator that
// makes one node per new key.
class TableAdapter : public DwgObjAdapter {
public:
    // The id is constant and the test passes the same adapter twice, so what tells the two
    // entities apart is the filter's value.
    CStr UniqueId() override { return CStr("1"); }
    const WStr& TypedName() override { return m_name; }
    bool IsAReference() override { return false; }
    const WStr& ReferenceName() override { return m_name; }
    bool IsAReferenceDef() override { return false; }
    const WStr& OwnerName() override { return m_name; }
    DWORD WireframeColor() override { return 0x808080; }
    Point3 ExtrudeDirection() override { return Point3(0, 0, 1); }
    bool NeedsSpecialPacket(LinkPropertyFilter*) override { return false; }
    DataPacket* GetSpecialPacket() override { return nullptr; }
    LinkObjTranslator* GetObjTranslator() override { return nullptr; }
    bool IsSameDrawing() override { return true; }
    bool IsRemoteHost() override { return false; }

private:
    WStr m_name;
};

class TableFilter : public LinkPropertyFilter {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570201, 1); }
    const WStr& ItemName(DbObjAdapter*) override
    {
        // The name is returned by reference, so it is kept in the buffer from the base class; a
        // local string would be gone when the caller reads it.
        ItemNameBuffer() = WStr(u"Item");
        return ItemNameBuffer();
    }
    CStr PropertyName() override { return CStr("Test"); }
    DataPacket* GetPacket(DbObjAdapter*) override { return new IntPacket(value); }
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 1; }
    bool AcceptsPromotion(DbObjAdapter*) override { return false; }
    void DeleteThis() override { delete this; }
    // Goes into the packet at the moment GetPacket runs, so changing it between two updates gives
    // the next entity a different key.
    int value = 1;
};

class TableFilterList : public LinkFilterList {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570202, 1); }
    void DeleteThis() override { delete this; }
    int ScenarioIndexToID(unsigned short) const override { return 0; }
    LinkPropertyFilter* RootFilter() override { return &filter; }
    // Held by value and destroyed with the list, so DeleteThis must not be called on this filter.
    TableFilter filter;
};

class NodeTranslator : public LinkObjTranslator {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570203, 1); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    int TranslationDataType() override { return 0; }
    // Object and node come in by reference and are filled when null, so an entry that already has
    // them keeps them. The object has to be made first, because the node is created around it.
    int UpdateRezObject(SortKey*, ReferenceTarget*& object, INode*& node) override
    {
        if (object == nullptr)
            object = new LinkOriginPtHelper();  // any object will do for a node
        if (node == nullptr)
            node = GetCOREInterface()->CreateObjectNode(static_cast<Object*>(object), "Item");
        return 1;
    }
};

// Three points, unlike the twelve a new helper starts with, so the source of an outline can be
// told by comparing. Static storage lets GetOutline hand out the address without a copy.
const Point3 kFormatOutline[3] = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};

// The makers that answer null are left out because the test installs the filter list and the
// settings itself. The pass draws on the translator and the outline.
class OutlineFactory : public FormatFactory {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570204, 1); }
    int GetFormatCode() override { return 7; }
    LinkTableRecord* CreateRecord() override { return nullptr; }
    DbObjAdapter* CreateAdapter() override { return nullptr; }
    LinkFilterList* CreateFilterList() override { return nullptr; }
    LinkSettings* CloneSettings(const LinkSettings*) override { return nullptr; }
    LinkSettings* CreateSettings() override { return nullptr; }
    LinkObjTranslator* GetTranslator(DbObjAdapter*) override { return new NodeTranslator; }
    int ObjectIsUpdatable(ReferenceTarget*) override { return 1; }
    bool HasOutline() override { return true; }
    Point3* GetOutline(Point3*& points, int& count) override
    {
        // The interface asks for a non-const pointer. The array itself is const, so a caller must
        // copy from it and not write to it.
        points = const_cast<Point3*>(kFormatOutline);
        count = 3;
        return points;
    }
};

class TableOwner : public LinkTableRecord {
public:
    Class_ID ClassID() override { return Class_ID(0x7e570205, 1); }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    void DeleteThis() override { delete this; }
    FormatFactory* GetFactory() override { return &factory; }
    // Held by value: GetFactory lends out its address, which is good for as long as the owner
    // lives.
    OutlineFactory factory;
};

}  // namespace

TEST(OriginHelperTable, PassParentsNewNodesUnderAHelperMadeThroughTheDirectory)
{
    // This test uses no fixture, so it clears the scene itself at both ends.
    GetCOREInterface()->ResetScene();
    // Registered as the plug-in entry registers it; a second registration
    // of the same ids (another test) is refused and harmless.
    GetClassDirectory().AddClass(GetLinkOriginClassDesc(), "carrow");
    // Rules out a failed lookup by these two ids before the pass, which makes the helper through
    // the directory.
    ASSERT_EQ(GetClassDirectory().FindClass(HELPER_CLASS_ID, LinkOriginPtHelper::CLASSID), GetLinkOriginClassDesc());

    auto* owner = new TableOwner;
    auto* settings = new DWGSettings;
    // Asks the pass for an origin helper, the parent node checked below.
    settings->setBool(AddOriginHelper, true);
    settings->setBool(GiveNewNodesUniqueNames, false);
    owner->SetSettingsObject(settings);
    owner->SetFileName(CStr("C:\\drawings\\site.dxf"));
    auto* filters = new TableFilterList;
    // Reference 1 holds the filter list and reference 0 the table. Both are in place, along with
    // the settings and file name, before Init gives the table its owner.
    owner->ReplaceReference(1, filters);
    auto* table = new QeObjectTableImpl;
    owner->ReplaceReference(0, table);
    table->Init(owner);

    // The pass runs in this order: prepare, one update per entity, conclude. The filter gives key
    // 1 for the first update and key 2 for the second, so the translator makes two nodes.
    table->PrepareForUpdate(settings);
    TableAdapter adapter;
    table->Update(&adapter, 0, true);
    filters->filter.value = 2;
    table->Update(&adapter, 0, true);
    table->ConcludeUpdate(0);

    // Read after the pass has been concluded, when the new nodes hang under the helper.
    INode* helperNode = table->GetHelperNode();
    ASSERT_NE(helperNode, nullptr);
    auto* helper = dynamic_cast<LinkOriginPtHelper*>(helperNode->GetObjectRef());
    ASSERT_NE(helper, nullptr);
    // Equality with the three format points shows that the outline came from the factory and
    // replaced the default one.
    EXPECT_EQ(helper->GetOutline(), std::vector<Point3>(kFormatOutline, kFormatOutline + 3));
    int parented = 0;
    for (int i = table->TblStart(); i < table->TblEnd(); ++i) {
        // Slots can be empty and records can lack a node, so those are skipped. The count of 2
        // after the loop keeps it from passing without having checked a node.
        QeObjectTableRecord* record = table->RecordAt(i);
        if (record == nullptr || record->GetNode() == nullptr)
            continue;
        EXPECT_EQ(record->GetNode()->GetParentNode(), helperNode);
        ++parented;
    }
    EXPECT_EQ(parented, 2);

    // The owner goes first, while the nodes its records point to still exist; the reset then
    // removes those nodes.
    owner->DeleteMe();
    GetCOREInterface()->ResetScene();
}
