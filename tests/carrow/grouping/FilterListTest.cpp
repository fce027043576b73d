/*
 * Checks DwgFilterList from several sides: the scenarios each version offers, the filter tree a
 * scenario and its combine flags produce, lookups by index and id, cloning, saving and loading,
 * and the treatment of extrusions. Scenario lists are compared as id vectors and trees as text, so
 * one expected value covers order, nesting and flags. Tests that need a tree use ListWithTree,
 * which registers the filter classes, sets the version, builds the scenario list and sets the
 * combine flags before it selects the scenario. It deletes its own list; copies, loaded lists and
 * factory-made lists are deleted by the test that gets them.
 */
#include "FilterTestSupport.h"

#include "grouping/DwgFilterList.h"
#include "grouping/DwgFilters.h"
#include "link/DwgFactory.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the ids by position, so a comparison also checks the order. The loop must stop at
// NumScenarios, because an index past the end is answered with the current scenario instead of an
// error.
std::vector<int> Ids(const LinkFilterList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.NumScenarios(); ++i)
        ids.push_back(list.ScenarioIndexToID(static_cast<unsigned short>(i)));
    return ids;
}

// "Class(flags)[children]" of a tree.
std::string Shape(LinkPropertyFilter* f)
{
    // A scenario without a tree gives "null", so a comparison fails with readable text instead of
    // crashing.
    if (f == nullptr)
        return "null";
    CStr name;
    f->GetClassName(name);
    std::string s = std::string(name.data()) + "(" + std::to_string(f->GetFlags()) + ")";
    if (f->NumChildren() > 0) {
        s += "[";
        for (int i = 0; i < f->NumChildren(); ++i) {
            if (i > 0)
                s += ",";
            // Recurses depth first, so a colour filter under a layer filter reads
            // "DwgLayerFilter(6)[DwgColorFilter(1)]".
            s += Shape(f->GetChild(i));
        }
        s += "]";
    }
    return s;
}

}  // namespace

