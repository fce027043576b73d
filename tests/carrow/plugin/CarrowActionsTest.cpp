/*
 * Tests the plug-in's action tables, bind dialog and scripting functions on an initialised library
 * with its real link table. Actions change the manager panel and the link table's option bits, so
 * results are checked both on the action items and in the state behind them. Dialog answers are
 * queued beforehand, and scripting functions are called by name with positional and keyword
 * arguments.
 */
#include "PluginTestSupport.h"

#include "host/ActionManager.h"
#include "host/ClassDesc.h"
#include "host/FunctionPublishing.h"
#include "link/LinkTable.h"
#include "plugin/CarrowActions.h"
#include "resources/ResourceIds.h"
#include "settings/DBManUI.h"

#include <memory>
#include <string>

namespace {

class CarrowActions : public PluginTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the library is initialised on top of it; a failed
        // ASSERT here keeps the test body from running.
        PluginTest::SetUp();
        ASSERT_TRUE(LibInitialize());
    }
    void TearDown() override
    {
        GetActionManager()->Clear();
        PluginTest::TearDown();
    }
};

} // namespace

TEST_F(CarrowActions, LinkTableDescriptorReportsTheManagerTable)
{
    ClassDesc* cd = LibClassDesc(1);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->NumActionTables(), 1);
    // Create returns a void pointer, so the expected address goes through Animatable first. A
    // LinkTable pointer turned straight into void could hold a different address if the class has
    // several bases.
    EXPECT_EQ(cd->Create(FALSE), static_cast<void*>(static_cast<Animatable*>(CarrowLinkTable())));

    // The caller owns the table it gets here, hence the unique_ptr.
    std::unique_ptr<ActionTable> table(cd->GetActionTable(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetId(), 0x2de5363du);
    EXPECT_EQ(table->GetName(), "CarrowActionTable");
    EXPECT_EQ(table->GetImageListName(), "CarrowActionItems");
    EXPECT_EQ(table->GetModule(), PluginTestModule());
    ASSERT_EQ(table->Count(), 1);
    ActionItem* item = table->GetActionById(106);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Description().description, "Toggle display of the Carrow Manager");
    EXPECT_EQ(item->Description().shortName, "Carrow Manager");
    EXPECT_EQ(item->GetCategoryText(), "Carrow");
    EXPECT_EQ(item->GetIconIndex(), 9);
    EXPECT_EQ(item->GetButtonText(), "Carrow");
    EXPECT_EQ(item->GetMenuText(), "Carrow Manager...");
    EXPECT_EQ(item->GetDescriptionText(), "Toggle display of the Carrow Manager dialog.");
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_TRUE(item->IsItemVisible());
    EXPECT_FALSE(item->IsChecked());
    // 101 belongs to the table that NewCarrowActionTable(1) builds, so this one answers false for
    // it instead of failing.
    EXPECT_FALSE(table->IsEnabled(101));
    EXPECT_FALSE(table->IsItemVisible(101));

    EXPECT_EQ(cd->GetActionTable(2), nullptr);
    EXPECT_EQ(cd->GetActionTable(-1), nullptr);
}

TEST_F(CarrowActions, ToggleRunsThroughTheHostsActionManager)
{
    ASSERT_TRUE(GetActionManager()->RegisterActionTable(LibClassDesc(1)->GetActionTable(0)));
    // The toggle opens the panel window, then closes it again.
    EXPECT_TRUE(GetActionManager()->ExecuteAction(0x2de5363d, 106));
    EXPECT_TRUE(GetDBManUI()->IsVisible());
    EXPECT_TRUE(GetActionManager()->FindTable(0x2de5363d)->GetActionById(106)->IsChecked());
    EXPECT_TRUE(GetActionManager()->ExecuteAction(0x2de5363d, 106));
    EXPECT_FALSE(GetDBManUI()->IsVisible());
    EXPECT_FALSE(GetActionManager()->FindTable(0x2de5363d)->GetActionById(106)->IsChecked());
    // The manager knows the table, but it holds no item 101, so the call returns false.
    EXPECT_FALSE(GetActionManager()->ExecuteAction(0x2de5363d, 101));
}

