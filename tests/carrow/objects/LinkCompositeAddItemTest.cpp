// Entities reach a compound through their keys: equal keys share one
// operand, promoting filters make nested compounds.

#include "grouping/GenericPackets.h"
#include "grouping/LinkPropertyFilter.h"
#include "grouping/SortKey.h"
#include "host/Interface.h"
#include "objects/LinkComposite.h"
#include "translate/DbObjAdapter.h"
#include "translate/LinkObjTranslator.h"

#include <gtest/gtest.h>

namespace {

// Gives the same class and unique id for each entity, so that the key value alone decides which
// operand an entity goes to.
class Adapter : public DbObjAdapter {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57ada0, 1); }
    CStr UniqueId() override { return CStr("7"); }
};

// Stands in for the geometry side: it counts CollectObject calls and lets the first `allowed` of
// them succeed. With allowed at 1, call 1 answers true and call 2 false.
class Translator : public LinkObjTranslator {
public:
    int UpdateRezObject(SortKey*, ReferenceTarget*&, INode*&) override { return 0; }
    int TranslationDataType() override { return 0; }
    bool CollectObject(Object*, Point3&) override
    {
        ++collects;
        return collects <= allowed;
    }
    bool GetObjectTM(Matrix3&) override { return true; }
    int ObjectTypeForCollectObject() override { return 1; }
    int collects = 0;
    int allowed = 100;
};

// Keys every entity by `value`; accepts promotion.
class KeyFilter : public LinkPropertyFilter {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f11e, 2); }
    const WStr& ItemName(DbObjAdapter*) override
    {
        ItemNameBuffer() = WStr(u"item");
        return ItemNameBuffer();
    }
    CStr PropertyName() override { return CStr("Key"); }
    // Reads value when the packet is asked for, so a test must set it before the key is built.
    DataPacket* GetPacket(DbObjAdapter*) override { return new IntPacket(value); }
    bool AppliesTo(DbObjAdapter*) override { return true; }
    int PropertyKind() override { return 1; }
    bool AcceptsPromotion(DbObjAdapter*) override { return true; }
    void DeleteThis() override { delete this; }
    int value = 5;
};

// A two-level filter tree, root over leaf, with the translator set on the root. The translator and
// adapter are members, so they are still alive while the destructor's body deletes the root.
struct Tree {
    Tree()
    {
        root = new KeyFilter();
        leaf = new KeyFilter();
        root->AddChild(leaf);
        root->SetTranslator(&translator);
    }
    ~Tree() { root->DeleteMe(); }
    // Adds one entity whose leaf key is value.
    bool Add(LinkComposite& composite, int value)
    {
        leaf->value = value;
        SortKey* key = SortKey::NewKey(root, &adapter, true);
        Matrix3 tm(true);
        const bool added = composite.AddItem(*key, &adapter, tm);
        // The caller gives up its key here, yet the tests read component keys later, so what the
        // composite keeps must outlast this call.
        key->DeleteMe();
        return added;
    }
    KeyFilter* root;
    KeyFilter* leaf;
    Translator translator;
    Adapter adapter;
};

}  // namespace

// Values 5, 5 and 6 give two operands but three collects: the second 5 goes into the operand that
// the first one made.
TEST(LinkCompositeAddItem, EqualKeysShareOneOperand)
{
    Tree tree;
    LinkComposite* composite = LinkComposite::CreateLinkComposite();
    EXPECT_TRUE(tree.Add(*composite, 5));
    EXPECT_TRUE(tree.Add(*composite, 5));
    EXPECT_TRUE(tree.Add(*composite, 6));
    EXPECT_EQ(composite->NumComponents(), 2);
    EXPECT_EQ(tree.translator.collects, 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(composite->HasNewData(i)) << i;
        EXPECT_TRUE(composite->InScope(i)) << i;
    }
    ASSERT_NE(composite->GetComponentKey(0), nullptr);
    EXPECT_EQ(*composite->GetComponentKey(0), IntPacket(5));
    composite->DeleteMe();
}

// With a third filter below leaf, the leaf level becomes a compound of its own. The leaf value
// stays 5 for both entities, so they share one outer component; the inner value goes from 5 to 9,
// so that component holds two.
TEST(LinkCompositeAddItem, PromotingFiltersMakeNestedCompounds)
{
    Tree tree;
    auto* inner = new KeyFilter();
    tree.leaf->AddChild(inner);
    LinkComposite* composite = LinkComposite::CreateLinkComposite();
    EXPECT_TRUE(tree.Add(*composite, 5));
    inner->value = 9;
    EXPECT_TRUE(tree.Add(*composite, 5));
    ASSERT_EQ(composite->NumComponents(), 1);
    auto* nested = dynamic_cast<LinkComposite*>(composite->GetComponentObject(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->NumComponents(), 2);
    EXPECT_EQ(tree.translator.collects, 2);
    composite->DeleteMe();
}

// The single allowed collect is spent on the first entity. The second add fails with a new key and
// the third with a known one, and the count must stay 1, so an operand begun for value 6 may not
// be left behind.
TEST(LinkCompositeAddItem, AnEntityThatCollectsNothingAddsNothing)
{
    Tree tree;
    tree.translator.allowed = 1;
    LinkComposite* composite = LinkComposite::CreateLinkComposite();
    EXPECT_TRUE(tree.Add(*composite, 5));
    EXPECT_FALSE(tree.Add(*composite, 6)) << "a new operand";
    EXPECT_FALSE(tree.Add(*composite, 5)) << "the existing operand";
    EXPECT_EQ(composite->NumComponents(), 1);
    composite->DeleteMe();
}
