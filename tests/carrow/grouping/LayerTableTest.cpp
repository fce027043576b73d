/*
 * Runs the layer table of a linked drawing against fake layer records, fake entities and the
 * host's layer manager. PrepareForUpdate opens a pass and brings in the settings, Update and
 * LayerIsFrozen fill the table, AssignLayer carries an entry over to a scene layer and a node, and
 * ConcludeUpdate closes the pass. Entries are found by a decorated name, compared without regard
 * to case. The scene and its layer manager are shared by the process, so the fixture resets them
 * around its tests.
 */
#include "FakeLayers.h"
#include "GroupingTestSupport.h"

#include "grouping/DwgLayerTableImpl.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LayerManager.h"
#include "link/LinkTableRecord.h"
#include "settings/DWGSettings.h"
#include "translate/ColorIndexConversion.h"

#include <gtest/gtest.h>

namespace {

class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

std::string Narrow(const WStr& text)
{
    // The returned std::string holds its own copy of the characters, so it outlives the converted
    // text and EXPECT_EQ compares contents, not pointers.
    return text.ToCStr().data();
}

TEST(LayerTableTest, DecoratedNames)
{
    // Mode 4 prefixes the last segment of the owner: "A|B|" loses its closing bar, then everything
    // up to the remaining one, and gives "B|Walls". A layer that already has a bar, and layer "0",
    // stay as they are. Mode 3 uses the file's base name instead, replaces a prefix already there
    // and decorates "0" too; without a file name it changes nothing. Modes 1 and 2 leave the name
    // plain.
    struct Case {
        int mode;
        const char16_t* file;
        const char16_t* layer;
        const char16_t* owner;
        const char* expected;
    } cases[] = {
        {4, u"", u"Walls", u"Plan", "Plan|Walls"},
        {4, u"", u"Walls", u"A|B", "B|Walls"},
        {4, u"", u"Walls", u"A|B|", "B|Walls"},
        {4, u"", u"Walls", u"Plan|", "Plan|Walls"},
        {4, u"", u"0", u"Plan", "0"},
        {4, u"", u"X|Walls", u"Plan", "X|Walls"},
        {4, u"", u"Walls", u"", "Walls"},
        {3, u"c:\\work\\site.dwg", u"Walls", u"", "site|Walls"},
        {3, u"c:\\work\\site.dwg", u"Plan|Walls", u"", "site|Walls"},
        {3, u"site.dwg", u"0", u"Plan", "site|0"},
        {3, u"", u"Plan|Walls", u"", "Plan|Walls"},
        {1, u"site.dwg", u"Walls", u"Plan", "Walls"},
        {2, u"site.dwg", u"Walls", u"Plan", "Walls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DWGSettings settings;
        settings.setInt(DWG_LayerNameBasis, c.mode);
        DwgLayerTableImpl table;
        table.SetFileName(c.file);
        table.PrepareForUpdate(&settings);
        EXPECT_EQ(Narrow(table.DecoratedName(c.layer, c.owner)), c.expected);
        table.ConcludeUpdate(0);
    }
}

// The file-name decoration takes the base name of the record's file.
TEST(LayerTableTest, InitTakesTheRecordsFileName)
{
    LinkTableRecord* record = new LinkTableRecord();
    record->SetFileName("c:\\work\\site.dwg");
    DWGSettings settings;
    settings.setInt(DWG_LayerNameBasis, 3);
    DwgLayerTableImpl table;
    EXPECT_EQ(table.Init(record), 1);
    table.PrepareForUpdate(&settings);
    EXPECT_EQ(Narrow(table.DecoratedName(u"Walls", u"")), "site|Walls");
    table.ConcludeUpdate(0);
    record->DeleteThis();
}

TEST(LayerTableTest, TraversalAndUpdate)
{
    // A traversal is required when layers are being assigned and the mode is not 2: {1, true} and
    // {4, true} answer 1, while {2, true} and {1, false} answer 0.
    struct Case {
        int mode;
        bool assigning;
        int required;
    } cases[] = {{2, true, 0}, {2, false, 0}, {1, true, 1}, {1, false, 0}, {4, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.assigning);
        DWGSettings settings;
        settings.setInt(DWG_LayerNameBasis, c.mode);
        settings.setBool(AssigningLayers, c.assigning);
        DwgLayerTableImpl table;
        table.PrepareForUpdate(&settings);
        EXPECT_EQ(table.LayerTableTraversalRequired(), c.required);
    }

    DWGSettings settings;
    settings.setInt(DWG_LayerNameBasis, 4);
    DwgLayerTableImpl table;
    table.PrepareForUpdate(&settings);
    // After the name come the states and the colour index. By the checks below, the second flag is
    // frozen, and the first and third together give off and locked.
    FakeLayerRecord walls = MakeLayerRecord({u"Walls", true, false, true, 1});
    FakeLayerRecord upper = MakeLayerRecord({u"WALLS", false, true, false, 3});
    FakeLayerRecord nameless = MakeLayerRecord({u"Lost"});
    nameless.nameReadable = false;
    EXPECT_EQ(table.Update(&walls, u"", 0), 1);
    // The same record under a second owner is a second entry: mode 4 files it as "Plan|Walls"
    // beside "Walls". The record without a readable name answers 0 and adds nothing, so the count
    // is 2.
    EXPECT_EQ(table.Update(&walls, u"Plan", 0), 1);
    EXPECT_EQ(table.Update(&nameless, u"", 0), 0);
    ASSERT_EQ(table.NumLayers(), 2);
    // Names differing only in case are one layer; its states follow the
    // last record.
    EXPECT_EQ(table.Update(&upper, u"", 0), 1);
    ASSERT_EQ(table.NumLayers(), 2);
    const DwgLayer* layer = table.Find(u"walls");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->flags & (DwgLayer::kOff | DwgLayer::kLocked | DwgLayer::kFrozen), DwgLayer::kFrozen);
    EXPECT_EQ(layer->rgb, PackedColorIndexRgb(3));
    layer = table.Find(u"Plan|Walls");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->flags & (DwgLayer::kOff | DwgLayer::kLocked), DwgLayer::kOff | DwgLayer::kLocked);
}

