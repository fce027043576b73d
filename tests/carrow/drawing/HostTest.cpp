// The in-process host: opening, the working database, the runtime classes,
// contexts with their stacks and the effective colour, and the selector.
#include "DrawingTestSupport.h"

#include "drawing/DrawingContext.h"
#include "drawing/inproc/UlvoCapture.h"
#include "drawing/inproc/UlvoContext.h"
#include "drawing/inproc/UlvoDatabase.h"
#include "drawing/inproc/UlvoRuntimeClasses.h"
#include "kvdb/KvDbDatabase.h"
#include "kvdb/KvDbEntities.h"
#include "kvdb/KvDbSymbolTable.h"
#include "kvdb/KvGiSubEntityTraits.h"
#include "kvdb/KvRxDictionary.h"
#include "server/GetDrawingHost.h"

#include <map>

using namespace drawingtest;

namespace {

// Looks the name up in the system registry's ClassDictionary on every call, so it reflects the
// registry as it stands now. It answers null for a name that is not registered, and the tests
// below rely on that to show that a class is gone.
KvRxClass* Registered(const char16_t* name)
{
    auto* classes = KvRxDictionary::cast(kvrxSysRegistry()->at(u"ClassDictionary"));
    return classes ? KvRxClass::cast(classes->at(name)) : nullptr;
}

// One line from (0,0,0) to (1,0,0) on layer 0, with neither tables nor blocks. It is the smallest
// drawing the tests open when the content does not matter.
const std::string kSimple = drawing("", "", pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                                   {11, "1"}, {21, "0"}, {31, "0"}}));

} // namespace

// The host is one instance for the whole process and an earlier test may already have opened a
// drawing. The test therefore unregisters first and then watches the next open bring the classes
// in.
TEST(UlvoHostTest, RuntimeClassesRegisteredOnceInOrderAndRemovedAtShutDown)
{
    UlvoHost& host = UlvoHost::instance();
    host.unregisterClasses();
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i)
        EXPECT_EQ(Registered(UlvoRuntimeClassInfoAt(i).name), nullptr);

    auto db = openText("classes.dxf", kSimple);
    ASSERT_TRUE(host.classesRegistered());
    // The position in this list is also the index into the info table and the value cast to
    // UlvoRuntimeClass. The loop below runs to kUlvoRuntimeClassCount and indexes this array, so a
    // class added to the table needs its name added here at the same place.
    const char* order[] = {"UlvoWorldGeometry", "UlvoWorldDraw", "UlvoViewport", "UlvoViewportGeometry",
                           "UlvoViewportDraw", "UlvoKvGiContext", "OrloDrawableTraits", "OrloDrawableTraitsW",
                           "UlvoSubEntityTraits", "KvDbZarnUnsupported"};
    std::vector<KvRxClass*> first;
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i) {
        const UlvoRuntimeClassInfo& info = UlvoRuntimeClassInfoAt(i);
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(u8(info.name), order[i]);
        KvRxClass* cls = Registered(info.name);
        ASSERT_NE(cls, nullptr);
        // The parent has to be resolved to a class object, not merely named, before its name can
        // be compared.
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_EQ(std::u16string(cls->myParent()->name()), info.parentName);
        EXPECT_EQ(cls->proxyFlags(), info.hasPseudoConstructor ? 1 : 0);
        EXPECT_EQ(UlvoRuntimeClassDesc(static_cast<UlvoRuntimeClass>(i)), cls);
        first.push_back(cls);
    }
    // The object made through the class belongs to the caller, hence the unique_ptr. Being a kind
    // of KvGiContext shows that the parent link leads to the library's own class.
    std::unique_ptr<KvRxObject> context(Registered(u"UlvoKvGiContext")->create());
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->isKindOf(KvGiContext::desc()));

    // The first drawing is still open during this second open. The class pointers are compared,
    // not the names, so dropping a class and registering it again under the same name would be
    // noticed.
    auto second = openText("classes2.dxf", kSimple);
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i)
        EXPECT_EQ(Registered(UlvoRuntimeClassInfoAt(i).name), first[i]) << "registered once";

    // Both drawings are still open here: unregistering does not wait for them to close.
    host.unregisterClasses();
    EXPECT_FALSE(host.classesRegistered());
    for (std::size_t i = 0; i < kUlvoRuntimeClassCount; ++i)
        EXPECT_EQ(Registered(UlvoRuntimeClassInfoAt(i).name), nullptr);
    EXPECT_NE(Registered(u"KvGiContext"), nullptr) << "the library's own classes stay";
}

