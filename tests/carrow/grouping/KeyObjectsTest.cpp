// Objects and nodes made through keys, and the node hierarchies of block
// references.

#include "FilterTestSupport.h"
#include "NodeTestSupport.h"

#include "../objects/ObjectsTestSupport.h"

#include "grouping/DwgLayerTable.h"
#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/Interface.h"
#include "link/DwgFactory.h"
#include "objects/KeepAlive.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Follows MakeLeaf from end to end: the key takes the translator from its filter, collects once,
// passes the object and its matrix back, and makes a node because the filter wants one. The name
// comes from the filter's ItemName and the wire colour from the adapter.
TEST(KeyObjects, ALeafKeyMakesTheObjectAndItsMarkedNode)
{
    RegisterFilterClassesWithHost();
    SceneNodes scene;
    TestFilter filter;
    filter.SetFlags(LinkPropertyFilter::kWantsNode);
    TestTranslator translator;
    translator.objectType = 1;
    translator.objectTM.SetTrans(Point3(1, 2, 3));
    filter.SetTranslator(&translator);
    FakeAdapter adapter;
    SortKey* key = SortKey::NewKey(&filter, &adapter, true);
    Matrix3 tm;
    // tm is filled by the call with the translator's matrix, here the offset (1, 2, 3). The 42
    // becomes the id of the node and is what FindObjectNode and NodeID use below.
    Object* object = key->MakeLeaf(&adapter, tm, 42);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(translator.collects, 1);
    EXPECT_EQ(tm.GetTrans(), Point3(1, 2, 3));
    ASSERT_NE(dynamic_cast<LinkComposite*>(object), nullptr);
    ILinkTarget* target = GetLinkTarget(object);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->GetUniqueIdTab().Count(), 1);
    INode* node = scene.Keep(SortKey::FindObjectNode(object, 42));
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName(), "Test item");
    EXPECT_TRUE(SortKey::IsLinkNode(node));
    EXPECT_FALSE(SortKey::IsQ7Node(node));
    int id = 0;
    EXPECT_TRUE(SortKey::NodeID(node, id));
    EXPECT_EQ(id, 42);
    EXPECT_EQ(node->GetWireColor(), 0x808080u);
    EXPECT_TRUE(node->TestAFlag(0x400000));
    key->DeleteMe();
}