TEST(FilterList, ANewDrawingListOffersTheSevenScenariosInOrder)
{
    RegisterFilterClassesWithHost();
    DwgFilterList list;
    // A list constructed without an argument is ready to read: its version, combine flags and
    // scenarios are set without a call to BuildScenarioList.
    EXPECT_EQ(list.Version(), 10);
    EXPECT_EQ(list.GetCombineFlags(), 7u);
    // Positions and ids differ: index 1 is scenario 22 and index 3 is scenario 0.
    EXPECT_EQ(Ids(list), (std::vector<int>{20, 22, 21, 0, 1, 6, 5}));
    const char* names[] = {"Layer, Blocks as Node Hierarchy", "Layer, Blocks as Node Hierarchy, Split by Material",
                           "Entity, Blocks as Node Hierarchy", "Layer", "Color", "Entity", "One Object"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(list.ScenarioNameByIndex(static_cast<unsigned short>(i)).data(), names[i]) << i;
}

TEST(FilterList, OlderVersionsOfferTheirOwnScenarios)
{
    // Version 9 offers the same ids as version 10; 8 and 7 lack 22; 6 has just the two node
    // hierarchies; 5 and 4 start with 0; 3 and 1 offer the plain run from 0 to 6.
    struct Case {
        int version;
        std::vector<int> ids;
        const char* lastName;
    } cases[] = {
        {9, {20, 22, 21, 0, 1, 6, 5}, "One Object"},
        {8, {20, 21, 0, 1, 6, 5}, "One Object"},
        {7, {20, 21, 0, 1, 6, 5}, "One Object"},
        {6, {20, 21}, "Entity, Blocks as Node Hierarchy"},
        {5, {0, 20, 1, 6, 5}, "One Object"},
        {4, {0, 1, 6, 5}, "One Object"},
        {3, {0, 1, 2, 3, 4, 5, 6}, "One-to-One (no combining)"},
        {1, {0, 1, 2, 3, 4, 5, 6}, "One-to-One (no combining)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DwgFilterList list(true);
        // The version has to be set before the build, which picks the scenarios by it.
        list.SetVersion(c.version);
        list.BuildScenarioList();
        EXPECT_EQ(Ids(list), c.ids);
        EXPECT_STREQ(list.ScenarioNameByIndex(static_cast<unsigned short>(list.NumScenarios() - 1)).data(),
                     c.lastName);
    }
}

// Three combine bits show in the cases. With 0x2 set (7) the colour filter sits under a
// DwgLayerFilter, without it (5) directly under the root. Adding 0x8 puts a DwgExtrusionFilter
// below the layer or colour filter, or first below the always-equal filter.
TEST(FilterList, EachScenarioBuildsItsTree)
{
    const std::string root = "DwgBlockDefFilter(0)";
    const std::string fwd1 = "DwgPluginTranslatorForwardingFilter(1)";
    struct Case {
        int id;
        unsigned flags;
        std::string shape;
        const char* attachName;
        // The id the list ends up on, which can differ from the one asked for: 7 is answered with
        // scenario 22 and its tree.
        int attachId;
        // Whether bit 0x10 is set afterwards. No case passes that bit in, so the list sets it
        // itself: for 6 and 21 with plain flags, and for 0, 1 and 5 once 0x8 is given.
        bool modifierFlag;
    } cases[] = {
        {0, 7, root + "[DwgEnhancedLayerFilter(1),DwgBlockInsFilter(1)," + fwd1 + "]", "Layer", 0, false},
        {0, 7 | 0x8, root + "[DwgEnhancedLayerFilter(1)[DwgExtrusionFilter(0)],DwgBlockInsFilter(1)," + fwd1 + "]",
         "Layer", 0, true},
        {1, 7, root + "[DwgLayerFilter(6)[DwgColorFilter(1)],DwgBlockInsFilter(1)," + fwd1 + "]", "Color", 1, false},
        {1, 5, root + "[DwgColorFilter(1),DwgBlockInsFilter(1)," + fwd1 + "]", "Color", 1, false},
        {1, 7 | 0x8, root + "[DwgLayerFilter(6)[DwgColorFilter(1)[DwgExtrusionFilter(0)]],DwgBlockInsFilter(1)," + fwd1 + "]",
         "Color", 1, true},
        {5, 7,
         root + "[DwgAlwaysEqualFilter(3)[DwgBlockInsFilter(0),DwgPluginTranslatorForwardingFilter(0)]]",
         "One Object", 5, false},
        {5, 7 | 0x8,
         root + "[DwgAlwaysEqualFilter(3)[DwgExtrusionFilter(0),DwgBlockInsFilter(0),"
                "DwgPluginTranslatorForwardingFilter(0)]]",
         "One Object", 5, true},
        {6, 7, root + "[DwgHandleFilter(1),DwgBlockInsFilter(1)," + fwd1 + "]", "One-to-One (no combining)", 6, true},
        {7, 7, root + "[DwgLayerMaterialFilter(1),DwgBlockInsAsNodeHierarchyFilter(1)," + fwd1 + "]",
         "Layer, Blocks as Node Hierarchy, Split by Material", 22, false},
        {22, 7, root + "[DwgLayerMaterialFilter(1),DwgBlockInsAsNodeHierarchyFilter(1)," + fwd1 + "]",
         "Layer, Blocks as Node Hierarchy, Split by Material", 22, false},
        {20, 7, root + "[DwgEnhancedLayerFilter(1),DwgBlockInsAsNodeHierarchyFilter(1)," + fwd1 + "]",
         "Layer, Blocks as Node Hierarchy", 20, false},
        {21, 7, root + "[DwgHandleFilter(1),DwgBlockInsAsNodeHierarchyFilter(1)," + fwd1 + "]",
         "Entity, Blocks as Node Hierarchy", 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " flags " + std::to_string(c.flags));
        ListWithTree t(10, c.id, c.flags);
        EXPECT_EQ(Shape(t.Root()), c.shape);
        EXPECT_STREQ(t.list->AttachScenarioName().data(), c.attachName);
        EXPECT_EQ(t.list->CurrentScenarioID(), c.attachId);
        EXPECT_EQ((t.list->GetCombineFlags() & 0x10) != 0, c.modifierFlag);
        // Every filter of the tree knows its parent, so the version and the
        // tables are found from any of them.
        LinkPropertyFilter* last = t.Root()->GetChild(t.Root()->NumChildren() - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->FindRoot(), t.Root());
    }
}

TEST(FilterList, UnknownScenariosBuildNoTree)
{
    // Scenarios 2, 3 and 4 are offered by version 3 lists, yet a version 10 list builds no tree
    // for them. Scenario 7 is left out because it is taken as 22.
    for (int id : {2, 3, 4, 8, 19, 23, 99}) {
        SCOPED_TRACE(id);
        ListWithTree t(10, id);
        EXPECT_EQ(t.Root(), nullptr);
    }
}

TEST(FilterList, OutOfRangeLookupsAnswerTheCurrentScenario)
{
    DwgFilterList list;
    // In the version 10 order 20, 22, 21, 0, 1, 6, 5 scenario 1 stands at index 4, which is the
    // answer expected below for each unknown id or index.
    list.SetCurrentScenarioByID(1);
    list.SetAttachScenario(CStr("Color"), 1);
    EXPECT_EQ(list.CurrentScenarioIndex(), 4);
    EXPECT_EQ(list.ScenarioIDToIndex(99), 4);
    EXPECT_EQ(list.ScenarioIDToIndex(6), 5);
    EXPECT_STREQ(list.ScenarioNameByIndex(40).data(), "Color");
    EXPECT_STREQ(list.ScenarioNameByID(99).data(), "Color");
    EXPECT_EQ(list.ScenarioIndexToID(40), 1);
    // An unknown id or index leaves the selection as it was.
    list.SetCurrentScenarioByID(99);
    EXPECT_EQ(list.CurrentScenarioID(), 1);
    list.SetCurrentScenarioByIndex(40);
    EXPECT_EQ(list.CurrentScenarioIndex(), 4);
    list.SetCurrentScenarioByIndex(0);
    EXPECT_EQ(list.CurrentScenarioID(), 20);
}

TEST(FilterList, HidingTheLayerScenariosOfAnOldList)
{
    DwgFilterList list(true);
    list.SetVersion(3);
    list.BuildScenarioList();
    // The index is passed by reference and follows its scenario. Index 5 is scenario 5; with 0, 2
    // and 3 hidden the list is 1, 4, 5, 6, so it becomes 2, and showing them again brings it back
    // to 5.
    unsigned short index = 5;
    list.HideLayerScenarios(true, index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 4, 5, 6}));
    list.HideLayerScenarios(true, index);
    EXPECT_EQ(index, 2) << "hiding twice changes nothing";
    list.HideLayerScenarios(false, index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // A version 10 list ignores the call, though it too offers layer scenarios: index and count
    // stay.
    DwgFilterList current;
    unsigned short keep = 3;
    current.HideLayerScenarios(true, keep);
    EXPECT_EQ(keep, 3);
    EXPECT_EQ(current.NumScenarios(), 7);
}

TEST(FilterList, AClonedListKeepsItsVersionAndItsScenariosOnce)
{
    ListWithTree t(6, 21);
    ASSERT_NE(t.Root(), nullptr);
    RemapDir remap;
    auto* copy = dynamic_cast<DwgFilterList*>(t.list->Clone(remap));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Version(), 6);
    // Two ids, not four: the clone must not add the copied scenarios to ones it already built.
    EXPECT_EQ(Ids(*copy), (std::vector<int>{20, 21}));
    EXPECT_EQ(copy->CurrentScenarioID(), 21);
    EXPECT_EQ(copy->GetCombineFlags(), t.list->GetCombineFlags());
    ASSERT_NE(copy->CurrentRoot(), nullptr);
    // The copy has filters of its own, with the same shape as the original's.
    EXPECT_NE(copy->CurrentRoot(), t.Root());
    EXPECT_EQ(Shape(copy->CurrentRoot()), Shape(t.Root()));
    // The copied tree computes the keys of the version it was made for.
    auto* handle = dynamic_cast<DwgPropertyFilter*>(ListWithTree::FindIn(copy->CurrentRoot(), DwgHandleFilter::CLASSID));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->AttachVersion(), 6);
    copy->DeleteMe();
}

