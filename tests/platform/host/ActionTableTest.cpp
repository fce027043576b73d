/*
 * Runs a small action table first on its own and then through an IActionManager. StateTable
 * overrides the state and text hooks by action id, and the first test reads the results back
 * through the ActionItem objects. The second test registers the table, activates it with a
 * Recorder as callback and executes actions, so the recorded ids show which calls got as far as
 * the callback. Execution needs both steps, registration and then activation.
 */
#include "host/ActionManager.h"

#include <gtest/gtest.h>

namespace {

// A table whose action 2 is disabled and action 3 checked and renamed.
class StateTable : public ActionTable {
public:
    StateTable(ActionTableId id)
        : ActionTable(id, 7, "TestActionTable", nullptr,
                      {{1, "Reload everything", "Reload", "Test", 1},
                       {2, "Reload geometry", "Geometry", "Test", -1},
                       {3, "Toggle panel", "Panel", "Test", 9},
                       {1, "duplicate id", "dup", "Test", 0}},
                      "TestActionItems")
    {}
    BOOL IsEnabled(int id) override { return id != 2; }
    BOOL IsChecked(int id) override { return id == 3; }
    // A TRUE return means text was filled in. For ids other than 3 the string stays untouched and
    // FALSE is returned.
    BOOL GetButtonText(int id, std::string& text) override
    {
        if (id != 3)
            return FALSE;
        text = "Panel...";
        return TRUE;
    }
};

// Notes ids in call order. It answers TRUE for each id, so a failed execution in these tests comes
// from the manager and not from the callback.
struct Recorder : ActionCallback {
    BOOL ExecuteAction(int id) override
    {
        ran.push_back(id);
        return TRUE;
    }
    std::vector<int> ran;
};

TEST(ActionTable, ItemsAnswerStateTextsAndIcons)
{
    StateTable table(0x100);
    ASSERT_EQ(table.Count(), 3);  // the duplicate id is dropped
    ActionItem* panel = table.GetActionById(3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetButtonText(), "Panel...");
    // The override changes the button text only; the menu text is still the one given to the
    // constructor.
    EXPECT_EQ(panel->GetMenuText(), "Panel");
    EXPECT_EQ(panel->GetDescriptionText(), "Toggle panel");
    EXPECT_EQ(panel->GetIconIndex(), 9);
    EXPECT_EQ(panel->GetImageListName(), "TestActionItems");
    EXPECT_TRUE(panel->IsChecked());
    EXPECT_FALSE(table.GetActionById(2)->IsEnabled());
    // GetAction takes a position, GetActionById an id. With three items the positions are 0 to 2,
    // so 3 is out of range here although an action with id 3 exists.
    EXPECT_EQ(table.GetAction(3), nullptr);
    EXPECT_EQ(table.GetAction(-1), nullptr);
}

TEST(ActionTable, ManagerRunsEnabledActionsThroughTheActiveCallback)
{
    IActionManager manager;
    ASSERT_TRUE(manager.RegisterActionTable(new StateTable(0x100)));
    EXPECT_FALSE(manager.RegisterActionTable(new StateTable(0x100)));
    EXPECT_FALSE(manager.RegisterActionTable(nullptr));
    EXPECT_EQ(manager.NumActionTables(), 1);

    Recorder recorder;
    EXPECT_FALSE(manager.ExecuteAction(0x100, 1));  // no callback yet
    ASSERT_TRUE(manager.ActivateActionTable(&recorder, 0x100));
    EXPECT_FALSE(manager.ActivateActionTable(&recorder, 0x999));

    // Action 2 is refused because it is disabled, action 4 because the table has no such id, and
    // 0x101 because no table was registered under it.
    struct Case {
        ActionTableId table;
        int action;
        bool ran;
    } cases[] = {{0x100, 1, true}, {0x100, 2, false}, {0x100, 3, true}, {0x100, 4, false}, {0x101, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(manager.ExecuteAction(c.table, c.action), c.ran);
    }
    // Beyond the return values, this shows that the refused actions did not reach the callback.
    EXPECT_EQ(recorder.ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(manager.DeactivateActionTable(&recorder, 0x100));
    // The table is still registered; losing its callback is enough to stop execution.
    EXPECT_FALSE(manager.ExecuteAction(0x100, 1));
}

} // namespace