TEST(KeyObjects, KeysThatMakeNoObjectOrNoNode)
{
    RegisterFilterClassesWithHost();
    SceneNodes scene;
    TestFilter filter;
    filter.SetFlags(LinkPropertyFilter::kWantsNode);
    FakeAdapter adapter;
    Matrix3 tm;

    // The same key serves several steps while the translator and flags of its filter change, which
    // shows that MakeLeaf reads them from the filter at each call and keeps no copy from NewKey.
    SortKey* key = SortKey::NewKey(&filter, &adapter, true);
    EXPECT_EQ(key->MakeLeaf(&adapter, tm, 1), nullptr) << "no translator";

    TestTranslator failing;
    // A translator that collects nothing ends like a missing one: MakeLeaf returns null and there
    // is nothing to delete.
    failing.collectResult = false;
    filter.SetTranslator(&failing);
    EXPECT_EQ(key->MakeLeaf(&adapter, tm, 1), nullptr) << "nothing collected";

    TestTranslator translator;
    filter.SetTranslator(&translator);
    FakeAdapter inBlock;
    // The filter still wants a node at this point, so it is the adapter's answer alone that
    // prevents it.
    inBlock.isReferenceDef = true;
    SortKey* defKey = SortKey::NewKey(&filter, &inBlock, true);
    Object* object = defKey->MakeLeaf(&inBlock, tm, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(SortKey::FindObjectNode(object, 1), nullptr) << "block definitions get no node";
    // No node holds this object, so the test has to delete it.
    object->DeleteMe();

    filter.SetFlags(0);
    Object* plain = key->MakeLeaf(&adapter, tm, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SortKey::FindObjectNode(plain, 1), nullptr) << "the filter wants no node";
    plain->DeleteMe();
    key->DeleteMe();
    defKey->DeleteMe();
}

// The colour of a new node depends on the filter of its key. TestFilter, in the first test, takes
// the adapter's 0x808080; with the same adapter the always-equal filter gives a fixed 0x404040 and
// the layer filter makes the node follow its layer.
TEST(KeyObjects, WireColourModesOfNewNodes)
{
    RegisterFilterClassesWithHost();
    SceneNodes scene;
    FakeAdapter adapter;
    TestTranslator translator;
    Matrix3 tm;

    DwgAlwaysEqualFilter all;
    all.SetFlags(LinkPropertyFilter::kWantsNode);
    all.SetTranslator(&translator);
    SortKey* fixed = SortKey::NewKey(&all, &adapter, true);
    Object* one = fixed->MakeLeaf(&adapter, tm, 1);
    INode* oneNode = scene.Keep(SortKey::FindObjectNode(one, 1));
    ASSERT_NE(oneNode, nullptr);
    EXPECT_EQ(oneNode->GetWireColor(), 0x404040u);

    DwgLayerFilter layer;
    layer.SetFlags(LinkPropertyFilter::kWantsNode);
    layer.SetTranslator(&translator);
    SortKey* byLayer = SortKey::NewKey(&layer, &adapter, true);
    Object* two = byLayer->MakeLeaf(&adapter, tm, 2);
    INode* twoNode = scene.Keep(SortKey::FindObjectNode(two, 2));
    ASSERT_NE(twoNode, nullptr);
    EXPECT_TRUE(twoNode->GetColorByLayer());
    // The filters live on the stack, so the keys that refer to them go first.
    fixed->DeleteMe();
    byLayer->DeleteMe();
}

TEST(KeyObjects, CollectionsAndAppending)
{
    RegisterFilterClassesWithHost();
    FakeAdapter adapter;
    Matrix3 tm;
    TestFilter filter;
    filter.SetFlags(LinkPropertyFilter::kCollectionFlag);
    SortKey* key = SortKey::NewKey(&filter, &adapter, true);
    // No translator is set yet: a collection starts as an empty compound, and only appending a
    // leaf needs something to collect from.
    Object* collection = key->MakeCollection(&adapter, tm, 1);
    auto* composite = dynamic_cast<LinkComposite*>(collection);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->GetFlags() & LinkComposite::kExplicitSuperClass, LinkComposite::kExplicitSuperClass);

    // A second pointer is passed on, so that the comparison with collection can show that
    // appending kept the same object.
    Object* target = collection;
    EXPECT_FALSE(key->AppendLeaf(target, &adapter, tm, 1)) << "no translator";
    TestTranslator translator;
    filter.SetTranslator(&translator);
    EXPECT_TRUE(key->AppendLeaf(target, &adapter, tm, 1));
    EXPECT_EQ(translator.collects, 1);
    EXPECT_EQ(target, collection);
    // A compound that keeps world space holds a block made once.
    composite->SetKeepWorldSpace(true);
    // Reports success without collecting: the count stays at 1 because the content is already
    // there and must not be added again.
    EXPECT_TRUE(key->AppendLeaf(target, &adapter, tm, 1));
    EXPECT_EQ(translator.collects, 1);
    collection->DeleteMe();

    // A key without a filter is allowed, but it makes no collection.
    SortKey* none = SortKey::NewKey(nullptr, &adapter, true);
    EXPECT_EQ(none->MakeCollection(&adapter, tm, 1), nullptr);
    key->DeleteMe();
    none->DeleteMe();
}

