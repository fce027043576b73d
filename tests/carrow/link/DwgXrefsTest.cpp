// External references of a drawing-file record: the stack that the counting
// pass builds from real drawings (order, parents, cycles, shared files), the
// resolution dialog and the remembered choices.
#include "LinkTestSupport.h"
#include "RecordingDrawingHost.h"

#include "drawing/DrawingHost.h"
#include "link/DwgTableRecord.h"
#include "link/DwgXrefDialog.h"
#include "link/DwgXrefs.h"
#include "resources/DialogTemplates.h"
#include "resources/ResourceIds.h"
#include "server/GetDrawingHost.h"
#include "settings/DWGSettings.h"
#include "win/UiScript.h"
#include "win/WinControls.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The module's strings and its dialog 172, registered for the test's module
// handle as the module registers its resources.
class ModuleStringsAndXrefDialog {
public:
    // Turns the module's dialog template into the resource form that the dialog layer takes, then
    // registers it with the string table. If the template is missing, the test is marked as failed
    // but construction goes on, with no dialog registered.
    ModuleStringsAndXrefDialog()
    {
        const CarrowDialogTemplate* dialog = CarrowFindDialogTemplate(kDlgResolveXref);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            for (std::size_t i = 0; i < dialog->controlCount; ++i) {
                const CarrowDialogControl& c = dialog->controls[i];
                // The static text set here stands for each control kind that the branches below
                // don't name. All controls share one place and size, because the tests reach them
                // by id and not by position.
                ResControl control{"Static", c.id, c.text, SS_LEFT, 0, 0, 10, 10, 0};
                if (c.kind == CarrowControlKind::GroupBox) {
                    control.className = "Button";
                    control.style = BS_GROUPBOX;
                } else if (c.kind == CarrowControlKind::PushButton) {
                    control.className = "Button";
                    control.style = BS_PUSHBUTTON;
                } else if (c.kind == CarrowControlKind::CheckBox) {
                    control.className = "Button";
                    control.style = BS_AUTOCHECKBOX;
                } else if (c.kind == CarrowControlKind::Edit) {
                    control.className = "Edit";
                    control.style = ES_AUTOHSCROLL;
                }
                m_controls.push_back(control);
            }
            // The dialog keeps a bare pointer into m_controls, so it is filled in only after the
            // last push_back. A later append could move the array and leave that pointer dangling.
            m_dialog = ResDialog{static_cast<UINT>(dialog->id), dialog->caption, WS_POPUP | WS_CAPTION, 0, 0, 200, 150,
                                 m_controls.data(), m_controls.size(), nullptr, 8, 0};
        }
        ModuleResources res;
        res.strings = GetStringResources(&res.stringCount);
        res.dialogs = &m_dialog;
        // With a count of 0 the blank m_dialog is not offered as a dialog when the template was
        // not found.
        res.dialogCount = dialog != nullptr ? 1 : 0;
        EXPECT_TRUE(RegisterModuleResources(TestModule(), res));
        SetStringModuleHandle(TestModule());
    }
    ~ModuleStringsAndXrefDialog()
    {
        // The reverse of the constructor's order: the string handle is cleared before the module
        // is unregistered. Both happen before m_controls and m_dialog are destroyed, since members
        // outlive the destructor's body.
        SetStringModuleHandle(nullptr);
        UnregisterModuleResources(TestModule());
    }
    // A copy would have an m_dialog pointing into the other object's m_controls, and its
    // destructor would unregister the module a second time.
    ModuleStringsAndXrefDialog(const ModuleStringsAndXrefDialog&) = delete;
    ModuleStringsAndXrefDialog& operator=(const ModuleStringsAndXrefDialog&) = delete;

private:
    std::vector<ResControl> m_controls;
    ResDialog m_dialog{};
};

// One reference of a test drawing: the block name, used for both the BLOCK and its INSERT, and the
// path exactly as it is stored in the drawing.
struct Insert {
    const char* block;
    const char* path;
};

