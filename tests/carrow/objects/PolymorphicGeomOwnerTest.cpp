// The owner back pointer of the mesh-or-shape object when its nodes let go
// of it, with and without undo.
#include "objects/PolymorphicGeom.h"

#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"

#include <gtest/gtest.h>

namespace {

class Other : public Object {
public:
    Class_ID ClassID() override { return Class_ID(0x7e57f00d, 0x41); }
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    void DeleteThis() override { delete this; }
};

class PolymorphicGeomOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCOREInterface()->ResetScene();
        theHold.ClearUndoBuffer();
        geom = new PolymorphicGeom();
        owner = GetCOREInterface()->CreateObjectNode(geom, "owner");
        // A second node keeps the object in the scene when the owner goes.
        keeper = GetCOREInterface()->CreateObjectNode(geom, "keeper");
        geom->SetOwner(owner);
    }
    void TearDown() override
    {
        theHold.ClearUndoBuffer();
        GetCOREInterface()->ResetScene();
    }

    PolymorphicGeom* geom = nullptr;
    INode* owner = nullptr;
    INode* keeper = nullptr;
};

TEST_F(PolymorphicGeomOwnerTest, OwnerThatLetsGoIsForgottenAndUndoGivesItBack)
{
    theHold.Begin();
    owner->SetObjectRef(new Other);
    // Cleared at once, not only when next asked.
    owner->SetObjectRef(geom);
    EXPECT_EQ(geom->GetOwner(), nullptr);
    theHold.Accept("swap");

    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(owner->GetObjectRef(), geom);
    EXPECT_EQ(geom->GetOwner(), owner);
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(owner->GetObjectRef(), geom);
    EXPECT_EQ(geom->GetOwner(), nullptr);
}

TEST_F(PolymorphicGeomOwnerTest, OutsideAHoldOrForAnotherDependent)
{
    // Another node letting go leaves the owner as it is.
    keeper->SetObjectRef(new Other);
    EXPECT_EQ(geom->GetOwner(), owner);

    INode* second = GetCOREInterface()->CreateObjectNode(geom, "second");
    owner->SetObjectRef(new Other);
    EXPECT_EQ(geom->GetOwner(), nullptr);
    EXPECT_EQ(theHold.NumUndoEntries(), 0);
    EXPECT_EQ(second->GetObjectRef(), geom);
}

}  // namespace
