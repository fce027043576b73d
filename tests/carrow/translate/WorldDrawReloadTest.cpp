// The world-draw translator across reloads: components of a compound object
// carry keys made from their properties, so a reload fills the components it
// made before; objects inside a dynamic block's definition remember the
// block's source; and an entity whose key could not be compared completely
// is filtered again once its geometry is known.
#include "TranslatorTestSupport.h"

#include "grouping/GenericPackets.h"
#include "host/INode.h"
#include "host/LinearShape.h"
#include "host/PolyShape.h"
#include "link/DwgTableRecord.h"
#include "link/FormatFactory.h"
#include "link/LinkSettingsDialogs.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"
#include "translate/DwgWorldDrawTrans.h"
#include "translate/LinkWorldGeometry.h"
#include "win/UiScript.h"

#include "FakeDrawing.h"

#include <memory>

using namespace drawingtest;
using namespace translatortest;

namespace {

// Binds the adapter to every importable object of one block, as the
// record's walks do (with the owning record, when one is given).
struct BlockWalk : DrawingCallbackObject {
    WalkAdapter adapter;
    DWGSettings* settings = nullptr;
    DrawingContext* context = nullptr;
    DwgTableRecord* owner = nullptr;
    bool inBlockDef = false;
    WStr block;
    std::function<void(WalkAdapter&)> visit;

    bool process(DrawingObject* object) override
    {
        adapter.Init(object, CStr("C:\\dwg\\reload.dxf"), owner);
        if (adapter.IsImportable(settings, context, nullptr, false, WStr(), inBlockDef, block))
            visit(adapter);
        adapter.Close();
        return true;
    }
    bool error(int) override { return true; }
};

const std::string kLayers =
    pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "1"},
           {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
           {0, "ENDTAB"}});

// Three lines of the given colours in block Mixed, and one reference to it.
std::string MixedDrawing(const char* name, const char* first, const char* second, const char* third)
{
    const std::string blocks =
        pairs({{0, "BLOCK"}, {2, "Mixed"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
               {0, "LINE"}, {8, "0"}, {62, first}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
               {0, "LINE"}, {8, "0"}, {62, second}, {10, "0"}, {20, "1"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"},
               {0, "LINE"}, {8, "0"}, {62, third}, {10, "0"}, {20, "2"}, {30, "0"}, {11, "1"}, {21, "2"}, {31, "0"},
               {0, "ENDBLK"}, {8, "0"}});
    return writeFixture(name, drawing(kLayers, blocks,
                                      pairs({{0, "INSERT"}, {5, "F3"}, {8, "0"}, {2, "Mixed"}, {10, "0"}, {20, "0"},
                                             {30, "0"}})));
}

class WorldDrawReload : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        UiScript::Reset();
        filter = new AlwaysEqualKey;
        key = NamedKey(filter, u"Mixed");
    }
    void TearDown() override
    {
        SetLinkSettingsDialogs(nullptr);
        key->DeleteMe();
        filter->DeleteMe();
        Close();
        DwgWorldDrawTrans::ShutdownWorldGeometry();
        GetCOREInterface()->ResetScene();
        UiScript::Reset();
    }

    void Close()
    {
        record.context = nullptr;
        context.reset();
        UlvoHost::instance().setWorkingDatabase(nullptr);
        db.reset();
    }
    void Open(const std::string& path)
    {
        Close();
        int status = -1;
        db = open(path, &status);
        ASSERT_EQ(status, 0);
        ASSERT_NE(db, nullptr);
        UlvoHost::instance().setWorkingDatabase(db.get());
        context.reset(UlvoHost::instance().newContext());
        ASSERT_TRUE(db->initContext(context.get()));
        record.context = context.get();
    }
    void Walk(const std::function<void(WalkAdapter&)>& visit, const char16_t* block = u"*Model_Space",
              DwgTableRecord* owner = nullptr)
    {
        BlockWalk walk;
        walk.settings = record.Settings();
        walk.context = context.get();
        walk.owner = owner;
        walk.block = WStr(block);
        walk.inBlockDef = WStr(block) != WStr(u"*Model_Space");
        walk.visit = visit;
        ASSERT_TRUE(db->traverseBlockTableRecord(block, walk));
    }

    // The reference of the open drawing, split by colour into the object
    // (made when null, filled when given) as the object table drives it for
    // an entity of its own key.
    int CaptureByColour(ReferenceTarget*& object, INode*& node)
    {
        int result = -1;
        Walk([&](WalkAdapter& adapter) {
            adapter.collect = false;
            DwgWorldDrawTrans translator;
            ASSERT_EQ(translator.Init(&adapter, &record), 1);
            translator.AppendComponentPropertyType(ObjectIngredient::kColor);
            result = translator.UpdateObjAndNode(*key, object, node);
            translator.ResetWorldDraw();
        });
        return result;
    }

    // The same split, collected into the compound alone.
    void CollectByColour(LinkComposite* composite)
    {
        int collected = 0;
        Walk([&](WalkAdapter& adapter) {
            DwgWorldDrawTrans translator;
            ASSERT_EQ(translator.Init(&adapter, &record), 1);
            translator.AppendComponentPropertyType(ObjectIngredient::kColor);
            ASSERT_TRUE(translator.PrepareToCollect());
            Point3 direction(0.0f, 0.0f, 1.0f);
            EXPECT_TRUE(translator.CollectObject(composite, direction));
            translator.ResetWorldDraw();
            ++collected;
        });
        EXPECT_EQ(collected, 1);
    }

    StringsLoaded strings;
    LinkPropertyFilter* filter = nullptr;
    SortKey* key = nullptr;
    RecordDouble record;
    std::unique_ptr<DrawingDatabase> db;
    std::unique_ptr<DrawingContext> context;
};