TEST_F(CarrowActions, LinkActionsFollowTheLinksAndTheOptionBits)
{
    std::unique_ptr<ActionTable> table(NewCarrowActionTable(1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetId(), 0x2de5363eu);
    EXPECT_EQ(table->GetName(), "CarrowActionTable");
    ASSERT_EQ(table->Count(), 5);

    struct Case {
        int id;
        const char* shortName;
        int icon;
        bool enabledWithoutLinks;
    } cases[] = {
        {101, "Reload", 1, false},
        {102, "Reload Geometry Only", -1, false},
        {103, "Bind...", 3, false},
        {104, "Use scene material definitions", 7, true},
        {105, "Use scene material assignments", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ActionItem* item = table->GetActionById(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Description().shortName, c.shortName);
        EXPECT_EQ(item->GetIconIndex(), c.icon);
        EXPECT_EQ(item->IsEnabled(), c.enabledWithoutLinks);
        // Running a disabled item returns false, so one column serves both checks. The loop also
        // runs 104 and 105 once, which the option bit checks below rely on.
        EXPECT_EQ(item->ExecuteAction(), c.enabledWithoutLinks);
    }

    // 104 and 105 ran once each above: both bits are now set.
    LinkTable* links = CarrowLinkTable();
    EXPECT_EQ(links->GetOptionBits(), 0x60u);
    EXPECT_TRUE(table->GetActionById(104)->IsChecked());
    EXPECT_TRUE(table->GetActionById(105)->IsChecked());
    EXPECT_TRUE(table->GetActionById(104)->ExecuteAction());
    // 0x60 is 0x20 + 0x40. Running 104 again clears 0x20 and leaves 0x40, so 104 and 105 toggle
    // separate bits.
    EXPECT_EQ(links->GetOptionBits(), 0x40u);
    EXPECT_FALSE(table->GetActionById(104)->IsChecked());
}

TEST_F(CarrowActions, BindConfirmationTemplateIsAModuleResource)
{
    // The click must be queued before the dialog opens, and one dialog uses it up, which is why
    // the third call finds none left.
    UiScript::PushClick(kIdcProceedWithBind, kDlgBindConfirmation);
    EXPECT_TRUE(GetDBManUI()->ConfirmBind());
    UiScript::PushClick(kIdcCancel, kDlgBindConfirmation);
    EXPECT_FALSE(GetDBManUI()->ConfirmBind());
    // With nothing scripted the dialog is cancelled.
    EXPECT_FALSE(GetDBManUI()->ConfirmBind());
}

TEST_F(CarrowActions, ScriptingInterfaceAnswersForTheRealLinkTable)
{
    struct Case {
        const char* what;
        const char* function;
        std::vector<FPValue> positional;
        std::vector<FPNamedArg> keywords;
    } cases[] = {
        {"reload of link 1 with no links", "Reload", {FPValue::MakeInt(1)}, {}},
        {"detach with no links", "Detach", {FPValue::MakeInt(1)}, {}},
        // No registered format reports the DXF code (2).
        {"attach as DXF", "Attach", {FPValue::MakeString("site.dxf")}, {{"fileformat", FPValue::MakeName("DXF")}}},
        {"nothing linked", "IsAnyLinked", {FPValue::MakeArray({})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FPValue result;
        std::string error;
        // FPS_OK speaks for the call alone: the function was found and took its arguments. Whether
        // the operation did anything is told by result, which is false in these four cases.
        ASSERT_EQ(CallByName("CarrowMgr", c.function, c.positional, c.keywords, result, error), FPS_OK) << error;
        EXPECT_FALSE(result.b);
    }
    FPValue result;
    std::string error;
    ASSERT_EQ(CallByName("CarrowMgr", "numLinks", {}, {}, result, error), FPS_OK);
    EXPECT_EQ(result.i, 0);
}
