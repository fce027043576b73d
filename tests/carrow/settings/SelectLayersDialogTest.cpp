/*
 * Runs the layer selection dialog from a queue of scripted user actions and checks what reaches a
 * DWGSettings object. The fixture registers the dialog template and fills the settings with three
 * layers; a test then queues clicks, picks or an inspection callback, and RunSelectLayersDialog
 * consumes them before it returns. The queue and the log of shown dialogs are shared state in
 * UiScript, so the test that opens the dialog repeatedly resets them each time. Name shortening is
 * checked by direct calls and again through the drawing of a list row.
 */
#include "SettingsTestSupport.h"

#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "settings/DWGSettings.h"
#include "settings/SelectLayersDialog.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The module's strings and the Select Layers template, its list owner-drawn
// and notifying as the dialog needs it.
void RegisterSelectLayersDialog()
{
    // Static, because the registered resources point at this template and its controls, which must
    // outlive the call. Later calls find the vector filled and reuse both.
    static std::vector<ResControl> controls;
    static ResDialog dialog{};
    if (controls.empty()) {
        const CarrowDialogTemplate* t = CarrowFindDialogTemplate(kDlgSelectLayers);
        for (std::size_t i = 0; t != nullptr && i < t->controlCount; ++i) {
            const CarrowDialogControl& c = t->controls[i];
            const char* cls = "Button";
            DWORD style = WS_TABSTOP;
            switch (c.kind) {
            case CarrowControlKind::RadioButton:
                style |= BS_AUTORADIOBUTTON;
                break;
            case CarrowControlKind::OwnerDrawListBoxUnsorted:
                cls = "ListBox";
                style |= LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
                break;
            default:
                style |= BS_PUSHBUTTON;
                break;
            }
            controls.push_back(ResControl{cls, c.id, c.text, style, 0, 0, 100, 60, 0});
        }
        // Built only after the loop: push_back may move the vector's storage, so controls.data()
        // is final only now.
        dialog = ResDialog{static_cast<UINT>(kDlgSelectLayers), t != nullptr ? t->caption : "", WS_POPUP | DS_MODALFRAME,
                           0, 0, 200, 150, controls.data(), controls.size(), nullptr, 8, 0};
    }
    ModuleResources res;
    res.strings = GetStringResources(&res.stringCount);
    res.dialogs = &dialog;
    res.dialogCount = 1;
    // A failed ASSERT leaves this function only; SetUp would still go on to ResetLayers.
    ASSERT_TRUE(RegisterModuleResources(SettingsTestModule(), res));
}

// Leaves the dialog id unset; the loop that queues the actions fills it in. An index of -1 means
// that no row is named.
UiAction Act(UiActionKind kind, int control = 0, int index = -1)
{
    UiAction a;
    a.kind = kind;
    a.control = control;
    a.index = index;
    return a;
}

class SelectLayersDialogTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        RegisterSelectLayersDialog();
        ResetLayers();
    }

    // Puts back the starting marks {false, true, false}, with only "Walls" excluded. Clear comes
    // first, so repeated calls still leave three layers with the same indices.
    void ResetLayers()
    {
        LayerCache& layers = m_settings.GetLayers();
        layers.Clear();
        layers.AddLayer("0", false, false, false);
        layers.AddLayer("Walls", true, false, false);
        layers.AddLayer("Doors", false, true, true);
        layers.SetExcluded(1, 1);
    }

    std::vector<bool> Marks() const
    {
        std::vector<bool> marks;
        for (int i = 0; i < m_settings.GetLayers().Count(); ++i)
            marks.push_back(m_settings.GetLayers().IsExcluded(i));
        return marks;
    }

    DWGSettings m_settings;
};