TEST(KeyObjects, TheNodeOfAnObjectShownTwiceIsChosenByItsId)
{
    SceneNodes scene;
    Object* object = MakeMesh(1);
    INode* a = scene.Keep(GetCOREInterface()->CreateObjectNode(object));
    // The node has no id yet and the search is for 5: with a single node the id is not compared.
    // Once there are two, the id decides, and an id that neither has gives null with no fallback
    // to the first.
    EXPECT_EQ(SortKey::FindObjectNode(object, 5), a) << "the only node";
    INode* b = scene.Keep(GetCOREInterface()->CreateObjectNode(object));
    SortKey::SetNodeID(a, 4);
    SortKey::SetNodeID(b, 5);
    EXPECT_EQ(SortKey::FindObjectNode(object, 5), b);
    EXPECT_EQ(SortKey::FindObjectNode(object, 6), nullptr);
}

namespace {

// Sets up a filter tree inside a drawing record, with a layer and a colour filter whose keys
// describe the parts of a block. A test fills a compound with such keys, describes the block
// reference with Reference, and calls Make to turn both into a parent node with children. The fake
// layer table records the layer given to each node.
class HierarchyTest : public ::testing::Test {
protected:
    HierarchyTest() : tree(10, 20)
    {
        layers = new FakeLayerTable();
        record = new FakeDrawingRecord(tree.list, layers);
        // The record has been given the list, so the helper gives up ownership; the destructor
        // then deletes the record alone.
        tree.owned = false;
        // Null if the tree has no such filter. A constructor cannot stop the test, so each test
        // asserts it first.
        filter = dynamic_cast<DwgBlockInsAsNodeHierarchyFilter*>(tree.Find(DwgBlockInsAsNodeHierarchyFilter::CLASSID));
        layerFilter = tree.Find(DwgLayerFilter::CLASSID);
        // The layer filter is added only if the tree lacks one, so there is no second one beside
        // it.
        if (layerFilter == nullptr) {
            layerFilter = new DwgLayerFilter();
            tree.Root()->AddChild(layerFilter);
        }
        colourFilter = new DwgColorFilter();
        tree.Root()->AddChild(colourFilter);
        settings.setBool(AssigningLayers, false);
        tree.Root()->SetSettings(&settings);
    }
    ~HierarchyTest() override
    {
        // The filters hold a pointer to the settings member, so it is cleared while both still
        // exist, before the record goes.
        tree.Root()->ConcludeUpdate();
        record->DeleteMe();
    }

    // A reference adapter on layer with the colour index.
    void Reference(EntityAdapter& adapter, const char16_t* layer, std::uint16_t colour)
    {
        // The entity must be filled before Bind and the import check, and the reference answers
        // are set only after both. A failed assertion leaves just this helper, not the test that
        // called it.
        adapter.entity.layerName = layer;
        adapter.entity.color = colour;
        adapter.Bind();
        DWGSettings s;
        ASSERT_TRUE(adapter.IsImportable(&s, nullptr, nullptr, false, WStr(), false, WStr()));
        adapter.isReference = true;
        adapter.referenceName = u"Door";
    }
    SortKey* LayerKey(const char16_t* layer) { return Key(layerFilter, new StringPacket(layer)); }
    // Index 0 stands for ByBlock and 256 for ByLayer, as the colour cases below use them.
    SortKey* ColourKey(int index) { return Key(colourFilter, new IntPacket(index)); }
    INode* Make(LinkComposite* composite, EntityAdapter& adapter)
    {
        bool wire = true;
        return scene.Keep(filter->CreateNode(composite, &adapter, wire, "Door"));
    }

    ListWithTree tree;
    FakeLayerTable* layers = nullptr;
    FakeDrawingRecord* record = nullptr;
    DwgBlockInsAsNodeHierarchyFilter* filter = nullptr;
    LinkPropertyFilter* layerFilter = nullptr;
    LinkPropertyFilter* colourFilter = nullptr;
    DWGSettings settings;
    SceneNodes scene;
};

}  // namespace

