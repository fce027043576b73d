// The utility panel's window driven as a user drives it: opened through the
// manager interface, its tabs and Files page acted on through UiScript.

#include "../settings/SettingsTestSupport.h"

#include "RegistryLinkTable.h"
#include "host/ClassDesc.h"
#include "host/TrackView.h"
#include "link/FormatRegistry.h"
#include "link/GetLinkTable.h"
#include "link/IniHelper.h"
#include "link/LinkTableRecord.h"
#include "link/OrloLinkList.h"
#include "plugin/PluginResources.h"
#include "resources/ResourceIds.h"
#include "settings/DBManUI.h"
#include "ui/DBManUIClassDesc.h"
#include "link/TabbedDialog.h"
#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/Windows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one scripted step. Because index comes before value, a caller that only needs a value
// must still pass -1 for the index, as the Check steps do. The SelectTab steps pass control 0 and
// put the tab number in index.
UiAction Action(UiActionKind kind, int control, int index = -1, int value = 0)
{
    UiAction action;
    action.kind = kind;
    action.control = control;
    action.index = index;
    action.value = value;
    return action;
}

// A link table with records of its own; it notes every operation the panel
// asks of it.
class FakeLinkTable : public RegistryLinkTable {
public:
    explicit FakeLinkTable(FormatRegistry* registry) : RegistryLinkTable(registry) {}

    // Ids start at 1 and are not reused, so an id is not a row number: after adding three links
    // and detaching 1 and 3, row 0 holds id 2. Add tells no listener, so a test with the panel
    // already open must call NotifyListeners itself.
    int Add(const std::string& file)
    {
        auto record = std::make_unique<LinkTableRecord>();
        record->SetFileName(CStr(file.c_str()));
        const int id = m_nextId++;
        record->SetLinkID(id);
        m_records.push_back({id, std::move(record)});
        return id;
    }
    ICarrowManagerUI* GetManagerUI() override { return GetDBManUI(); }
    int NumLinks() override { return static_cast<int>(m_records.size()); }
    // Turns a row position into an id. Outside 0 to NumLinks() - 1 it returns false and leaves id
    // untouched.
    bool GetNthLink(int n, int& id) override
    {
        if (n < 0 || n >= NumLinks())
            return false;
        id = m_records[static_cast<std::size_t>(n)].id;
        return true;
    }
    // The row keeps ownership of the record. The pointer survives later Adds, since the vector
    // moves only the unique_ptr, but it dies when the link is detached. An unknown id gives null.
    LinkTableRecord* GetRecord(int id) override
    {
        for (auto& r : m_records)
            if (r.id == id)
                return r.record.get();
        return nullptr;
    }
    // Only logs the call, with the word in decimal, so "Reload 1 0" means link 1 with word 0.
    // Tests compare these strings exactly.
    bool Reload(int id, unsigned word) override
    {
        calls.push_back("Reload " + std::to_string(id) + " " + std::to_string(word));
        return true;
    }
    // Unlike Reload and Bind, this changes the table: the row goes and later rows move down by
    // one. It notifies nobody, so a list that is right after a detach was not refreshed from here.
    bool Detach(int id) override
    {
        calls.push_back("Detach " + std::to_string(id));
        m_records.erase(std::remove_if(m_records.begin(), m_records.end(), [&](auto& r) { return r.id == id; }),
                        m_records.end());
        return true;
    }
    bool Bind(int id) override
    {
        calls.push_back("Bind " + std::to_string(id));
        return true;
    }
    // Duplicates are kept on purpose of the count: a panel that registered twice would show up as
    // a listener size of 2.
    void AddListener(OrloLinkList* l) override { listeners.push_back(l); }
    void RemoveListener(OrloLinkList* l) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    // Walks a copy, so a listener may add or remove itself inside LinkListChanged without
    // invalidating the loop.
    void NotifyListeners() override
    {
        for (OrloLinkList* l : std::vector<OrloLinkList*>(listeners))
            l->LinkListChanged();
    }

    // Operations in the order they arrived. The order matters to the tests, which compare the
    // whole vector.
    std::vector<std::string> calls;
    std::vector<OrloLinkList*> listeners;

private:
    struct Row {
        int id;
        std::unique_ptr<LinkTableRecord> record;
    };
    std::vector<Row> m_records;
    int m_nextId = 1;
};

