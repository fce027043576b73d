/*
 * Runs a filter's modifier pass over a node's object and checks what the pass adds, updates and
 * removes. The fixture's filter answers from its public fields, so a test changes a field and
 * calls Update() again to see the effect. Each pass works on whatever the node refers to at that
 * moment, and results stay on the node, so the order of passes inside a test matters. The last
 * test needs no node: it hands value lists directly to UpdateModParams.
 */
#include "GroupingTestSupport.h"

#include "host/DerivedObject.h"
#include "host/ExtrudeMod.h"
#include "host/HostObjectClasses.h"
#include "host/INode.h"
#include "host/TriObject.h"

#include <gtest/gtest.h>

namespace {

// Keeps an extrude modifier whose amount is the test's thickness.
class ThicknessFilter : public TestFilter {
public:
    // The position in this list is the index that ModApplies and GetModParams get, so index 0 is
    // the extrude modifier and both methods decline other indexes.
    ThicknessFilter() { ModifierList().push_back(kExtrudeModifierClassID); }
    bool ModApplies(DbObjAdapter*, int index) override { return index == 0 && applies; }
    Tab<ModUpdateValues> GetModParams(int index, DbObjAdapter*, bool isNew) override
    {
        Tab<ModUpdateValues> values;
        if (index != 0)
            return values;
        ModUpdateValues caps(ExtrudeMod::kCapStart, 1);
        values.Append(1, &caps);
        // The amount is sent for a new modifier or on a reset. With resetThickness false, an
        // existing modifier gets just the cap value, so an amount edited to 7 survives a change of
        // thickness to 4.
        if (isNew || resetThickness) {
            ModUpdateValues amount(ExtrudeMod::kAmount, thickness);
            values.Append(1, &amount);
        }
        return values;
    }
    bool applies = true;
    bool resetThickness = false;
    float thickness = 2.5f;
};

float Amount(Modifier* mod)
{
    // No test expects -1, so a read that leaves v untouched shows up as a mismatch.
    float v = -1.0f;
    Interval valid;
    mod->GetParamBlock(0)->GetValue(mod->GetParamBlockIndex(ExtrudeMod::kAmount), 0, v, valid);
    return v;
}

class ModifierFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterHostObjectClasses();
        filter = new ThicknessFilter();
        node = new INode();
        node->SetObjectRef(new TriObject());
    }
    void TearDown() override
    {
        node->DeleteMe();
        filter->DeleteMe();
    }
    Object* Update()
    {
        Matrix3 tm(1);
        Matrix3 mc(1);
        // The reference is read again on each call: after a first pass has wrapped the mesh, the
        // next one starts from the derived object.
        return filter->UpdateOSMods(node->GetObjectRef(), &adapter, tm, mc);
    }
    ThicknessFilter* filter = nullptr;
    INode* node = nullptr;
    FakeAdapter adapter;
};

}  // namespace

TEST_F(ModifierFixture, APlainObjectGetsADerivedObjectOnlyWhenAModifierApplies)
{
    filter->applies = false;
    Object* plain = node->GetObjectRef();
    EXPECT_EQ(Update(), plain);
    EXPECT_EQ(node->GetObjectRef(), plain);

    filter->applies = true;
    Object* result = Update();
    ASSERT_NE(result, plain);
    // The static_cast below is valid only for a derived object, so this check has to stop the test
    // first.
    ASSERT_EQ(result->SuperClassID(), GEN_DERIVOB_CLASS_ID);
    EXPECT_EQ(node->GetObjectRef(), result);
    auto* derived = static_cast<IDerivedObject*>(result);
    ASSERT_EQ(derived->NumModifiers(), 1);
    EXPECT_EQ(derived->GetObjRef(), plain);
    EXPECT_FLOAT_EQ(Amount(derived->GetModifier(0)), 2.5f);
    // This chunk, stored under the filter's class ids, is the tag that tells the filter's modifier
    // from a user's one.
    EXPECT_NE(derived->GetModifier(0)->GetAppDataChunk(filter->ClassID(), filter->SuperClassID(), 0), nullptr);
}

TEST_F(ModifierFixture, TaggedModifiersFollowTheDrawingAndUserModifiersStay)
{
    ASSERT_NE(Update(), nullptr);
    auto* derived = static_cast<IDerivedObject*>(node->GetObjectRef());
    // Inserting at index 0 pushes the filter's modifier to index 1. The new one carries no tag.
    derived->AddModifier(new ExtrudeMod(), nullptr, 0);  // the user's, above ours
    ASSERT_EQ(derived->NumModifiers(), 2);
    Modifier* ours = derived->GetModifier(1);
    // 7 differs from both thicknesses used, 2.5 and 4, so the amount read later shows who wrote it
    // last.
    ours->GetParamBlock(0)->SetValue(ours->GetParamBlockIndex(ExtrudeMod::kAmount), 0, 7.0f);

    filter->thickness = 4.0f;
    EXPECT_EQ(Update(), derived);
    EXPECT_FLOAT_EQ(Amount(ours), 7.0f);  // the user's edit stays without reset
    filter->resetThickness = true;
    Update();
    EXPECT_FLOAT_EQ(Amount(ours), 4.0f);

    filter->applies = false;
    EXPECT_EQ(Update(), derived);
    // The tagged modifier is gone, so ours must not be used from here on; the one left is the
    // user's.
    ASSERT_EQ(derived->NumModifiers(), 1);
    EXPECT_EQ(derived->GetModifier(0)->GetAppDataChunk(filter->ClassID(), filter->SuperClassID(), 0), nullptr);

    filter->applies = true;
    Update();
    // The modifier returns at index 1, below the user's, as before its removal.
    ASSERT_EQ(derived->NumModifiers(), 2);
    EXPECT_NE(derived->GetModifier(1)->GetAppDataChunk(filter->ClassID(), filter->SuperClassID(), 0), nullptr);
    EXPECT_NE(derived->GetModContext(1)->tm, nullptr);
}

TEST(ModUpdateValues, OnlyValuesOfTheParametersTypeAreSet)
{
    ExtrudeMod mod;
    Tab<ModUpdateValues> values;
    ModUpdateValues wrongType(ExtrudeMod::kAmount, 3);  // an integer for a float
    ModUpdateValues unknown(999, 1.0f);
    values.Append(1, &wrongType);
    values.Append(1, &unknown);
    EXPECT_FALSE(LinkPropertyFilter::UpdateModParams(&mod, values));
    ModUpdateValues amount(ExtrudeMod::kAmount, 3.0f);
    // The two refused values are still in the list, so a true result means that at least one value
    // was set, not all of them.
    values.Append(1, &amount);
    EXPECT_TRUE(LinkPropertyFilter::UpdateModParams(&mod, values));
    EXPECT_FLOAT_EQ(Amount(&mod), 3.0f);
    EXPECT_FALSE(LinkPropertyFilter::UpdateModParams(nullptr, values));
}