LinkComposite* AsComposite(ReferenceTarget* object)
{
    Object* obj = dynamic_cast<Object*>(object);
    return obj != nullptr && obj->ClassID() == LINK_COMPOSITE_CLASS_ID ? static_cast<LinkComposite*>(obj) : nullptr;
}

std::string KeyText(LinkComposite* composite, int i)
{
    SortKey* key = composite->GetComponentKey(i);
    if (key == nullptr || key->GetValue() == nullptr)
        return "<none>";
    return CStr(key->GetValue()->ValueAsString()).data();
}

// Lines held by component i (the pieces of a pass are merged first).
int Lines(LinkComposite* composite, int i)
{
    auto* leaf = dynamic_cast<LinkLeaf*>(composite->GetComponentObject(i));
    auto* geom = leaf != nullptr ? dynamic_cast<PolymorphicGeom*>(leaf->GetOperand()) : nullptr;
    if (geom == nullptr)
        return -1;
    geom->RecursiveClearTempFlags();
    return geom->GetLines() != nullptr ? geom->GetLines()->GetShape().numLines() : 0;
}

// The object table's part of a full reload: the marks of the last pass are
// gone and every component takes part again, emptied.
void BeginReload(LinkComposite* composite)
{
    composite->RecursiveClearTempFlags();
    composite->FreeCaches();
}

TEST_F(WorldDrawReload, AReloadFillsTheComponentsOfEqualKeysInPlace)
{
    Open(MixedDrawing("reload-mixed-131.dxf", "1", "3", "1"));
    ReferenceTarget* object = nullptr;
    INode* node = nullptr;
    ASSERT_EQ(CaptureByColour(object, node), 1);
    LinkComposite* composite = AsComposite(object);
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->NumComponents(), 2);
    EXPECT_EQ(KeyText(composite, 0), "1");
    EXPECT_EQ(KeyText(composite, 1), "3");
    EXPECT_EQ(std::string(composite->GetComponentName(0).data()), "Red");
    EXPECT_EQ(std::string(composite->GetComponentName(1).data()), "Green");
    Object* red = composite->GetComponentObject(0);
    Object* green = composite->GetComponentObject(1);
    Control* redControl = composite->GetComponentControl(0);
    EXPECT_EQ(Lines(composite, 0), 2);
    EXPECT_EQ(Lines(composite, 1), 1);

    // The same drawing again: the same components, filled once more (not
    // doubled, not added beside the old ones).
    BeginReload(composite);
    ReferenceTarget* again = object;
    ASSERT_EQ(CaptureByColour(again, node), 1);
    EXPECT_EQ(again, object);
    ASSERT_EQ(composite->NumComponents(), 2);
    EXPECT_EQ(composite->GetComponentObject(0), red);
    EXPECT_EQ(composite->GetComponentObject(1), green);
    EXPECT_EQ(composite->GetComponentControl(0), redControl);
    EXPECT_TRUE(composite->HasNewData(0));
    EXPECT_TRUE(composite->HasNewData(1));
    EXPECT_EQ(Lines(composite, 0), 2);
    EXPECT_EQ(Lines(composite, 1), 1);

    // The green line turned blue: red stays, blue is new, and green, which
    // received nothing, goes with the pruning that ends the update. (Only
    // the collection here: placing the node would re-frame the components
    // and so mark them all.)
    Open(MixedDrawing("reload-mixed-151.dxf", "1", "5", "1"));
    BeginReload(composite);
    CollectByColour(composite);
    ASSERT_EQ(composite->NumComponents(), 3);
    EXPECT_EQ(composite->GetComponentObject(0), red);
    EXPECT_TRUE(composite->HasNewData(0));
    EXPECT_FALSE(composite->HasNewData(1));
    EXPECT_TRUE(composite->HasNewData(2));
    EXPECT_EQ(KeyText(composite, 2), "5");
    bool prunable = false;
    composite->Prune(prunable);
    EXPECT_FALSE(prunable);
    EXPECT_TRUE(composite->IsValidIndex(0));
    EXPECT_FALSE(composite->IsValidIndex(1));
    EXPECT_TRUE(composite->IsValidIndex(2));
    EXPECT_EQ(Lines(composite, 0), 2);
    EXPECT_EQ(Lines(composite, 2), 1);
}

