// What the drawing filters take from the records the translators leave on
// scene objects: materials and properties from the node data, the
// dynamic-block source name, and the translator class that made an object.

#include "FilterTestSupport.h"
#include "NodeTestSupport.h"

#include "../objects/ObjectsTestSupport.h"

#include "grouping/DwgPackets.h"
#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "host/ClassDesc.h"
#include "host/DynamicBlocks.h"
#include "host/Interface.h"
#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the translators made again from an object's record were asked and
// answered; every test starts from a fresh one.
struct RecordedCalls {
    // The first four fields are answers a test sets beforehand; the counters and setupNode are
    // what the translator writes back.
    bool createsNode = false;
    INode* node = nullptr;
    bool updateRequired = false;
    bool updated = false;
    int made = 0;
    int deleted = 0;
    int updates = 0;
    int setups = 0;
    INode* setupNode = nullptr;
};
// Global because the filters make translator instances themselves through the class directory, and
// a test gets no pointer to them. LinkedTree resets it.
RecordedCalls g_recorded;

class RecordedTranslator : public TestTranslator {
public:
    // Tests write this id into an object's translator record; the filter has to find the class
    // again from the id alone.
    static constexpr Class_ID kClassID{0x7e570101, 0x00000002};
    RecordedTranslator() { ++g_recorded.made; }
    ~RecordedTranslator() override { ++g_recorded.deleted; }
    Class_ID ClassID() override { return kClassID; }
    bool CreatesNode() override { return g_recorded.createsNode; }
    INode* CreateNode(Object*, DbObjAdapter*, bool&, const char*) override { return g_recorded.node; }
    bool NodeUpdateRequired(Object*) override { return g_recorded.updateRequired; }
    bool UpdateNode(Object*, INode*, DbObjAdapter*) override
    {
        ++g_recorded.updates;
        return g_recorded.updated;
    }
    bool SetupNode(Object*, INode* node) override
    {
        ++g_recorded.setups;
        g_recorded.setupNode = node;
        return true;
    }
};

class RecordedTranslatorDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // Converted to Animatable* before it becomes void*, since a void* can only be cast back to the
    // pointer type it came from. Passing the derived pointer directly would go wrong if that base
    // did not sit at the start of the object.
    void* Create(BOOL) override { return static_cast<Animatable*>(new RecordedTranslator()); }
    const char* ClassName() override { return "RecordedTranslator"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return RecordedTranslator::kClassID; }
    const char* Category() override { return ""; }
};

void RegisterRecordedTranslator()
{
    // The directory is given the descriptor's address, so the descriptor has to outlive every
    // test. The second static makes AddClass run once, although each LinkedTree calls this
    // function.
    static RecordedTranslatorDesc desc;
    static const bool done = GetClassDirectory().AddClass(&desc, "test");
    (void)done;
}

// The host's dynamic-block registry, present for one test.
struct DynamicBlocks {
    // The host is given the address of a member, so the destructor has to unregister it; otherwise
    // the host would keep a pointer to a registry that is gone.
    DynamicBlocks() { RegisterCoreInterface(&registry); }
    ~DynamicBlocks() { UnregisterCoreInterface(&registry); }
    IDynamicBlockRegistry registry;
};

// The tree of a scenario over a record with a layer table and a material
// table that records what it is asked.
struct LinkedTree {
    explicit LinkedTree(int scenario) : tree(10, scenario)
    {
        RegisterRecordedTranslator();
        // Reset per tree, so counts start at zero in each test and in each case that builds its
        // own tree.
        g_recorded = RecordedCalls();
        layers = new FakeLayerTable();
        materials = new RecordingMaterialTable();
        record = new FakeDrawingRecord(tree.list, layers, materials);
        // The record now holds the list and the destructor deletes the record, so the helper gives
        // up ownership; otherwise the list would be freed twice.
        tree.owned = false;
        settings.setBool(AssigningLayers, false);
        // The root gets the address of the member, which lets a test change a setting after the
        // tree is built. The settings must live as long as the tree does.
        tree.Root()->SetSettings(&settings);
        adapter.Bind();
    }
    ~LinkedTree()
    {
        // The root has to finish its update while the record and its tables still exist. The
        // members go after this body, so the kept scene nodes are deleted later than the record.
        tree.Root()->ConcludeUpdate();
        record->DeleteMe();
    }
    // Gives null when the found filter is not a drawing filter, so callers assert the result
    // before using it.
    DwgPropertyFilter* Filter(const Class_ID& id) { return dynamic_cast<DwgPropertyFilter*>(tree.Find(id)); }
    INode* Make(DwgPropertyFilter* filter, Object* object, const char* name = "Made")
    {
        bool wire = true;
        // The node is handed to scene, which deletes it at the end; a caller must not delete it as
        // well.
        return scene.Keep(filter->CreateNode(object, &adapter, wire, name));
    }