// A drawing whose model space holds a line and inserts the external
// references given.
std::string DrawingWithXrefs(const std::vector<Insert>& inserts)
{
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    // Flag 4 in group 70 makes the block an external reference, and group 1 holds its path. One
    // BLOCK is written per element, so a name listed twice would be defined twice.
    for (const Insert& insert : inserts)
        text += "0\nBLOCK\n2\n" + std::string(insert.block) + "\n70\n4\n10\n0\n20\n0\n30\n0\n3\n" + insert.block +
                "\n1\n" + insert.path + "\n0\nENDBLK\n";
    text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n";
    // Counts up so that each insert gets its own place: the first lands at x = 1, the second at x
    // = 2.
    int x = 0;
    for (const Insert& insert : inserts)
        text += "0\nINSERT\n8\n0\n2\n" + std::string(insert.block) + "\n10\n" + std::to_string(++x) +
                "\n20\n0\n30\n0\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Holds one record at a time and deletes it in TearDown. A test that deletes the record itself
// must set m_record to null or call Count again, or it would be deleted twice.
class DwgXrefsTest : public ::testing::Test {
protected:
    void SetUp() override { UiScript::Reset(); }
    void TearDown() override
    {
        if (m_record != nullptr)
            m_record->DeleteThis();
        GetDrawingHost()->setWorkingDatabase(nullptr);
        UiScript::Reset();
    }

    void Write(const char* leaf, const std::vector<Insert>& inserts)
    {
        TestFolder::Write(m_folder.Path(leaf), DrawingWithXrefs(inserts));
    }

    // Opens the host drawing in a fresh record and runs its counting pass.
    DwgTableRecord* Count(bool stopResolving = false)
    {
        // Replaces the pointer without deleting what it held, so a test that counts twice has to
        // delete the first record beforehand.
        m_record = new DwgTableRecord;
        m_record->SetFileName(CStr(m_folder.Path("host.dxf").c_str()));
        m_record->SetSettingsObject(new DWGSettings);
        m_record->StopResolving() = stopResolving ? 1 : 0;
        EXPECT_EQ(m_record->OpenDatabase(1), 1);
        // Opening the host drawing comes before this, so its own read is dropped and Reads() lists
        // just what the counting pass opened.
        m_host.reads.clear();
        m_record->CountDatabase(0);
        return m_record;
    }

    // "name parent status bound" for every slot.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> out;
        Tab<DatabaseStackEntry*>& stack = m_record->DatabaseStack();
        for (int i = 0; i < stack.Count(); ++i) {
            const DatabaseStackEntry* e = stack[i];
            // A removed entry leaves an empty slot behind. Showing it as "null" keeps positions in
            // the result equal to slot numbers, which is what the parent numbers refer to.
            if (e == nullptr) {
                out.push_back("null");
                continue;
            }
            // Slot 0, the host drawing, reads "= -1 0 bound" after a count: name "=", no parent,
            // status 0. An entry that is not bound simply lacks the last word.
            out.push_back(std::string(CStr(e->m_name).data()) + " " + std::to_string(e->m_parent) + " " +
                          std::to_string(e->m_status) + (e->m_bound ? " bound" : ""));
        }
        return out;
    }
    std::vector<std::string> Reads() const
    {
        std::vector<std::string> out;
        // The search starts at 5, the length of "open ", so it finds the space after the file name
        // and cuts off what follows. With no such space the whole text is kept. A file name
        // containing a space would be cut short.
        for (const std::string& read : m_host.reads)
            out.push_back(read.substr(0, read.find(' ', 5)));
        return out;
    }

    ModuleStrings m_strings;
    TestFolder m_folder;
    RecordingDrawingHost m_host;
    DwgTableRecord* m_record = nullptr;
};

// Stack order and read order differ. Both of the host's references get slots 1 and 2 before A is
// entered, so C lands in slot 3 with parent 1. Files are read depth first, though: a, then c below
// it, then b.
TEST_F(DwgXrefsTest, ReferencesAreStackedInTheOrderTheyAreMet)
{
    Write("host.dxf", {{"A", "a.dxf"}, {"B", "b.dxf"}});
    Write("a.dxf", {{"C", "c.dxf"}});
    Write("b.dxf", {});
    Write("c.dxf", {});
    Count();
    // A's references are met while A is counted, after B was added: the
    // walk from the last slot goes C, B, A, host.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"= -1 0 bound", "A 0 0 bound", "B 0 0 bound", "C 1 0 bound"}));
    EXPECT_EQ(Reads(), (std::vector<std::string>{"open a.dxf", "open c.dxf", "open b.dxf"}));
    // The marker for being inside a reference has to be back at 0 once the nested counting has
    // returned.
    EXPECT_EQ(m_record->InExternalReference(), 0);
}