TEST(FilterList, SurvivesASceneFileAndRebuildsItsScenarios)
{
    // Loading creates objects by class, so the directory needs the grouping classes as well as the
    // filters.
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    RegisterFilterClasses(directory);
    ListWithTree t(6, 21, 0x17);
    ASSERT_NE(t.Root(), nullptr);
    std::vector<ReferenceTarget*> loaded = RoundTrip({t.list}, directory);
    ASSERT_EQ(loaded.size(), 1u);
    auto* list = dynamic_cast<DwgFilterList*>(loaded[0]);
    ASSERT_NE(list, nullptr);
    // A new list would be version 10 with seven scenarios, so these values show that the saved
    // version is restored and the scenarios are rebuilt from it.
    EXPECT_EQ(list->Version(), 6);
    EXPECT_EQ(Ids(*list), (std::vector<int>{20, 21}));
    EXPECT_EQ(list->CurrentScenarioID(), 21);
    EXPECT_EQ(list->CurrentScenarioIndex(), 1);
    EXPECT_EQ(list->GetCombineFlags(), 0x17u);
    EXPECT_STREQ(list->AttachScenarioName().data(), "Entity, Blocks as Node Hierarchy");
    EXPECT_EQ(Shape(list->CurrentRoot()), Shape(t.Root()));
    list->DeleteMe();
}

