/*
 * Drives LinkComposite's save, load and clone paths, both through whole scene buffers and through
 * fake chunk streams. Scene tests write an object, read it back through a ClassDirectory that must
 * already hold the class descriptors, and compare the two. Older layouts come from OldComposite,
 * whose Save writes a chosen list of chunks, or from RecordingLoad, which feeds raw chunks to Load
 * and keeps the back-patches and post-load callbacks for the test to inspect or run.
 */
#include "objects/LinkComposite.h"

#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ChunkFakes.h"
#include "ObjectsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"

#include "host/ClassDirectory.h"
#include "host/DerivedObject.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/SceneFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

SortKey* IntKey(int value)
{
    SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
    key->SetValue(new IntPacket(value));
    return key;
}

PolymorphicGeom* MeshGeom(float x0)
{
    auto* geom = new PolymorphicGeom();
    bool copied = false;
    GetLinkTarget(geom)->AppendMesh(MakeMesh(1, x0), copied);
    return geom;
}

// Writes the block of an older release: the chunks it names, in its order.
class OldComposite : public LinkComposite {
public:
    // When this is empty, the version branch of Save is not taken; when set, it is written only if
    // order names the version chunk.
    std::optional<std::uint32_t> version;
    std::vector<USHORT> order;  // chunk ids; 30010 writes the base block
    std::vector<FlatChunk> extra;
    // Walks order and puts whatever belongs to an id into one chunk: the base block, the version,
    // or the matching entries of extra. An id with no match still yields an empty chunk.
    // SimpleComposite::Save is called directly, which bypasses LinkComposite::Save and its fixed
    // chunk order.
    IOResult Save(ISave* isave) override
    {
        for (USHORT id : order) {
            isave->BeginChunk(id);
            IOResult r = IO_OK;
            if (id == kBaseChunk)
                r = SimpleComposite::Save(isave);
            else if (id == kVersionChunk && version)
                r = isave->Write(&*version, sizeof(*version), nullptr);
            else
                for (const FlatChunk& c : extra)
                    if (c.id == id)
                        r = isave->Write(c.data.data(), static_cast<ULONG>(c.data.size()), nullptr);
            // The chunk is closed before the result is tested, so a failed write does not leave it
            // open.
            isave->EndChunk();
            if (r != IO_OK)
                return r;
        }
        return IO_OK;
    }
};

// A loader that keeps what an object registers and back-patches.
class RecordingLoad : public FlatLoad {
public:
    using FlatLoad::FlatLoad;
    // Callbacks still in the list have not been run, so they are abandoned here. A test that runs
    // them must clear the list first.
    ~RecordingLoad() override
    {
        for (auto& r : registered)
            r.first->Abandon();
    }
    // Keeps the raw address without writing to it. The object that owns the slot must be alive
    // when a test stores a pointer through it.
    void RecordBackpatch(int refID, void** slot) override { patches.emplace_back(refID, slot); }
    void RegisterPostLoadCallback(PostLoadCallback* cb) override { registered.emplace_back(cb, cb->Priority()); }
    void RegisterPostLoadCallback(PostLoadCallback* cb, int priority) override
    {
        registered.emplace_back(cb, priority);
    }
    void SetObsolete() override { obsolete = true; }
    std::vector<std::pair<PostLoadCallback*, int>> registered;
    std::vector<std::pair<int, void**>> patches;
    bool obsolete = false;
};

class LinkCompositeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        RegisterHostObjectClasses(m_directory);
        for (ClassDesc* cd : {GetGeomLinkCompositeClassDesc(), GetShapeLinkCompositeClassDesc(),
                              GetGeomLinkLeafClassDesc(), GetShapeLinkLeafClassDesc(),
                              GetGeomPolymorphicGeomDesc(), GetShapePolymorphicGeomDesc(), SortKey::CLASSDESC(), GetIntPacketClassDesc()})
            m_directory.AddClass(cd);
    }
    void TearDown() override { GetCOREInterface()->ResetScene(); }

    // The tests find the loaded counterpart of root at roots.at(0). The save is checked with
    // EXPECT because gtest's ASSERT macros need a function returning void; a failed save therefore
    // still goes on to the load, whose ok flag the callers assert.
    SceneLoadResult RoundTrip(ReferenceTarget* root)
    {
        std::vector<std::uint8_t> buffer;
        EXPECT_TRUE(SaveSceneToBuffer({root}, buffer).ok);
        return LoadSceneFromBuffer(buffer.data(), buffer.size(), m_directory);
    }

    ClassDirectory m_directory;
};

}  // namespace