// An entry that closes a cycle is stacked with status 3, stays unbound and its file is not read
// again. In the first case "Back" sits in slot 3 with parent 2, the slot of B. If the closing
// reference repeats a name already walked, no slot is added at all.
TEST_F(DwgXrefsTest, CyclesAreCutAtTheEdgeThatClosesThem)
{
    struct Case {
        const char* name;
        std::map<std::string, std::vector<Insert>> drawings;
        std::vector<std::string> stack;
        std::vector<std::string> reads;
    } cases[] = {
        {"A to B and back to A under another name",
         {{"host.dxf", {{"A", "a.dxf"}}}, {"a.dxf", {{"B", "b.dxf"}}}, {"b.dxf", {{"Back", "a.dxf"}}}},
         {"= -1 0 bound", "A 0 0 bound", "B 1 0 bound", "Back 2 3"},
         {"open a.dxf", "open b.dxf"}},
        {"A to B and back to A under its own name: already walked, not stacked",
         {{"host.dxf", {{"A", "a.dxf"}}}, {"a.dxf", {{"B", "b.dxf"}}}, {"b.dxf", {{"A", "a.dxf"}}}},
         {"= -1 0 bound", "A 0 0 bound", "B 1 0 bound"},
         {"open a.dxf", "open b.dxf"}},
        {"the host drawing inserts itself",
         {{"host.dxf", {{"Self", "host.dxf"}}}},
         {"= -1 0 bound", "Self 0 3"},
         {}},
        {"back to the host drawing",
         {{"host.dxf", {{"A", "a.dxf"}}}, {"a.dxf", {{"H", "host.dxf"}}}},
         {"= -1 0 bound", "A 0 0 bound", "H 1 3"},
         {"open a.dxf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, so files of earlier ones are still there. Each case
        // therefore writes every drawing that its references can reach.
        for (const auto& [leaf, inserts] : c.drawings)
            Write(leaf.c_str(), inserts);
        Count();
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(Reads(), c.reads);
        m_record->DeleteThis();
        // Without this, TearDown would delete the last case's record again.
        m_record = nullptr;
    }
}

// The second path takes a detour through "sub", a folder that the test never creates, so the two
// spellings must be recognised as one file by their reduced path. Each reference keeps its own
// slot, but both point to one node, whose m_opens counts the two users.
TEST_F(DwgXrefsTest, TwoReferencesToOneFileReadItOnce)
{
    Write("host.dxf", {{"X", "shared.dxf"}, {"Y", "sub\\..\\shared.dxf"}});
    Write("shared.dxf", {});
    Count();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"= -1 0 bound", "X 0 0 bound", "Y 0 0 bound"}));
    EXPECT_EQ(Reads(), (std::vector<std::string>{"open shared.dxf"}));
    const DatabaseStackEntry* x = m_record->StackEntry(1);
    const DatabaseStackEntry* y = m_record->StackEntry(2);
    ASSERT_NE(x->m_node, nullptr);
    EXPECT_EQ(x->m_node, y->m_node);
    EXPECT_EQ(x->m_node->m_opens, 2);
    EXPECT_TRUE(x->m_open && y->m_open);
}

TEST_F(DwgXrefsTest, TheLastInsertGivesTheTransform)
{
    // Written by hand because DrawingWithXrefs makes a block for each insert, while here one block
    // is inserted twice.
    const std::string block = "0\nBLOCK\n2\nA\n70\n4\n10\n0\n20\n0\n30\n0\n3\nA\n1\na.dxf\n0\nENDBLK\n";
    auto insert = [](int x) {
        return "0\nINSERT\n8\n0\n2\nA\n10\n" + std::to_string(x) + "\n20\n0\n30\n0\n";
    };
    TestFolder::Write(m_folder.Path("host.dxf"), "0\nSECTION\n2\nBLOCKS\n" + block +
                                                     "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + insert(3) +
                                                     insert(7) + "0\nENDSEC\n0\nEOF\n");
    Write("a.dxf", {});
    Count();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"= -1 0 bound", "A 0 0 bound"}));
    // The inserts stand at x = 3 and x = 7 and share slot 1. The block's origin must come out at
    // 7, so the later insert replaces the earlier transform and neither adds to it nor gets an
    // entry of its own.
    const KvGePoint3d placed = m_record->StackEntry(1)->m_insertTransform.transformPoint({0, 0, 0});
    EXPECT_TRUE(placed.isEqualTo({7, 0, 0}));
}