// The registry is shared with other code in the process, so a name can already be taken. The open
// then has to fail with its own status, hand out no database and leave the other class where it
// is.
TEST(UlvoHostTest, AClassOfOurNameRegisteredBySomebodyElseFailsTheOpen)
{
    UlvoHost& host = UlvoHost::instance();
    host.unregisterClasses();
    KvRxClass* foreign = newKvRxClass(u"UlvoViewport", u"KvRxObject");
    ASSERT_NE(foreign, nullptr);
    int status = 0;
    auto db = open(writeFixture("clash.dxf", kSimple), &status);
    EXPECT_EQ(status, UlvoHost::kClassMismatchStatus);
    EXPECT_EQ(db, nullptr);
    EXPECT_FALSE(host.classesRegistered());
    EXPECT_EQ(Registered(u"UlvoViewport"), foreign) << "nothing of somebody else's replaced";
    // Nothing of the host's is registered at this point, so this call must not go by name alone
    // and take the foreign class out.
    host.unregisterClasses();
    EXPECT_EQ(Registered(u"UlvoViewport"), foreign) << "nor removed";
    // The foreign class has to go before the next open; while it holds the name, opening keeps
    // failing. The last open shows that the earlier failure left nothing behind that blocks a
    // retry.
    deleteKvRxClass(foreign);
    auto after = openText("clash2.dxf", kSimple);
    EXPECT_NE(after, nullptr);
}

TEST(UlvoHostTest, OpeningAndTheWorkingDatabase)
{
    UlvoHost& host = UlvoHost::instance();
    auto working = openText("working.dxf", kSimple);
    ASSERT_NE(working, nullptr);
    host.setWorkingDatabase(working.get());
    EXPECT_EQ(host.workingDatabase(), working.get());
    // The working database is held twice, as the host's DrawingDatabase and as the library's
    // KvDbDatabase. Setting the first has to set the second to the database wrapped inside it.
    KvDbDatabase* library = kvdbHostApplicationServices()->workingDatabase();
    EXPECT_EQ(library, static_cast<UlvoDatabase*>(working.get())->kvDatabase());

    struct Case {
        const char* name;
        std::string path;
        bool isDxf;
        // A negative value means that any failure will do: the loop then only requires a status
        // other than 0. The broken file uses this, since its exact code is not fixed here.
        int status;
    } cases[] = {
        {"missing file", scratch("does-not-exist.dxf"), true, Kv::eFileNotFound},
        {"broken file", writeFixture("broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n"), true,
         -1},
        {"good file", writeFixture("good.dxf", kSimple), true, 0},
        {"good file through the drawing-file read", scratch("good.dxf"), false, 0},
        {"name beyond ASCII", writeFixture("pl\xc3\xa4ne-\xe2\x82\xac.dxf", kSimple), true, 0},
    };
    // The fixtures are written while the table is built, before the first pass, so the fourth row
    // can read the good.dxf that the third row wrote. The last path is UTF-8: the bytes c3 a4 are
    // one letter and e2 82 ac one sign.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a pointer that is neither null nor real, so a failed read has to write null
        // itself. If it left the argument alone, the check of db against the status would fail,
        // and the delete would be given a bad pointer.
        DrawingDatabase* db = reinterpret_cast<DrawingDatabase*>(1);
        const int status = host.readDwgFile(db, c.path.c_str(), 0, false, c.isDxf);
        if (c.status >= 0)
            EXPECT_EQ(status, c.status);
        else
            EXPECT_NE(status, 0);
        EXPECT_EQ(db != nullptr, status == 0);
        EXPECT_EQ(kvdbHostApplicationServices()->workingDatabase(), library) << "the working database is kept";
        delete db;
    }
    host.setWorkingDatabase(nullptr);
    EXPECT_EQ(host.workingDatabase(), nullptr);
    EXPECT_EQ(kvdbHostApplicationServices()->workingDatabase(), nullptr);

    // When getEnv answers false it leaves the caller's pointer as it was, so a default set
    // beforehand survives.
    const char* value = "untouched";
    EXPECT_FALSE(host.getEnv("PLWMAPS", value));
    EXPECT_STREQ(value, "untouched");
    EXPECT_FALSE(host.isRemote());
    // The fixture has no LAYER table, yet layer 0 can still be asked for. Two requests need to
    // agree by idEqual and by handle, and the id 0 has the handle 0.
    const DrawingObjectId zero = working->layerZero();
    EXPECT_TRUE(host.idEqual(zero, working->layerZero()));
    EXPECT_EQ(host.handle(zero), host.handle(working->layerZero()));
    EXPECT_EQ(host.handle(0), 0u);

    // Both raw pointers are kept past the reset below, where they serve only as keys. The lookups
    // have to answer null for a closed database without reading through the pointer.
    UlvoDatabase* raw = static_cast<UlvoDatabase*>(working.get());
    KvDbDatabase* kv = raw->kvDatabase();
    EXPECT_EQ(UlvoDatabase::fromKvDatabase(kv), raw);
    working.reset();
    EXPECT_EQ(UlvoDatabase::fromDrawingDatabase(raw), nullptr);
    EXPECT_EQ(UlvoDatabase::fromKvDatabase(kv), nullptr);
}

