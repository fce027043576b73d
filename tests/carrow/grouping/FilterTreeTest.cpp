/*
 * Checks trees of property filters: which child a parent promotes, how keys, flags, settings and
 * translators travel between parent and child, and what cloning, saving and loading keep. Most
 * tests build a Tree on the stack, place TestFilter children at chosen entries, call one operation
 * on the root or a child, and then read the neighbours to see how far it reached. The clone and
 * scene tests build their filters by hand, because the copy or the loaded root is a second tree
 * that must be deleted separately. FakeAdapter mostly just fills the adapter argument; the answers
 * come from the filters.
 */
#include "GroupingTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/SortKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tree made by the test: the root owns its children through references.
class Tree {
public:
    Tree() : root(new TestFilter()) {}
    // Runs at the end of the scope, after the explicit deletes in the test body, so keys made from
    // these filters must be deleted there first.
    ~Tree() { root->DeleteMe(); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Places filters at the given entries (null leaves an entry empty).
    void Children(LinkPropertyFilter* parent, const std::vector<TestFilter*>& kids)
    {
        // The position in the list is the reference index, so kids[2] always lands at entry 2,
        // whatever is empty before it.
        for (std::size_t i = 0; i < kids.size(); ++i) {
            if (kids[i] == nullptr) {
                parent->ReplaceReference(static_cast<int>(i), nullptr);
                continue;
            }
            parent->ReplaceReference(static_cast<int>(i), kids[i]);
            // ReplaceReference and SetParent are two steps here so that a child can go to a chosen
            // entry; AddChild does both but picks the entry itself.
            kids[i]->SetParent(parent);
        }
    }

    TestFilter* root;
};

}  // namespace

TEST(FilterTree, PromotionScansChildrenFromTheLastAndFallsBackToTheFirst)
{
    // With {1, 1, 0} the scan starts at entry 2, which refuses, and stops at entry 1; entry 0
    // would accept but is not reached. With {-1, 0} entry 1 refuses and the fallback is entry 0
    // even though it is empty, so nothing is promoted. With {0, 0, 0} the fallback picks a filter
    // that refused.
    struct Case {
        const char* name;
        std::vector<int> kids;  // -1 empty entry, 0 refuses, 1 accepts
        int chosen;             // entry, -1 none
    } cases[] = {
        {"all refuse: the first", {0, 0, 0}, 0},
        {"the last that accepts", {1, 1, 0}, 1},
        {"empty first entry, the other refuses", {-1, 0}, -1},
        {"accepting last entry", {1, -1, 1}, 2},
        {"no children", {}, -1},
    };
    FakeAdapter adapter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        std::vector<TestFilter*> kids;
        for (int k : c.kids)
            kids.push_back(k < 0 ? nullptr : new TestFilter(k == 1));
        tree.Children(tree.root, kids);
        LinkPropertyFilter* want = c.chosen < 0 ? nullptr : kids[static_cast<std::size_t>(c.chosen)];
        // The visitor, Promotes and the static PromoteMe are three ways to ask the same question
        // and must agree in each case.
        EXPECT_EQ(tree.root->GetPromotionVisitor()->PromoteFilter(tree.root, &adapter), want);
        EXPECT_EQ(tree.root->Promotes(&adapter), want != nullptr);
        EXPECT_EQ(LinkPropertyFilter::PromoteMe(tree.root, &adapter), want);
    }
    // PromoteMe is static, so it can be asked about a null filter; it answers null.
    EXPECT_EQ(LinkPropertyFilter::PromoteMe(nullptr, &adapter), nullptr);
}

