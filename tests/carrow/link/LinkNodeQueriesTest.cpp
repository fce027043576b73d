// The link table's node queries over the real chain that links an object:
// scene node or object <- object-table record <- object table <- link
// record <- link table.
#include "LinkTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/QeObjectTableImpl.h"
#include "grouping/QeObjectTableRecord.h"
#include "grouping/SortKey.h"
#include "host/DerivedObject.h"
#include "host/FunctionPublishing.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "link/LinkTable.h"
#include "link/LinkTableRecord.h"
#include "objects/LinkComposite.h"

#include <string>
#include <vector>

namespace {

// The least that can stand below a node: it has its own class id and no compound-object flags. It
// is created with new, so DeleteThis may delete it.
class PlainObject : public Object {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x31); }
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    void DeleteThis() override { delete this; }
};

// A host core interface that claims the nodes it is told to.
class ClaimingInterface : public FPStaticInterface, public INodeClaimQuery {
public:
    ClaimingInterface() : FPStaticInterface(kNodeClaimInterfaceId, "TestNodeClaim", 0) {}
    FPStatus Invoke(FunctionID, FPValue&, FPParams*) override { return FPS_NO_SUCH_FUNCTION; }
    // Any non-null result means the node is claimed; the address itself carries no more than that.
    void* QueryNode(INode* node) override
    {
        for (INode* n : claimed)
            if (n == node)
                return this;
        return nullptr;
    }
    std::vector<INode*> claimed;
};

// The second form: claims a node whose object answers itself.
class OwningInterface : public FPStaticInterface, public INodeOwnerQuery {
public:
    OwningInterface() : FPStaticInterface(kNodeOwnerInterfaceId, "TestNodeOwner", 0) {}
    FPStatus Invoke(FunctionID, FPValue&, FPParams*) override { return FPS_NO_SUCH_FUNCTION; }
    // Gives only a non-null address to stand for the owning object. The claim counts once
    // QueryObject, asked about that address, answers as well.
    void* ObjectForNode(INode* node) override { return node == owned ? &m_token : nullptr; }
    void* QueryObject(void* object) override { return answersItself ? object : nullptr; }
    INode* owned = nullptr;
    bool answersItself = true;

private:
    int m_token = 0;
};

class LinkNodeQueriesTest : public ::testing::Test {
protected:
    // Builds the chain from the record down but leaves the record out of the link table, so that a
    // test can also look at a table without links. LinkIn adds the last step.
    void SetUp() override
    {
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        table = LinkTable::GetInstance();
        ASSERT_NE(table, nullptr);
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);

        record = new LinkTableRecord;
        objects = new QeObjectTableImpl;
        // The object table becomes reference 0 of the record before Init ties it back to that
        // record.
        ASSERT_EQ(record->ReplaceReference(0, objects), REF_SUCCEED);
        objects->Init(record);

