// The world-draw translator over the in-process back end: entities of
// drawings become mesh-or-shape objects with nodes, names, layers, colours
// and their node-data record; a reload fills the same object.
#include "TranslatorTestSupport.h"

#include "com/BStr.h"
#include "com/ComPtr.h"
#include "com/ComRuntime.h"
#include "host/BezierShape.h"
#include "host/ClassDesc.h"
#include "host/SplineShape.h"
#include "host/INode.h"
#include "host/LinearShape.h"
#include "host/Mesh.h"
#include "host/PolyShape.h"
#include "host/TriObject.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "services/CoordinateSystemService.h"
#include "services/Services.h"
#include "objects/PolymorphicGeom.h"
#include "translate/DwgWorldDrawTrans.h"
#include "link/GeometryHelpers.h"
#include "link/NodeHelpers.h"
#include "translate/LinkWorldGeometry.h"
#include "win/UiScript.h"

#include <cstring>
#include <filesystem>

using namespace drawingtest;
using namespace translatortest;

namespace {

// Built from the CARROW_CORPUS_DIR macro, so the location is fixed when the tests are compiled.
// The two tests that read it assert first that the file exists, so a missing corpus fails with the
// path in the message.
const std::filesystem::path kCorpusDrawing =
    std::filesystem::path(CARROW_CORPUS_DIR) / "versions-and-blocks" / "sample_AC1015_ascii.dxf";

// Fixture that takes one drawing per test through the translator. Walk opens the drawing on its
// first call and hands each bound entity to the test's callback, which uses either Translate or a
// translator of its own. Translate reads the key and record held here, so a test sets key before
// it walks. The scene, the dialog script, the working database and the geometry sink lie outside
// the fixture, which is why they are reset around each test.
class WorldDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        UiScript::Reset();
        filter = new AlwaysEqualKey;
    }
    // The key was made under the filter, so it goes first. The host is told to forget the working
    // database before the database itself is destroyed, or it would be left with a dangling
    // pointer. Tests that make no key leave it null.
    void TearDown() override
    {
        if (key != nullptr)
            key->DeleteMe();
        filter->DeleteMe();
        UlvoHost::instance().setWorkingDatabase(nullptr);
        db.reset();
        DwgWorldDrawTrans::ShutdownWorldGeometry();
        GetCOREInterface()->ResetScene();
        UiScript::Reset();
    }

    // Opens the drawing and walks its model space, handing each importable
    // entity (adapter bound, context ready) to visit.
    void Walk(const std::string& path, const std::function<void(WalkAdapter&)>& visit,
              const char16_t* block = u"*Model_Space")
    {
        // The path counts on the first call alone. Later calls in the same test find db set and
        // walk the drawing already open, which lets a test loop over its cases or go on to a
        // second block.
        if (!db) {
            // Starts at a value other than success, so the check below passes only if open writes
            // the status.
            int status = -1;
            db = open(path, &status);
            ASSERT_EQ(status, 0);
            ASSERT_NE(db, nullptr);
            UlvoHost::instance().setWorkingDatabase(db.get());
            context.reset(UlvoHost::instance().newContext());
            ASSERT_TRUE(db->initContext(context.get()));
            // The record borrows this pointer; the fixture's unique_ptr owns the context.
            record.context = context.get();
        }
        // The block name picks what is traversed, while EntityWalk tells the adapter it is in
        // model space whatever the block. A failed ASSERT in here leaves Walk but not the calling
        // test.
        EntityWalk walk;
        walk.settings = record.Settings();
        walk.context = context.get();
        walk.visit = visit;
        ASSERT_TRUE(db->traverseBlockTableRecord(block, walk));
    }

    // One entity through a fresh translator, as the object-table record
    // drives it for an entity of its own key.
    int Translate(WalkAdapter& adapter, ReferenceTarget*& object, INode*& node)
    {
        // With collect off the adapter answers that it does not belong in a collection, so
        // UpdateRezObject makes or fills an object and node. The walk has a single adapter, so the
        // setting holds for its later entities as well.
        static_cast<WalkAdapter&>(adapter).collect = false;
        DwgWorldDrawTrans translator;
        // The -1 keeps a refused Init apart from the 0 that UpdateRezObject gives for an entity it
        // leaves out.
        if (translator.Init(&adapter, &record) == 0)
            return -1;
        // Object and node work both ways: null pointers ask for new ones, and set pointers are
        // filled again. The translator ends with this call, so a second Translate has nothing from
        // the first but what the object, node, key and record hold.
        return translator.UpdateRezObject(key, object, node);
    }

    // Declared first on purpose: members are built in order and destroyed in reverse, so the
    // string table is registered before the record and its settings exist and is withdrawn after
    // they are gone.
    StringsLoaded strings;
    LinkPropertyFilter* filter = nullptr;
    SortKey* key = nullptr;
    RecordDouble record;
    std::unique_ptr<DrawingDatabase> db;
    std::unique_ptr<DrawingContext> context;
};

