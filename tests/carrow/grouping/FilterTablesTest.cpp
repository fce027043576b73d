// What the drawing filters find through the link's tables: block
// definitions in the object table and scene material names in the material
// table.

#include "FilterTestSupport.h"

#include "../objects/ObjectsTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/QeMaterialTableImpl.h"
#include "grouping/QeObjectTable.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/DerivedObject.h"
#include "host/HostObjectClasses.h"
#include "host/Interface.h"
#include "host/Mtl.h"
#include "objects/LinkBlockInstance.h"
#include "objects/LinkComposite.h"
#include "settings/DWGSettings.h"
#include "translate/DwgMaterialMap.h"
#include "translate/DwgMtlTranslator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Narrows a wide string so that it compares with plain literals and prints readably when a test
// fails. The result is a copy, so it outlives the temporary it was read from.
std::string Narrow(const WStr& w)
{
    return std::string(w.ToCStr().data());
}

// A table record that holds one object as its reference 0, so the object lives as long as
// something refers to it.
class FakeTableRecord : public QeObjectTableRecord {
public:
    // Setting the reference here works because the constructor body runs after m_object is
    // initialised, and virtual calls already reach this class's SetReference.
    explicit FakeTableRecord(Object* object) { ReplaceReference(0, object); }
    bool IsModelSpace() const override { return false; }
    void GetNodes(INodeTab&) override {}
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? m_object : nullptr; }
    void DeleteThis() override { delete this; }

protected:
    void SetReference(int i, RefTargetHandle target) override
    {
        // Slot 0 is the one reference there is; other indices are ignored, in step with
        // GetReference and NumRefs.
        if (i == 0)
            m_object = target;
    }

private:
    RefTargetHandle m_object = nullptr;
};

// An object table made of key and record pairs that the test adds by hand. Lookups walk the
// half-open range from TblStart to TblEnd, and updates do nothing.
class FakeObjectTable : public QeObjectTable {
public:
    ~FakeObjectTable() override
    {
        // The table owns both halves of each entry, so a test must not delete a key or record it
        // added through AddDefinition.
        for (auto& e : entries) {
            e.first->DeleteMe();
            e.second->DeleteMe();
        }
    }
    int Init(LinkTableRecord*) override { return 1; }
    void PrepareForUpdate(const LinkSettings*) override {}
    void ConcludeUpdate(int) override {}
    int PrepareForReload(const LinkSettings*) override { return 1; }
    int Update(DbObjAdapter*, int, bool) override { return 0; }
    int TblStart() override { return 0; }
    int TblEnd() override { return static_cast<int>(entries.size()); }
    // The index is not checked: callers must stay at or above TblStart and below TblEnd.
    SortKey* KeyAt(int i) override { return entries[static_cast<std::size_t>(i)].first; }
    QeObjectTableRecord* RecordAt(int i) override { return entries[static_cast<std::size_t>(i)].second; }
    void SeverLink(bool) override {}
    LinkTableRecord* GetOwner() override { return nullptr; }
    void DeleteThis() override { delete this; }

    // A block-definition entry named owner whose record holds object.
    void AddDefinition(const char16_t* owner, Object* object)
    {
        // The key is made without a filter or adapter, so what marks it as a definition and names
        // it has to be set by hand. The block's name goes into the owner name, while a reference
        // carries it in the reference name; a lookup matches the two.
        SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
        key->SetIsReferenceDef(true);
        key->SetOwnerName(WStr(owner));
        entries.emplace_back(key, new FakeTableRecord(object));
    }
    std::vector<std::pair<SortKey*, QeObjectTableRecord*>> entries;
};

// Answers that the drawing is the same one whatever file name Init was given.
class TestAdapter : public DwgObjAdapter {
public:
    bool IsSameDrawing() override { return true; }
};