        linked = MarkedNode(new PlainObject, "linked");
        Hold(linked);
        unmarked = GetCOREInterface()->CreateObjectNode(new PlainObject, "unmarked");
        Hold(unmarked);
        // Has the link mark but gets no record, which separates the mark from real membership.
        loose = MarkedNode(new PlainObject, "loose");
        modifiedBase = new PlainObject;
        // The node refers to a derived object, with the plain object underneath. Queries about its
        // base must get through the modifier stack to modifiedBase.
        modified = MarkedNode(CreateDerivedObject(modifiedBase), "modified");
        Hold(modified);
        nodeless = new PlainObject;
        // This record holds an object and no node, so the object can be found only through the
        // record's own object reference.
        Hold(nullptr, nodeless);
        composite = LinkComposite::CreateLinkComposite();
        compositeNode = MarkedNode(composite, "composite");
        Hold(compositeNode);
    }
    void TearDown() override
    {
        // The interfaces are members of the fixture and must be out of the host's list before they
        // are destroyed. This also runs for tests that never registered them.
        UnregisterCoreInterface(&claim);
        UnregisterCoreInterface(&owner);
        table->ResetTable(NOTIFY_SYSTEM_PRE_RESET, 0);
        // A record that never reached the link table has no other owner and is deleted here. Once
        // linked in, it is left to the table.
        if (record != nullptr && !linkedIn)
            record->DeleteMe();
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
    }

    static INode* MarkedNode(Object* object, const char* name)
    {
        INode* node = GetCOREInterface()->CreateObjectNode(object, name);
        // The call itself sets the mark, and false does not mean unmarking: the tests expect
        // IsLinkNode to be true for held nodes made here.
        SortKey::SetIsLinkNode(node, false);
        return node;
    }
    // A record of the object table for the node, or for the object alone.
    void Hold(INode* node, Object* object = nullptr)
    {
        auto* key = new SortKey;
        // A new number for each record keeps the keys distinct, so every call gets an entry of its
        // own.
        key->SetValue(new IntPacket(++m_keys));
        QeObjectTableRecord* entry = nullptr;
        ASSERT_EQ(objects->GetRecord(key, nullptr, 0, true, entry), 1);
        ASSERT_NE(entry, nullptr);
        // Reference 0 of an entry is the node and reference 1 the object. Callers fill one of them
        // and leave the other empty.
        if (node != nullptr) {
            ASSERT_EQ(entry->ReplaceReference(0, node), REF_SUCCEED);
        }
        if (object != nullptr) {
            ASSERT_EQ(entry->ReplaceReference(1, object), REF_SUCCEED);
        }
    }
    // A failed ASSERT leaves only this helper, not the calling test. linkedIn is set after the
    // reference is in place, so a failure there still lets TearDown delete the record.
    void LinkIn()
    {
        ASSERT_EQ(table->ReplaceReference(1, record), REF_SUCCEED);
        linkedIn = true;
        ASSERT_EQ(table->NumLinks(), 1);
    }
    // Goes down to the lowest object: for the modified node that is modifiedBase, for a node
    // without modifiers its own object.
    static Object* BaseOf(INode* node) { return node->GetObjectRef()->FindBaseObject(); }

    ModuleStrings m_strings;
    LinkTable* table = nullptr;
    LinkTableRecord* record = nullptr;
    QeObjectTableImpl* objects = nullptr;
    bool linkedIn = false;
    INode* linked = nullptr;
    INode* unmarked = nullptr;
    INode* loose = nullptr;
    INode* modified = nullptr;
    Object* modifiedBase = nullptr;
    Object* nodeless = nullptr;
    LinkComposite* composite = nullptr;
    INode* compositeNode = nullptr;
    ClaimingInterface claim;
    OwningInterface owner;

private:
    int m_keys = 0;
};

TEST_F(LinkNodeQueriesTest, NodesAndObjectsOfARealRecord)
{
    LinkIn();
    // IsLinkNode needs both the mark and a record, while IsLinkedObject needs only the record. The
    // unmarked node is therefore no link node although its object is linked, and the loose node
    // fails both.
    struct Case {
        const char* what;
        INode* node;
        bool linkNode;
        bool linkedObject;
    } cases[] = {
        {"held and marked", linked, true, true},
        {"held without the link mark", unmarked, false, true},
        {"marked but held by no record", loose, false, false},
        {"base object below a modifier stack", modified, true, true},
        {"compound object", compositeNode, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table->IsLinkNode(c.node), c.linkNode);
        EXPECT_EQ(table->IsLinkedObject(BaseOf(c.node)), c.linkedObject);
    }
    EXPECT_TRUE(table->IsLinkedObject(modifiedBase));
    EXPECT_TRUE(table->IsLinkedObject(nodeless));
    EXPECT_FALSE(table->IsLinkNode(nullptr));
    EXPECT_FALSE(table->IsLinkedObject(nullptr));
}