std::string ClassOf(WalkAdapter& adapter)
{
    return u8(adapter.GetObject()->className());
}

TEST_F(WorldDraw, LineAndFaceOfACorpusDrawingBecomeOneObject)
{
    ASSERT_TRUE(std::filesystem::exists(kCorpusDrawing)) << kCorpusDrawing;
    // The compound of the key holds one mesh-or-shape component; every
    // entity of the key is collected into it.
    auto* compound = LinkComposite::CreateLinkComposite();
    // The first cast goes through Animatable so that the second can adjust the address if that
    // base does not lie at the start of the object.
    auto* geom = static_cast<PolymorphicGeom*>(static_cast<Animatable*>(GetShapePolymorphicGeomDesc()->Create()));
    ASSERT_GE(compound->AppendComponent(LinkLeaf::CreateLinkLeaf(geom), WStr(u"Layer:0"), true, nullptr, nullptr), 0);
    // The counters also serve as the filter in the walk: once one is set, further entities of that
    // class are passed over.
    int lines = 0, faces = 0;
    Box3 lineBox, faceBox;
    std::vector<std::uint64_t> handles{0x41, 0x42, 0x43};
    Walk(kCorpusDrawing.string(), [&](WalkAdapter& adapter) {
        const std::string cls = ClassOf(adapter);
        // Goes on for the first line and the first face. For a second line, the left half holds
        // because lines is 1 and the right half holds because the class is not KvDbFace, so it is
        // skipped. An entity of another class makes both halves true at once.
        if ((cls != "KvDbLine" || lines != 0) && (cls != "KvDbFace" || faces != 0))
            return;
        (cls == "KvDbLine" ? lines : faces)++;
        // Set before the translator runs, because these three handles are what the node data
        // record is expected to hold at the end.
        adapter.SetMaterialId(handles);
        DwgWorldDrawTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        ASSERT_TRUE(translator.PrepareToCollect()) << cls;
        // The answer depends on what was drawn: 1 for the line and 0 for the face. Before anything
        // is drawn it is -1, as InitWantsTheDrawingInputs checks.
        EXPECT_EQ(translator.TranslationDataType(), cls == "KvDbLine" ? 1 : 0);
        // What the entity drew, before it is collected.
        LinkWorldGeometry* sink = DwgWorldDrawTrans::WorldGeometry();
        std::unique_ptr<TriObject> mesh(sink->MakeTriObject(0));
        std::unique_ptr<LinearShape> shape(sink->MakeLinearShape());
        // Preparing again after the geometry was read out must succeed and must not add the entity
        // twice; the count of one line after the walk would show a doubled draw.
        ASSERT_TRUE(translator.PrepareToCollect());
        if (mesh)
            for (const Point3& p : mesh->GetMesh().verts)
                faceBox += p;
        if (shape)
            for (int l = 0; l < shape->GetShape().numLines(); ++l)
                for (const PolyPt& p : shape->GetShape()[l].pts)
                    lineBox += p.p;
        Point3 direction(0, 0, 1);
        EXPECT_TRUE(translator.CollectObject(geom, direction)) << cls;
        // The sink is reached through a static call and so is shared by both translators. It is
        // reset here before the next entity is drawn.
        translator.ResetWorldDraw();
    });
    // Both counts must be 1 before the results are read, since a drawing without a line or a face
    // would leave the callback with nothing to collect.
    ASSERT_EQ(lines, 1);
    ASSERT_EQ(faces, 1);
    ASSERT_NE(geom->GetMeshObject(), nullptr);
    ASSERT_NE(geom->GetLines(), nullptr);
    EXPECT_EQ(geom->GetLines()->GetShape().numLines(), 1);
    // Collected as drawn: the face's corners and the line's ends.
    Box3 meshBox, linesBox;
    for (const Point3& p : geom->GetMeshObject()->GetMesh().verts)
        meshBox += p;
    for (const PolyPt& p : geom->GetLines()->GetShape()[0].pts)
        linesBox += p.p;
    // Compared exactly, without a tolerance: no node is involved here, so collecting has to keep
    // the very same float values.
    EXPECT_EQ(meshBox.pmin, faceBox.pmin);
    EXPECT_EQ(meshBox.pmax, faceBox.pmax);
    EXPECT_EQ(linesBox.pmin, lineBox.pmin);
    EXPECT_EQ(linesBox.pmax, lineBox.pmax);
    // The comparison above would also pass if both boxes were wrong in the same way, so two
    // coordinates are pinned to fixed figures from the drawing.
    EXPECT_NEAR(meshBox.pmin.x, 75.0394f, 1e-3);
    EXPECT_NEAR(meshBox.pmax.x, 82.1904f, 1e-3);

    // Three handles make a record of 544 + 2 x 8 bytes with the first
    // handle also at 264.
    AppDataChunk* chunk = geom->GetAppDataChunk(DwgWorldDrawTrans::smClassID, 0x100, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->length, 560u);
    DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(geom);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count, 3);
    std::uint64_t at264 = 0;
    // Copied out byte by byte, since a raw offset into the chunk gives no promise of alignment for
    // a 64-bit read.
    std::memcpy(&at264, static_cast<const char*>(chunk->data) + 264, 8);
    EXPECT_EQ(at264, 0x41u);
    EXPECT_EQ(data->Handles()[0], 0x41u);
    EXPECT_EQ(data->Handles()[2], 0x43u);
    EXPECT_STREQ(data->layerName, "0");
    // A range is enough here. The exact kinds are checked in NodeColourNameAndReload, where 1 is a
    // colour of the entity's own and 2 is ByLayer.
    EXPECT_GE(data->colorKind, 1);
    EXPECT_LE(data->colorKind, 3);
    // The geometry hangs in this compound's leaf, so the compound is deleted after the last read
    // through geom, chunk and data.
    compound->DeleteThis();
}