TEST_F(SelectLayersDialogTest, ChoicesReachTheSettingsOnlyOnOk)
{
    // fromList is the value of DWG_TranslateFrozenLayers before the run, where true means that the
    // list is in use; marks holds the exclusion of each layer afterwards. From {false, true,
    // false}, inverting gives {true, false, true}, while picking rows 2 and 1 gives {false, false,
    // true}. With the list disabled, the click on None leaves the marks alone, yet OK still stores
    // the changed radio choice.
    struct Case {
        const char* name;
        bool fromList;
        std::vector<UiAction> actions;
        bool accepted;
        bool fromListAfter;
        std::vector<bool> marks;
    } cases[] = {
        {"none then ok", true, {Act(UiActionKind::Click, kIdcLayersNone), Act(UiActionKind::Accept)}, true, true,
         {true, true, true}},
        {"all then ok", true, {Act(UiActionKind::Click, kIdcLayersAll), Act(UiActionKind::Accept)}, true, true,
         {false, false, false}},
        {"invert then ok", true, {Act(UiActionKind::Click, kIdcLayersInvert), Act(UiActionKind::Accept)}, true, true,
         {true, false, true}},
        {"a click on a row toggles it", true,
         {Act(UiActionKind::Pick, kIdcLayerList, 2), Act(UiActionKind::Pick, kIdcLayerList, 1),
          Act(UiActionKind::Accept)},
         true, true, {false, false, true}},
        {"invert then cancel", true, {Act(UiActionKind::Click, kIdcLayersInvert), Act(UiActionKind::Cancel)}, false, true,
         {false, true, false}},
        {"nothing queued cancels", true, {}, false, true, {false, true, false}},
        {"skip frozen disables the list", true,
         {Act(UiActionKind::Click, kIdcSkipFrozenLayers), Act(UiActionKind::Click, kIdcLayersNone),
          Act(UiActionKind::Accept)},
         true, false, {false, true, false}},
        {"select from list enables it", false,
         {Act(UiActionKind::Click, kIdcSelectLayersFromList), Act(UiActionKind::Click, kIdcLayersNone),
          Act(UiActionKind::Accept)},
         true, true, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, Shown would also count the dialogs of earlier cases and the size
        // check below would fail.
        UiScript::Reset();
        ResetLayers();
        m_settings.setBool(DWG_TranslateFrozenLayers, c.fromList);
        // Copied by value, as the case is const and the dialog id still has to be set.
        for (UiAction a : c.actions) {
            a.dialog = kDlgSelectLayers;
            UiScript::Push(a);
        }
        EXPECT_EQ(RunSelectLayersDialog(nullptr, m_settings), c.accepted);
        EXPECT_EQ(m_settings.getBool(DWG_TranslateFrozenLayers), c.fromListAfter);
        EXPECT_EQ(Marks(), c.marks);
        // Nothing may be left over: each queued action must have been taken by this one dialog.
        EXPECT_EQ(UiScript::Pending(), 0u);
        ASSERT_EQ(UiScript::Shown().size(), 1u);
        EXPECT_EQ(UiScript::Shown()[0].templateId, static_cast<UINT>(kDlgSelectLayers));
    }
}

TEST_F(SelectLayersDialogTest, ListShowsLayersAndRadioFollowsSetting)
{
    m_settings.setBool(DWG_TranslateFrozenLayers, false);
    std::vector<std::string> names;
    // Both flags start at the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool listEnabled = true;
    bool skipChecked = false;
    // The callback runs while the dialog is open and writes to locals by reference, which works
    // because RunSelectLayersDialog returns before they go out of scope. No Accept is queued after
    // it, so the dialog ends as cancelled.
    UiScript::PushInspect(
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kIdcLayerList);
            const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[64] = "";
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                names.push_back(text);
                // The item data of a row is its layer index, which ties the row to its entry in
                // the layer cache.
                EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), i);
            }
            listEnabled = IsWindowEnabled(list) != FALSE;
            skipChecked = IsDlgButtonChecked(dialog, kIdcSkipFrozenLayers) == BST_CHECKED;
        },
        kDlgSelectLayers);
    EXPECT_FALSE(RunSelectLayersDialog(nullptr, m_settings));
    EXPECT_EQ(names, (std::vector<std::string>{"0", "Walls", "Doors"}));
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(skipChecked);
    EXPECT_TRUE(UiScript::Refusals().empty());
}

