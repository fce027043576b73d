/*
 * Checks how a LinkBlockInstance acts as a link target for a block that it shows but shares with
 * others. The fixture builds a composite with one leaf, puts an instance over it, and gives the
 * instance a wrapped node and a key of value 3. One test sends an item through AddItem and reads
 * the placement back from the node; the other goes through collecting, pruning and unique ids. The
 * scene is reset before and after each test, so neither sees the other's nodes.
 */
#include "objects/LinkBlockInstance.h"

#include "objects/LinkComposite.h"
#include "objects/LinkLeaf.h"
#include "objects/PolymorphicGeom.h"

#include "ObjectsTestSupport.h"

#include "grouping/GenericPackets.h"
#include "grouping/SortKey.h"
#include "link/NodeHelpers.h"

#include "host/Control.h"

#include <gtest/gtest.h>

namespace {

class LinkBlockInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        m_block = LinkComposite::CreateLinkComposite();
        auto* geom = new PolymorphicGeom();
        bool copied = false;
        GetLinkTarget(geom)->AppendMesh(MakeMesh(1), copied);
        m_block->AppendComponent(LinkLeaf::CreateLinkLeaf(geom), WStr("part"), true, nullptr, nullptr);
        m_instance = new LinkBlockInstance(m_block);
        m_keeper = std::make_unique<Keeper>(m_instance);
        m_node = CreateWrappedNode(m_block, "placement");
        m_instance->SetNode(m_node);
        // Made without filter or adapter, so the key has no value until SetValue gives it one.
        SortKey* key = SortKey::NewKey(nullptr, nullptr, false);
        key->SetValue(new IntPacket(3));
        m_instance->SetKey(key);
    }
    void TearDown() override
    {
        // The keeper built on the instance is dropped before the scene is reset.
        m_keeper.reset();
        GetCOREInterface()->ResetScene();
    }
    LinkComposite* m_block = nullptr;
    LinkBlockInstance* m_instance = nullptr;
    INode* m_node = nullptr;
    std::unique_ptr<Keeper> m_keeper;
};

}  // namespace

TEST_F(LinkBlockInstanceTest, PlacesItsNodeAndAnswersItsKey)
{
    ILinkTarget* target = GetLinkTarget(m_instance);
    ASSERT_NE(target, nullptr);
    Matrix3 tm(true);
    tm.SetTrans(Point3(4, 5, 6));
    EXPECT_TRUE(target->AddItem(*m_instance->GetKey(), nullptr, tm));
    // The matrix given to AddItem must arrive in the controller of the node set by SetNode, so it
    // is read there and not from the instance.
    auto* wrapper = static_cast<IWrapperTMControl*>(m_node->GetTMController()->GetInterface(I_WRAPPER_TM_CONTROL));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetMatrix().GetTrans(), Point3(4, 5, 6));

    auto* comp = static_cast<IComponent*>(m_instance->GetInterface(I_COMPONENT));
    ASSERT_NE(comp, nullptr);
    LinkBlockInstIterator it(m_instance);
    ASSERT_FALSE(it.IsDone());
    EXPECT_EQ(it.GetComponentObject(), m_block);
    EXPECT_EQ(it.GetComponentKey(), m_instance->GetKey());
    EXPECT_EQ(m_instance->SuperClassID(), GEOMOBJECT_CLASS_ID);
}

TEST_F(LinkBlockInstanceTest, OncePerPassAndNeverPrunable)
{
    ILinkTarget* target = GetLinkTarget(m_instance);
    INodeTab nodes;
    EXPECT_EQ(target->CollectNodes(nodes), 1);
    // Asking again with the same table still answers 1, while a fresh table gets 0 until
    // SetupCollectNodes starts a new pass.
    EXPECT_EQ(target->CollectNodes(nodes), 1);
    INodeTab again;
    EXPECT_EQ(target->CollectNodes(again), 0);
    target->SetupCollectNodes();
    EXPECT_EQ(target->CollectNodes(again), 1);

    // The block got no data in this pass, so it is emptied, but the
    // instance is not its owner's to delete.
    m_block->RecursiveClearTempFlags();
    m_block->FreeCaches();
    // Starts as true so that the false expected below must have been written by Prune.
    bool prunable = true;
    target->Prune(prunable);
    EXPECT_FALSE(prunable);
    EXPECT_FALSE(m_block->IsValidIndex(0));
    EXPECT_FALSE(target->AppendUniqueId("x"));
    EXPECT_EQ(target->GetUniqueIdTab().Count(), 0);
}