TEST(FilterTree, PromotedKeysTakeTheChildAndItsTranslator)
{
    Tree tree;
    auto* child = new TestFilter(true);
    // Differs from the default of 5 that the root keeps, so the comparison with IntPacket(8)
    // proves that the promoted key took its packet from the child.
    child->value = 8;
    tree.Children(tree.root, {child});
    auto* translator = reinterpret_cast<LinkObjTranslator*>(&tree);  // only passed along
    // Set on the root only. The child gets it when NewPromotedKey promotes, which is what the
    // check on the child below relies on.
    tree.root->SetTranslator(translator);
    FakeAdapter adapter;
    SortKey* rootKey = SortKey::NewKey(tree.root, &adapter, true);
    SortKey* promoted = SortKey::NewPromotedKey(rootKey, &adapter);
    EXPECT_EQ(promoted->GetFilter(), child);
    EXPECT_EQ(child->GetTranslator(), translator);
    EXPECT_TRUE(*promoted == IntPacket(8));
    // The relation runs one way: the promoted key is the offspring of the root key, not the
    // reverse, and parent and child are not siblings.
    EXPECT_TRUE(rootKey->IsOffspring(*promoted));
    EXPECT_FALSE(promoted->IsOffspring(*rootKey));
    EXPECT_FALSE(rootKey->IsSibling(*promoted));
    // Called on the root, yet it also clears the translator that promotion put on the child.
    tree.root->ConcludeUpdate();
    EXPECT_EQ(child->GetTranslator(), nullptr);
    rootKey->DeleteMe();
    promoted->DeleteMe();
}