// Puts a fake link table into a fresh scene and takes the panel from GetDBManUI. That panel is one
// object shared by all the tests, so whatever a test changes in it, such as the current tab or the
// timing switch, carries over unless the test puts it back.
class UiPanelTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The panel's pages need the module's dialog templates too.
        UnregisterModuleResources(SettingsTestModule());
        ASSERT_TRUE(RegisterCarrowResources(SettingsTestModule()));
        // The environment belongs to the process, so a value set by an earlier test would
        // otherwise add the debug tab here.
        unsetenv("CARROW_SHOW_DEBUG_CONTROLS");
        ForgetLinkTable();
        Interface* ip = GetCOREInterface();
        ip->ResetScene();
        ITrackViewNode* node = CreateITrackViewNode(TRUE);
        ip->GetTrackViewRootNode()->AddNode(node, "Carrow", kLinkTableClassId);
        // From AddController on, m_table is only a borrowed pointer for inspecting the table; the
        // fixture never deletes it.
        m_table = new FakeLinkTable(&m_registry);
        node->AddController(m_table, "Carrow_LinkTable", kLinkTableClassId);
        m_panel = GetDBManUI();
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override
    {
        // Closing comes first because an open panel is registered as a listener with the table,
        // and Hide takes that registration back while the table still exists.
        m_panel->Hide();
        unsetenv("CARROW_SHOW_DEBUG_CONTROLS");
        ForgetLinkTable();
        GetCOREInterface()->ResetScene();
        SettingsTest::TearDown();
    }

    // PageIndex maps a page number to its tab position; the tests use 1 for Files and 3 for the
    // debug page. The result is null while the panel is closed.
    HWND FilesPage() const
    {
        TabbedDialog* tabbed = m_panel->GetTabbedDialog();
        return tabbed != nullptr ? tabbed->GetPageWindow(m_panel->PageIndex(1)) : nullptr;
    }
    // Looked up on every call, because Hide destroys the page and a stored handle would be stale
    // after the next Show.
    HWND List() const { return GetDlgItem(FilesPage(), kIdcLinkedFileList); }
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        const int count = static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0));
        // LB_GETSEL answers a positive number for a selected row, 0 for an unselected one and a
        // negative LB_ERR on failure, hence the test for > 0.
        for (int i = 0; i < count; ++i)
            if (SendMessage(List(), LB_GETSEL, i, 0) > 0)
                rows.push_back(i);
        return rows;
    }
    void Select(const std::vector<int>& rows)
    {
        // Row -1 addresses all rows, so this clears the old selection before the wanted rows are
        // added to it.
        SendMessage(List(), LB_SETSEL, FALSE, -1);
        for (int row : rows)
            SendMessage(List(), LB_SETSEL, TRUE, row);
        // A list box sends its parent no selection notice for LB_SETSEL, so the buttons have to be
        // brought up to date by hand.
        m_panel->UpdateControls();
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(FilesPage(), id)) != FALSE; }
    // The assertion returns only from Click, not from the calling test, which goes on after a
    // failed click.
    void Click(int id) { ASSERT_TRUE(UiScript::Act(FilesPage(), Action(UiActionKind::Click, id))); }

    // The table is constructed with this registry's address, so the registry has to outlive it;
    // the scene is reset in TearDown, before the members are destroyed.
    FormatRegistry m_registry;
    FakeLinkTable* m_table = nullptr;
    DBManUI* m_panel = nullptr;
};

TEST_F(UiPanelTest, ShowOpensOnceAndHideCloses)
{
    EXPECT_FALSE(m_panel->IsVisible());
    EXPECT_FALSE(m_panel->IsForeground());
    m_panel->Show(GetCOREInterface());
    ASSERT_TRUE(m_panel->IsVisible());
    // The raw handles are kept so that, after Hide, the window system itself can be asked whether
    // the windows are gone, not just the panel.
    HWND window = m_panel->GetWindow();
    ASSERT_NE(window, nullptr);
    HWND files = FilesPage();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(m_panel->GetLinkTable(), m_table);
    EXPECT_EQ(m_table->listeners.size(), 1u);

    // A second opening restores the same window and adds no listener.
    m_panel->Show(GetCOREInterface());
    EXPECT_EQ(m_panel->GetWindow(), window);
    EXPECT_EQ(m_table->listeners.size(), 1u);

    m_panel->Hide();
    EXPECT_FALSE(m_panel->IsVisible());
    EXPECT_FALSE(m_panel->IsForeground());
    EXPECT_EQ(m_panel->GetWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(files));
    EXPECT_TRUE(m_table->listeners.empty());
    EXPECT_EQ(m_panel->GetLinkTable(), nullptr);
}