// A file that fails to load gets status 2 and one message, and the walk still goes on to the next
// reference. The broken drawing has text where a coordinate is expected.
TEST_F(DwgXrefsTest, FilesThatCannotBeReadOrMayNotBeResolved)
{
    Write("host.dxf", {{"Bad", "bad.dxf"}, {"Good", "good.dxf"}});
    TestFolder::Write(m_folder.Path("bad.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
    Write("good.dxf", {});
    Count();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"= -1 0 bound", "Bad 0 2", "Good 0 0 bound"}));
    std::size_t messages = 0;
    for (const UiShown& shown : UiScript::Shown())
        if (shown.kind == UiShownKind::MessageBox && shown.text.find("bad.dxf") != std::string::npos)
            ++messages;
    EXPECT_EQ(messages, 1u);
    m_record->DeleteThis();

    // Once the user said not to resolve any, nothing is resolved or read.
    Count(true);
    // The references still get their slots, so the stack keeps its shape, but they stay unbound
    // with status 0, not with the failure status seen above.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"= -1 0 bound", "Bad 0 0", "Good 0 0"}));
    EXPECT_TRUE(Reads().empty());
}

TEST_F(DwgXrefsTest, RemovingAnEntryTakesItsDescendants)
{
    m_record = new DwgTableRecord;
    Tab<DatabaseStackEntry*>& stack = m_record->DatabaseStack();
    // These are the parents of slots 1 to 5; slot 0 comes with the new record. The tree is 0 to 1
    // to 2 to 3, and 0 to 4 to 5. The name is taken from the count before appending, so each entry
    // is named after its slot.
    for (int parent : {0, 1, 2, 0, 4}) {
        auto* entry = new DatabaseStackEntry;
        entry->m_owner = m_record;
        entry->m_parent = static_cast<std::int16_t>(parent);
        entry->m_name = WStr(std::to_string(stack.Count()).c_str());
        stack.Append(1, &entry);
    }
    // Slot 2 goes as a child of 1, and slot 3 as a child of 2. Slot 1 itself stays. The emptied
    // slots are not closed up, so entry 5 can still name slot 4 as its parent.
    RemoveChildEntries(stack, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{" -1 0", "1 0 0", "null", "null", "4 0 0", "5 4 0"}));
}

// The binding is dropped on every reload. Whether the entry is also to be resolved afresh, with
// its status cleared, depends on DWG_ReResolveAllXrefs; otherwise a reference the user declined
// earlier would keep its status and not be asked about again.
TEST_F(DwgXrefsTest, AReloadResetsTheEntriesLeft)
{
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "resolving all again" : "keeping the resolutions");
        m_record = new DwgTableRecord;
        auto* settings = new DWGSettings;
        // The setting has to be in the record before ResetXrefEntries runs, since that call is
        // given nothing but the record.
        settings->setBool(DWG_ReResolveAllXrefs, again);
        m_record->SetSettingsObject(settings);
        auto* entry = new DatabaseStackEntry;
        entry->m_owner = m_record;
        entry->m_parent = 0;
        entry->m_bound = true;
        entry->m_needsResolving = false;
        entry->m_status = kXrefStatusNotOpened;
        m_record->DatabaseStack().Append(1, &entry);
        ResetXrefEntries(m_record);
        EXPECT_FALSE(entry->m_bound);
        EXPECT_EQ(entry->m_needsResolving, again);
        EXPECT_EQ(entry->m_status, again ? kXrefStatusOk : kXrefStatusNotOpened);
        m_record->DeleteThis();
        m_record = nullptr;
    }
}