// Another drawing than the saved one is made the working database, so a save that switches to its
// own database and does not switch back is noticed.
TEST(UlvoHostTest, SaveAsWritesAndLeavesTheWorkingDatabaseAlone)
{
    UlvoHost& host = UlvoHost::instance();
    auto db = openText("save-source.dxf", kSimple);
    auto other = openText("save-other.dxf", kSimple);
    ASSERT_NE(db, nullptr);
    host.setWorkingDatabase(other.get());
    // The extension is in capitals on purpose of the check: the result still has to read back as
    // DXF text.
    const std::string target = scratch("saved.DXF");
    // Removes what an earlier run left, so that the reread below can only succeed with a file
    // written by this save.
    std::remove(target.c_str());
    EXPECT_TRUE(db->saveAs(target.c_str()));
    EXPECT_EQ(host.workingDatabase(), other.get());
    // The stream is a temporary that lives until the end of the full expression, long enough for
    // the iterators to copy the whole file into the string. A file that cannot be opened gives an
    // empty string.
    auto reread = openText("saved-check.dxf", std::string(std::istreambuf_iterator<char>(
                                                              *std::make_unique<std::ifstream>(target)),
                                                          {}));
    ASSERT_NE(reread, nullptr);
    EXPECT_FALSE(db->saveAs(scratch("no-such-folder/x.dxf").c_str()));
    EXPECT_EQ(host.workingDatabase(), other.get());
    // The host outlives the test, so its working database is cleared before the local databases
    // are destroyed.
    host.setWorkingDatabase(nullptr);
}

TEST(UlvoHostTest, ContextsAndTheirMap)
{
    UlvoHost& host = UlvoHost::instance();
    // Holds only if each context made by an earlier test has been deleted, because the map lives
    // exactly as long as there is a context.
    EXPECT_FALSE(UlvoContext::mapExists());
    std::unique_ptr<DrawingContext> a(host.newContext());
    std::unique_ptr<DrawingContext> b(host.newContext());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(UlvoContext::mapExists());
    // A translation that no context would answer by itself. Both calls must report false on empty
    // stacks and leave the matrix untouched.
    KvGeMatrix3d m = KvGeMatrix3d::translation({9, 9, 9});
    EXPECT_FALSE(a->transform(m));
    EXPECT_FALSE(a->blockTransform(m));
    EXPECT_EQ(m, KvGeMatrix3d::translation({9, 9, 9}));
    // Thickness and colour are those of the one process-wide capture's
    // traits; before any capture has run there are none and both answer 0.
    const KvGiSubEntityTraits* traits = UlvoCaptureTraits();
    EXPECT_EQ(a->thickness(), traits != nullptr ? traits->thickness() : 0.0);
    EXPECT_EQ(a->colorIndex(), traits != nullptr ? traits->color() : 0u);
    // Popping an empty stack has to be harmless, for block references and databases alike.
    a->popBlockReference();
    a->popDatabase();
    // The map must survive the first deletion because b is still in it, and go with the second.
    // The next newContext then has to build it anew.
    a.reset();
    EXPECT_TRUE(UlvoContext::mapExists());
    b.reset();
    EXPECT_FALSE(UlvoContext::mapExists());
    std::unique_ptr<DrawingContext> c(host.newContext());
    EXPECT_TRUE(UlvoContext::mapExists());
    EXPECT_NE(UlvoContext::find(c.get()), nullptr);
}