// The close box must clean up as Hide does, including the listener registration. SendMessage
// returns only after the message is handled, so the checks can follow directly.
TEST_F(UiPanelTest, CloseBoxClosesThePanel)
{
    m_panel->Show(GetCOREInterface());
    HWND window = m_panel->GetWindow();
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_panel->IsVisible());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(m_table->listeners.empty());
}

TEST_F(UiPanelTest, WithoutLinkTableNothingOpens)
{
    // SetUp has already installed a table, so it is taken out again before the panel is shown.
    ForgetLinkTable();
    GetCOREInterface()->ResetScene();
    m_panel->Show(GetCOREInterface());
    EXPECT_FALSE(m_panel->IsVisible());
    EXPECT_EQ(m_panel->GetWindow(), nullptr);
    m_panel->Enable(false);  // no window: nothing to do, no crash
}

TEST_F(UiPanelTest, DebugPageOnlyWithTheVariable)
{
    // Being set is what counts, not the value: an empty string gives two tabs just as "1" does.
    struct Case {
        const char* value;  // null: unset
        int tabs;
    } cases[] = {{nullptr, 1}, {"", 2}, {"1", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr)
            setenv("CARROW_SHOW_DEBUG_CONTROLS", c.value, 1);
        else
            unsetenv("CARROW_SHOW_DEBUG_CONTROLS");
        m_panel->Show(GetCOREInterface());
        ASSERT_NE(m_panel->GetTabbedDialog(), nullptr);
        EXPECT_EQ(SendMessage(m_panel->GetTabbedDialog()->GetTabControl(), TCM_GETITEMCOUNT, 0, 0), c.tabs);
        // PageIndex answers 255 for a page that is not there.
        EXPECT_EQ(m_panel->PageIndex(3) != 255, c.tabs == 2);
        // Without closing, the next Show would only restore the existing window, with the tabs of
        // the previous case.
        m_panel->Hide();
    }
}

TEST_F(UiPanelTest, ReopensOnTheTabShownAtClose)
{
    setenv("CARROW_SHOW_DEBUG_CONTROLS", "", 1);
    m_panel->Show(GetCOREInterface());
    const int debugTab = m_panel->PageIndex(3);
    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, debugTab)));
    EXPECT_EQ(m_panel->GetTabbedDialog()->GetCurrentPage(), debugTab);
    m_panel->Hide();
    m_panel->Show(GetCOREInterface());
    // Comparing tab positions works because the variable stays set, so both openings have the same
    // tabs.
    EXPECT_EQ(m_panel->GetTabbedDialog()->GetCurrentPage(), debugTab);
    // Back to the Files page for the panel's later users.
    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(1))));
}

TEST_F(UiPanelTest, DebugTimingBoxSetsTheSwitch)
{
    setenv("CARROW_SHOW_DEBUG_CONTROLS", "", 1);
    m_panel->Show(GetCOREInterface());
    HWND debug = m_panel->GetTabbedDialog()->GetPageWindow(m_panel->PageIndex(3));
    ASSERT_NE(debug, nullptr);
    // Tabs are switched through the panel window, while the box is acted on through its page's
    // window.
    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(3))));
    ASSERT_TRUE(UiScript::Act(debug, Action(UiActionKind::Check, kIdcDebugTimeEvents, -1, BST_CHECKED)));
    EXPECT_TRUE(m_panel->GetTimingSwitch());
    ASSERT_TRUE(UiScript::Act(debug, Action(UiActionKind::Check, kIdcDebugTimeEvents, -1, BST_UNCHECKED)));
    EXPECT_FALSE(m_panel->GetTimingSwitch());
    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(1))));
}