TEST_F(LinkCompositeFileTest, SaveAndLoadKeepFlagsMarksIdsAndKeys)
{
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    c->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(0.0f)), u"a", true, IntKey(1), nullptr);
    c->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(5.0f)), u"b", true, IntKey(2), nullptr);
    // Appending marks components as new, so those marks are cleared first. Afterwards the marks
    // differ between the two: new data on 1, local space on 0, attachment on 1. A load that mixed
    // up indices or mark arrays would then show.
    c->RecursiveClearTempFlags();
    c->SetComponentUpdated(1);
    c->SetComponentHasLocalSpace(0);
    c->SetOperandWasAttached(1, true);
    c->SetFlags(LinkComposite::kKeepWorldSpace | LinkComposite::kExplicitSuperClass | LinkComposite::kExplicitShape);
    c->AppendUniqueId("id-1");
    c->AppendUniqueId("id-2");

    SceneLoadResult loaded = RoundTrip(c);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_FALSE(loaded.obsolete);
    auto* back = dynamic_cast<LinkComposite*>(loaded.roots.at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFlags(), c->GetFlags());
    ASSERT_EQ(back->NumComponents(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->HasNewData(i), c->HasNewData(i));
        EXPECT_EQ(back->HasLocal(i), c->HasLocal(i));
        EXPECT_EQ(back->OperandWasAttached(i), c->OperandWasAttached(i));
        EXPECT_FALSE(back->InScope(i));
        ASSERT_NE(back->GetComponentKey(i), nullptr);
        EXPECT_TRUE(*back->GetComponentKey(i) == *c->GetComponentKey(i));
        EXPECT_NE(dynamic_cast<LinkLeaf*>(back->GetComponentObject(i)), nullptr);
    }
    EXPECT_EQ(back->GetUniqueIdTab().Count(), 2);
    EXPECT_FALSE(back->FirstConversionPending());
    back->DeleteMe();
    c->DeleteMe();
}

