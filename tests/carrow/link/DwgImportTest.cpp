// The import-and-link driver over real drawings: the walk order, counting
// and progress, the block rule, cancelling, the messages of an update that
// made nothing, the proxy-objects question, and what an attach stores.
#include "DwgRecordTestSupport.h"

#include "drawing/DrawingDatabase.h"
#include "host/FunctionPublishing.h"
#include "host/Interface.h"
#include "link/LinkProgress.h"
#include "resources/ResourceIds.h"
#include "win/WinDialog.h"
#include "win/WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dwgtest;

namespace {

// Preset keys the tests pick by index: 0 materials, 1 grids, 2 cameras, 3 sun and sky. Reordering
// the array would silently switch the wrong table on or off in the presets built from it.
const char* kAllTables[] = {"DWG_TranslateMaterials", "DWG_TranslateGrids", "DWG_TranslateCameras",
                            "DWG_TranslateSunAndSky"};

// The log as the kinds of step it took, repeats run together.
std::vector<std::string> Phases(const std::vector<std::string>& log)
{
    std::vector<std::string> phases;
    for (const std::string& line : log) {
        std::string phase;
        // rfind with position 0 is a starts-with test. The init, paths, prepare and conclude lines
        // are set aside, so what is left under "materials " stands for the walk over single
        // materials.
        if (line.rfind("materials ", 0) == 0 && line != "materials init" && line != "materials paths" &&
            line != "materials prepare" && line.rfind("materials conclude", 0) != 0)
            phase = "materials";
        else if (line.rfind("objects view", 0) == 0)
            phase = "views";
        else if (line.rfind("objects ucs", 0) == 0)
            phase = "grids";
        else if (line.rfind("objects sun", 0) == 0)
            phase = "sun";
        else if (line.rfind("objects entity", 0) == 0 || line.rfind("objects reference", 0) == 0)
            phase = "model space";
        else
            continue;
        // Only neighbouring repeats collapse. Two views followed by an entity give "views", "model
        // space", but sun, views, sun keeps three entries, so a walk that goes back to an earlier
        // phase stays visible to the order check.
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
    }
    return phases;
}

// Filters the UI record down to message boxes, in the order shown. Callers reset UiScript between
// cases and assert a size of one before they read boxes[0].
std::vector<UiShown> Boxes()
{
    std::vector<UiShown> boxes;
    for (const UiShown& shown : UiScript::Shown()) {
        if (shown.kind == UiShownKind::MessageBox)
            boxes.push_back(shown);
    }
    return boxes;
}

// Counts by template, so other dialogs and message boxes do not disturb the number.
int Dialogs(UINT templateId)
{
    int n = 0;
    for (const UiShown& shown : UiScript::Shown()) {
        if (shown.kind == UiShownKind::Dialog && shown.templateId == templateId)
            ++n;
    }
    return n;
}

// DXF group pairs: 0 opens a record, 2 names it, and 70 in a table header is its entry count. The
// test totals depend on what is here: two viewports, one view and one UCS. Changing the tables
// means changing those sums.
std::string Tables()
{
    return Pairs({{0, "TABLE"}, {2, "VPORT"}, {70, "2"}, {0, "VPORT"}, {2, "*Active"}, {70, "0"},
                  {0, "VPORT"}, {2, "Second"}, {70, "0"}, {0, "ENDTAB"},
                  {0, "TABLE"}, {2, "VIEW"}, {70, "1"}, {0, "VIEW"}, {2, "Front"}, {70, "0"}, {0, "ENDTAB"},
                  {0, "TABLE"}, {2, "UCS"}, {70, "1"}, {0, "UCS"}, {2, "Site"}, {70, "0"}, {0, "ENDTAB"}});
}

// A model space of two lines and three inserts of one block of three lines.
std::string BlockDrawing()
{
    // Five model-space objects against three lines in the block. Walking the block once gives 3
    // block lines, while walking it for each insert would give 9, so the two behaviours cannot be
    // confused.
    return Drawing(Line() + Insert("Chair") + Line() + Insert("Chair") + Insert("Chair"),
                   Block("Chair", Line() + Line() + Line()), "", Tables());
}

class DwgImportTest : public RecordFixture {
protected:
    void TearDown() override
    {
        // The display is a raw pointer held by the core interface, and the cancel test passes one
        // that lives on its stack. A failed ASSERT there leaves before the test's own reset, and
        // TearDown still runs, so the pointer is dropped here too.
        GetCOREInterface()->SetProgressDisplay(nullptr);
        RecordFixture::TearDown();
    }
    // Runs an attach up to the end of the import, so that the progress can
    // be read, then its post-import step.
    int AttachKeepingProgress(const std::string& path, const char* preset, int& total, int& stepped)
    {
        m_record->SetFileName(CStr(path.c_str()));
        // On -1 the caller's total and stepped are left as they were.
        if (m_record->OpenDatabase(1) == 0)
            return -1;
        // Stays 0 when the pre-import step refuses. The import is then skipped, but the
        // post-import step below still runs, with the failed flag.
        int r = 0;
        if (m_record->PreImportAndLink(kLinkSkipSettingsDialog) != 0)
            r = m_record->ImportAndLink(kLinkSkipSettingsDialog, preset);
        // Read between import and post-import. A missing progress object gives -1 for both
        // numbers, which cannot be taken for a real count.
        LinkProgress* progress = m_record->Progress();
        total = progress != nullptr ? progress->Total() : -1;
        stepped = progress != nullptr ? progress->Count() : -1;
        // Only a result of 1 counts as success. Both 0 and 2 add kLinkFailed to the word.
        m_record->PostImportAndLink(r == 1 ? kLinkSkipSettingsDialog : kLinkSkipSettingsDialog | kLinkFailed);
        return r;
    }
};

TEST_F(DwgImportTest, ACorpusDrawingIsWalkedInOrderAndItsIdentityKept)
{
    const std::string path = std::string(CARROW_CORPUS_DIR) + "/versions-and-blocks/sample_AC1032_ascii.dxf";
    m_record->SetFileName(CStr(path.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    DrawingDatabase* db = m_record->GetHostDrawingDatabase();
    std::string fingerprint;
    ASSERT_TRUE(db->fingerprintGuid(fingerprint));
    // The expected values are copied while the drawing is open, because the run closes it and
    // GetHostDrawingDatabase() then returns null.
    const double created = db->createDate().julianFraction();
    const double updated = db->updateDate().julianFraction();
    const unsigned materials = db->materialCount();
    // A drawing without materials could not show the material phase, so the checks on
    // phases.front() and on the number of material lines need at least one.
    ASSERT_GT(materials, 0u);
    m_record->StoreCreateDate();
    m_record->StoreUpdateDate();

    const char* preset = Preset({{kAllTables[0], true}, {kAllTables[1], true}, {kAllTables[2], true},
                                 {kAllTables[3], true}});
    ASSERT_EQ(Run(kLinkSkipSettingsDialog, preset), 1);

    const auto phases = Phases(Log());
    // front() and back() on an empty vector are undefined, so the test stops here if nothing was
    // walked.
    ASSERT_FALSE(phases.empty());
    // Materials first, the model space last; the tables between in order.
    const std::vector<std::string> order = {"materials", "views", "grids", "sun", "model space"};
    // Each phase becomes its index in the expected order. Materials, views, sun, model space gives
    // 0, 1, 3, 4, which is sorted, so a table the drawing lacks is allowed. A return to materials
    // after the model space would give 0, 4, 0 and fail.
    std::vector<std::size_t> at;
    for (const std::string& phase : phases) {
        auto it = std::find(order.begin(), order.end(), phase);
        ASSERT_NE(it, order.end()) << phase;
        at.push_back(static_cast<std::size_t>(it - order.begin()));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(phases.front(), "materials");
    EXPECT_EQ(phases.back(), "model space");
    // All material lines less the four housekeeping kinds must leave one line per material in the
    // drawing.
    EXPECT_EQ(Lines("materials ").size() - Lines("materials init").size() - Lines("materials paths").size() -
                  Lines("materials prepare").size() - Lines("materials conclude").size(),
              materials);
    EXPECT_GT(m_objects->updates, 100);
    const auto& log = Log();
    // The layer table concludes after the object table. The number at the end is 0 for this attach
    // and 1 for the reload further down.
    EXPECT_EQ(log.back(), "layers conclude 0");
    EXPECT_NE(std::find(log.begin(), log.end(), "objects conclude 0"), log.end());

    // The progress ran once under the link title and ended.
    const ProgressState progress = GetCOREInterface()->GetProgressState();
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_FALSE(progress.active);
    EXPECT_EQ(progress.title, "Linking Tavrel Drawing");

    // Stored: dates, identity, file time; the drawing is closed again.
    EXPECT_EQ(m_record->CreationDate(), created);
    EXPECT_EQ(m_record->UpdateDate(), updated);
    EXPECT_EQ(std::string(m_record->Identity().data()), fingerprint);
    EXPECT_EQ(m_record->IsUpToDate(), 1);
    FILETIME time{};
    // Reads the time from the file on disk again. CompareFileTime returns 0 only when both times
    // are equal.
    ASSERT_TRUE(LinkTableRecord::GetFileTime(CStr(path.c_str()), &time));
    EXPECT_EQ(CompareFileTime(&time, &m_record->StoredFileTime()), 0);
    EXPECT_EQ(m_record->IsOpen(), 0);
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
    EXPECT_EQ(m_record->FileWatchEnabled(), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Dialogs(kDlgProxyObjects), 0);

    // A reload reads the file again and walks it again as a reload, now of
    // the same drawing.
    Log().clear();
    // Cleared so that the list below holds the reload's reads alone and proves the file was opened
    // exactly once.
    m_host.reads.clear();
    // No OpenDatabase call comes first: the reload opens the file itself. No preset is passed
    // either, yet the phases must equal those of the first walk.
    ASSERT_EQ(Run(kLinkReload | kLinkSkipSettingsDialog), 1);
    EXPECT_EQ(m_host.reads, std::vector<std::string>{"open sample_AC1032_ascii.dxf shared dxf"});
    EXPECT_EQ(m_record->SameDrawing(), 1);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "objects prepare reload"), Log().end());
    EXPECT_EQ(Phases(Log()), phases);
    EXPECT_EQ(Log().back(), "layers conclude 1");
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
}

TEST_F(DwgImportTest, BlocksAreCountedAndTranslatedOncePerPass)
{
    const std::string path = Write("chairs.dxf", BlockDrawing());
    struct Case {
        const char* name;
        bool madeInBlocks;
        int references;
    } cases[] = {
        {"the block made something: every reference is updated", true, 3},
        {"the block made nothing: no reference is updated", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line counts below are taken over the whole log, so lines from the previous case
        // would double them.
        Log().clear();
        m_objects->made = true;
        // Decides whether the objects of a block count as made. The references depend on it: with
        // nothing made in "Chair", its three inserts have nothing to update.
        m_objects->madeInBlocks = c.madeInBlocks;
        int total = 0;
        int stepped = 0;
        const char* preset = Preset({{kAllTables[0], false}, {kAllTables[1], true}, {kAllTables[2], true},
                                     {kAllTables[3], true}});
        ASSERT_EQ(AttachKeepingProgress(path, preset, total, stepped), 1);
        // Counted: the UCS and the view, five model-space objects and the
        // block's three lines once; viewports are stepped but not counted.
        EXPECT_EQ(total, 1 + 1 + 5 + 3);
        // Ten items are counted, and the two viewports bring the steps to 12, so Count() may run
        // past Total().
        EXPECT_EQ(stepped, total + 2);
        EXPECT_EQ(Lines("objects entity KvDbLine (block)").size(), 3u);
        // The shorter prefix also matches the "(block)" lines, so they are subtracted: 5 lines
        // less 3 in the block leaves the 2 in model space.
        EXPECT_EQ(Lines("objects entity KvDbLine").size() - Lines("objects entity KvDbLine (block)").size(), 2u);
        EXPECT_EQ(Lines("objects reference Chair").size(), static_cast<std::size_t>(c.references));
        // Two viewports, one sun.
        EXPECT_EQ(Lines("objects sun").size(), 1u);
        EXPECT_EQ(Lines("objects view").size(), 1u);
        EXPECT_EQ(Lines("objects ucs").size(), 1u);
        // Materials off: not walked, yet the material table concludes.
        EXPECT_TRUE(Lines("materials init").empty());
        EXPECT_EQ(Lines("materials conclude").size(), 1u);
    }
}

// The host drawing holds a line, A this circle and B an arc. With a different entity type in each
// file, a log line shows which drawing it came from.
std::string Circle()
{
    return Pairs({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}});
}

std::string Arc()
{
    return Pairs({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {50, "0"}, {51, "90"}});
}

TEST_F(DwgImportTest, ExternalReferencesAreWalkedFromTheLastToTheHostDrawing)
{
    const std::string host = Write("host.dxf", Drawing(Line()));
    const std::string a = Write("a.dxf", Drawing(Circle(), "", "", Tables()));
    const std::string b = Write("b.dxf", Drawing(Arc(), "", "", Tables()));
    m_record->SetFileName(CStr(host.c_str()));
    ASSERT_EQ(m_record->OpenDatabase(1), 1);
    // The stack as the counting pass leaves it: A and B bound and open.
    struct Xref {
        // The name serves as both full and short name of the entry. The handles are 42 and 43 in
        // decimal, which is how they appear after "xref" in the log. "Gone" has referenced false
        // and must be passed over although its file is open.
        const char16_t* name;
        const std::string* file;
        std::uint64_t handle;
        bool referenced;
    } xrefs[] = {{u"A", &a, 0x2A, true}, {u"B", &b, 0x2B, true}, {u"Gone", &a, 0x2C, false}};
    for (const Xref& x : xrefs) {
        // The test does not delete the entry; once appended, it is left to the record's stack.
        auto* entry = new DatabaseStackEntry;
        entry->m_owner = m_record;
        entry->m_name = WStr(x.name);
        entry->m_shortName = WStr(x.name);
        // Index 0 is the host drawing's own entry, so all three references hang directly under the
        // host.
        entry->m_parent = 0;
        entry->m_ownerHandle = x.handle;
        entry->m_referenced = x.referenced;
        Tab<DatabaseStackEntry*>& stack = m_record->DatabaseStack();
        // Append returns the new entry's index, which the binding needs, so the entry goes onto
        // the stack before it is bound. The three entries get 1, 2 and 3.
        const int index = stack.Append(1, &entry);
        BindEntryToFile(entry, CStr(x.file->c_str()), static_cast<std::int16_t>(index));
        ASSERT_NE(OpenEntryDatabase(entry), nullptr);
    }
    // "Gone" shares A's file, so the file was read once for both.
    EXPECT_EQ(m_host.reads, (std::vector<std::string>{"open host.dxf shared dxf", "open a.dxf shared cp dxf",
                                                      "open b.dxf shared cp dxf"}));
    // Entries 1 and 3 name the same file and must share one node, not just equal contents.
    EXPECT_EQ(m_record->StackEntry(3)->m_node, m_record->StackEntry(1)->m_node);

    const char* preset = Preset({{kAllTables[0], true}, {kAllTables[1], true}, {kAllTables[2], true},
                                 {kAllTables[3], true}});
    ASSERT_EQ(Run(kLinkSkipSettingsDialog, preset), 1);
    // B, then A, then the host drawing; the reference that was not met
    // again is not walked. Their viewports are walked with their owner
    // handle; their views and coordinate systems are not. Their model
    // spaces are not the host's.
    EXPECT_EQ(Lines("objects"), (std::vector<std::string>{
                                    "objects prepare",
                                    "objects sun *Active (block) xref 43",
                                    "objects entity KvDbArc (block) xref 43",
                                    "objects sun *Active (block) xref 42",
                                    "objects entity KvDbCircle (block) xref 42",
                                    "objects entity KvDbLine",
                                    "objects conclude 0",
                                }));
    // After the walk only the host drawing is left, and after the import
    // nothing is open.
    EXPECT_EQ(m_record->DatabaseStack().Count(), 1);
    EXPECT_EQ(m_record->GetHostDrawingDatabase(), nullptr);
}

TEST_F(DwgImportTest, TheLayerTableIsFilledOnlyWhenItAsks)
{
    // Two layers, "0" and "Walls", each with a colour (62) and a linetype (6). The drawing's
    // single line lies on "Walls".
    const std::string layers = Pairs({{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "0"}, {70, "0"},
                                      {62, "7"}, {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "Walls"}, {70, "0"},
                                      {62, "1"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}});
    const std::string path = Write("layers.dxf", Drawing(Line("Walls"), "", "", layers));
    for (bool walk : {true, false}) {
        SCOPED_TRACE(walk ? "walked" : "not required");
        Log().clear();
        // Sets the answer the layer table gives when asked whether it wants the layers. The init
        // call is expected either way; only the per-layer calls depend on it.
        m_layers->walk = walk;
        ASSERT_EQ(Attach(path), 1);
        const std::vector<std::string> expected =
            walk ? std::vector<std::string>{"layers init", "layers 0", "layers Walls"}
                 : std::vector<std::string>{"layers init"};
        std::vector<std::string> filled = Lines("layers ");
        // The prepare and conclude lines are not part of filling the table, so they are taken out
        // before the exact comparison.
        filled.erase(std::remove_if(filled.begin(), filled.end(),
                                    [](const std::string& l) {
                                        return l == "layers prepare" || l.rfind("layers conclude", 0) == 0;
                                    }),
                     filled.end());
        EXPECT_EQ(filled, expected);
        // Built before anything is counted or walked.
        const auto first = std::find(Log().begin(), Log().end(), "layers init");
        const auto entity = std::find_if(Log().begin(), Log().end(),
                                         [](const std::string& l) { return l.rfind("objects entity", 0) == 0; });
        // Compares positions in the log. If "layers init" were absent, first would be the end of
        // the log and the comparison would fail.
        EXPECT_LT(first, entity);
    }
}

TEST_F(DwgImportTest, BlocksNestedBeyondAnyDrawingStopAtTheLimit)
{
    // B0 inserts B1, which inserts B2, ... each with a line of its own.
    std::string blocks;
    // Well above the limit of 512. A full walk would count 6000 items: the model-space insert,
    // 3000 lines and 2999 nested inserts.
    const int depth = 3000;
    for (int i = 0; i < depth; ++i) {
        const std::string name = "B" + std::to_string(i);
        const std::string next = "B" + std::to_string(i + 1);
        // The last block gets no insert, so no reference names a block that is not defined.
        blocks += Block(name.c_str(), Line() + (i + 1 < depth ? Insert(next.c_str()) : std::string()));
    }
    const std::string path = Write("deep.dxf", Drawing(Insert("B0"), blocks));
    int total = 0;
    int stepped = 0;
    ASSERT_EQ(AttachKeepingProgress(path, nullptr, total, stepped), 1);
    // Model space, then 512 levels of a line and a reference each.
    EXPECT_EQ(total, 1 + 512 * 2);
    EXPECT_EQ(Lines("objects entity KvDbLine (block)").size(), 512u);
}

// Asks for a cancel once, at the given query.
class CancellingDisplay : public ProgressDisplay {
public:
    explicit CancellingDisplay(int at) : m_at(at) {}
    void Start(const std::string&, bool) override {}
    void Update(int, bool, const std::string&) override {}
    void End() override {}
    // The count goes up before the comparison, so with m_at at 3 the third query alone answers
    // true. Later queries answer false, which is why a cancel that was taken back is not asked
    // about a second time.
    bool CancelRequested() override { return ++m_queries == m_at; }

private:
    int m_at;
    int m_queries = 0;
};

TEST_F(DwgImportTest, ACancelIsAskedAndHonoured)
{
    const std::string path = Write("cancel.dxf", BlockDrawing());
    // Result 2 means cancelled and 1 completed. The word selects the wording: kLinkImport brings
    // the import texts, 0 the link texts. A null prompt means no cancel message is expected and
    // the walk must conclude.
    struct Case {
        const char* name;
        int answer;
        ImportLinkFlags word;
        int result;
        const char* question;
        const char* title;
        const char* prompt;
    } cases[] = {
        {"confirmed", IDYES, 0, 2, "Do you really want to cancel the current Carrow process?", "Carrow Question",
         "Carrow process cancelled!"},
        {"taken back", IDNO, 0, 1, "Do you really want to cancel the current Carrow process?", "Carrow Question",
         nullptr},
        {"an import, confirmed", IDYES, kLinkImport, 2,
         "Do you really want to cancel the current import process?", "Tavrel DWG/DXF Import Question",
         "DWG Import cancelled!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript::Reset();
        Log().clear();
        // Lives for one pass of the loop, so it has to be taken off the interface again before the
        // pass ends.
        CancellingDisplay display(3);
        GetCOREInterface()->SetProgressDisplay(&display);
        // The answer is queued before the run, since the question comes up in the middle of the
        // walk.
        UiScript::PushAnswer(c.answer);
        m_record->SetFileName(CStr(path.c_str()));
        ASSERT_EQ(m_record->OpenDatabase(1), 1);
        EXPECT_EQ(Run(kLinkSkipSettingsDialog | c.word), c.result);
        GetCOREInterface()->SetProgressDisplay(nullptr);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.question);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(boxes[0].icon, MB_ICONQUESTION);
        const auto prompts = GetCOREInterface()->PromptHistory();
        if (c.prompt != nullptr) {
            EXPECT_EQ(prompts.back(), c.prompt);
            // Stopped within the item: the walk made only what came before.
            EXPECT_LT(m_objects->updates, 8);
            // A cancelled walk does not conclude the object table; one that was resumed concludes
            // it exactly once.
            EXPECT_TRUE(Lines("objects conclude").empty());
        } else {
            EXPECT_EQ(Lines("objects conclude").size(), 1u);
        }
        // Progress must be ended as often as it was started, also when the walk breaks off.
        EXPECT_EQ(GetCOREInterface()->GetProgressState().ends, GetCOREInterface()->GetProgressState().starts);
        // The counter adds up over runs, so without this the limit of 8 would be measured against
        // earlier cases as well.
        m_objects->updates = 0;
    }
}

TEST_F(DwgImportTest, AnUpdateThatMadeNothingAsks)
{
    const std::string path = Write("empty.dxf", Drawing(Line()));
    // A refusal (IDNO or IDCANCEL) gives 2 and going on gives 1. The import has no choice to
    // offer, shows a plain OK box and gives 0. A null text skips the text comparison, as the row
    // before it has already checked that question.
    struct Case {
        const char* name;
        ImportLinkFlags word;
        int answer;
        int result;
        const char* text;
        const char* title;
        std::vector<int> buttons;
        UINT icon;
    } cases[] = {
        {"attach, declined", 0, IDNO, 2,
         "The drawing file does not contain objects that can be linked. \nYour layer filter settings may be "
         "excluding additional objects. \nDo you want to attach this drawing anyway?",
         "Carrow Question", {IDYES, IDNO}, MB_ICONQUESTION},
        {"attach anyway", 0, IDYES, 1, nullptr, "Carrow Question", {IDYES, IDNO}, MB_ICONQUESTION},
        {"reload, cancelled", kLinkReload, IDCANCEL, 2,
         "The drawing file no longer contains objects that can be linked. \nEither objects have been deleted "
         "from the drawing, or your layer \nfilter settings are excluding additional objects. \nThis reload will "
         "delete all previously linked objects.",
         "Carrow Question", {IDOK, IDCANCEL}, MB_ICONQUESTION},
        {"reload goes on", kLinkReload, IDOK, 1, nullptr, "Carrow Question", {IDOK, IDCANCEL}, MB_ICONQUESTION},
        // Quiet and non-interactive bits do not silence it.
        {"quiet import fails", kLinkImport | kLinkQuiet | kLinkNoUI, IDOK, 0,
         "Drawing file contains no importable objects.", "Tavrel DWG/DXF Import Problem", {IDOK},
         MB_ICONEXCLAMATION},
    };
    // Makes the object table report that nothing was made, although the drawing does hold a line.
    m_objects->made = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript::Reset();
        UiScript::PushAnswer(c.answer);
        // A reload works on the file name left by the attach rows, so the reload rows have to come
        // after them.
        if ((c.word & kLinkReload) == 0) {
            m_record->SetFileName(CStr(path.c_str()));
            ASSERT_EQ(m_record->OpenDatabase(1), 1);
        }
        EXPECT_EQ(Run(kLinkSkipSettingsDialog | c.word), c.result);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.text != nullptr) {
            EXPECT_EQ(boxes[0].text, c.text);
        }
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].buttons, c.buttons);
        EXPECT_EQ(boxes[0].icon, c.icon);
    }

    // Materials made are something made: nothing is asked.
    UiScript::Reset();
    // m_objects->made is still false here, so the materials alone must be enough to prevent the
    // question.
    m_materials->made = true;
    const std::string withMaterial = std::string(CARROW_CORPUS_DIR) + "/netdxf/sample.dxf";
    EXPECT_EQ(Attach(withMaterial, kLinkSkipSettingsDialog, Preset({{kAllTables[0], true}})), 1);
    EXPECT_TRUE(Boxes().empty());
}