TEST(LayerTableTest, LayerZeroInBlocksIsNeverFrozen)
{
    // Layer 0 inside a block or an external reference answers 0 even though its record is frozen.
    // In model space it counts as frozen, and so does a frozen layer of another name inside a
    // block.
    struct Case {
        const char* name;
        const char16_t* layer;
        bool layerFrozen;
        bool inBlockDef;
        bool inXref;
        int frozen;
    } cases[] = {
        {"layer 0 in a block", u"0", true, true, false, 0},
        {"layer 0 in an external reference", u"0", true, false, true, 0},
        {"layer 0 in model space", u"0", true, false, false, 1},
        {"other layer in a block", u"Walls", true, true, false, 1},
        {"thawed layer", u"Walls", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWGSettings settings;
        settings.setBool(DWG_TranslateFrozenLayers, true);
        FakeEntity entity;
        entity.layerRecord.name = c.layer;
        entity.layerRecord.frozen = c.layerFrozen;
        TestAdapter adapter;
        adapter.Init(&entity, CStr("a.dwg"), nullptr);
        ASSERT_TRUE(adapter.IsImportable(&settings, nullptr, nullptr, false, WStr(), false, WStr()));
        DwgLayerTableImpl table;
        table.PrepareForUpdate(&settings);
        EXPECT_EQ(table.LayerIsFrozen(&adapter, u"Plan", c.inBlockDef, c.inXref), c.frozen);
        // A layer met this way is remembered; the table's answer stands.
        if (c.frozen == 1) {
            EXPECT_NE(table.Find(c.layer), nullptr);
            EXPECT_EQ(table.LayerIsFrozen(&adapter, u"Plan", c.inBlockDef, c.inXref), 1);
        }
        adapter.Close();
    }
}

class AssignLayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Layers left by an earlier test would be found by name and treated as already existing,
        // so the scene is emptied before the table is filled.
        GetCOREInterface()->ResetScene();
        settings.setBool(AssigningLayers, true);
        node = new INode();
        FakeLayerRecord walls = MakeLayerRecord({u"Walls", true, false, true, 1});
        table.Update(&walls, u"", 0);
    }
    void TearDown() override
    {
        node->DeleteMe();
        GetCOREInterface()->ResetScene();
    }
    ILayerManager* Manager() { return GetCOREInterface()->GetLayerManager(); }

    DWGSettings settings;
    DwgLayerTableImpl table;
    INode* node = nullptr;
};