// In these DXF pairs 62 is a colour index. Layer Walls has 3, which is the wire colour a ByLayer
// entity is expected to get when layers are not assigned.
const std::string kSmallTables =
    pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "2"},
           {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
           {0, "LAYER"}, {2, "Walls"}, {70, "0"}, {62, "3"}, {6, "CONTINUOUS"},
           {0, "ENDTAB"}});

// Block Door has its base point at the origin and one line from (0,0) to (1,0), so a reference's
// insertion point and scale can be read straight off the ends of the placed line.
const std::string kSmallBlocks =
    pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
           {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
           {0, "ENDBLK"}, {8, "0"}});

TEST_F(WorldDraw, NodeColourNameAndReload)
{
    const std::string path = writeFixture(
        "world-draw-small.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "B1"}, {8, "Walls"}, {62, "5"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {11, "5"}, {21, "0"}, {31, "0"},
                       {0, "LINE"}, {5, "B2"}, {8, "Walls"}, {10, "0"}, {20, "1"}, {30, "0"},
                       {11, "5"}, {21, "1"}, {31, "0"}})));
    // The value 0xFFFFFFFF in wire is a marker and not a colour: it means the node has to keep
    // whatever colour it had after the first pass. Line B1 carries colour 5 itself, while B2 has
    // no colour pair and is therefore ByLayer.
    struct Case {
        const char* name;
        std::uint64_t handle;
        bool assigningLayers;
        DWORD wire; // what the new node's wire colour ends as
    } cases[] = {
        {"own colour: the adapter's wire colour", 0xB1, true, DwgObjAdapter::KvIndexToRgb(5)},
        {"ByLayer with layers assigned keeps the node's colour", 0xB2, true, 0xFFFFFFFF},
        {"ByLayer without assigning layers: the layer's colour", 0xB2, false, DwgObjAdapter::KvIndexToRgb(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.Settings()->setBool(AssigningLayers, c.assigningLayers);
        // Each case gets a fresh key, so the one before is released here; TearDown releases the
        // last.
        if (key != nullptr)
            key->DeleteMe();
        key = NamedKey(filter, u"Walls");
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        DWORD before = 0;
        Walk(path, [&](WalkAdapter& adapter) {
            if (adapter.GetHandle() != c.handle)
                return;
            ASSERT_EQ(Translate(adapter, object, node), 1);
            ASSERT_NE(node, nullptr);
            before = node->GetWireColor();
            // A reload hands the object and node in again: the same object
            // is filled in place and the node stays.
            ReferenceTarget* again = object;
            // Copies go into the second call, so that a replaced object or node would differ from
            // the originals kept outside.
            INode* sameNode = node;
            ASSERT_EQ(Translate(adapter, again, sameNode), 1);
            EXPECT_EQ(again, object);
            EXPECT_EQ(sameNode, node);
        });
        // Checked again outside the walk, because an ASSERT inside the callback ends just the
        // callback, and a handle that is not found would leave node null.
        ASSERT_NE(node, nullptr);
        const DWORD expected = c.wire == 0xFFFFFFFF ? before : c.wire;
        EXPECT_EQ(node->GetWireColor(), expected);
        // For the two fixed colours the first pass must already have set the right one; without
        // this check the reload alone could have put it right.
        if (c.wire != 0xFFFFFFFF) {
            EXPECT_EQ(before, c.wire);
        }
        DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(dynamic_cast<Object*>(object));
        ASSERT_NE(data, nullptr);
        // The kind follows the entity and not the setting: B2 gives 2 whether or not layers are
        // assigned.
        EXPECT_EQ(data->colorKind, c.handle == 0xB1 ? 1 : 2);
        EXPECT_STREQ(data->layerName, "Walls");
    }
}

TEST_F(WorldDraw, BlockReferenceLandsAtItsWorldPosition)
{
    const std::string path = writeFixture(
        "world-draw-insert.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "INSERT"}, {5, "C1"}, {8, "Walls"}, {2, "Door"}, {10, "10"}, {20, "20"}, {30, "0"},
                       {41, "2"}, {42, "2"}, {43, "2"}})));
    key = NamedKey(filter, u"Door");
    ReferenceTarget* object = nullptr;
    INode* node = nullptr;
    Walk(path, [&](WalkAdapter& adapter) { EXPECT_EQ(Translate(adapter, object, node), 1); });
    ASSERT_NE(object, nullptr);
    // The static casts do not check the kind. They rely on this translator having no component
    // property types, so that the result is a single PolymorphicGeom and not a LinkComposite.
    auto* geom = static_cast<PolymorphicGeom*>(static_cast<ShapeObject*>(dynamic_cast<Object*>(object)));
    ASSERT_NE(geom->GetLines(), nullptr);
    const PolyShape& lines = geom->GetLines()->GetShape();
    ASSERT_EQ(lines.numLines(), 1);
    ASSERT_EQ(lines[0].numPts(), 2);
    // The node takes the geometry's local frame; node and geometry together
    // put the door's line at the insertion point, scaled.
    const Matrix3 tm = node->GetNodeTM(0);
    // The door's line runs from (0,0) to (1,0). Scaled by 2 and inserted at (10,20), its ends come
    // to (10,20) and (12,20).
    const Point3 a = tm.PointTransform(lines[0][0].p);
    const Point3 b = tm.PointTransform(lines[0][1].p);
    EXPECT_NEAR(a.x, 10.0f, 1e-4);
    EXPECT_NEAR(a.y, 20.0f, 1e-4);
    EXPECT_NEAR(b.x, 12.0f, 1e-4);
    EXPECT_NEAR(b.y, 20.0f, 1e-4);
}