TEST(FilterTree, AddChildGoesAfterTheLastChild)
{
    // In {true, false, true, false} the last child is at entry 2, so the new one goes to entry 3
    // and the gap at entry 1 stays. Without any child the answer is entry 0, whether there are
    // empty entries or none at all.
    struct Case {
        const char* name;
        std::vector<bool> entries;  // true: a child
        int slot;
    } cases[] = {
        {"children with gaps", {true, false, true, false}, 3},
        {"only gaps", {false, false}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        std::vector<TestFilter*> kids;
        for (bool e : c.entries)
            kids.push_back(e ? new TestFilter() : nullptr);
        tree.Children(tree.root, kids);
        auto* added = new TestFilter();
        tree.root->AddChild(added);
        EXPECT_EQ(tree.root->GetChild(c.slot), added);
        EXPECT_EQ(added->GetParent(), tree.root);
        EXPECT_EQ(added->FindRoot(), tree.root);
    }
}

TEST(FilterTree, SetWantsNode)
{
    // The tree is root > second > third, with side as a second branch under the root, and the call
    // is made on second. The exclusive case clears the bit above and below second but leaves side
    // at 1, so exclusivity holds along a branch and not across the whole tree.
    struct Case {
        const char* name;
        bool wants;
        bool exclusive;
        DWORD root, second, third, side;  // wants-node bits after
    } cases[] = {
        {"exclusive keeps only the one", true, true, 0, 1, 0, 1},
        {"not exclusive adds it", true, false, 1, 1, 1, 1},
        {"clearing touches only it", false, false, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        auto* second = new TestFilter();
        auto* third = new TestFilter();
        auto* side = new TestFilter();
        tree.Children(tree.root, {second, side});
        tree.Children(second, {third});
        // Every filter starts with both bits on, so a 0 in the table can only come from the call,
        // and the second bit shows that SetWantsNode leaves other flags alone.
        for (LinkPropertyFilter* f : {static_cast<LinkPropertyFilter*>(tree.root), static_cast<LinkPropertyFilter*>(second),
                                      static_cast<LinkPropertyFilter*>(third), static_cast<LinkPropertyFilter*>(side)})
            f->SetFlags(LinkPropertyFilter::kWantsNode | LinkPropertyFilter::kPromoteBlockDefs);
        second->SetWantsNode(c.wants, c.exclusive);
        EXPECT_EQ(tree.root->GetFlags() & 1, c.root);
        EXPECT_EQ(second->GetFlags() & 1, c.second);
        EXPECT_EQ(third->GetFlags() & 1, c.third);
        EXPECT_EQ(side->GetFlags() & 1, c.side);
        EXPECT_EQ(second->GetFlags() & LinkPropertyFilter::kPromoteBlockDefs, LinkPropertyFilter::kPromoteBlockDefs);
    }
}

TEST(FilterTree, SettingsReachEveryFilterAndConcludeClearsThem)
{
    Tree tree;
    auto* a = new TestFilter();
    auto* b = new TestFilter();
    tree.Children(tree.root, {a, nullptr});
    // Puts b two levels below the root, so that the checks on b prove the calls go down through a
    // and do not stop at direct children.
    tree.Children(a, {b});
    auto* settings = reinterpret_cast<LinkSettings*>(&tree);  // only stored
    tree.root->SetSettings(settings);
    EXPECT_EQ(b->GetSettings(), settings);
    // Set directly on b, so ConcludeUpdate on the root has to reach a translator that the root
    // itself never held.
    b->SetTranslator(reinterpret_cast<LinkObjTranslator*>(&tree));
    tree.root->ConcludeUpdate();
    EXPECT_EQ(b->GetSettings(), nullptr);
    EXPECT_EQ(a->GetSettings(), nullptr);
    EXPECT_EQ(b->GetTranslator(), nullptr);
    // The search starts at the filter itself: a and the root have the same class as b, yet b is
    // returned. An id that no filter on the way up has gives null.
    EXPECT_EQ(b->FindAncestor(Class_ID(0x7e570001, 1)), b);
    EXPECT_EQ(b->FindAncestor(Class_ID(9, 9)), nullptr);
}

TEST(FilterTree, ADeletedChildLeavesAnEmptyEntry)
{
    Tree tree;
    auto* a = new TestFilter();
    auto* b = new TestFilter();
    tree.Children(tree.root, {a, b});
    // Deleting a child does not shift its siblings: the count stays 2 and b keeps index 1.
    // GetChild also answers null for an index past the end, so a null alone does not tell an empty
    // entry from a missing one.
    a->DeleteMe();
    EXPECT_EQ(tree.root->NumChildren(), 2);
    EXPECT_EQ(tree.root->GetChild(0), nullptr);
    EXPECT_EQ(tree.root->GetChild(1), b);
    EXPECT_EQ(tree.root->GetChild(5), nullptr);
}

TEST(FilterTree, GenericFilters)
{
    FakeAdapter adapter;
    AlwaysEqualKey always;
    NullKey* none = NullKey::Instance();
    EXPECT_EQ(NullKey::Instance(), none);
    EXPECT_EQ(always.ItemName(&adapter).ToCStr().str(), "OrloBlock");
    EXPECT_EQ(none->ItemName(&adapter).ToCStr().str(), "Unnamed");
    DataPacket* t = always.GetPacket(&adapter);
    DataPacket* f = none->GetPacket(&adapter);
    // The always-equal key combines everything; the null key nothing.
    EXPECT_TRUE(Equal(*t, *f));
    // The packet of the null key does not even equal itself, so Equal depends on the order of its
    // arguments here: (t, f) holds while (f, f) does not.
    EXPECT_FALSE(Equal(*f, *f));
    // GetPacket hands its result to the caller, who has to release it.
    t->DeleteThis();
    f->DeleteThis();
    EXPECT_TRUE(always.AppliesTo(&adapter));
    EXPECT_FALSE(none->AppliesTo(&adapter));
    EXPECT_FALSE(none->WantsNode());
    EXPECT_EQ(always.PropertyKind(), 4);
    EXPECT_EQ(none->PropertyKind(), 2);
    RemapDir remap;
    // Cloning gives back the shared instance, so code that clones a tree must not assume that the
    // result is a new object.
    EXPECT_EQ(none->Clone(remap), none);
    // After this the test asks Instance again and does not touch the old pointer.
    none->DeleteThis();
    EXPECT_EQ(NullKey::Instance()->ClassID(), NullKey::CLASSID);
}

TEST(FilterTree, ClonesCarryChildrenFlagsAndModifiers)
{
    auto* root = new AlwaysEqualKey();
    auto* child = new AlwaysEqualKey();
    root->AddChild(child);
    // Root and child get different flags, so a clone that copied them from the wrong filter would
    // show.
    root->SetFlags(0x5);
    root->ModifierList().push_back(kExtrudeModifierClassID);
    child->SetFlags(0x2);
    RemapDir remap;
    auto* copy = dynamic_cast<AlwaysEqualKey*>(remap.CloneRef(root));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->GetFlags(), 0x5u);
    ASSERT_EQ(copy->ModifierList().size(), 1u);
    ASSERT_NE(copy->GetChild(0), nullptr);
    EXPECT_NE(copy->GetChild(0), child);
    EXPECT_EQ(copy->GetChild(0)->GetFlags(), 0x2u);
    // The parent link must be moved to the copy; one that still pointed at the old root would
    // dangle as soon as that root is deleted.
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy);
    EXPECT_EQ(copy->GetParent(), nullptr);
    copy->DeleteMe();
    root->DeleteMe();
}