// The resolution of one entry of a stack whose host drawing lies in the
// test folder.
class ResolveXrefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiScript::Reset();
        m_record = new DwgTableRecord;
        host = m_record->StackEntry(0);
        // Gives the host a folder of its own, from which lookups beside the referencing file and
        // the browse dialog start.
        host->m_file = CStr(m_folder.Path("host.dwg").c_str());
        entry = new DatabaseStackEntry;
        entry->m_owner = m_record;
        entry->m_parent = 0;
        entry->m_name = WStr(u"Site");
        entry->m_shortName = WStr(u"Site");
        // Neither this folder nor a site.dwg beside the host is made by the fixture, so the
        // automatic search finds nothing and the dialog has to come up.
        entry->m_storedPath = CStr("C:\\gone\\site.dwg");
        m_record->DatabaseStack().Append(1, &entry);
        chosen = m_folder.Path("chosen.dwg");
        // The file must really exist, because OK turns down a name that cannot be found.
        TestFolder::Write(chosen, "drawing");
    }
    void TearDown() override
    {
        m_record->DeleteThis();
        UiScript::Reset();
    }

    bool Resolve()
    {
        // Slot 1 is where SetUp appended the entry. The two flags are set anew for each call so
        // that one case's answer does not leak into the next; stop can be read afterwards.
        std::int16_t index = 1;
        search = true;
        stop = false;
        return ResolveXref(entry, index, search, stop);
    }
    std::vector<UiShown> Dialogs() const
    {
        // Collects the resolution dialogs shown since the last UiScript::Reset, so a test with
        // several cases has to reset in between if it wants a count per case.
        std::vector<UiShown> dialogs;
        for (const UiShown& shown : UiScript::Shown())
            if (shown.kind == UiShownKind::Dialog && shown.templateId == kDlgResolveXref)
                dialogs.push_back(shown);
        return dialogs;
    }

    ModuleStringsAndXrefDialog m_strings;
    TestFolder m_folder;
    DwgTableRecord* m_record = nullptr;
    DatabaseStackEntry* host = nullptr;
    DatabaseStackEntry* entry = nullptr;
    std::string chosen;
    bool search = true;
    bool stop = false;
};

TEST_F(ResolveXrefTest, TheUsersChoiceIsBoundAndRememberedUntilUnused)
{
    std::vector<std::string> seen;
    // The steps are queued before Resolve() and played in this order once the dialog opens. The
    // inspection therefore sees the fields as they were first filled, before the file name is
    // typed. An empty status shows as a single space.
    UiScript::PushInspect([&](HWND dialog) {
        char text[512] = "";
        for (int id : {kIdcXrefStoredFileName, kIdcXrefReferencedBy, kIdcXrefBlockName, kIdcXrefStatus}) {
            GetDlgItemTextA(dialog, id, text, sizeof text);
            seen.push_back(text);
        }
    });
    UiScript::PushType(kIdcXrefFileName, chosen);
    UiScript::PushClick(kIdcOk);
    ASSERT_TRUE(Resolve());
    EXPECT_EQ(seen, (std::vector<std::string>{"C:\\gone\\site.dwg", host->m_file.data(), "Site", " "}));
    EXPECT_TRUE(entry->m_bound);
    EXPECT_STREQ(entry->m_file.data(), chosen.c_str());
    EXPECT_EQ(Dialogs().size(), 1u);

    // Asked for again (the next reload): found without the dialog.
    ResolvedXrefNames* names = m_record->ResolvedNames();
    ASSERT_NE(names, nullptr);
    // A remembered choice survives one pruning after it was made or looked up. This call uses up
    // the mark left by the dialog, the lookup of "SITE" sets it again, the second call uses that
    // up, and the third finds no mark and removes the name. The lookup also shows that letter case
    // does not matter.
    PruneResolvedXrefNames(names);
    CStr file;
    ASSERT_TRUE(FindResolvedXrefName(names, WStr(u"SITE"), file));
    EXPECT_STREQ(file.data(), chosen.c_str());
    PruneResolvedXrefNames(names);
    EXPECT_EQ(names->m_names.Count(), 1);
    // An import that did not ask forgets it.
    PruneResolvedXrefNames(names);
    EXPECT_EQ(names->m_names.Count(), 0);
    // Names and files are kept in two tables that must shrink together, or a name would be paired
    // with the wrong file.
    EXPECT_EQ(names->m_files.Count(), 0);
}