TEST_F(WorldDraw, GeometryBeyondSinglePrecisionIsReportedAndLeftOut)
{
    // The value 1e300 fits a double, so the drawing can hold it, but it is far above the largest
    // float of about 3.4e38. The plain line D2 shows that the rest of the drawing is still linked.
    const std::string path = writeFixture(
        "world-draw-huge.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "D1"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {11, "1e300"}, {21, "0"}, {31, "0"},
                       {0, "LINE"}, {5, "D2"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {11, "1"}, {21, "1"}, {31, "0"}})));
    key = NamedKey(filter, u"Walls");
    int made = 0;
    Walk(path, [&](WalkAdapter& adapter) {
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        const int answer = Translate(adapter, object, node);
        if (adapter.GetHandle() == 0xD1) {
            // The answer is 0 and not -1: Init accepted the entity, and it was the geometry that
            // was turned down. Object and node stay null, so the caller has nothing to release.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(node, nullptr);
        } else {
            EXPECT_EQ(answer, 1);
            ++made;
        }
        // Nothing of the entity stays in the sink for the next one.
        EXPECT_FALSE(DwgWorldDrawTrans::WorldGeometry()->HasGeometry());
    });
    EXPECT_EQ(made, 1);
    const auto shown = UiScript::Shown();
    // Exactly one message: the line that is too large reports itself once and the good line is
    // silent. ASSERT guards the indexing that follows.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Carrow Error");
    EXPECT_EQ(shown[0].text, "Object has geometry greater than the size of a single precision float "
                             "(3.402823466e+38F). \nIt will not be linked in.");
}