std::string ProxyDrawing()
{
    // In a CLASS record, 1 is the name used by the entities, 2 the C++ class and 3 the
    // application. The dialog lists the values of group 3, "Acme" and "Bolts".
    const std::string classes =
        Pairs({{0, "CLASS"}, {1, "ZWIDGET"}, {2, "AcmeWidget"}, {3, "Acme"}, {90, "0"}, {280, "1"}, {281, "1"},
               {0, "CLASS"}, {1, "ZBOLT"}, {2, "BoltThing"}, {3, "Bolts"}, {90, "0"}, {280, "1"}, {281, "1"}});
    // The two entities use the group 1 names of the classes above, which ties them to their
    // applications.
    return Drawing(Line() + Pairs({{0, "ZWIDGET"}, {8, "0"}, {0, "ZBOLT"}, {8, "0"}}), "", classes);
}

TEST_F(DwgImportTest, ProxyObjectsAreAskedAboutOnlyWhenTheyMust)
{
    const std::string path = Write("proxies.dxf", ProxyDrawing());
    const std::string plain = Write("plain.dxf", Drawing(Line()));
    std::string list;
    std::string question;
    // Runs while the dialog is up, when its controls can still be read. The captured strings keep
    // their old values if no dialog appears, so they are compared only in steps that expect one.
    auto readDialog = [&](HWND dialog) {
        char text[512] = {};
        GetDlgItemText(dialog, kIdcProxyList, text, sizeof text);
        list = text;
        GetDlgItemText(dialog, kIdcProxyQuestion, text, sizeof text);
        question = text;
    };
    // The steps share one state and depend on their order: the last is not asked because the one
    // before ticked the box. The tick holds even though that step was answered with no. Closing
    // the dialog counts as a refusal and gives 0.
    struct Step {
        const char* name;
        const char* file;
        ImportLinkFlags word;
        bool tick;
        int button;  // 0: nothing scripted (the dialog is closed)
        int result;
        int asked;
    } steps[] = {
        {"no proxies: not asked", "plain", 0, false, 0, 1, 0},
        {"quiet: not asked", "proxies", kLinkQuiet, false, 0, 1, 0},
        {"asked, closed: stops", "proxies", 0, false, 0, 0, 1},
        {"asked, yes", "proxies", 0, false, kIdcProxyYes, 1, 1},
        {"asked, ticked and no: stops", "proxies", 0, true, kIdcProxyNo, 0, 1},
        {"after the tick: not asked", "proxies", 0, false, 0, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        UiScript::Reset();
        UiScript::PushInspect(readDialog, kDlgProxyObjects);
        if (s.tick)
            UiScript::PushCheck(kIdcProxyDontShowAgain, true, kDlgProxyObjects);
        if (s.button != 0)
            UiScript::PushClick(s.button, kDlgProxyObjects);
        EXPECT_EQ(Attach(std::string(s.file) == "plain" ? plain : path, kLinkSkipSettingsDialog | s.word), s.result);
        EXPECT_EQ(Dialogs(kDlgProxyObjects), s.asked);
        if (s.asked != 0) {
            // The empty line between the names comes from ProxyApplicationList, which turns a
            // newline separator into two line breaks.
            EXPECT_EQ(list, "Acme\n\nBolts");
            EXPECT_EQ(question, "Do you still want to link this file?");
        }
    }
    // A reload never asks.
    UiScript::Reset();
    // The record still names the proxy drawing of the last step, so there are proxies that could
    // have been asked about.
    EXPECT_EQ(Run(kLinkReload | kLinkSkipSettingsDialog), 1);
    EXPECT_EQ(Dialogs(kDlgProxyObjects), 0);
}

TEST_F(DwgImportTest, TheProxyListShowsEveryApplication)
{
    // A "|" between names becomes one line break and a newline becomes two. Separators at the end
    // are dropped, and a list of nothing but separators gives an empty text.
    struct Case {
        const char16_t* applications;
        const char* text;
    } cases[] = {
        {u"Acme|Bolts|", "Acme\nBolts"},
        // Without a final separator the last name is kept.
        {u"Acme|Bolts", "Acme\nBolts"},
        // Short names are names too.
        {u"AB|C|", "AB\nC"},
        {u"Acme\nBolts\n", "Acme\n\nBolts"},
        {u"||\n", ""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProxyApplicationList(c.applications), c.text);
    }
}

// The host hook interface as the host offers it: records its calls.
class HookInterface : public FPStaticInterface {
public:
    // The ID is how the import finds the interface once it is registered; with another one, no
    // call would arrive here.
    HookInterface() : FPStaticInterface(Interface_ID(0x5B734601, 0x7C7C7ECE), "testHook", 0) {}
    FPStatus Invoke(FunctionID fid, FPValue&, FPParams* params) override
    {
        // A call is written as the function number followed by its arguments read as integers, so
        // function 15 with 4, 0 and 0 becomes "15 4 0 0".
        std::string call = std::to_string(fid);
        if (params != nullptr) {
            for (const FPValue& v : params->params)
                call += " " + std::to_string(v.i);
        }
        calls.push_back(call);
        return FPS_OK;
    }
    std::vector<std::string> calls;
};

// The host switch the walk turns off: answers its value, records its calls.
class SwitchInterface : public FPStaticInterface {
public:
    SwitchInterface() : FPStaticInterface(Interface_ID(0x5ECD70B5, 0x59092257), "testSwitch", 0) {}
    FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* params) override
    {
        // 30 reads the switch and 31 sets it. A set without a parameter changes nothing and is not
        // recorded.
        if (fid == 30) {
            result = FPValue::MakeBool(on);
            calls.push_back("get");
        } else if (fid == 31 && params != nullptr && !params->params.empty()) {
            on = params->params[0].b;
            calls.push_back(on ? "set on" : "set off");
        }
        return FPS_OK;
    }
    // Starts on, so that turning it off and restoring it both leave a trace.
    bool on = true;
    std::vector<std::string> calls;
};