    ListWithTree tree;
    FakeLayerTable* layers = nullptr;
    RecordingMaterialTable* materials = nullptr;
    FakeDrawingRecord* record = nullptr;
    DWGSettings settings;
    EntityAdapter adapter;
    SceneNodes scene;
};

}  // namespace

TEST(NodeDataFilters, NodesTakeTheMaterialsOfTheirObjectsNodeData)
{
    // Names which of the two node data records the object carries; kBoth puts different handles in
    // each.
    enum Where { kNone, kWorldDraw, kGeneric, kBoth };
    struct Case {
        const char* name;
        bool assign;
        Where where;
        std::vector<std::uint64_t> handles;
        bool assigned;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"world-draw record", true, kWorldDraw, {0x10, 0x11}, true, {0x10, 0x11}},
        {"generic record", true, kGeneric, {0x20}, true, {0x20}},
        {"the world-draw record first", true, kBoth, {0x10}, true, {0x10}},
        {"no material handle", true, kWorldDraw, {}, false, {}},
        {"materials not assigned", false, kWorldDraw, {0x10}, false, {}},
        {"no node data", true, kNone, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree per case, so the call list of the material table starts empty each time.
        LinkedTree linked(6);
        linked.settings.setBool(DWG_AssignMaterials, c.assign);
        DwgPropertyFilter* filter = linked.Filter(DwgHandleFilter::CLASSID);
        ASSERT_NE(filter, nullptr);
        Object* object = MakeMesh(1);
        NodeDataFields fields;
        fields.prefix = "Site|";
        fields.handles = c.handles;
        // The last argument of PutNodeData picks the record: true for the world-draw one, false
        // for the generic one.
        if (c.where == kWorldDraw || c.where == kBoth)
            PutNodeData(object, fields, true);
        if (c.where == kGeneric || c.where == kBoth) {
            NodeDataFields other = fields;
            // With both records present the generic one holds 0x99, a handle no case expects. If
            // it turned up in a call, the filter would have read the generic record ahead of the
            // world-draw one.
            other.handles = c.where == kBoth ? std::vector<std::uint64_t>{0x99} : c.handles;
            PutNodeData(object, other, false);
        }
        INode* node = linked.Make(filter, object);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(filter->UpdateNode(object, node, &linked.adapter));
        // Making and updating the node assign alike.
        ASSERT_EQ(linked.materials->calls.size(), c.assigned ? 2u : 0u);
        // Both calls are compared, the one from making the node and the one from updating it, so
        // for the first case each must carry 0x10 and 0x11 in that order.
        for (const RecordingMaterialTable::Call& call : linked.materials->calls) {
            EXPECT_EQ(call.handles, c.expected);
            EXPECT_EQ(call.context, "Site|");
            EXPECT_EQ(call.node, node);
        }
    }
}