namespace {

// A context of another back end.
struct ForeignContext : DrawingContext {
    void popDatabase() override {}
    void popBlockReference() override {}
    bool transform(KvGeMatrix3d&) override { return false; }
    bool blockTransform(KvGeMatrix3d&) override { return false; }
    double thickness() override { return 0; }
    // Answers 7 so that the 0 expected from effectiveColorIndex further down cannot have come from
    // asking this context.
    std::uint16_t colorIndex() override { return 7; }
};

// The layer colours the expectations below come from: layer 0 has 7, L has 4 and M has 2.
const std::string kColourLayers = pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "3"},
                                         {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                                         {0, "LAYER"}, {2, "L"}, {70, "0"}, {62, "4"}, {6, "CONTINUOUS"},
                                         {0, "LAYER"}, {2, "M"}, {70, "0"}, {62, "2"}, {6, "CONTINUOUS"},
                                         {0, "ENDTAB"}});
// The cases refer to these entities by position. 0 is by layer (256) on layer 0, 1 is by block (0)
// on layer 0, 2 is by layer on L, 3 has its own colour 5 on M, and 4 is a by-block insert of B on
// M at (1,2,3).
const std::string kColourEntities =
    pairs({{0, "POINT"}, {8, "0"}, {62, "256"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "POINT"}, {8, "0"}, {62, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "POINT"}, {8, "L"}, {62, "256"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "POINT"}, {8, "M"}, {62, "5"}, {10, "0"}, {20, "0"}, {30, "0"},
           {0, "INSERT"}, {8, "M"}, {62, "0"}, {2, "B"}, {10, "1"}, {20, "2"}, {30, "3"}});
// The block is empty, since only the layer, colour and transform of its insert are looked at.
const std::string kColourBlocks = pairs({{0, "BLOCK"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                         {8, "0"}, {0, "ENDBLK"}, {8, "0"}});

} // namespace