TEST_F(HierarchyTest, ChildrenTakeTheLayerOfTheReferenceUnlessTheyHaveTheirOwn)
{
    ASSERT_NE(filter, nullptr);
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    // Layer 0 is the one that gives way: the first part ends up on Walls, the layer of the
    // reference, while the second keeps Doors.
    block->AppendComponent(MakeMesh(1), WStr(u"on 0"), true, LayerKey(u"0"), nullptr);
    block->AppendComponent(MakeMesh(1), WStr(u"on Doors"), true, LayerKey(u"Doors"), nullptr);
    EntityAdapter adapter;
    Reference(adapter, u"Walls", 1);
    INode* node = Make(block, adapter);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumberOfChildren(), 2);
    EXPECT_EQ(layers->layers[node->GetChildNode(0)], "Walls");
    EXPECT_EQ(layers->layers[node->GetChildNode(1)], "Doors");
    // Linked like the parent, so that a detach takes them too.
    EXPECT_TRUE(SortKey::IsLinkNode(node->GetChildNode(0)));
    EXPECT_FALSE(SortKey::IsQ7Node(node->GetChildNode(0)));
    EXPECT_EQ(block->GetFlags() & LinkComposite::kBlockParentFlags, LinkComposite::kBlockParentFlags);
    // Creating the children pushes onto these stacks, so they must be empty again at the end; a
    // leftover entry would pass its layer or colour on to the next reference.
    EXPECT_TRUE(filter->LayerStack().empty());
    EXPECT_TRUE(filter->ColourStack().empty());
}

TEST_F(HierarchyTest, ByBlockChildrenTakeTheColourOfTheReference)
{
    ASSERT_NE(filter, nullptr);
    // Only a ByBlock part (0) looks at the reference, and only a reference with a colour of its
    // own changes it: index 1 is red, 0x0000FF with red in the low byte. Under a ByLayer reference
    // (256) the part stays as made. A ByLayer part ignores the red reference, and a part with
    // index 3 gets that colour.
    struct Case {
        const char* name;
        std::uint16_t reference;
        int child;
        bool changed;
        DWORD colour;
    } cases[] = {
        {"ByBlock in a red reference", 1, 0, true, 0x0000FF},
        {"ByBlock in a ByLayer reference", 256, 0, false, 0},
        {"ByLayer in a red reference", 1, 256, false, 0},
        {"own colour", 256, 3, true, DwgObjAdapter::KvIndexToRgb(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkComposite* block = LinkComposite::CreateLinkComposite();
        block->AppendComponent(MakeMesh(1), WStr(u"part"), true, ColourKey(c.child), nullptr);
        EntityAdapter adapter;
        Reference(adapter, u"Walls", c.reference);
        INode* node = Make(block, adapter);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->NumberOfChildren(), 1);
        INode* child = node->GetChildNode(0);
        if (c.changed) {
            EXPECT_EQ(child->GetWireColor(), c.colour);
            EXPECT_FALSE(child->GetColorByLayer());
        } else {
            // The host picks the colour of a new node, so "unchanged" is measured against a node
            // made the same way that no filter has touched.
            INode* fresh = scene.Keep(GetCOREInterface()->CreateObjectNode(MakeMesh(1)));
            EXPECT_EQ(child->GetWireColor(), fresh->GetWireColor());
        }
    }
}

TEST_F(HierarchyTest, NestedBlocksMakeDeeperChildren)
{
    ASSERT_NE(filter, nullptr);
    // Built from the inside out. A part on layer 0 takes the layer of the nearest block around it:
    // leaf is directly in the reference and gets Walls, lock names Hardware, and handle, inside
    // lock, gets Hardware and not Walls.
    LinkComposite* inner = LinkComposite::CreateLinkComposite();
    inner->AppendComponent(MakeMesh(1), WStr(u"handle"), true, LayerKey(u"0"), nullptr);
    LinkComposite* middle = LinkComposite::CreateLinkComposite();
    middle->AppendComponent(inner, WStr(u"lock"), true, LayerKey(u"Hardware"), nullptr);
    LinkComposite* outer = LinkComposite::CreateLinkComposite();
    outer->AppendComponent(middle, WStr(u"leaf"), true, LayerKey(u"0"), nullptr);
    outer->AppendComponent(MakeMesh(1), WStr(u"frame"), true, LayerKey(u"0"), nullptr);
    EntityAdapter adapter;
    Reference(adapter, u"Walls", 1);
    INode* node = Make(outer, adapter);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumberOfChildren(), 2);
    INode* leaf = node->GetChildNode(0);
    ASSERT_EQ(leaf->NumberOfChildren(), 1);
    INode* lock = leaf->GetChildNode(0);
    ASSERT_EQ(lock->NumberOfChildren(), 1);
    INode* handle = lock->GetChildNode(0);
    EXPECT_EQ(layers->layers[leaf], "Walls");
    EXPECT_EQ(layers->layers[lock], "Hardware");
    EXPECT_EQ(layers->layers[handle], "Hardware");
    // After the nested block the stacks are back at the outer depth.
    EXPECT_EQ(layers->layers[node->GetChildNode(1)], "Walls");
    EXPECT_TRUE(filter->LayerStack().empty());
}