// The modifier result 1 needs both the setting and bit 0x10 of the combine flags; 0x17 has it, 0x7
// does not. Otherwise a thick entity gives 2 and a closed one with capping on gives 3. An entity
// with neither gives 0 whatever the settings say.
TEST(FilterList, ExtrusionTreatment)
{
    struct Case {
        const char* name;
        double thickness;
        bool closed;
        bool cap;
        bool byModifier;
        unsigned combine;
        int expected;
    } cases[] = {
        {"thick, by modifier in a per-entity scenario", 2.0, false, false, true, 0x17, 1},
        {"thick, by modifier not allowed by the scenario", 2.0, false, false, true, 0x7, 2},
        {"thick, setting off", 2.0, false, false, false, 0x17, 2},
        {"a thickness of 0.00005 is none", 0.00005, false, false, true, 0x17, 0},
        {"closed and capped", 0.0, true, true, false, 0x7, 3},
        {"closed and capped by modifier", 0.0, true, true, true, 0x17, 1},
        {"closed without capping", 0.0, true, false, true, 0x17, 0},
        {"flat and open", 0.0, false, true, true, 0x17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityAdapter adapter;
        adapter.entity.planar = true;
        adapter.entity.thickness = c.thickness;
        adapter.closed = c.closed;
        // Binding comes after the entity's fields are set, since Init is handed the entity here.
        adapter.Bind();
        DWGSettings settings;
        settings.setBool(CapClosedEntities, c.cap);
        settings.setBool(DWG_ExtrudeWithModifier, c.byModifier);
        DwgFilterList list;
        list.SetCombineFlags(c.combine);
        EXPECT_EQ(list.ExtrusionTreatment(&adapter, &settings), c.expected);
    }
    DwgFilterList list;
    // Without an entity and settings the answer is 0, not a crash.
    EXPECT_EQ(list.ExtrusionTreatment(nullptr, nullptr), 0);
}

TEST(FilterList, ExtrudeWithModifierIsOfferedOutsideTheLayerHierarchy)
{
    // The second argument matters too: scenario 0 is accepted with 1 and refused with 0.
    EXPECT_FALSE(DwgFilterList::SupportsExtrudeWithModifier(20, 1));
    EXPECT_TRUE(DwgFilterList::SupportsExtrudeWithModifier(21, 1));
    EXPECT_TRUE(DwgFilterList::SupportsExtrudeWithModifier(0, 1));
    EXPECT_FALSE(DwgFilterList::SupportsExtrudeWithModifier(0, 0));
    EXPECT_FALSE(DwgFilterList::SupportsExtrudeWithModifier(6, 2));
}

TEST(FilterList, TheDrawingFactoryMakesANewDrawingList)
{
    RegisterFilterClassesWithHost();
    DwgFactory factory;
    LinkFilterList* made = factory.CreateFilterList();
    auto* list = dynamic_cast<DwgFilterList*>(made);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Version(), 10);
    EXPECT_EQ(list->NumScenarios(), 7);
    // Selecting a scenario is what gives the list a tree to return from RootFilter.
    list->SetCurrentScenarioByID(0);
    EXPECT_NE(list->RootFilter(), nullptr);
    // The factory hands the list over to its caller, which deletes it.
    list->DeleteMe();
}