TEST_F(WorldDraw, InitWantsTheDrawingInputs)
{
    const std::string path = writeFixture(
        "world-draw-init.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "E1"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                       {31, "0"}})));
    Walk(path, [&](WalkAdapter& adapter) {
        DwgWorldDrawTrans translator;
        EXPECT_EQ(translator.Init(&adapter, &record), 1);
        EXPECT_TRUE(translator.WantsGroupingKey());
        EXPECT_EQ(translator.SupportsFormat(1), 1);
        EXPECT_EQ(translator.SupportsFormat(3), 0);
        EXPECT_EQ(translator.Init(&adapter, nullptr), 0);
        // A record that is not the drawing-file record.
        struct OtherRecord : LinkTableRecord {
            // Given proper drawing settings, so that the kind of record is what makes Init refuse
            // it.
            OtherRecord() { SetSettingsObject(new DWGSettings); }
        } other;
        EXPECT_EQ(translator.Init(&adapter, &other), 0);
        // Settings that are not the drawing settings.
        RecordDouble generic;
        // This record is a full RecordDouble in every other respect, so the refusal can be laid to
        // the settings taken away here.
        generic.SetSettingsObject(nullptr);
        EXPECT_EQ(translator.Init(&adapter, &generic), 0);
        // Nothing drawn yet: nothing to tell.
        EXPECT_EQ(translator.TranslationDataType(), -1);
        // The same translator is initialised again after three refusals, which shows that a failed
        // Init does not spoil it for later use.
        EXPECT_EQ(translator.Init(&adapter, &record), 1);
        EXPECT_TRUE(translator.PrepareToCollect());
        EXPECT_EQ(translator.TranslationDataType(), 1);
        // The answer is 2 for a plain collection; with a component property type appended it
        // becomes 1, as PiecesSplitByColourBecomeComponents checks.
        EXPECT_EQ(translator.ObjectTypeForCollectObject(), 2);
        translator.ResetWorldDraw();
    });
}

} // namespace

namespace {

// A collection that records what it is asked to add.
class RecordingCollection : public LinkComposite {
public:
    int added = 0;
    // Starts away from the origin, so a placement at zero can be told from AddItem not having been
    // called.
    Point3 placedAt{-1, -1, -1};
    DbObjAdapter* adapter = nullptr;
    bool AddItem(SortKey&, DbObjAdapter* a, Matrix3& tm) override
    {
        ++added;
        adapter = a;
        // Keeps the translation part alone; rotation and scale of the matrix are not recorded.
        placedAt = tm.GetTrans();
        return true;
    }
};

TEST_F(WorldDraw, CollectionMembersGoToTheirCollection)
{
    const std::string path = writeFixture(
        "world-draw-collect.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "F1"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                       {31, "0"}})));
    key = NamedKey(filter, u"Walls");
    record.Settings()->setBool(UnitScalingRequired, true);
    record.Settings()->setFloat(UnitScale, 2.0f);
    auto* collection = new RecordingCollection;
    Walk(path, [&](WalkAdapter& adapter) {
        // Translate is not used here: it would switch collect off, and its translator would be
        // gone before the filter's pointer to it could be compared.
        DwgWorldDrawTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        // Handing in a collection sends the entity to AddItem. The object pointer stays as it was
        // and no node is made, since the member belongs to the collection.
        ReferenceTarget* object = collection;
        INode* node = nullptr;
        EXPECT_EQ(translator.UpdateRezObject(key, object, node), 1);
        EXPECT_EQ(object, collection);
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(collection->adapter, &adapter);
        // The key's filter now knows the translator that made the item.
        EXPECT_EQ(filter->GetTranslator(), &translator);
        // The translator is local to this callback while the filter lives until TearDown, so the
        // pointer is cleared before it can dangle.
        filter->SetTranslator(nullptr);
        EXPECT_FALSE(DwgWorldDrawTrans::WorldGeometry()->HasGeometry());
    });
    EXPECT_EQ(collection->added, 1);
    // Outside a block definition the item is placed by the identity.
    EXPECT_EQ(collection->placedAt, Point3(0, 0, 0));
    collection->DeleteThis();
}

// A plug-in translator for points that may ask for the filters' keys.
class PluginPointTranslator : public LinkObjTranslator {
public:
    // The flag is the one answer that differs between the cases. UpdateRezObject returns 0 because
    // the test asks for the key decision and does no translation with this class.
    explicit PluginPointTranslator(bool wants) : m_wants(wants) {}
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return 5; }
    bool WantsGroupingKey() override { return m_wants; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

private:
    bool m_wants;
};

TEST_F(WorldDraw, PluginTranslatorsAskingForTheKeyDecideWhoseKeyIsUsed)
{
    const std::string path = writeFixture(
        "world-draw-points.dxf",
        drawing(kSmallTables, kSmallBlocks, pairs({{0, "POINT"}, {5, "F2"}, {8, "Walls"}, {10, "1"}, {20, "1"}, {30, "0"}})));
    // Set before the walk, which hands these settings to IsImportable. The count of one at the end
    // confirms that the point got through.
    record.Settings()->setBool(DWG_TranslatePoints, true);
    auto* child = new AlwaysEqualKey;
    LinkPropertyFilter* parent = new AlwaysEqualKey;
    struct Case {
        const char* name;
        bool plugin;
        bool wants;
        // The filter the case asks about: parent has a child filter that takes the point, while
        // the fixture's filter has none. False is expected just when the translator wants the key
        // and such a child exists.
        LinkPropertyFilter* filter;
        bool needs;
    } cases[] = {
        {"no translator", false, false, filter, true},
        {"a translator not asking", true, false, parent, true},
        {"asking, and the filter hands the point on", true, true, parent, false},
        {"asking, and no child takes it", true, true, filter, true},
    };
    parent->AddChild(child);
    int seen = 0;
    Walk(path, [&](WalkAdapter& adapter) {
        ++seen;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The case without a translator has to come first: a translator set by one case stays
            // on the adapter until another replaces it.
            if (c.plugin)
                adapter.SetObjTranslator(new PluginPointTranslator(c.wants), true);
            EXPECT_EQ(adapter.NeedsSpecialPacket(c.filter), c.needs);
        }
    });
    EXPECT_EQ(seen, 1);
    parent->DeleteMe();
}

} // namespace