TEST_F(HierarchyTest, AReplacedCompoundKeepsTheChildrenOfKeysThatStay)
{
    ASSERT_NE(filter, nullptr);
    LinkComposite* before = LinkComposite::CreateLinkComposite();
    before->AppendComponent(MakeMesh(1), WStr(u"stays"), true, LayerKey(u"Doors"), nullptr);
    before->AppendComponent(MakeMesh(1), WStr(u"goes"), true, LayerKey(u"Glass"), nullptr);
    EntityAdapter adapter;
    Reference(adapter, u"Walls", 1);
    INode* node = Make(before, adapter);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumberOfChildren(), 2);
    // Remembered before the swap, so the test can tell a child that was kept from a new one that
    // looks the same.
    INode* staying = node->GetChildNode(0);

    LinkComposite* after = LinkComposite::CreateLinkComposite();
    Object* newObject = MakeMesh(2);
    // A new key object with an equal packet: the part is matched by the value of its key, not by
    // the key's address. Glass has no match, so its child goes.
    after->AppendComponent(newObject, WStr(u"stays"), true, LayerKey(u"Doors"), nullptr);
    {
        // As the key replaces it: the old compound lives until the children
        // are carried over.
        KeepAlive keep(before);
        // This drops the node's reference to the old compound, which ObjectReplaced still has to
        // read in order to pair old parts with new ones.
        node->SetObjectRef(after);
        filter->ObjectReplaced(node, before, after);
    }
    ASSERT_EQ(node->NumberOfChildren(), 1);
    EXPECT_EQ(node->GetChildNode(0), staying);
    // The node itself is kept, but its object and its controller both come from the new compound;
    // a controller left from the old one would tie the child to a part that is gone.
    EXPECT_EQ(staying->GetObjectRef(), newObject);
    LinkCompositeIterator it(after);
    // The iterator starts at the first component, the only one in the new compound.
    EXPECT_EQ(staying->GetTMController(), it.GetComponentControl());
}

TEST_F(HierarchyTest, ManyChildrenAreFoundThroughTheirControllers)
{
    ASSERT_NE(filter, nullptr);
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    // All 60 parts share one name, layer and kind of mesh, so only the controller of each can tell
    // them apart.
    for (int i = 0; i < 60; ++i)
        block->AppendComponent(MakeMesh(1), WStr(u"part"), true, LayerKey(u"0"), nullptr);
    EntityAdapter adapter;
    Reference(adapter, u"Walls", 1);
    INode* node = Make(block, adapter);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumberOfChildren(), 60);
    LinkCompositeIterator it(block);
    // The iterator and the child index advance together, so the check also fixes the order: child
    // i belongs to component i.
    for (int i = 0; i < 60 && !it.IsDone(); ++i, it.Next())
        EXPECT_EQ(DwgBlockInsAsNodeHierarchyFilter::FindChildNode(node, it.GetComponentControl()),
                  node->GetChildNode(i))
            << i;
    // An update finds every child again instead of making new ones.
    filter->UpdateNode(block, node, &adapter);
    // A child that was not recognised would be made a second time and push the count above 60.
    EXPECT_EQ(node->NumberOfChildren(), 60);
}