// Split by style name, components get no id from it: pieces of equal ids
// meet the components of the last pass one by one, in order.
TEST_F(WorldDrawReload, ComponentsOfEqualIdsAreMatchedInTurn)
{
    Open(MixedDrawing("reload-styles.dxf", "1", "1", "1"));
    LinkComposite* composite = LinkComposite::CreateLinkComposite();
    const KvGePoint3d polyline[] = {KvGePoint3d(0, 5, 0), KvGePoint3d(1, 5, 0)};
    auto pass = [&] {
        Walk([&](WalkAdapter& adapter) {
            DwgWorldDrawTrans translator;
            ASSERT_EQ(translator.Init(&adapter, &record), 1);
            translator.AppendComponentPropertyType(ObjectIngredient::kStyleName);
            ASSERT_TRUE(translator.PrepareToCollect());
            // A piece under a style of its own after what the reference drew.
            LinkWorldGeometry* sink = DwgWorldDrawTrans::WorldGeometry();
            sink->SubEntitySetStyleName(u"Glass", false);
            sink->DrawPolyline(2, polyline, KvGeVector3d::kZAxis);
            Point3 direction(0.0f, 0.0f, 1.0f);
            EXPECT_TRUE(translator.CollectObject(composite, direction));
            translator.ResetWorldDraw();
        });
    };
    pass();
    ASSERT_EQ(composite->NumComponents(), 2);
    EXPECT_EQ(KeyText(composite, 0), KeyText(composite, 1));
    Object* first = composite->GetComponentObject(0);
    Object* second = composite->GetComponentObject(1);
    EXPECT_EQ(Lines(composite, 0), 3);
    EXPECT_EQ(Lines(composite, 1), 1);

    BeginReload(composite);
    pass();
    ASSERT_EQ(composite->NumComponents(), 2);
    EXPECT_EQ(composite->GetComponentObject(0), first);
    EXPECT_EQ(composite->GetComponentObject(1), second);
    EXPECT_TRUE(composite->HasNewData(0));
    EXPECT_TRUE(composite->HasNewData(1));
    EXPECT_EQ(Lines(composite, 0), 3);
    EXPECT_EQ(Lines(composite, 1), 1);
    composite->DeleteThis();
}

// Components the user attached are the user's: a piece whose id equals
// theirs gets a component of its own.
TEST_F(WorldDrawReload, AttachedComponentsAreNotFilled)
{
    Open(MixedDrawing("reload-attached.dxf", "1", "3", "1"));
    ReferenceTarget* object = nullptr;
    INode* node = nullptr;
    ASSERT_EQ(CaptureByColour(object, node), 1);
    LinkComposite* composite = AsComposite(object);
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->NumComponents(), 2);
    composite->SetOperandWasAttached(1, true);
    BeginReload(composite);
    ASSERT_EQ(CaptureByColour(object, node), 1);
    ASSERT_EQ(composite->NumComponents(), 3);
    EXPECT_EQ(KeyText(composite, 2), "3");
    EXPECT_TRUE(composite->HasNewData(2));
}