// By block takes the colour of the enclosing reference, and layer 0 takes that reference's layer,
// each step repeating outwards. With the states {3, M} and {0, 0}, entity 1 is by block, the inner
// reference is by block too, and the outer one gives 3; its layer goes from 0 over 0 to M. When
// the references run out, the colour is 7 and the layer stays 0.
TEST(UlvoKvGiContextTest, EffectiveColourAndLayer)
{
    auto db = openText("colours.dxf", drawing(kColourLayers, kColourBlocks, kColourEntities));
    ASSERT_NE(db, nullptr);
    OpenCountGuard balanced;
    struct Kept : DrawingCallbackObject {
        std::vector<DrawingObject*> objects;
        bool process(DrawingObject* o) override
        {
            // The objects stay open after the walk because the cases below still use them; the
            // loop at the end of the test closes them.
            objects.push_back(o);
            return true;
        }
        bool error(int) override { return true; }
    } kept;
    ASSERT_TRUE(db->traverseBlockTableRecord(u"*Model_Space", kept));
    ASSERT_EQ(kept.objects.size(), 5u);

    // Layer ids by name, read from the layer walk.
    struct Layers : DrawingCallbackLayerRecord {
        std::map<std::string, DrawingObjectId> ids;
        bool process(DrawingLayerTableRecord* r) override
        {
            const char16_t* n = nullptr;
            r->getName(n);
            ids[u8(n)] = r->objectId();
            return true;
        }
        bool error(int) override { return true; }
    } layers;
    ASSERT_TRUE(db->traverseLayers(layers));

    struct State {
        std::uint16_t color;
        const char* layer;
    };
    struct Case {
        const char* name;
        std::size_t entity;
        std::vector<State> states; // outermost first
        unsigned color;
        const char* layer;
    } cases[] = {
        {"by block outside any reference", 1, {}, 7, "0"},
        {"by layer on layer 0 outside any reference", 0, {}, 7, "0"},
        {"own colour", 3, {{3, "L"}}, 5, "M"},
        {"layer 0 by layer inside a reference on L", 0, {{256, "L"}}, 4, "L"},
        {"layer 0 by layer inside 0 inside L", 0, {{256, "L"}, {256, "0"}}, 4, "L"},
        {"by block inside by block inside colour 3", 1, {{3, "M"}, {0, "0"}}, 3, "M"},
        {"by block inside a by-layer reference on L", 1, {{256, "L"}}, 4, "L"},
        {"by block when every reference is by block", 1, {{0, "0"}, {0, "0"}}, 7, "0"},
        {"by layer on another layer inside L", 2, {{256, "M"}}, 4, "L"},
    };
    UlvoHost& host = UlvoHost::instance();
    std::unique_ptr<DrawingContext> context(host.newContext());
    UlvoKvGiContext& gc = UlvoContext::find(context.get())->graphicsContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the stacks that the previous case filled. Without this, the case with only
        // by-block references would go on to the state on L left by an earlier one and answer 4
        // instead of 7.
        ASSERT_TRUE(db->initContext(context.get()));
        for (const State& s : c.states) {
            UlvoKvGiContext::LayerState state;
            state.colorIndex = s.color;
            state.layer = UlvoKvId(layers.ids.at(s.layer));
            gc.pushLayerState(state);
        }
        DrawingEntity* e = kept.objects[c.entity]->asEntity();
        EXPECT_EQ(e->effectiveColorIndex(context.get()), c.color);
        // The name is a new array that the caller owns and has to free with delete[].
        char16_t* name = e->effectiveLayerName(context.get());
        EXPECT_EQ(u8(name), c.layer);
        delete[] name;
    }

    ForeignContext foreign;
    DrawingEntity* e = kept.objects[0]->asEntity();
    EXPECT_EQ(e->effectiveColorIndex(&foreign), 0u);
    EXPECT_EQ(e->effectiveLayerName(&foreign), nullptr);
    // Filled beforehand, so that the call is seen to empty the list for a context it does not
    // know.
    std::vector<std::uint64_t> ids{1, 2};
    e->faceMaterialIds(&foreign, ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_FALSE(db->initContext(&foreign));
    EXPECT_FALSE(db->pushIntoContext(&foreign));
    EXPECT_FALSE(db->pushXrefInsertLayerState(&foreign));
    EXPECT_FALSE(kept.objects[0]->worldDraw(&foreign, nullptr));

    // A block reference pushes its layer state and its transform.
    ASSERT_TRUE(db->initContext(context.get()));
    DrawingBlockReference* ref = kept.objects[4]->asBlockReference();
    ASSERT_NE(ref, nullptr);
    ref->pushIntoContext(context.get());
    KvGeMatrix3d m;
    ASSERT_TRUE(context->transform(m));
    EXPECT_EQ(m, ref->blockTransform());
    ASSERT_TRUE(context->blockTransform(m));
    EXPECT_EQ(m, ref->blockTransform());
    // By block inside a reference that is itself by block at the top: 7.
    EXPECT_EQ(kept.objects[1]->asEntity()->effectiveColorIndex(context.get()), 7u);
    // Entity 0 is by layer on layer 0, so it takes the layer of the insert, M, and with it the
    // colour 2.
    EXPECT_EQ(kept.objects[0]->asEntity()->effectiveColorIndex(context.get()), 2u) << "layer 0 inside M";
    // One reference was pushed but two are popped. The second pop meets an empty stack and must
    // change nothing.
    context->popBlockReference();
    context->popBlockReference();
    EXPECT_FALSE(context->transform(m));
    EXPECT_EQ(kept.objects[1]->asEntity()->effectiveColorIndex(context.get()), 7u);

    // The insert layer state of an external reference.
    db->setXrefInsertLayerState(6, layers.ids.at("L"));
    ASSERT_TRUE(db->pushXrefInsertLayerState(context.get()));
    EXPECT_EQ(kept.objects[1]->asEntity()->effectiveColorIndex(context.get()), 6u);

    for (DrawingObject* o : kept.objects)
        o->close();
}

// The selector decides once and remembers that it did. The check is reset first because an earlier
// call in the process may have made it, and reset again at the end so that later tests start
// undecided.
TEST(DrawingHostSelector, AnswersTheInProcessHostWithoutAClient)
{
    ResetDrawingHostCheck();
    EXPECT_FALSE(DrawingHostChecked());
    DrawingHost* host = GetDrawingHost();
    EXPECT_EQ(host, &UlvoHost::instance());
    EXPECT_TRUE(DrawingHostChecked());
    EXPECT_EQ(GetDrawingHost(), host);
    ResetDrawingHostCheck();
    EXPECT_FALSE(DrawingHostChecked());
}

TEST(TavrVersionInfoTest, Answers)
{
    EXPECT_EQ(TavrVersionInfo::releaseMinorVersion(), 1);
    // Starts from another value so that the write through the pointer shows. The returned number,
    // 25, and the value written, 27, are different things, and a null pointer is accepted when
    // only the first is wanted.
    KvDb::KvDbDwgVersion v = KvDb::kDHL_Unknown;
    EXPECT_EQ(TavrVersionInfo::getDwgVersion(&v), 25);
    EXPECT_EQ(static_cast<int>(v), 27);
    EXPECT_EQ(TavrVersionInfo::getDwgVersion(nullptr), 25);
}