TEST(NodeDataFilters, ObjectsCombinedByLayerTakeTheirColourFromTheLayer)
{
    // A translator that leaves the entity's own colour in the node data
    // whenever it fills an object.
    class ColouringTranslator : public TestTranslator {
    public:
        bool CollectObject(Object* object, Point3&) override
        {
            NodeDataFields fields;
            fields.colorKind = 1;
            fields.layer = "Walls";
            // The old record is removed first so that a second fill starts again from the entity's
            // own colour instead of finding the value the filter wrote. The base object is used
            // because the data belongs there even when modifiers wrap the object.
            DwgWorldDrawTrans::RemoveWDNodeDataChunk(object->FindBaseObject());
            PutNodeData(object->FindBaseObject(), fields);
            return true;
        }
    };
    struct Case {
        const char* name;
        int scenario;
        Class_ID filter;
        // The kind expected after the filter has worked. The translator leaves 1, own colour; the
        // two layer filters must turn it into 2, colour by layer, while the handle filter leaves
        // it at 1.
        int colorKind;
    } cases[] = {
        {"enhanced layer", 0, DwgEnhancedLayerFilter::CLASSID, 2},
        {"layer split by material", 22, DwgLayerMaterialFilter::CLASSID, 2},
        {"one object per entity", 6, DwgHandleFilter::CLASSID, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedTree linked(c.scenario);
        DwgPropertyFilter* filter = linked.Filter(c.filter);
        ASSERT_NE(filter, nullptr);
        ColouringTranslator translator;
        filter->SetTranslator(&translator);
        Matrix3 tm;
        Object* object = filter->MakeLeaf(&linked.adapter, tm);
        ASSERT_NE(object, nullptr);
        DwgObjTranslator::NodeData* data = DwgWorldDrawTrans::GetWDNodeDataChunk(object->FindBaseObject());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->colorKind, c.colorKind) << "made";
        // Appending fills the object again and puts kind 1 back, so a filter that corrected the
        // colour only while making the leaf would fail the check below.
        EXPECT_TRUE(filter->AppendLeaf(&linked.adapter, object, tm));
        // Fetched again because the fill removed the chunk that the earlier pointer referred to.
        data = DwgWorldDrawTrans::GetWDNodeDataChunk(object->FindBaseObject());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->colorKind, c.colorKind) << "appended";
        EXPECT_EQ(std::string(data->layerName), "Walls");
        // The translator is a local of this iteration and is destroyed before the tree, so the
        // filter has to let go of it here.
        filter->SetTranslator(nullptr);
        // The leaf was not given to a node, so the test deletes it itself.
        object->DeleteMe();
    }
}