TEST_F(UiPanelTest, FilesListFollowsTheLinks)
{
    m_panel->Show(GetCOREInterface());
    // No link: empty list, commands off.
    EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(Enabled(kIdcFilesReload));
    EXPECT_FALSE(Enabled(kIdcFilesDetach));
    EXPECT_FALSE(Enabled(kIdcFilesBind));

    const int a = m_table->Add("a.dxf");
    const int b = m_table->Add("b.dxf");
    m_table->Add("c.dxf");
    m_table->NotifyListeners();
    ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 3);
    // The literal 3 is the id of c.dxf, the third link added to a fresh table.
    EXPECT_EQ(m_panel->RowIds(), (std::vector<int>{a, b, 3}));
    char text[64] = {};
    SendMessage(List(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "b.dxf");
    // Going from no rows to three counts as a change of row count, which selects the first row.
    EXPECT_EQ(Selected(), std::vector<int>{0});
    EXPECT_TRUE(Enabled(kIdcFilesReload));

    // Same number of rows: the selection stays.
    Select({1, 2});
    m_table->NotifyListeners();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));

    // One more link: the first row.
    m_table->Add("d.dxf");
    m_table->NotifyListeners();
    EXPECT_EQ(Selected(), std::vector<int>{0});

    // Four rows remain, but none is selected: the commands depend on the selection, not on the
    // list having entries.
    Select({});
    EXPECT_FALSE(Enabled(kIdcFilesReload));
    EXPECT_FALSE(Enabled(kIdcFilesBind));
}

TEST_F(UiPanelTest, CommandsActOnTheSelectedLinks)
{
    const int a = m_table->Add("a.dxf");
    const int b = m_table->Add("b.dxf");
    const int c = m_table->Add("c.dxf");
    // With the prompt not suppressed the table receives word 0, as the reload case expects;
    // ReloadOptionsBox covers word 1.
    IniHelper::SetSuppressPrompts(IniHelper::kReloadPrompt, 0);
    m_panel->Show(GetCOREInterface());
    const std::string ids = std::to_string(a) + std::to_string(c);

    // Each case selects rows 0 and 2, which are ids 1 and 3. Bind and detach are expected from the
    // last row up (3, then 1), reload from the top down (1, then 3). The confirmed detach must
    // stay last, since it removes the links the other cases need. An answer of -1 queues nothing.
    struct Case {
        const char* name;
        int button;
        int answer;  // message box answer, or 0 for the bind dialog
        bool confirm;
        std::vector<std::string> calls;
    } cases[] = {
        {"detach no", kIdcFilesDetach, IDNO, false, {}},
        {"bind cancelled", kIdcFilesBind, 0, false, {}},
        {"bind", kIdcFilesBind, 0, true, {"Bind " + std::to_string(c), "Bind " + std::to_string(a)}},
        {"reload", kIdcFilesReload, -1, false, {"Reload " + std::to_string(a) + " 0", "Reload " + std::to_string(c) + " 0"}},
        {"detach yes", kIdcFilesDetach, IDYES, true, {"Detach " + std::to_string(c), "Detach " + std::to_string(a)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_table->calls.clear();
        Select({0, 2});
        // The reply is queued before the click, because the box opens and is answered while the
        // click is still being handled.
        if (k.button == kIdcFilesBind)
            UiScript::PushClick(k.confirm ? kIdcProceedWithBind : kIdcCancel, kDlgBindConfirmation);
        else if (k.answer > 0)
            UiScript::PushAnswer(k.answer);
        Click(k.button);
        EXPECT_EQ(m_table->calls, k.calls);
        // An empty queue shows that the expected box really appeared and took its reply.
        EXPECT_EQ(UiScript::Pending(), 0u);
    }
    // Detached links leave the list at once.
    EXPECT_EQ(m_panel->RowIds(), std::vector<int>{b});
}

TEST_F(UiPanelTest, ReloadOptionsBox)
{
    const int a = m_table->Add("a.dxf");
    IniHelper::SetSuppressPrompts(IniHelper::kReloadPrompt, 0);
    m_panel->Show(GetCOREInterface());
    char text[64] = {};
    GetDlgItemTextA(FilesPage(), kIdcFilesReload, text, sizeof text);
    EXPECT_STREQ(text, "Reload...");
    // The box is the inverse of the stored setting: suppress 0 shows it checked with "Reload...",
    // and unchecking it stores 1 and drops the dots.
    EXPECT_EQ(IsDlgButtonChecked(FilesPage(), kIdcFilesShowReloadOptions), static_cast<UINT>(BST_CHECKED));

    ASSERT_TRUE(UiScript::Act(FilesPage(),
                              Action(UiActionKind::Check, kIdcFilesShowReloadOptions, -1, BST_UNCHECKED)));
    GetDlgItemTextA(FilesPage(), kIdcFilesReload, text, sizeof text);
    EXPECT_STREQ(text, "Reload");
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kReloadPrompt, 1), 1);
    // No Select is needed, as the only link is already selected when the page opens.
    Click(kIdcFilesReload);
    EXPECT_EQ(m_table->calls, std::vector<std::string>{"Reload " + std::to_string(a) + " 1"});

    // The choice is read back when the page opens again.
    m_panel->Hide();
    m_panel->Show(GetCOREInterface());
    EXPECT_EQ(IsDlgButtonChecked(FilesPage(), kIdcFilesShowReloadOptions), static_cast<UINT>(BST_UNCHECKED));
    GetDlgItemTextA(FilesPage(), kIdcFilesReload, text, sizeof text);
    EXPECT_STREQ(text, "Reload");
}

} // namespace