TEST_F(DwgImportTest, TheHostHookIsBegunBeforeAndEndedAfterEachImport)
{
    // Both interfaces live on this test's stack, so they are unregistered at the end, before they
    // go out of scope.
    HookInterface hook;
    ASSERT_TRUE(RegisterCoreInterface(&hook));
    SwitchInterface hostSwitch;
    ASSERT_TRUE(RegisterCoreInterface(&hostSwitch));
    const std::string path = Write("hook.dxf", Drawing(Line()));
    EXPECT_EQ(Attach(path), 1);
    // The same function is called twice, with 4 before the import and 5 after it.
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"15 4 0 0", "15 5 0 0"}));
    // The switch is off during the walk and back on after it.
    EXPECT_EQ(hostSwitch.calls, (std::vector<std::string>{"get", "set off", "set on"}));
    EXPECT_TRUE(hostSwitch.on);
    // A failed pre-import step (the file is gone) begins nothing.
    std::remove(path.c_str());
    EXPECT_EQ(Run(kLinkReload | kLinkSkipSettingsDialog), 0);
    // Still the two calls of the attach: the failed reload added neither a begin nor an end.
    EXPECT_EQ(hook.calls.size(), 2u);
    UnregisterCoreInterface(&hostSwitch);
    UnregisterCoreInterface(&hook);
}

}  // namespace