TEST(NodeDataFilters, NodesMadeFromADynamicBlockAreHandedToTheHostsEntry)
{
    struct Case {
        const char* name;
        const char16_t* source;   // of the leaf; none when null
        bool inCompound;
        bool hiddenFirst;         // a hidden component of another block first
        // Whether the node must end up in the Door entry. The Window entry has to stay empty in
        // all cases.
        bool handed;
    } cases[] = {
        {"a leaf made from the block", u"Door", false, false, true},
        {"a compound with a component made from it", u"Door", true, true, true},
        {"a block the host keeps no entry for", u"Gate", false, false, false},
        {"no dynamic block", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicBlocks blocks;
        DynamicBlockEntry* door = blocks.registry.AddEntry("_DynamicBlock_", "Door");
        // Matches only the hidden component, so a node landing here would show that hidden
        // components are not skipped.
        DynamicBlockEntry* window = blocks.registry.AddEntry("_DynamicBlock_", "Window");
        LinkedTree linked(6);
        DwgPropertyFilter* filter = linked.Filter(DwgHandleFilter::CLASSID);
        ASSERT_NE(filter, nullptr);
        Object* leaf = MakeMesh(1);
        if (c.source != nullptr)
            DwgObjTranslator::SetDynBlockData(leaf, WStr(c.source));
        Object* object = leaf;
        if (c.inCompound) {
            LinkComposite* compound = LinkComposite::CreateLinkComposite();
            if (c.hiddenFirst) {
                Object* hidden = MakeMesh(1);
                DwgObjTranslator::SetDynBlockData(hidden, WStr(u"Window"));
                compound->AppendComponent(hidden, WStr(u"hidden"), true, nullptr, nullptr);
                // Index 0 is the hidden component because it was appended first. Its block name
                // comes before the leaf's, so the filter has to pass over it to reach Door.
                compound->SetComponentHidden(0, true);
            }
            compound->AppendComponent(leaf, WStr(u"part"), true, nullptr, nullptr);
            object = compound;
        }
        INode* node = linked.Make(filter, object);
        ASSERT_NE(node, nullptr);
        // A second chance to hand the node over; the entry must not take it twice.
        filter->UpdateNode(object, node, &linked.adapter);
        EXPECT_TRUE(window->Items().empty());
        if (c.handed) {
            // Made and updated, the node is held once.
            ASSERT_EQ(door->Items().size(), 1u);
            EXPECT_EQ(door->Items()[0].node, node);
            // -1 means that the item has no parent in the entry. Children of a held node carry
            // their parent's index instead.
            EXPECT_EQ(door->Items()[0].parent, -1);
            EXPECT_FALSE(door->Items()[0].flagA);
        } else {
            EXPECT_TRUE(door->Items().empty());
        }
    }
}

TEST(NodeDataFilters, TheTranslatorThatMadeAnObjectMakesAndUpdatesItsNode)
{
    // Says which class id the object's record names: none, the registered test translator, an id
    // that is not registered, or the id of a filter.
    enum Recorded { kNoRecord, kTranslator, kUnknownClass, kNotATranslator };
    struct Case {
        const char* name;
        Recorded recorded;
        bool createsNode;
        // translatorNode says whose node must come back, and asked whether the translator is
        // consulted at all. They differ when a translator leaves node making to the filter but
        // still decides about updates.
        bool translatorNode;
        bool asked;
    } cases[] = {
        {"no record", kNoRecord, true, false, false},
        {"a translator that makes its nodes", kTranslator, true, true, true},
        {"a translator that leaves them to the filter", kTranslator, false, false, true},
        {"a class the host does not know", kUnknownClass, true, false, false},
        {"a class that is no translator", kNotATranslator, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedTree linked(0);
        DwgPropertyFilter* filter = linked.Filter(DwgPluginTranslatorForwardingFilter::CLASSID);
        ASSERT_NE(filter, nullptr);
        // Made and kept in every case, also where nobody asks for it, so that it is deleted in any
        // event.
        INode* translatorNode = linked.scene.Keep(GetCOREInterface()->CreateObjectNode(MakeMesh(1), "By translator"));
        g_recorded.createsNode = c.createsNode;
        g_recorded.node = translatorNode;
        Object* object = MakeMesh(1);
        if (c.recorded == kTranslator)
            PutTranslatorRecord(object, RecordedTranslator::kClassID);
        else if (c.recorded == kUnknownClass)
            PutTranslatorRecord(object, Class_ID(0x7e57dead, 0x1));
        else if (c.recorded == kNotATranslator)
            PutTranslatorRecord(object, DwgLayerFilter::CLASSID);

        // Starts false so that a change to true shows that the filter's own node making ran.
        bool wire = false;
        INode* node = filter->CreateNode(object, &linked.adapter, wire, "By filter");
        ASSERT_NE(node, nullptr);
        if (c.translatorNode) {
            EXPECT_EQ(node, translatorNode);
        } else {
            // Kept only on this branch: the translator's node is already on the list, and a second
            // entry would delete it twice.
            linked.scene.Keep(node);
            EXPECT_EQ(std::string(node->GetName()), "By filter");
            EXPECT_TRUE(wire) << "the filter's own node making";
        }

        struct Answer {
            bool required;
            // The two rounds give opposite answers, so a filter that returned a constant would
            // fail one of them.
            bool updated;
        } answers[] = {{true, true}, {false, false}};
        for (const Answer& a : answers) {
            g_recorded.updateRequired = a.required;
            g_recorded.updated = a.updated;
            // Without a usable translator both calls must return false, even in the round where
            // g_recorded says true.
            EXPECT_EQ(filter->NodeUpdateRequired(object), c.asked && a.required);
            EXPECT_EQ(filter->UpdateNode(object, node, &linked.adapter), c.asked && a.updated);
        }
        EXPECT_EQ(g_recorded.updates, c.asked ? 2 : 0);
        EXPECT_EQ(g_recorded.made, g_recorded.deleted) << "every translator made is deleted";
        // One instance for CreateNode, then one each for NodeUpdateRequired and UpdateNode in two
        // rounds: 1 + 2 * 2 = 5. The filter makes a translator per question and does not keep it.
        EXPECT_EQ(g_recorded.made, c.asked ? 5 : 0);
        // The translator's node shows another object: this one is no
        // node's.
        if (c.translatorNode)
            object->DeleteMe();
    }
}

namespace {

// A block reference on layer Walls, red, whose compound the test fills.
class NodeDataHierarchy : public ::testing::Test {
protected:
    NodeDataHierarchy() : linked(20)
    {
        // The cast may give null, and a fatal gtest assertion cannot be used in a constructor, so
        // the tests that use the filter assert it at their start.
        filter = dynamic_cast<DwgBlockInsAsNodeHierarchyFilter*>(
            linked.Filter(DwgBlockInsAsNodeHierarchyFilter::CLASSID));
        // Component makes its keys for this filter, so it has to be in place before a test fills a
        // block.
        layerFilter = new DwgLayerFilter();
        linked.tree.Root()->AddChild(layerFilter);
        reference.entity.layerName = u"Walls";
        reference.entity.color = 1;
        reference.Bind();
        DWGSettings s;
        EXPECT_TRUE(reference.IsImportable(&s, nullptr, nullptr, false, WStr(), false, WStr()));
        reference.isReference = true;
        reference.referenceName = u"Door";
    }
    // A component on layer "Keyed" by its key, with the node data given.
    Object* Component(LinkComposite* block, const NodeDataFields* fields, const char16_t* name = u"part",
                      bool leaf = false)
    {
        // The node data goes on the object that is appended, which is the LinkLeaf rather than the
        // mesh inside it when leaf is true. With null fields the component carries no node data,
        // and its key alone names a layer.
        Object* object = leaf ? static_cast<Object*>(LinkLeaf::CreateLinkLeaf(MakeMesh(1))) : MakeMesh(1);
        if (fields != nullptr)
            PutNodeData(object, *fields);
        block->AppendComponent(object, WStr(name), true, Key(layerFilter, new StringPacket(u"Keyed")), nullptr);
        return object;
    }
    INode* Make(LinkComposite* block)
    {
        bool wire = true;
        // Uses the reference's adapter, not linked.adapter, so that Walls and red are what a child
        // can inherit.
        return linked.scene.Keep(filter->CreateNode(block, &reference, wire, "Door"));
    }

    LinkedTree linked;
    DwgBlockInsAsNodeHierarchyFilter* filter = nullptr;
    LinkPropertyFilter* layerFilter = nullptr;
    EntityAdapter reference;
};

}  // namespace

TEST_F(NodeDataHierarchy, ChildrenTakeLayerAndColourFromTheNodeDataBeforeTheKey)
{
    ASSERT_NE(filter, nullptr);
    struct Case {
        const char* name;
        int colorKind;
        const char* layer;
        // No case expects Keyed, the layer in the component's key. Even an empty layer name leads
        // to Walls, the layer of the reference.
        const char* expectedLayer;
        bool changed;
        // Checked only when changed is true. Red sits in the low byte, so the reference's colour 1
        // is expected as 0x0000FF.
        DWORD colour;
    } cases[] = {
        {"own colour on its own layer", 1, "Glass", "Glass", true, 0x123456},
        {"ByBlock on layer 0 takes the reference's", 3, "0", "Walls", true, 0x0000FF},
        {"ByLayer keeps the layer's colour", 2, "Frames", "Frames", false, 0},
        {"no layer name keeps the default layer", 1, "", "Walls", true, 0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is shared by all cases here, so each case builds its own block and node and
        // looks only at that node's child.
        LinkComposite* block = LinkComposite::CreateLinkComposite();
        NodeDataFields fields;
        fields.colorKind = c.colorKind;
        fields.rgb = 0x123456;
        fields.layer = c.layer;
        Component(block, &fields);
        INode* node = Make(block);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->NumberOfChildren(), 1);
        INode* child = node->GetChildNode(0);
        EXPECT_EQ(linked.layers->layers[child], c.expectedLayer);
        if (c.changed) {
            EXPECT_EQ(child->GetWireColor(), c.colour);
            EXPECT_FALSE(child->GetColorByLayer());
        } else {
            // For a ByLayer child no colour may have been written, so it is compared with a newly
            // made node instead of a fixed number.
            INode* fresh = linked.scene.Keep(GetCOREInterface()->CreateObjectNode(MakeMesh(1)));
            EXPECT_EQ(child->GetWireColor(), fresh->GetWireColor());
        }
    }
}

TEST_F(NodeDataHierarchy, ChildrenTakeTheMaterialsOfTheirNodeData)
{
    ASSERT_NE(filter, nullptr);
    struct Case {
        const char* name;
        bool assign;
        std::vector<std::uint64_t> handles;
        bool assigned;
    } cases[] = {
        {"materials assigned", true, {0x10, 0x11}, true},
        {"no material handle", true, {}, false},
        {"materials not assigned", false, {0x10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's material table serves every case, so calls left by the previous one have
        // to be cleared before counting.
        linked.materials->calls.clear();
        linked.settings.setBool(DWG_AssignMaterials, c.assign);
        LinkComposite* block = LinkComposite::CreateLinkComposite();
        NodeDataFields fields;
        fields.prefix = "Site|";
        fields.handles = c.handles;
        Component(block, &fields);
        INode* node = Make(block);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->NumberOfChildren(), 1);
        // The compound itself carries no node data: only the child is given
        // materials.
        ASSERT_EQ(linked.materials->calls.size(), c.assigned ? 1u : 0u);
        if (c.assigned) {
            // The call has to name the child, not the parent node that stands for the whole block.
            EXPECT_EQ(linked.materials->calls[0].node, node->GetChildNode(0));
            EXPECT_EQ(linked.materials->calls[0].handles, c.handles);
            EXPECT_EQ(linked.materials->calls[0].context, "Site|");
        }
    }
}

TEST_F(NodeDataHierarchy, NewChildrenFromADynamicBlockJoinTheirParentInTheHostsEntry)
{
    ASSERT_NE(filter, nullptr);
    DynamicBlocks blocks;
    DynamicBlockEntry* door = blocks.registry.AddEntry("_DynamicBlock_", "Door");
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    Object* first = Component(block, nullptr, u"first", true);
    // Set after the component was appended but before the node is made, which is when the filter
    // reads it.
    DwgObjTranslator::SetDynBlockData(first, WStr(u"Door"));
    INode* node = Make(block);
    ASSERT_NE(node, nullptr);
    // The hierarchy registers only children, under a parent the host holds.
    EXPECT_TRUE(door->Items().empty());

    // Puts the parent into the entry by hand as item 0. From now on a new child has a held parent
    // to join.
    door->AddNode(node, false);
    Object* second = Component(block, nullptr, u"second", true);
    DwgObjTranslator::SetDynBlockData(second, WStr(u"Door"));
    // Carries no dynamic block name, so it becomes a child but not an item: three children, yet
    // two items.
    Component(block, nullptr, u"plain", true);
    filter->UpdateNode(block, node, &reference);
    ASSERT_EQ(node->NumberOfChildren(), 3);
    ASSERT_EQ(door->Items().size(), 2u) << "the existing child is not handed over again";
    // Item 0 is the parent added above, so the new child is item 1 and its parent index is 0.
    const DynamicBlockEntry::Item& item = door->Items()[1];
    EXPECT_EQ(item.parent, 0);
    EXPECT_EQ(item.node, node->GetChildNode(1));
    // The name is the value of the component's key, not the component name "second".
    EXPECT_EQ(item.name, "Keyed");
    EXPECT_FALSE(item.flagA);
    EXPECT_TRUE(item.flagB);
}

TEST_F(NodeDataHierarchy, TheTranslatorOfAComponentRestoresItsChildsState)
{
    ASSERT_NE(filter, nullptr);
    LinkComposite* block = LinkComposite::CreateLinkComposite();
    Object* recorded = Component(block, nullptr, u"recorded");
    // Only this component names a translator; the plain one beside it shows that a child without a
    // record causes no translator to be made.
    PutTranslatorRecord(recorded, RecordedTranslator::kClassID);
    Component(block, nullptr, u"plain");
    INode* node = Make(block);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NumberOfChildren(), 2);
    EXPECT_EQ(g_recorded.setups, 1);
    // Child 0 belongs to the recorded component, as children follow the order in which components
    // were appended.
    EXPECT_EQ(g_recorded.setupNode, node->GetChildNode(0));
    EXPECT_EQ(g_recorded.made, 1);
    // The instance made for the setup has to be deleted by the filter, since the test holds no
    // pointer to it.
    EXPECT_EQ(g_recorded.deleted, 1);
}