// Four ways to end without a file lead to the same entry state. They differ in whether a dialog is
// shown and whether stop is raised, which only the "resolve none" box does.
TEST_F(ResolveXrefTest, AnEntryLeftUnresolvedGetsStatusOne)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        bool noUI;
        bool stopsResolving;
        size_t dialogs;
    } cases[] = {
        {"don't resolve this file", [] { UiScript::PushClick(kIdcXrefDontResolveFile); }, false, false, 1},
        {"dialog closed with nothing to do", [] {}, false, false, 1},
        {"do not resolve any xrefs",
         [] {
             UiScript::PushCheck(kIdcXrefResolveNone, true);
             UiScript::PushClick(kIdcOk);
         },
         false, true, 1},
        {"without UI nobody is asked", [] {}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript::Reset();
        // The previous case left this false, which marks the entry as already dealt with, so it is
        // raised again to have the question asked afresh.
        entry->m_needsResolving = true;
        c.script();
        // A named object, so that the flag holds during Resolve() and is dropped at the end of
        // each pass.
        XrefPromptScope scope(c.noUI ? kLinkNoUI : 0);
        EXPECT_FALSE(Resolve());
        EXPECT_EQ(entry->m_status, kXrefStatusNotFound);
        EXPECT_FALSE(entry->m_needsResolving);
        EXPECT_FALSE(entry->m_bound);
        EXPECT_EQ(stop, c.stopsResolving);
        EXPECT_EQ(Dialogs().size(), c.dialogs);
        // Refusing leaves nothing to remember: the table of remembered names is not even created.
        EXPECT_EQ(m_record->ResolvedNames(), nullptr);
    }
}

// A rejected OK leaves the same dialog open with a complaint in its status field. The script goes
// from an empty name, through typing that blanks the complaint to a space, to a missing file, and
// finally leaves by the button that skips the file. One dialog is counted for all of it.
TEST_F(ResolveXrefTest, OkNeedsAFileThatExists)
{
    std::vector<std::string> status;
    auto readStatus = [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, kIdcXrefStatus, text, sizeof text);
        status.push_back(text);
    };
    UiScript::PushClick(kIdcOk);
    UiScript::PushInspect(readStatus);
    UiScript::PushType(kIdcXrefFileName, m_folder.Path("none.dwg"));
    UiScript::PushInspect(readStatus);  // the edit cleared the complaint
    UiScript::PushClick(kIdcOk);
    UiScript::PushInspect(readStatus);
    UiScript::PushClick(kIdcXrefDontResolveFile);
    EXPECT_FALSE(Resolve());
    EXPECT_EQ(status, (std::vector<std::string>{"You must enter a valid file name.", " ", "File not found."}));
    EXPECT_EQ(Dialogs().size(), 1u);
}

TEST_F(ResolveXrefTest, BrowseStartsFromTheStoredNameBesideTheReferencingFile)
{
    UiScript::PushClick(kIdcXrefBrowse);
    UiScript::PushChooseFile(chosen);
    // Choosing a file in the browse dialog only fills in the name; OK is still needed to accept
    // it.
    UiScript::PushClick(kIdcOk);
    ASSERT_TRUE(Resolve());
    EXPECT_STREQ(entry->m_file.data(), chosen.c_str());
    std::vector<UiShown> opens;
    for (const UiShown& shown : UiScript::Shown())
        if (shown.kind == UiShownKind::OpenFile)
            opens.push_back(shown);
    ASSERT_EQ(opens.size(), 1u);
    // The stored path is split: its last part, "site.dwg", is offered as the name, while its
    // folder "C:\gone" gives way to the host drawing's folder.
    EXPECT_EQ(opens[0].initialFile, "site.dwg");
    EXPECT_EQ(opens[0].initialFolder, m_folder.Path());
    EXPECT_EQ(opens[0].title, "Open");
}

// The first stored path has no extension and is found as a.dwg in the subfolder. The second names
// a folder on another machine's layout, so only its file name is used, beside the host drawing.
TEST_F(ResolveXrefTest, FoundFilesNeedNoDialog)
{
    struct Case {
        const char* name;
        const char* stored;
        const char* file;  // made beside the host drawing
    } cases[] = {
        {"relative, with the forced extension", "xrefs\\a", "xrefs/a.dwg"},
        {"a foreign folder, found beside the parent", "C:\\elsewhere\\b.dwg", "b.dwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.Path(c.file);
        // Makes the "xrefs" folder for the first case; in the second the folder is already there
        // and the call does nothing.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TestFolder::Write(path, "drawing");
        entry->m_storedPath = CStr(c.stored);
        // Resolving the previous case's file settles the entry, so it has to be marked as open
        // again before the new path is tried.
        entry->m_needsResolving = true;
        ASSERT_TRUE(Resolve());
        EXPECT_TRUE(entry->m_bound);
        EXPECT_TRUE(Dialogs().empty());
    }
}

}  // namespace