TEST_F(LinkNodeQueriesTest, NothingIsLinkedWhileTheTableHasNoLinks)
{
    // The record already holds this marked node, but LinkIn is not called, so the table reaches no
    // record and each query says no.
    INodeTab nodes;
    nodes.Append(1, &linked);
    EXPECT_EQ(table->NumLinks(), 0);
    EXPECT_FALSE(table->IsLinkNode(linked));
    EXPECT_FALSE(table->IsLinkedObject(BaseOf(linked)));
    EXPECT_FALSE(table->IsAnyLinked(nodes));
}

TEST_F(LinkNodeQueriesTest, AnyLinkedLooksOnlyAtMarkedNodesWithALinkedBase)
{
    LinkIn();
    // A marked node that shares its base object with a linked one.
    INode* instance = MarkedNode(BaseOf(linked), "instance");
    INode* none = nullptr;
    // A node counts when it is marked and its base object is linked; it needs no record of its
    // own, as the instance row shows. Null entries are passed over, and one match is enough
    // wherever it stands in the list.
    struct Case {
        const char* what;
        std::vector<INode*> nodes;
        bool any;
    } cases[] = {
        {"empty", {}, false},
        {"only an unmarked node", {unmarked}, false},
        {"only a node held by no record", {loose}, false},
        {"unmarked and loose", {unmarked, loose}, false},
        {"loose then linked", {loose, linked}, true},
        {"null then a modified node", {none, modified}, true},
        {"an instance of a linked object", {instance}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INodeTab nodes;
        for (INode* n : c.nodes)
            nodes.Append(1, &n);
        EXPECT_EQ(table->IsAnyLinked(nodes), c.any);
    }
}

TEST_F(LinkNodeQueriesTest, EveryNodeIsReleasableWhileTheHostClaimsNone)
{
    LinkIn();
    // Sets the flag that would hold the node if it were claimed. With neither interface
    // registered, the flag alone must not hold it.
    composite->SetFlags(LinkComposite::kNotConvertible);
    for (INode* node : {linked, unmarked, loose, modified, compositeNode})
        EXPECT_TRUE(table->IsNodeReleasable(node));
    EXPECT_TRUE(table->IsNodeReleasable(nullptr));
}

TEST_F(LinkNodeQueriesTest, ClaimedNodeIsHeldOnlyWhenItsCompoundObjectMayNotBeConverted)
{
    LinkIn();
    ASSERT_TRUE(RegisterCoreInterface(&claim));
    ASSERT_TRUE(RegisterCoreInterface(&owner));
    // A node is held only if it is claimed through one of the two interfaces and its compound
    // object has a flag against conversion. In the last row the owner names an object, but
    // QueryObject returns null for it, so the claim fails and the node stays releasable.
    struct Case {
        const char* what;
        DWORD flags;
        bool claimed;
        bool owned;
        bool answersItself;
        bool releasable;
    } cases[] = {
        {"unclaimed, not convertible", LinkComposite::kNotConvertible, false, false, true, true},
        {"claimed, not convertible", LinkComposite::kNotConvertible, true, false, true, false},
        {"block parent flags", LinkComposite::kBlockParentFlags, true, false, true, false},
        {"claimed, convertible", LinkComposite::kNotRenderable | LinkComposite::kBlockStyleParent, true, false, true,
         true},
        {"owned, not convertible", LinkComposite::kNotConvertible, false, true, true, false},
        {"owner's object does not answer itself", LinkComposite::kNotConvertible, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        composite->SetFlags(c.flags);
        // The interface stays registered for all rows, so a claim left from the row before would
        // spoil the unclaimed ones.
        claim.claimed.clear();
        if (c.claimed)
            claim.claimed.push_back(compositeNode);
        owner.owned = c.owned ? compositeNode : nullptr;
        owner.answersItself = c.answersItself;
        EXPECT_EQ(table->IsNodeReleasable(compositeNode), c.releasable);
    }
    // A claimed node of any other object stays releasable.
    claim.claimed = {linked, modified, loose};
    // These nodes have plain objects at the base, so there is no conversion flag to look at and
    // the claim alone does not hold them.
    for (INode* node : claim.claimed)
        EXPECT_TRUE(table->IsNodeReleasable(node));
}

}  // namespace