TEST(FilterTree, SurvivesASceneFile)
{
    ClassDirectory directory;
    RegisterGroupingClasses(directory);
    auto* root = new AlwaysEqualKey();
    auto* first = new AlwaysEqualKey();
    auto* last = new AlwaysEqualKey();
    root->ReplaceReference(0, first);
    // Entry 1 is skipped on purpose: the file must bring back three entries with the middle one
    // empty, not two packed together.
    root->ReplaceReference(2, last);
    first->SetParent(root);
    last->SetParent(root);
    root->SetFlags(0x3);
    last->ModifierList().push_back(kExtrudeModifierClassID);
    last->ModifierList().push_back(Class_ID(7, 8));
    std::vector<ReferenceTarget*> loaded = RoundTrip({root}, directory);
    ASSERT_EQ(loaded.size(), 1u);
    auto* back = dynamic_cast<LinkPropertyFilter*>(loaded[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFlags(), 0x3u);
    ASSERT_EQ(back->NumChildren(), 3);
    EXPECT_EQ(back->GetChild(1), nullptr);
    ASSERT_NE(back->GetChild(2), nullptr);
    EXPECT_EQ(back->GetChild(2)->GetParent(), back);
    EXPECT_EQ(back->GetChild(0)->GetParent(), back);
    // Compares ids and their order with the filter that was saved, so the saved tree has to live
    // until here.
    EXPECT_EQ(back->GetChild(2)->ModifierList(), last->ModifierList());
    back->DeleteMe();
    root->DeleteMe();
}

TEST(FilterTree, OldAndBrokenBlocks)
{
    // A version 1 handle filter without a modifier list gets one extrude modifier, an extrusion
    // filter that has its own 8-byte id stays at one, and another class gets none. Version 2 adds
    // nothing and is not marked obsolete. The last block has 4 bytes where a modifier id takes 8,
    // so it fails as the impossible child counts do.
    struct Case {
        const char* name;
        Class_ID filterId;
        std::vector<Chunk> block;
        IOResult want;
        bool obsolete;
        std::size_t modifiers;
        DWORD flags;
    };
    std::vector<Case> cases = {
        {"version 1 handle filter gets the extrude modifier", kDwgHandleFilterClassID,
         {DataChunk<std::int32_t>(5030, 1), DataChunk<std::uint8_t>(5050, 1)}, IO_OK, true, 1, 1},
        {"version 1 extrusion filter with its own list", kDwgExtrusionFilterClassID,
         {DataChunk<std::int32_t>(5030, 1), BytesChunk(5040, std::vector<std::uint8_t>(8, 1))}, IO_OK, true, 1, 0},
        {"version 1 other filter", Class_ID(3, 3), {DataChunk<std::int32_t>(5030, 1)}, IO_OK, true, 0, 0},
        {"current block", kDwgHandleFilterClassID, {DataChunk<std::int32_t>(5030, 2), DataChunk<DWORD>(5051, 0x5)},
         IO_OK, false, 0, 5},
        {"negative child count", Class_ID(3, 3), {DataChunk<std::int32_t>(5010, -1)}, IO_ERROR, false, 0, 0},
        {"huge child count", Class_ID(3, 3), {DataChunk<std::int32_t>(5010, 0x7FFFFFFF)}, IO_ERROR, false, 0, 0},
        {"short modifier id", Class_ID(3, 3), {DataChunk<std::uint32_t>(5040, 0xA0)}, IO_ERROR, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* filter = new TestFilter(false, c.filterId);
        FakeLoad load(c.block);
        EXPECT_EQ(filter->Load(&load), c.want);
        // After a failed load only the result is compared; what the filter holds by then is left
        // open.
        if (c.want == IO_OK) {
            EXPECT_EQ(load.obsolete, c.obsolete);
            EXPECT_EQ(filter->ModifierList().size(), c.modifiers);
            EXPECT_EQ(filter->GetFlags(), c.flags);
            load.Finish();
        }
        filter->DeleteMe();
    }
}