TEST_F(SelectLayersDialogTest, LongNamesLoseTheirMiddleAndTail)
{
    // Neighbouring characters differ, so a cut that is off by one position changes the result.
    std::string name;
    for (int i = 0; i < 100; ++i)
        name.push_back(static_cast<char>('A' + i % 26));
    HDC dc = GetDC(nullptr);
    SIZE one{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "M", 1, &one));
    // The width of one "M" stands for every character, so the expected strings hold only while the
    // device context measures all letters alike.
    const int cw = one.cx;
    // Room for 70 gives 36 + 3 + 31 = 70 characters: 36 to 63 are cut out and 95 to 99 dropped.
    // Room for 60 gives 29 + 3 + 28 = 60, with 43 characters cut from the middle. A result exactly
    // as wide as the room is accepted, so 100 characters in room for 100 stay whole.
    struct Case {
        int chars;  // room in characters
        std::string expected;
    } cases[] = {
        {100, name},
        // The cut of 28 keeps the 31 characters after it; the last five go.
        {70, name.substr(0, 36) + "..." + name.substr(64, 31)},
        // Past the 31-character tail the cut eats into the end as well.
        {60, name.substr(0, 29) + "..." + name.substr(72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(std::string(ShortenLayerName(dc, CStr(name.c_str()), c.chars * cw).data()), c.expected);
    }
    // No room at all: the shortest candidate, never a crash.
    const std::string tiny(ShortenLayerName(dc, CStr(name.c_str()), 0).data());
    EXPECT_NE(tiny.find("..."), std::string::npos);
    // An empty name stays empty and gains no dots, even without room.
    EXPECT_EQ(std::string(ShortenLayerName(dc, CStr(""), 0).data()), "");
    ReleaseDC(nullptr, dc);
}

TEST_F(SelectLayersDialogTest, RowsDrawTheShortenedNameAfterTheMark)
{
    std::string longName(100, 'x');
    longName[0] = 'L';
    // Becomes layer 3, behind the three from ResetLayers.
    m_settings.GetLayers().AddLayer(longName.c_str(), false, false, false);
    std::vector<DrawnText> drawn;
    int cw = 0;
    UiScript::PushInspect(
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kIdcLayerList);
            HDC dc = GetDC(list);
            SIZE one{};
            GetTextExtentPoint32A(dc, "x", 1, &one);
            cw = one.cx;
            // Leaves the name room for 60 characters: 17 of the extra 77 pixels lie before the
            // text, the other 60 are not available to it.
            MoveWindow(list, 0, 0, 77 + 60 * cw, 200, FALSE);
            // Drops whatever was drawn when the dialog opened, so that only the two messages below
            // are counted.
            ClearDrawnTexts(list);
            // Row 3 must draw its name; -1 is what Windows sends for an empty list and must draw
            // no text.
            for (int index : {3, -1}) {
                DRAWITEMSTRUCT item{};
                item.CtlType = ODT_LISTBOX;
                item.CtlID = kIdcLayerList;
                item.itemID = static_cast<UINT>(index);
                item.hwndItem = list;
                item.hDC = dc;
                item.rcItem = RECT{0, 48, 77 + 60 * cw, 64};
                // The same for both rows, so the empty one can be told apart only by its itemID.
                item.itemData = static_cast<ULONG_PTR>(3);
                SendMessage(dialog, WM_DRAWITEM, kIdcLayerList, reinterpret_cast<LPARAM>(&item));
            }
            drawn = DrawnTextsOf(list);
            ReleaseDC(list, dc);
        },
        kDlgSelectLayers);
    RunSelectLayersDialog(nullptr, m_settings);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 17);
    EXPECT_EQ(drawn[0].y, 48);
    EXPECT_EQ(drawn[0].text, longName.substr(0, 29) + "..." + longName.substr(72));
}

}  // namespace