// Gives the materials of some handles one GUID, so that they share one
// scene material.
class SharedGuidTranslator : public DwgMtlTranslator {
public:
    // Keeps a reference to the table's map, not a copy, so the map must outlive the translator.
    explicit SharedGuidTranslator(const std::map<std::uint64_t, WStr>& guids) : m_guids(guids) {}
    bool ReadMaterialDefinition() override
    {
        if (!DwgMtlTranslator::ReadMaterialDefinition())
            return false;
        // The GUID is replaced after the base class has read the definition, so the value from the
        // map wins. A handle that is not in the map, such as 0x20 below, keeps what the base
        // reading left.
        const auto it = m_guids.find(m_handle);
        if (it != m_guids.end())
            m_guid = it->second;
        return true;
    }

private:
    const std::map<std::uint64_t, WStr>& m_guids;
};

// Supplies its own translator for each material it reads; guids must be filled before Update for
// the sharing to take effect.
class MaterialTable : public QeMaterialTableImpl {
public:
    std::map<std::uint64_t, WStr> guids;

protected:
    DwgMtlTranslator* NewTranslator() override { return new SharedGuidTranslator(guids); }
};

}  // namespace

TEST(FilterTables, BlockDefinitionsAreFoundWhateverTheCaseOfTheirName)
{
    // The version decides which object comes back for a found block: version 3 gives the mesh
    // under the modifiers, versions 4 and 10 the derived object around it. The derived column has
    // no effect when found is false.
    struct Case {
        const char* name;
        int version;
        const char16_t* referenceName;
        bool found;
        bool derived;
    } cases[] = {
        {"same spelling", 10, u"Door", true, true},
        {"other case", 10, u"DOOR", true, true},
        {"unknown block", 10, u"Window", false, false},
        {"old scenes take the base object", 3, u"door", true, false},
        {"version 4 takes the modified object", 4, u"Door", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithTree tree(c.version, 0);
        Object* base = MakeMesh(1);
        IDerivedObject* derived = CreateDerivedObject(base);
        auto* objects = new FakeObjectTable();
        objects->AddDefinition(u"Door", derived);
        // The filters reach the object table through the record that holds their list, so the
        // record has to exist before MakeBlock is called.
        auto* record = new FakeDrawingRecord(tree.list, nullptr, nullptr, objects);
        // The record now owns the list; without this the tree's destructor would delete it a
        // second time.
        tree.owned = false;
        // This is a key for the reference, not for the definition, and it belongs to no table, so
        // the test deletes it itself.
        SortKey* reference = SortKey::NewKey(nullptr, nullptr, false);
        reference->SetIsReference(true);
        reference->SetReferenceName(WStr(c.referenceName));
        LinkPropertyFilter* insert = tree.Find(DwgBlockInsFilter::CLASSID);
        ASSERT_NE(insert, nullptr);
        Matrix3 tm;
        Object* block = insert->MakeBlock(*reference, &tm);
        if (!c.found)
            EXPECT_EQ(block, nullptr);
        else
            EXPECT_EQ(block, c.derived ? static_cast<Object*>(derived) : base);
        reference->DeleteMe();
        record->DeleteMe();
    }
}

TEST(FilterTables, AMaterialIsNamedAfterTheSceneMaterialOfItsKey)
{
    RegisterHostObjectClasses();
    // The scene and the material map are shared by the whole process. They are cleared first so
    // that materials of earlier tests are not found, and again at the end for later ones.
    GetCOREInterface()->ResetScene();
    DwgMaterialMap::GetInst()->Reset();
    auto* materials = new MaterialTable();
    // Two drawing materials share the first scene material: key infos and
    // scene materials no longer line up.
    materials->guids = {{0x10, u"{G1}"}, {0x11, u"{G1}"}};
    DWGSettings settings;
    settings.setBool(DWG_ReplaceSceneMtlDefs, true);
    // PrepareForUpdate and ConcludeUpdate bracket the updates of one pass; the settings must stay
    // alive in between.
    materials->PrepareForUpdate(&settings);
    struct Material {
        std::uint64_t handle;
        const char* name;
    } drawing[] = {{0x10, "Brick"}, {0x11, "Brick copy"}, {0x20, "Glass"}};
    for (const Material& m : drawing) {
        FakeMaterial material;
        material.handleValue = m.handle;
        material.materialName = m.name;
        TestAdapter adapter;
        adapter.Init(&material, CStr("a.dwg"), nullptr);
        ASSERT_EQ(materials->Update(&adapter, 0), 1);
        adapter.Close();
    }
    materials->ConcludeUpdate(0);
    ASSERT_EQ(materials->NumKeyInfos(), 3);
    // Handles 0x10 and 0x11 share one material, so three keys lead to two materials. The third
    // key, 0x20, belongs to the second material, and using a key's position as a material position
    // would go wrong.
    ASSERT_EQ(materials->NumMaterials(), 2);

    DwgFilterList* list = new DwgFilterList();
    auto* record = new FakeDrawingRecord(list, nullptr, materials);
    auto* filter = new DwgMaterialFilter();
    list->SetCurrentScenarioByID(0);
    RegisterFilterClassesWithHost();
    ASSERT_NE(list->RootFilter(), nullptr);
    // The tree of scenario 0 has no material filter, so one is added under its root. From there it
    // can reach the list, the record and the record's material table. The tree owns it from now
    // on.
    list->RootFilter()->AddChild(filter);
    // Handle 0x11 is called "Brick copy" in the drawing but answers "Brick", the name of the scene
    // material it shares. An unknown handle gives question marks instead of an empty name.
    struct Case {
        std::uint64_t handle;
        const char* expected;
    } cases[] = {
        {0x10, "Material:Brick"},
        {0x11, "Material:Brick"},
        {0x20, "Material:Glass"},
        {0x99, "Material:??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeAdapter adapter;
        adapter.SetMaterialId(std::vector<std::uint64_t>{c.handle});
        EXPECT_EQ(Narrow(filter->ItemName(&adapter)), c.expected);
    }
    record->DeleteMe();
    GetCOREInterface()->ResetScene();
    DwgMaterialMap::GetInst()->Reset();
}

namespace {

// The tree of a scenario over a record with an object table and a layer
// table, as a drawing link has it.
struct LinkedTree {
    // The members are complete when this body runs, so the address of settings can be given to the
    // root. The record takes over the list and both tables, which is why the tree gives up its
    // ownership.
    explicit LinkedTree(int scenario) : tree(10, scenario)
    {
        objects = new FakeObjectTable();
        layers = new FakeLayerTable();
        record = new FakeDrawingRecord(tree.list, layers, nullptr, objects);
        tree.owned = false;
        tree.Root()->SetSettings(&settings);
    }
    ~LinkedTree()
    {
        // Order matters: the update is concluded while the settings are alive, then the nodes go
        // while the tables and their objects still exist, and the record goes last with all it
        // holds. The tree's own destructor then has nothing to delete.
        tree.Root()->ConcludeUpdate();
        for (INode* n : nodes)
            GetCOREInterface()->DeleteNode(n, FALSE);
        record->DeleteMe();
    }
    ListWithTree tree;
    FakeObjectTable* objects;
    FakeLayerTable* layers;
    FakeDrawingRecord* record;
    DWGSettings settings;
    // Each test adds the nodes it caused to be made; one left out would stay in the scene for
    // later tests.
    std::vector<INode*> nodes;
};

}  // namespace

TEST(FilterTables, ByLayerEntitiesLeaveTheWireColourToTheirLayer)
{
    // Colour 256 means by layer, 1 is a colour of the entity's own. The entity's colour is left
    // out just when layers are assigned and the entity is by layer; with layers off, even 256 is
    // resolved and set on the node.
    struct Case {
        bool assigningLayers;
        std::uint16_t colour;
        bool entityColour;
    } cases[] = {{true, 256, false}, {false, 256, true}, {true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.assigningLayers) + " " + std::to_string(c.colour));
        // Scenario 6 has a DwgHandleFilter directly under the root, which gives the entity a key
        // of its own.
        LinkedTree linked(6);
        linked.settings.setBool(AssigningLayers, c.assigningLayers);
        auto* handle = dynamic_cast<DwgHandleFilter*>(linked.tree.Find(DwgHandleFilter::CLASSID));
        ASSERT_NE(handle, nullptr);
        TestTranslator translator;
        handle->SetTranslator(&translator);
        EntityAdapter adapter;
        adapter.entity.color = c.colour;
        adapter.entity.layerName = u"Walls";
        adapter.Bind();
        DWGSettings s;
        ASSERT_TRUE(adapter.IsImportable(&s, nullptr, nullptr, false, WStr(), false, WStr()));
        SortKey* key = SortKey::NewKey(handle, &adapter, true);
        Matrix3 tm;
        // The number 3 ties the object to its node: FindObjectNode below has to be asked with the
        // same one.
        Object* object = key->MakeLeaf(&adapter, tm, 3);
        ASSERT_NE(object, nullptr);
        INode* node = SortKey::FindObjectNode(object, 3);
        ASSERT_NE(node, nullptr);
        linked.nodes.push_back(node);
        // An untouched node shows the host's default wire colour, so the test needs no fixed value
        // to compare with.
        INode* fresh = GetCOREInterface()->CreateObjectNode(MakeMesh(1));
        linked.nodes.push_back(fresh);
        if (c.entityColour)
            EXPECT_EQ(node->GetWireColor(), adapter.WireframeColor());
        else
            EXPECT_EQ(node->GetWireColor(), fresh->GetWireColor());
        // Layer assignment is independent of the colour: in the third case the node gets its layer
        // and still keeps the entity's colour.
        EXPECT_EQ(linked.layers->layers.count(node), c.assigningLayers ? 1u : 0u);
        key->DeleteMe();
    }
}

TEST(FilterTables, AReloadedReferenceTakesTheNewBlockObjectUnderItsNode)
{
    LinkedTree linked(20);
    auto* hierarchy = linked.tree.Find(DwgBlockInsAsNodeHierarchyFilter::CLASSID);
    ASSERT_NE(hierarchy, nullptr);
    // The node shows the compound made on the first attach; the block
    // definition was made anew.
    LinkComposite* before = LinkComposite::CreateLinkComposite();
    SortKey* partKey = SortKey::NewKey(nullptr, nullptr, false);
    // The old and the new part get separate keys with the same value, "part"; that is how a part
    // of the new compound is matched with the child node of the old one.
    partKey->SetValue(new StringPacket(u"part"));
    before->AppendComponent(MakeMesh(1), WStr(u"part"), true, partKey, nullptr);
    INode* node = GetCOREInterface()->CreateObjectNode(before);
    linked.nodes.push_back(node);
    INode* child = GetCOREInterface()->CreateObjectNode(before->GetComponentObject(0));
    {
        // The child takes its transform controller from the component, as a node of the compound
        // would. The block ends the iterator before the old compound can be replaced.
        LinkCompositeIterator it(before);
        child->SetTMController(it.GetComponentControl());
    }
    node->AttachChild(child, 0);
    LinkComposite* after = LinkComposite::CreateLinkComposite();
    SortKey* newPartKey = SortKey::NewKey(nullptr, nullptr, false);
    newPartKey->SetValue(new StringPacket(u"part"));
    Object* newPart = MakeMesh(2);
    after->AppendComponent(newPart, WStr(u"part"), true, newPartKey, nullptr);
    // The definition now holds the new compound while the node still shows the old one, which is
    // the state a reload starts from.
    linked.objects->AddDefinition(u"Door", after);

    FakeAdapter adapter;
    adapter.isReference = true;
    adapter.referenceName = u"Door";
    SortKey* key = SortKey::NewKey(hierarchy, &adapter, true);
    // AppendLeaf takes the object by reference: it goes in as the old compound and comes out as
    // the new one.
    Object* object = before;
    Matrix3 tm;
    ASSERT_TRUE(key->AppendLeaf(object, &adapter, tm, 0));
    EXPECT_EQ(object, after);
    EXPECT_EQ(node->GetObjectRef(), after);
    ASSERT_EQ(node->NumberOfChildren(), 1);
    // The child node itself is kept and just shows the new part, so there is still one child and
    // not a second beside it.
    EXPECT_EQ(node->GetChildNode(0), child);
    EXPECT_EQ(child->GetObjectRef(), newPart);
    key->DeleteMe();
}

TEST(FilterTables, BlockInstancesOfModelSpaceReferencesGetTheirOwnNode)
{
    LinkedTree linked(0);
    auto* instances = new DwgBlockInstanceFilter();
    linked.tree.Root()->AddChild(instances);
    // The node checked below is asked for by this flag; the filter is added by hand because the
    // tree of scenario 0 has none of its class.
    instances->SetFlags(LinkPropertyFilter::kWantsNode);
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    block->AppendComponent(MakeMesh(1), WStr(u"part"), true, nullptr, nullptr);
    linked.objects->AddDefinition(u"Door", block);

    FakeAdapter adapter;
    adapter.isReference = true;
    adapter.referenceName = u"Door";
    adapter.typedName = u"Door";
    // The owner decides the outcome: a reference in model space becomes a block instance with a
    // node, one owned by the block "Window" a plain collection.
    adapter.ownerName = u"*MODEL_SPACE";
    SortKey* key = SortKey::NewKey(instances, &adapter, true);
    Matrix3 tm;
    Object* made = instances->MakeCollection(*key, &adapter, tm);
    auto* instance = dynamic_cast<LinkBlockInstance*>(made);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(block->KeepWorldSpace());
    // The instance keeps this key, so unlike in the other tests the key is not deleted separately.
    EXPECT_EQ(instance->GetKey(), key);
    INode* node = instance->GetNode();
    ASSERT_NE(node, nullptr);
    linked.nodes.push_back(node);
    EXPECT_STREQ(node->GetName(), "Block:Door");
    // The node carries the flag 0x400000 but does not count as a link node, so code that looks for
    // link nodes passes over it.
    EXPECT_TRUE(node->TestAFlag(0x400000));
    EXPECT_FALSE(SortKey::IsLinkNode(node));

    FakeAdapter inBlock;
    inBlock.isReference = true;
    inBlock.referenceName = u"Door";
    inBlock.ownerName = u"Window";
    Object* plain = instances->MakeCollection(*key, &inBlock, tm);
    EXPECT_NE(dynamic_cast<LinkComposite*>(plain), nullptr) << "references inside blocks are plain collections";
    if (plain != nullptr)
        plain->DeleteMe();
    // The instance holds the key: both go together.
    made->DeleteMe();
}

TEST(FilterTables, AReferenceKeyShowsItsBlockUnderANodePlacedByTheReference)
{
    LinkedTree linked(0);
    auto* insert = linked.tree.Find(DwgBlockInsFilter::CLASSID);
    ASSERT_NE(insert, nullptr);
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    block->AppendComponent(MakeMesh(1), WStr(u"part"), true, nullptr, nullptr);
    linked.objects->AddDefinition(u"Door", block);
    FakeAdapter adapter;
    adapter.isReference = true;
    adapter.referenceName = u"Door";
    adapter.typedName = u"Door";
    SortKey* key = SortKey::NewKey(insert, &adapter, true);
    Matrix3 tm(true);
    tm.SetTrans(Point3(10, 0, 0));
    Object* object = key->MakeLeaf(&adapter, tm, 8);
    // The reference shows the definition's own compound, not a copy, so KeepWorldSpace is set on
    // the shared block.
    EXPECT_EQ(object, block);
    EXPECT_TRUE(block->KeepWorldSpace());
    INode* node = SortKey::FindObjectNode(block, 8);
    ASSERT_NE(node, nullptr);
    linked.nodes.push_back(node);
    EXPECT_STREQ(node->GetName(), "Block:Door");
    // The node's wrapper took the placement; the caller's matrix is spent.
    EXPECT_TRUE(tm.IsIdentity());
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(10, 0, 0));

    FakeAdapter unknown;
    unknown.isReference = true;
    unknown.referenceName = u"Window";
    SortKey* missing = SortKey::NewKey(insert, &unknown, true);
    // A reference to a block without a definition makes no leaf. The matrix is the identity by
    // now, since the first call used up its placement.
    EXPECT_EQ(missing->MakeLeaf(&unknown, tm, 9), nullptr);
    key->DeleteMe();
    missing->DeleteMe();
}