TEST_F(LinkCompositeFileTest, OlderReleasesLoadWithDefaults)
{
    const USHORT v = LinkComposite::kVersionChunk, base = LinkComposite::kBaseChunk,
                 local = LinkComposite::kHasLocalChunk, keep = LinkComposite::kOldKeepWorldChunk,
                 table = LinkComposite::kOldTableObjectChunk;
    // These 64 clear bits say that no component has a local frame, which is not the same as
    // leaving the chunk out: in the version 2 rows HasLocal(0) is true without the chunk and false
    // with it.
    BitArray none;
    none.SetSize(64);
    const std::vector<std::uint8_t> noneBytes = none.SaveBytes();
    const unsigned char on = 1;
    // Version 1 and a missing version both expect the bare component to end up in a leaf, while
    // versions 2 and 3 leave it as it is. Only the version 3 row is not reported as obsolete.
    struct Case {
        const char* name;
        std::optional<std::uint32_t> version;
        std::vector<USHORT> order;
        bool obsolete;
        bool hasLocal;
        bool wrapped;  // the mesh-or-shape component now sits in a leaf
        DWORD flags;
        bool modified = false;  // a derived object sits above the component
    } cases[] = {
        {"current, chunks reordered", 3u, {local, base, v}, false, false, false, 0},
        {"version 2 without local marks", 2u, {v, base}, true, true, false, 0},
        {"version 2 with local marks", 2u, {base, local, v}, true, false, false, 0},
        {"version 1 wraps its components", 1u, {v, base, keep, table}, true, false, true,
         LinkComposite::kKeepWorldSpace | LinkComposite::kTableObject},
        {"no version counts as oldest", std::nullopt, {base, 31000}, true, false, true, 0},
        {"version 1 under modifiers", 1u, {v, base}, true, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* old = new OldComposite();
        old->version = c.version;
        old->order = c.order;
        // The same payloads are offered in every row and order picks from them. Chunk 31000 is
        // written in the row without a version, where the load still has to succeed.
        old->extra = {FlatChunk{local, noneBytes}, ChunkOf(keep, on), ChunkOf(table, on), ChunkOf(31000, on)};
        Object* component = MeshGeom(0.0f);
        if (c.modified)
            component = dynamic_cast<Object*>(CreateDerivedObject(component));
        old->AppendComponent(component, u"g", true, IntKey(1), nullptr);

        SceneLoadResult loaded = RoundTrip(old);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(loaded.obsolete, c.obsolete);
        auto* back = dynamic_cast<LinkComposite*>(loaded.roots.at(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->HasLocal(0), c.hasLocal);
        EXPECT_EQ(back->GetFlags(), c.flags);
        EXPECT_FALSE(back->FirstConversionPending());
        Object* obj = back->GetComponentObject(0);
        // The leaf goes in below the modifiers: the derived object stays the component, and its
        // object reference is what has to be the leaf.
        if (c.modified) {
            auto* derived = dynamic_cast<IDerivedObject*>(obj);
            ASSERT_NE(derived, nullptr);
            obj = derived->GetObjRef();
        }
        if (c.wrapped) {
            auto* leaf = dynamic_cast<LinkLeaf*>(obj);
            ASSERT_NE(leaf, nullptr);
            EXPECT_NE(dynamic_cast<PolymorphicGeom*>(leaf->GetOperand()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<PolymorphicGeom*>(obj), nullptr);
        }
        back->DeleteMe();
        old->DeleteMe();
    }
}

TEST_F(LinkCompositeFileTest, OldNodeTableInAnyOrderAndCheckedAgainstItsCount)
{
    const std::uint32_t v1 = 1, two = 2, three = 3;
    const std::int32_t refs[2] = {7, 9};
    FlatChunk refChunk{LinkComposite::kOldNodeRefsChunk, std::vector<std::uint8_t>(sizeof(refs))};
    std::memcpy(refChunk.data.data(), refs, sizeof(refs));
    const FlatChunk version = ChunkOf(LinkComposite::kVersionChunk, v1);
    // Count and indices may come in either order, so Load can compare them only when both have
    // been read. A count of 2 with the indices 7 and 9 gives two back-patches. A count of 3 or
    // 0xFFFFFFFF, or a count with no indices, gives IO_ERROR and no back-patch. Three bytes are
    // not a whole 32-bit index and fail as well.
    struct Case {
        const char* name;
        std::vector<FlatChunk> chunks;
        IOResult expected;
        std::size_t patches;
    } cases[] = {
        {"count first", {version, ChunkOf(LinkComposite::kOldNodeCountChunk, two), refChunk}, IO_OK, 2},
        {"indices first", {version, refChunk, ChunkOf(LinkComposite::kOldNodeCountChunk, two)}, IO_OK, 2},
        {"count above the indices", {version, ChunkOf(LinkComposite::kOldNodeCountChunk, three), refChunk},
         IO_ERROR, 0},
        {"count without indices", {version, ChunkOf(LinkComposite::kOldNodeCountChunk, two)}, IO_ERROR, 0},
        {"hostile count", {version, ChunkOf(LinkComposite::kOldNodeCountChunk, 0xFFFFFFFFu), refChunk}, IO_ERROR,
         0},
        {"ragged indices", {version, FlatChunk{LinkComposite::kOldNodeRefsChunk, {1, 2, 3}}}, IO_ERROR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* comp = LinkComposite::CreateLinkComposite();
        {
            // The inner block ends the loader's life before comp is deleted, so callbacks that
            // were not run are abandoned while the composite still exists.
            RecordingLoad load(c.chunks);
            EXPECT_EQ(comp->Load(&load), c.expected);
            EXPECT_EQ(load.patches.size(), c.patches);
        }
        comp->DeleteMe();
    }
}

TEST_F(LinkCompositeFileTest, PostLoadStepsRunAtTheirPriorities)
{
    const std::uint32_t v1 = 1, one = 1;
    const std::int32_t ref = 4;
    RecordingLoad load({ChunkOf(LinkComposite::kVersionChunk, v1), ChunkOf(LinkComposite::kOldNodeCountChunk, one),
                        ChunkOf(LinkComposite::kOldNodeRefsChunk, ref)});
    auto* comp = LinkComposite::CreateLinkComposite();
    ASSERT_EQ(comp->Load(&load), IO_OK);
    EXPECT_TRUE(load.obsolete);
    ASSERT_EQ(load.registered.size(), 2u);
    // Wrapping precedes the host's default step (5); tagging follows it.
    EXPECT_EQ(load.registered[0].second, 4);
    EXPECT_EQ(load.registered[1].second, 7);
    ASSERT_EQ(load.patches.size(), 1u);
    EXPECT_EQ(load.patches[0].first, ref);

    // The tagging step marks the back-patched node as a link node.
    INode* node = GetCOREInterface()->CreateObjectNode(MeshGeom(0.0f), "old");
    *load.patches[0].second = static_cast<ReferenceTarget*>(node);
    // The node has to be in the recorded slot before this loop, because the tagging callback reads
    // it from there. Registration order is also priority order here, 4 and then 7, so a plain loop
    // is enough.
    for (auto& r : load.registered)
        r.first->proc(&load);
    // These callbacks have run, so the loader's destructor must not abandon them as well.
    load.registered.clear();
    EXPECT_TRUE(SortKey::IsLinkNode(node));
    comp->DeleteMe();
}

TEST_F(LinkCompositeFileTest, SaveStopsAtTheFirstFailingWrite)
{
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    c->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(0.0f)), u"a", true, IntKey(1), nullptr);
    c->AppendUniqueId("x");
    FailingSave ok(1 << 20);
    ASSERT_EQ(c->Save(&ok), IO_OK);
    // The ids are spelled as numbers, so a changed constant or a moved chunk fails here even if
    // Save and Load still agree with each other.
    const std::vector<USHORT> expected = {30020, 30010, 30015, 30030, 30035, 30060, 30050, 30051};
    std::vector<USHORT> top;
    // Chunks opened by nested writers can be in the record too, so only ids from 30000 to 30060
    // are compared.
    for (USHORT id : ok.begun)
        if (id >= 30000 && id <= 30060)
            top.push_back(id);
    EXPECT_EQ(top, expected);
    // Limits 0 to 7 make the save break at different points. An error from any of them has to
    // reach the caller and not be overwritten by a later successful write.
    for (int failAt = 0; failAt < 8; ++failAt) {
        SCOPED_TRACE(failAt);
        FailingSave save(failAt);
        EXPECT_EQ(c->Save(&save), IO_ERROR);
    }
    c->DeleteMe();
}

TEST_F(LinkCompositeFileTest, EmptyIdSetWritesAnEmptyContainer)
{
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    FailingSave save(1 << 20);
    ASSERT_EQ(c->Save(&save), IO_OK);
    // With no ids the container is the last chunk begun, so nothing was opened inside it.
    EXPECT_EQ(save.begun.back(), LinkComposite::kIdsChunk);
    SceneLoadResult loaded = RoundTrip(c);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto* back = dynamic_cast<LinkComposite*>(loaded.roots.at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUniqueIdTab().Count(), 0);
    back->DeleteMe();
    c->DeleteMe();
}

TEST_F(LinkCompositeFileTest, CloneCopiesMarksFlagsAndIds)
{
    LinkComposite* c = LinkComposite::CreateLinkComposite();
    c->AppendComponent(LinkLeaf::CreateLinkLeaf(MeshGeom(0.0f)), u"a", true, IntKey(1), nullptr);
    c->SetComponentHasLocalSpace(0);
    c->SetOperandWasAttached(0, true);
    c->SetFlags(LinkComposite::kTableObject);
    c->AppendUniqueId("x");
    RemapDir remap;
    // The copy has to own a different component object, while marks, flags and the id carry over
    // by value. The new-data mark checked below was set by AppendComponent itself.
    auto* copy = dynamic_cast<LinkComposite*>(remap.CloneRef(c));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFlags(), LinkComposite::kTableObject);
    EXPECT_TRUE(copy->HasLocal(0));
    EXPECT_TRUE(copy->OperandWasAttached(0));
    EXPECT_TRUE(copy->HasNewData(0));
    EXPECT_EQ(copy->GetUniqueIdTab().Count(), 1);
    ASSERT_NE(copy->GetComponentKey(0), nullptr);
    EXPECT_NE(copy->GetComponentObject(0), c->GetComponentObject(0));
    copy->DeleteMe();
    c->DeleteMe();
}