namespace {

TEST_F(UiPanelTest, ClassDescriptorHandsOutTheOnePanel)
{
    ClassDesc* cd = GetDBManUIClassDesc();
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->IsPublic(), 1);
    EXPECT_STREQ(cd->ClassName(), "Carrow Manager");
    EXPECT_STREQ(cd->Category(), "Orlo STANDARD");
    EXPECT_EQ(cd->SuperClassID(), 0x1020u);
    EXPECT_EQ(cd->ClassID(), Class_ID(0xa5ba7dc1, 0x8ba766d6));
    // Either flag yields the same shared panel, never a new instance.
    EXPECT_EQ(cd->Create(FALSE), static_cast<void*>(m_panel));
    EXPECT_EQ(cd->Create(TRUE), static_cast<void*>(m_panel));
}

} // namespace

namespace {

TEST_F(UiPanelTest, FilesListRefillsOnlyWhileItsTabIsShown)
{
    setenv("CARROW_SHOW_DEBUG_CONTROLS", "", 1);
    m_panel->Show(GetCOREInterface());
    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(3))));
    m_table->Add("a.dxf");
    m_table->NotifyListeners();
    // The table has one link by now, but the hidden list is still empty. Selecting the tab below
    // fills it without a second notification.
    EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(m_panel->IsFilesPageActive());

    ASSERT_TRUE(UiScript::Act(m_panel->GetWindow(), Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(1))));
    EXPECT_TRUE(m_panel->IsFilesPageActive());
    EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 1);
    EXPECT_TRUE(Enabled(kIdcFilesReload));
}

TEST_F(UiPanelTest, EnableReachesThePanelWindow)
{
    m_panel->Show(GetCOREInterface());
    m_panel->Enable(false);
    EXPECT_FALSE(IsWindowEnabled(m_panel->GetWindow()));
    m_panel->Enable(true);
    EXPECT_TRUE(IsWindowEnabled(m_panel->GetWindow()));
}

} // namespace

namespace {

TEST_F(UiPanelTest, TimedCommandsReportTheirDuration)
{
    setenv("CARROW_SHOW_DEBUG_CONTROLS", "", 1);
    // Reload needs a selected link, so one is added before the panel opens.
    m_table->Add("a.dxf");
    m_panel->Show(GetCOREInterface());
    HWND window = m_panel->GetWindow();
    HWND debug = m_panel->GetTabbedDialog()->GetPageWindow(m_panel->PageIndex(3));
    ASSERT_TRUE(UiScript::Act(window, Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(3))));
    ASSERT_TRUE(UiScript::Act(debug, Action(UiActionKind::Check, kIdcDebugTimeEvents, -1, BST_CHECKED)));
    ASSERT_TRUE(UiScript::Act(window, Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(1))));

    // Clears what the script has recorded so far, so that Shown holds only the boxes raised by the
    // click.
    UiScript::Reset();
    Click(kIdcFilesReload);
    const std::vector<UiShown> shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The number
    // itself varies from run to run and is not compared.
    EXPECT_EQ(shown[0].text.rfind("Elapsed time: ", 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find(" seconds"), std::string::npos);

    // Off again: no box.
    ASSERT_TRUE(UiScript::Act(window, Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(3))));
    ASSERT_TRUE(UiScript::Act(debug, Action(UiActionKind::Check, kIdcDebugTimeEvents, -1, BST_UNCHECKED)));
    ASSERT_TRUE(UiScript::Act(window, Action(UiActionKind::SelectTab, 0, m_panel->PageIndex(1))));
    // Without this reset the box from the first, timed click would still be listed.
    UiScript::Reset();
    Click(kIdcFilesReload);
    EXPECT_TRUE(UiScript::Shown().empty());
}

} // namespace