// Inside the definition used by a dynamic block reference, the object keeps
// the name of the block's source definition; elsewhere it keeps none.
TEST_F(WorldDrawReload, ObjectsOfADynamicBlockRememberItsSource)
{
    const std::string blocks =
        pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
               {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
               {0, "ENDBLK"}, {8, "0"}});
    Open(writeFixture("reload-dynamic.dxf", drawing(kLayers, blocks, "")));
    struct Case {
        const char* name;
        bool dynamic;
        bool stored;
    } cases[] = {
        {"dynamic reference", true, true},
        {"plain reference", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new DwgTableRecord;
        std::unique_ptr<DbObjAdapter> outer(owner->GetFactory()->CreateAdapter());
        DwgObjAdapter* reference = DwgObjAdapter::Cast(outer.get());
        ASSERT_NE(reference, nullptr);
        FakeBlockReference fake;
        fake.block.name = u"Door";
        fake.dynamic = c.dynamic;
        fake.source.name = u"Revolving Door";
        reference->Init(&fake, CStr("C:\\dwg\\reload.dxf"), owner);
        ASSERT_TRUE(reference->IsImportable(record.Settings(), nullptr, nullptr, false, WStr(), false,
                                            WStr(u"*Model_Space")));
        owner->PushAdapter(reference);

        auto* geom = static_cast<PolymorphicGeom*>(static_cast<Animatable*>(GetShapePolymorphicGeomDesc()->Create()));
        int collected = 0;
        Walk(
            [&](WalkAdapter& adapter) {
                DwgWorldDrawTrans translator;
                ASSERT_EQ(translator.Init(&adapter, &record), 1);
                ASSERT_TRUE(translator.PrepareToCollect());
                Point3 direction(0.0f, 0.0f, 1.0f);
                EXPECT_TRUE(translator.CollectObject(geom, direction));
                translator.ResetWorldDraw();
                ++collected;
            },
            u"Door", owner);
        EXPECT_EQ(collected, 1);
        WStr source;
        EXPECT_EQ(DwgObjTranslator::HasDynBlockData(geom, source), c.stored);
        if (c.stored) {
            EXPECT_EQ(source, WStr(u"Revolving Door"));
        }
        geom->DeleteThis();
        owner->PopAdapter();
        reference->Close();
        outer.reset();
        owner->DeleteMe();
    }
}

// The link's settings with the partial reload's entity filter answering as
// a test wants.
class FilteringSettings : public DWGSettings {
public:
    bool Filter(DbObjAdapter* adapter) const override
    {
        ++asked;
        lastAdapter = adapter;
        return answer;
    }
    mutable int asked = 0;
    bool answer = true;
    mutable DbObjAdapter* lastAdapter = nullptr;
};

TEST_F(WorldDrawReload, AnIncompleteKeyIsFilteredAgainOnceTheGeometryIsKnown)
{
    const std::string blocks =
        pairs({{0, "BLOCK"}, {2, "Door"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {8, "0"},
               {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
               {0, "ENDBLK"}, {8, "0"}});
    Open(writeFixture("reload-partial.dxf",
                      drawing(kLayers, blocks,
                              pairs({{0, "LINE"}, {5, "A1"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"},
                                     {21, "0"}, {31, "0"},
                                     {0, "INSERT"}, {5, "A2"}, {8, "0"}, {2, "Door"}, {10, "0"}, {20, "0"},
                                     {30, "0"}}))));
    struct Case {
        const char* name;
        std::uint64_t handle;
        bool incomplete;
        bool installed;
        bool answer;
        bool asked;
        bool drawn;
    } cases[] = {
        {"complete key", 0xA1, false, true, false, false, true},
        {"incomplete key the filter refuses", 0xA1, true, true, false, true, false},
        {"incomplete key the filter takes", 0xA1, true, true, true, true, true},
        {"incomplete key of a reference", 0xA2, true, true, false, false, true},
        {"settings without a filter table", 0xA1, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* filtering = new FilteringSettings;
        filtering->answer = c.answer;
        if (c.installed)
            record.SetSettingsObject(filtering);
        int seen = 0;
        Walk([&](WalkAdapter& adapter) {
            if (adapter.GetHandle() != c.handle)
                return;
            ++seen;
            DwgWorldDrawTrans translator;
            ASSERT_EQ(translator.Init(&adapter, &record), 1);
            adapter.SetSpecialFlag(DwgObjAdapter::kIncompleteKeyData, c.incomplete);
            EXPECT_EQ(translator.PrepareToCollect(), c.drawn);
            EXPECT_EQ(DwgWorldDrawTrans::WorldGeometry()->HasGeometry(), c.drawn);
            translator.ResetWorldDraw();
        });
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(filtering->asked, c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_NE(filtering->lastAdapter, nullptr);
        }
        if (c.installed)
            record.SetSettingsObject(new DWGSettings);
        else
            delete filtering;
    }
}

} // namespace