TEST_F(AssignLayerFixture, CreatedLayerTakesDrawingStatesOncePerUpdate)
{
    EXPECT_EQ(table.AssignLayer(u"Walls", node, DwgLayerTableImpl::kNewNode), 0);  // no update pass
    table.PrepareForUpdate(&settings);
    node->SetDisplayByLayer(false);
    EXPECT_EQ(table.AssignLayer(u"WALLS", node, DwgLayerTableImpl::kNewNode), 1);
    ILayer* layer = Manager()->GetLayer(CStr("WALLS"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(node->GetLayer(), layer);
    // The drawing layer is off and locked, not frozen, yet the scene layer comes out both hidden
    // and frozen: the two sets of states do not map name to name.
    EXPECT_EQ(layer->GetWireColor(), PackedColorIndexRgb(1));
    EXPECT_TRUE(layer->IsHidden());
    EXPECT_TRUE(layer->IsFrozen());
    EXPECT_TRUE(node->GetDisplayByLayer());

    // The user changes the layer; later nodes of the same pass leave it be.
    layer->Hide(false);
    INode* other = new INode();
    EXPECT_EQ(table.AssignLayer(u"Walls", other, DwgLayerTableImpl::kNewNode), 1);
    EXPECT_FALSE(layer->IsHidden());
    other->DeleteMe();
    table.ConcludeUpdate(0);
    EXPECT_EQ(table.AssignLayer(u"Walls", node, DwgLayerTableImpl::kNewNode), 0);
}

TEST_F(AssignLayerFixture, ExistingLayerKeepsItsProperties)
{
    ILayer* existing = Manager()->CreateLayer(CStr("Walls"));
    ASSERT_NE(existing, nullptr);
    existing->SetWireColor(0x123456);
    table.PrepareForUpdate(&settings);
    EXPECT_EQ(table.AssignLayerUndecorated(u"Walls", u"", node, DwgLayerTableImpl::kNewNode), 1);
    EXPECT_EQ(node->GetLayer(), existing);
    // The drawing says colour index 1 and off. A layer that was in the scene before the pass gets
    // the node but neither of these.
    EXPECT_EQ(existing->GetWireColor(), 0x123456u);
    EXPECT_FALSE(existing->IsHidden());
}

TEST_F(AssignLayerFixture, ReloadFollowsReassignSetting)
{
    // Flags of 0 stand for a node that is being reloaded: it is moved when ReassignLayersOnReload
    // is on. With AssigningLayers off, even a new node is left where it was.
    struct Case {
        const char* name;
        bool assigning;
        bool reassign;
        DWORD flags;
        int answer;
    } cases[] = {
        {"reload without reassigning", true, false, 0, 0},
        {"reload with reassigning", true, true, 0, 1},
        {"layers not assigned", false, true, DwgLayerTableImpl::kNewNode, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ILayer* before = node->GetLayer();
        settings.setBool(AssigningLayers, c.assigning);
        settings.setBool(ReassignLayersOnReload, c.reassign);
        table.PrepareForUpdate(&settings);
        EXPECT_EQ(table.AssignLayer(u"Walls", node, c.flags), c.answer);
        if (c.answer == 0) {
            EXPECT_EQ(node->GetLayer(), before);
        }
        table.ConcludeUpdate(1);
    }
    table.PrepareForUpdate(&settings);
    EXPECT_EQ(table.AssignLayer(u"Walls", nullptr, DwgLayerTableImpl::kNewNode), 0);
}

TEST(LayerTableTest, ChunksHoldOnlyTheVersion)
{
    DwgLayerTableImpl table;
    FakeLayerRecord walls = MakeLayerRecord({u"Walls"});
    table.Update(&walls, u"", 0);
    FakeSave save;
    ASSERT_EQ(table.Save(&save), IO_OK);
    // Two chunks although the table holds a layer: layers are not stored, and a loaded table stays
    // empty until records are passed to Update again.
    ASSERT_EQ(save.root.kids.size(), 2u);
    EXPECT_EQ(save.root.kids[0].id, DwgLayerTableImpl::kBaseChunk);
    EXPECT_EQ(save.root.kids[1].id, DwgLayerTableImpl::kVersionChunk);

    std::vector<Chunk> chunks = save.root.kids;
    // An unknown chunk must be passed over without failing the load.
    chunks.push_back(DataChunk<int>(77, 5));
    FakeLoad load(chunks);
    DwgLayerTableImpl loaded;
    EXPECT_EQ(loaded.Load(&load), IO_OK);
    EXPECT_EQ(loaded.NumLayers(), 0);

    // Two bytes are too few for the version value, which must give an error rather than a
    // half-read number.
    FakeLoad shortVersion({BytesChunk(DwgLayerTableImpl::kVersionChunk, {1, 0})});
    EXPECT_EQ(loaded.Load(&shortVersion), IO_ERROR);
    FakeSave failing(DwgLayerTableImpl::kVersionChunk);
    EXPECT_EQ(table.Save(&failing), IO_ERROR);
}

}  // namespace