namespace {

TEST_F(WorldDraw, PiecesSplitByColourBecomeComponents)
{
    // Colours 1, 3 and 1 on three lines: two different colours, so the split has to give two
    // components, with the equal ones joined although another line lies between them.
    const std::string blocks =
        pairs({{0, "BLOCK"}, {2, "Mixed"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
               {0, "LINE"}, {8, "0"}, {62, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
               {0, "LINE"}, {8, "0"}, {62, "3"}, {10, "0"}, {20, "1"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"},
               {0, "LINE"}, {8, "0"}, {62, "1"}, {10, "0"}, {20, "2"}, {30, "0"}, {11, "1"}, {21, "2"}, {31, "0"},
               {0, "ENDBLK"}, {8, "0"}});
    const std::string path = writeFixture(
        "world-draw-components.dxf",
        drawing(kSmallTables, blocks,
                pairs({{0, "INSERT"}, {5, "F3"}, {8, "Walls"}, {2, "Mixed"}, {10, "0"}, {20, "0"}, {30, "0"}})));
    key = NamedKey(filter, u"Mixed");
    ReferenceTarget* object = nullptr;
    INode* node = nullptr;
    Walk(path, [&](WalkAdapter& adapter) {
        adapter.collect = false;
        DwgWorldDrawTrans translator;
        ASSERT_EQ(translator.Init(&adapter, &record), 1);
        // Appended before PrepareToCollect, which Translate leaves no room for, so the steps are
        // written out here. The same type is given twice to show that a duplicate is dropped and
        // the count stays 1.
        translator.AppendComponentPropertyType(ObjectIngredient::kColor);
        translator.AppendComponentPropertyType(ObjectIngredient::kColor);
        EXPECT_EQ(translator.ComponentPropertyTypes().Count(), 1);
        ASSERT_TRUE(translator.PrepareToCollect());
        EXPECT_EQ(translator.ObjectTypeForCollectObject(), 1);
        EXPECT_EQ(translator.UpdateObjAndNode(*key, object, node), 1);
        // This test calls UpdateObjAndNode directly, so it also resets the shared draw itself.
        translator.ResetWorldDraw();
    });
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->ClassID(), LINK_COMPOSITE_CLASS_ID);
    auto* composite = static_cast<LinkComposite*>(dynamic_cast<Object*>(object));
    EXPECT_EQ(composite->SuperClassID(), SHAPE_CLASS_ID);
    // Red lines in one component, the green one in the other.
    EXPECT_EQ(composite->NumComponents(), 2);
    EXPECT_NE(DwgWorldDrawTrans::GetWDNodeDataChunk(composite), nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->GetName()), "Mixed");
}

} // namespace

namespace {

TEST_F(WorldDraw, CapturedGeometryMovesIntoTheScenesSystemAndUnits)
{
    ASSERT_TRUE(SUCCEEDED(StartServices()));
    // Undoes the process-wide state in a destructor, so it also runs when an ASSERT leaves the
    // test early. The services stop last, after the coordinate systems have been reset.
    struct Stop {
        ~Stop()
        {
            LinkTableRecord::SetTransformToSceneSystem(false);
            ResetCoordinateSystems();
            StopServices();
        }
    } stop;
    ResetCoordinateSystems();
    GetCOREInterface()->SetAppID(2);
    {
        // Held in an inner block so that the service pointer is released long before the services
        // are stopped.
        ComPtr<ICoordinateSystemService> service;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_CoordinateSystemService, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_ICoordinateSystemService, service.ReleaseAndGetVoidAddressOf())));
        BSTR scene = SysAllocString(u"Common");
        BSTR file = SysAllocString(u"Site-Grid");
        service->SetEnabled(VARIANT_TRUE);
        service->SetDefaultSystemName(scene);
        ICoordinateTransformer* raw = nullptr;
        ASSERT_TRUE(SUCCEEDED(service->GetCurrentTransformer(&raw)));
        ComPtr<ICoordinateTransformer>::Adopt(raw)->SetSourceSystem(file);
        SysFreeString(scene);
        SysFreeString(file);
    }
    // A static switch on the record class, so it reaches beyond this test's record and has to be
    // turned off again by the Stop object.
    LinkTableRecord::SetTransformToSceneSystem(true);
    record.Settings()->setBool(UnitScalingRequired, true);
    record.Settings()->setFloat(UnitScale, 2.0f);

    const std::string path = writeFixture(
        "world-draw-moved.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "F4"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}, {21, "0"},
                       {31, "0"},
                       {0, "3DFACE"}, {5, "F5"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                       {31, "0"}, {12, "1"}, {22, "1"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"}})));
    key = NamedKey(filter, u"Walls");
    // Each entity under a key of its own: its object, its node.
    std::vector<ReferenceTarget*> objects;
    std::vector<INode*> nodes;
    Walk(path, [&](WalkAdapter& adapter) {
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        EXPECT_EQ(Translate(adapter, object, node), 1);
        objects.push_back(object);
        nodes.push_back(node);
    });
    // The results are indexed from here on: 0 is the line and 1 the face, in the order the walk
    // met them.
    ASSERT_EQ(objects.size(), 2u);
    auto geomOf = [&](std::size_t i) {
        return static_cast<PolymorphicGeom*>(static_cast<ShapeObject*>(dynamic_cast<Object*>(objects[i])));
    };
    ASSERT_NE(geomOf(0)->GetLines(), nullptr);
    ASSERT_NE(geomOf(1)->GetMeshObject(), nullptr);
    const PolyShape& lines = geomOf(0)->GetLines()->GetShape();
    ASSERT_EQ(lines.numLines(), 1);
    // Moved by the system's offset, then scaled by the units.
    Matrix3 tm = nodes[0]->GetNodeTM(0);
    const Point3 start = tm.PointTransform(lines[0][0].p);
    const Point3 end = tm.PointTransform(lines[0][1].p);
    // The order of the two steps shows in the end point: x = 5 moved by 1000 and then doubled
    // gives 2010, while doubling first would give 1010.
    EXPECT_NEAR(start.x, 2000.0f, 1e-2);
    EXPECT_NEAR(start.y, 4000.0f, 1e-2);
    EXPECT_NEAR(end.x, 2010.0f, 1e-2);
    tm = nodes[1]->GetNodeTM(0);
    const Mesh& mesh = geomOf(1)->GetMeshObject()->GetMesh();
    Box3 box;
    for (int v = 0; v < mesh.getNumVerts(); ++v)
        box += tm.PointTransform(mesh.getVert(v));
    // The unit face goes the same way: x from 0 to 1 becomes 2000 to 2002, and the top at y = 1
    // becomes (1 + 2000) x 2 = 4002.
    EXPECT_NEAR(box.pmin.x, 2000.0f, 1e-2);
    EXPECT_NEAR(box.pmax.x, 2002.0f, 1e-2);
    EXPECT_NEAR(box.pmax.y, 4002.0f, 1e-2);
}

} // namespace

namespace {

// The world box of what a translated object shows.
Box3 WorldBox(ReferenceTarget* object, INode* node)
{
    Box3 box;
    auto* geom = static_cast<PolymorphicGeom*>(static_cast<ShapeObject*>(dynamic_cast<Object*>(object)));
    const Matrix3 tm = node->GetNodeTM(0);
    if (geom->GetMeshObject() != nullptr)
        for (const Point3& p : geom->GetMeshObject()->GetMesh().verts)
            box += tm.PointTransform(p);
    if (geom->GetLines() != nullptr)
        for (const PolyLine& line : geom->GetLines()->GetShape().lines)
            for (const PolyPt& p : line.pts)
                box += tm.PointTransform(p.p);
    // Splines add their knots alone, so a curve that bulges past its knots reaches outside this
    // box.
    if (geom->GetSplines() != nullptr) {
        BezierShape& shape = geom->GetSplines()->GetShape();
        for (int i = 0; i < shape.SplineCount(); ++i)
            for (int k = 0; k < shape.GetSpline(i)->KnotCount(); ++k)
                box += tm.PointTransform(shape.GetSpline(i)->GetKnotPoint(k));
    }
    return box;
}

TEST_F(WorldDraw, BlockReferencesOfACorpusDrawingLandWhereTheirBlocksArePlaced)
{
    ASSERT_TRUE(std::filesystem::exists(kCorpusDrawing)) << kCorpusDrawing;
    struct Placed {
        std::u16string block;
        Matrix3 tm;
        Box3 world;
    };
    std::vector<Placed> placed;
    Walk(kCorpusDrawing.string(), [&](WalkAdapter& adapter) {
        DrawingBlockReference* reference = adapter.GetObject()->asBlockReference();
        // The first three references that translate are enough; one that fails is left out and
        // does not count.
        if (reference == nullptr || placed.size() >= 3)
            return;
        if (key != nullptr)
            key->DeleteMe();
        key = NamedKey(filter, u"Insert");
        ReferenceTarget* object = nullptr;
        INode* node = nullptr;
        if (Translate(adapter, object, node) != 1)
            return;
        Placed p;
        // Copied into a string of its own, because the adapter is closed after the visit and the
        // name is needed for the second walk.
        p.block = adapter.ReferenceName().data();
        GeMatrixToMatrix3(reference->blockTransform(), p.tm);
        p.world = WorldBox(object, node);
        placed.push_back(p);
    });
    ASSERT_FALSE(placed.empty());
    int moved = 0;
    for (const Placed& p : placed) {
        SCOPED_TRACE(CStr(p.block.c_str()).data());
        // The block's own contents, drawn where the definition has them, then
        // placed by the reference's transform.
        Box3 local;
        // The drawing is still open, so this call just traverses another block. The boxes of its
        // parts are joined as they lie in the definition, before any reference has placed them.
        Walk(kCorpusDrawing.string(), [&](WalkAdapter& adapter) {
            if (key != nullptr)
                key->DeleteMe();
            key = NamedKey(filter, u"Part");
            ReferenceTarget* object = nullptr;
            INode* node = nullptr;
            if (Translate(adapter, object, node) == 1)
                local += WorldBox(object, node);
        }, p.block.c_str());
        if (local.IsEmpty())
            continue;
        Box3 expected;
        // Transforming all eight corners keeps the result an enclosing box even when the reference
        // turns the block; the two extreme corners alone would not.
        for (int corner = 0; corner < 8; ++corner)
            expected += p.tm.PointTransform(local[corner]);
        // Grows with the size of the block, as float errors do: a diagonal of 99 allows 0.1.
        const float tolerance = 1e-3f * (1.0f + Length(expected.pmax - expected.pmin));
        // Tests that the reference lies inside the expected box and not that the two are equal,
        // since the box around a turned box can be larger than the contents.
        EXPECT_GE(p.world.pmin.x, expected.pmin.x - tolerance);
        EXPECT_GE(p.world.pmin.y, expected.pmin.y - tolerance);
        EXPECT_LE(p.world.pmax.x, expected.pmax.x + tolerance);
        EXPECT_LE(p.world.pmax.y, expected.pmax.y + tolerance);
        // Counted so that the test cannot pass on identity placements alone, which would prove
        // nothing about the transform.
        if (!p.tm.IsIdentity())
            ++moved;
    }
    EXPECT_GT(moved, 0);
}

} // namespace

// A partial reload lets an entity through on incomplete key data (flag 1 of
// SetSpecialFlag); once drawn it is asked again, and a refusal drops its
// geometry.
TEST_F(WorldDraw, EntityLetThroughOnIncompleteKeyDataIsAskedAgainOnceDrawn)
{
    const std::string path = writeFixture(
        "world-draw-partial.dxf",
        drawing(kSmallTables, kSmallBlocks,
                pairs({{0, "LINE"}, {5, "D1"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {11, "1"}, {21, "1"}, {31, "0"}})));
    LinkSettings* settings = record.Settings();
    // Together these two settings describe a partial reload in progress, the state in which the
    // entity filter is asked again.
    settings->setBool(FullReload, false);
    settings->setBool(ReloadInProgress, true);
    // A filter table that names nothing.
    settings->BuildFilterTable(nullptr);
    struct Case {
        const char* name;
        bool marked;
        bool drawn;
    } cases[] = {{"not marked", false, true}, {"marked", true, false}};
    // Both cases use the same entity and the same empty table. Unmarked, it is not asked again and
    // keeps its geometry; marked, it is asked, the table does not name it, and PrepareToCollect
    // returns false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seen = 0;
        Walk(path, [&](WalkAdapter& adapter) {
            ++seen;
            // Set before PrepareToCollect, which acts on it. Passing the case's value also clears
            // the flag for the unmarked case.
            adapter.SetSpecialFlag(1, c.marked);
            DwgWorldDrawTrans translator;
            ASSERT_EQ(translator.Init(&adapter, &record), 1);
            EXPECT_EQ(translator.PrepareToCollect(), c.drawn);
            EXPECT_EQ(DwgWorldDrawTrans::WorldGeometry()->HasGeometry(), c.drawn);
            // Nothing collects the geometry here, so the shared sink is emptied by hand. Otherwise
            // the line drawn in the first case could still be there when the second expects none.
            DwgWorldDrawTrans::WorldGeometry()->ClearIngredients();
        });
        EXPECT_EQ(seen, 1);
    }
    settings->DeleteFilterTable();
}
