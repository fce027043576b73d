/*
 * Exercises DwgFactory and the objects it hands out through GetInterface: the linkable file that
 * opens a drawing, the rescale object that reads units from it and the exclusion object that runs
 * a layer selection over it. Small DXF files are written to a test folder, while a recording host
 * and a scripted UI note opens and error messages, so a test can tell how often a file was really
 * opened. The working database, the UI script, the class directory and g_choice are global and
 * have to be put back after use. Releasing the file object closes its drawing and deletes the
 * factory, so a factory made with new is not deleted separately.
 */
#include "LinkTestSupport.h"
#include "RecordingDrawingHost.h"

#include "drawing/DrawingDatabase.h"
#include "drawing/DrawingHost.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/TriObject.h"
#include "link/DwgExcludeLayers.h"
#include "link/DwgFactory.h"
#include "link/DwgOpenFileDb.h"
#include "link/DwgRescaleFileUnits.h"
#include "link/FormatRegistry.h"
#include "link/IniHelper.h"
#include "link/LinkTableRecord.h"
#include "server/GetDrawingHost.h"
#include "win/UiScript.h"
#include "settings/DWGSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the data objects asked of the drawing host (the reads), then the
// cannot-open messages shown ("error LEAF").
class TestOpener {
public:
    // Reads and messages come from two separate records, so the list does not tell whether a
    // message came before or after a read.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        for (std::string read : m_host.reads) {
            // Cuts the format suffix from the copy, not from the host's record: "open feet.dxf
            // shared cp dxf" becomes "open feet.dxf shared cp". The size test keeps the
            // subtraction from wrapping around on a shorter text.
            if (read.size() >= 4 && read.compare(read.size() - 4, 4, " dxf") == 0)
                read.resize(read.size() - 4);
            events.push_back(read);
        }
        for (const UiShown& shown : UiScript::Shown()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that skips other message boxes.
            if (shown.kind != UiShownKind::MessageBox || shown.text.rfind("Unable to open: \n\n", 0) != 0)
                continue;
            std::string path = shown.text.substr(17);
            path = path.substr(0, path.find(" \n"));
            events.push_back("error " + RecordingDrawingHost::Leaf(path));
        }
        return events;
    }
    // Events rebuilds its list from both records on each call, so both have to be emptied.
    void Clear()
    {
        m_host.reads.clear();
        UiScript::Reset();
    }

private:
    RecordingDrawingHost m_host;
};

// Tiny drawings by the insertion units in their header.
std::string DrawingWithUnits(int insunits)
{
    // DXF comes in pairs of lines, a group code and then its value: 9 names a header variable and
    // 70 carries its integer.
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n" + std::to_string(insunits) +
           "\n0\nENDSEC\n0\nEOF\n";
}

class DwgFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<const char*, int> drawings[] = {
            {"undefined.dxf", 0}, {"metres.dxf", 6}, {"feet.dxf", 2}, {"negative.dxf", -5}, {"odd.dxf", 99}};
        for (const auto& [name, units] : drawings)
            TestFolder::Write(m_drawings.Path(name), DrawingWithUnits(units));
        UiScript::Reset();
        GetCOREInterface()->Log()->Clear();
    }
    void TearDown() override
    {
        UiScript::Reset();
        // The working database belongs to the host, not to the test, so a drawing left set here
        // would be seen by the next test.
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), nullptr);
    }

    CStr Drawing(const char* name) const { return CStr(m_drawings.Path(name).c_str()); }

    ModuleStrings m_strings;
    TestFolder m_drawings;
    TestOpener m_opener;
};

TEST_F(DwgFactoryTest, DescribesTheDrawingFormat)
{
    DwgFactory f;
    CStr text;
    f.GetName(text);
    EXPECT_EQ(text, CStr("Tavrel Drawings"));
    EXPECT_EQ(f.GetFormatCode(), 1);
    ASSERT_EQ(f.NumExts(), 2);
    f.GetExt(0, text);
    EXPECT_EQ(text, CStr("dwg"));
    f.GetExt(1, text);
    EXPECT_EQ(text, CStr("dxf"));
    CStr className;
    f.GetClassName(className);
    EXPECT_EQ(className, CStr("DwgFactory"));
    EXPECT_EQ(f.SuperClassID(), REF_TARGET_CLASS_ID);
    EXPECT_STREQ(GetDwgFactoryDesc()->ClassName(), "DwgFactory");
    EXPECT_EQ(GetDwgFactoryDesc()->IsPublic(), 0);

    // Through the registry, as the link table and the file dialogs reach it.
    ASSERT_TRUE(GetClassDirectory().AddClass(GetDwgFactoryDesc(), "dwg-factory-test"));
    FormatRegistry r;
    r.AddFormat(kDwgFactoryClassId);
    CStr description;
    CStr pattern;
    r.GetFormat(0, description, pattern);
    EXPECT_EQ(description, CStr("Tavrel Drawings (*.dwg;*.dxf)"));
    EXPECT_EQ(pattern, CStr("*.dwg;*.dxf"));
    // No such files are written here: the factory is picked by the extension, in upper or lower
    // case.
    for (const char* path : {"A.DWG", "plans/site.dxf"}) {
        SCOPED_TRACE(path);
        FormatFactory* byFile = r.CreateFactoryByFile(path);
        ASSERT_NE(byFile, nullptr);
        EXPECT_EQ(byFile->ClassID(), kDwgFactoryClassId);
        // The registry hands out a new factory that the caller has to delete.
        byFile->DeleteThis();
    }
    EXPECT_EQ(r.GetFormatCode(0), 1);
    GetClassDirectory().RemoveModuleClasses("dwg-factory-test");
}

TEST_F(DwgFactoryTest, OutlineIsTwelvePointsOfTwoArrows)
{
    DwgFactory f;
    EXPECT_TRUE(f.HasOutline());
    Point3* points = nullptr;
    int count = 0;
    // The array comes back both as the result and through points. The macro binds points by
    // reference, so it is compared after the call has filled it.
    EXPECT_EQ(f.GetOutline(points, count), points);
    ASSERT_EQ(count, 12);
    EXPECT_EQ(points[0], Point3(-0.7773f, -0.7767f, 0));
    EXPECT_EQ(points[3], Point3(0, 4.2233f, 0));     // tip of the +y arrow
    EXPECT_EQ(points[9], Point3(4.2255f, -0.0006f, 0));  // tip of the +x arrow
    EXPECT_EQ(points[11], Point3(3.0605f, -0.7767f, 0));
}

TEST_F(DwgFactoryTest, UnitsOfTheChosenDrawing)
{
    // The reported index is the header code less one: 6 gives 5, 2 gives 1 and 99 gives 98. Codes
    // 0 and -5 both give 0, the index of inches.
    struct Case {
        const char* file;
        int units;
        // A new object has mode 0. Reading a drawing sets 1 if its units are undefined and 2 if it
        // names some.
        int mode;
        bool logged;
    } cases[] = {
        {"undefined.dxf", 0, 1, true},
        {"metres.dxf", 5, 2, false},
        {"feet.dxf", 1, 2, false},
        // Codes as a file may hold them: below 1 is undefined; a code beyond
        // the list is passed on, for the settings to treat as no conversion.
        {"negative.dxf", 0, 1, true},
        {"odd.dxf", 98, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GetCOREInterface()->Log()->Clear();
        // Made with new because the Release at the end of the loop deletes it; a factory on the
        // stack would be destroyed twice.
        auto* f = new DwgFactory;
        auto* file = static_cast<ILinkableFile*>(f->GetInterface(kLinkableFileInterfaceId));
        // The pointer first gets the interface type it was handed out as; only from there can
        // static_cast adjust it to the concrete class.
        auto* rescale = static_cast<DwgRescaleFileUnits*>(
            static_cast<IRescaleFileUnits*>(f->GetInterface(kRescaleFileUnitsInterfaceId)));
        ASSERT_NE(file, nullptr);
        ASSERT_NE(rescale, nullptr);
        EXPECT_EQ(file->GetFactory(), f);
        file->SetFileName(Drawing(c.file));

        // Nothing open and no reread: the stored value, no file access.
        EXPECT_EQ(rescale->GetFileUnits(file, false), -1);
        EXPECT_TRUE(m_opener.Events().empty());

        EXPECT_EQ(rescale->GetFileUnits(file, true), c.units);
        EXPECT_EQ(rescale->GetUnits(), c.units);
        EXPECT_EQ(rescale->GetMode(), c.mode);
        const auto lines = GetCOREInterface()->Log()->Lines();
        // The empty test has to come first, since back() on an empty list is undefined.
        EXPECT_EQ(!lines.empty() && lines.back().text ==
                                        "Carrow: In DatabaseUnitIndex, drawing units undefined, assuming inches",
                  c.logged);
        auto* db = static_cast<DwgOpenFileDb*>(file)->GetDatabase();
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), db);
        // Open now: a read without reread reads the drawing again, without a
        // second open.
        EXPECT_EQ(rescale->GetFileUnits(file, false), c.units);
        EXPECT_EQ(m_opener.Events(), std::vector<std::string>{std::string("open ") + c.file + " shared cp"});

        rescale->DeleteThis();
        file->Release();  // closes the drawing and deletes the factory
        EXPECT_EQ(GetDrawingHost()->workingDatabase(), nullptr);
        m_opener.Clear();
    }
}

TEST_F(DwgFactoryTest, AFileThatCannotBeOpenedLeavesTheUnitsAlone)
{
    auto* f = new DwgFactory;
    auto* file = static_cast<ILinkableFile*>(f->GetInterface(kLinkableFileInterfaceId));
    auto* rescale = static_cast<IRescaleFileUnits*>(f->GetInterface(kRescaleFileUnitsInterfaceId));
    file->SetFileName(Drawing("missing.dxf"));
    // Stores a value that a failed read could not produce, so the checks below can tell "left
    // alone" from "overwritten".
    rescale->SetRescale(true, 3);
    // A failed read returns 0, which is also the index of inches, so the result alone does not
    // show the failure; the stored 3 is untouched.
    EXPECT_EQ(rescale->GetFileUnits(file, true), 0);
    EXPECT_EQ(rescale->GetUnits(), 3);
    EXPECT_EQ(static_cast<DwgRescaleFileUnits*>(rescale)->GetMode(), 2);
    // The host records no open for a missing file, so the message is the only event.
    EXPECT_EQ(m_opener.Events(), (std::vector<std::string>{"error missing.dxf"}));

    // Asked again, the file is still missing.
    EXPECT_EQ(rescale->GetFileUnits(file, true), 0);
    // Without a file the stored 3 is returned as long as no reread is asked for; a reread has
    // nothing to read and gives 0.
    EXPECT_EQ(rescale->GetFileUnits(nullptr, false), 3);
    EXPECT_EQ(rescale->GetFileUnits(nullptr, true), 0);
    rescale->DeleteThis();
    file->Release();
}

TEST_F(DwgFactoryTest, RescaleChoiceAndUnitNames)
{
    DwgRescaleFileUnits r;
    EXPECT_FALSE(r.GetRescale());
    EXPECT_EQ(r.GetUnits(), -1);
    EXPECT_EQ(r.GetMode(), 0);
    // With rescaling off the unit argument is ignored, so the units stay at -1 instead of becoming
    // 7.
    r.SetRescale(false, 7);
    EXPECT_EQ(r.GetUnits(), -1);
    r.SetRescale(true, 7);
    EXPECT_TRUE(r.GetRescale());
    EXPECT_EQ(r.GetUnits(), 7);
    EXPECT_EQ(r.GetMode(), 2);

    EXPECT_EQ(r.GetUnitCount(), 20);
    // Valid indexes run from 0 to 19. The last two cases lie just outside, at 20 and -1, and give
    // an empty name.
    struct Case {
        int index;
        const char* name;
    } cases[] = {{0, "Inches"}, {5, "Meters"}, {17, "Astronomical Units"}, {19, "Parsecs"}, {20, ""}, {-1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Starts non-empty, so the out-of-range cases show that the name is cleared and not just
        // left as it was.
        CStr name = "x";
        r.GetUnitName(c.index, name);
        EXPECT_EQ(name, CStr(c.name));
    }
}

TEST_F(DwgFactoryTest, TheRecordTakesTheOpenedDrawingOver)
{
    auto* f = new DwgFactory;
    auto* file = static_cast<DwgOpenFileDb*>(static_cast<ILinkableFile*>(f->GetInterface(kLinkableFileInterfaceId)));
    file->SetFileName(Drawing("feet.dxf"));
    ASSERT_TRUE(file->OpenDatabase());
    // Ownership moves to the caller here, so the Release below deletes the file object without
    // closing the drawing.
    DrawingDatabase* db = file->TakeDatabase();
    ASSERT_NE(db, nullptr);
    file->Release();
    // Still open and still the working drawing.
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), db);
    EXPECT_EQ(db->insunits(), 2);
    // Cleared before the delete, so the host does not keep a pointer to a freed drawing; TearDown
    // also expects null.
    GetDrawingHost()->setWorkingDatabase(nullptr);
    delete db;
}

TEST_F(DwgFactoryTest, ClosingForgetsOnlyItsOwnWorkingDrawing)
{
    // The factory gets no variable of its own: it is reached only through the file object, whose
    // Release deletes it.
    auto* first = static_cast<DwgOpenFileDb*>(
        static_cast<ILinkableFile*>((new DwgFactory)->GetInterface(kLinkableFileInterfaceId)));
    auto* second = static_cast<DwgOpenFileDb*>(
        static_cast<ILinkableFile*>((new DwgFactory)->GetInterface(kLinkableFileInterfaceId)));
    first->SetFileName(Drawing("feet.dxf"));
    second->SetFileName(Drawing("metres.dxf"));
    ASSERT_TRUE(first->OpenDatabase());
    // The later open takes over as working drawing, so first now owns a drawing that the host no
    // longer points to.
    ASSERT_TRUE(second->OpenDatabase());
    DrawingDatabase* working = second->GetDatabase();
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), working);

    // Closing first's drawing must leave the host's pointer alone, because it names second's.
    first->Release();
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), working);
    // Closing drops the drawing but keeps the file object, which still answers GetDatabase with
    // null and needs its own Release.
    second->CloseDatabase();
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), nullptr);
    EXPECT_EQ(second->GetDatabase(), nullptr);
    second->Release();
}

class TestRecord : public LinkTableRecord {};

class TestRecordDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // The result travels as void*, so it has to be the address of the Animatable base; with
    // several bases, the address of the record itself could differ.
    void* Create(BOOL) override { return static_cast<Animatable*>(new TestRecord); }
    const char* ClassName() override { return "DwgTableRecord"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return kDwgTableRecordClassId; }
    const char* Category() override { return ""; }
};

TEST_F(DwgFactoryTest, RecordsComeFromTheClassDirectory)
{
    DwgFactory f;
    // Nothing is registered under the record's class id yet, so there is no descriptor to create
    // from.
    EXPECT_EQ(f.CreateRecord(), nullptr);
    TestRecordDesc desc;
    // The directory is given the address of a local object, so the class has to be removed before
    // this test returns.
    ASSERT_TRUE(GetClassDirectory().AddClass(&desc, "dwg-record-test"));
    LinkTableRecord* record = f.CreateRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_NE(dynamic_cast<TestRecord*>(record), nullptr);
    record->DeleteThis();
    GetClassDirectory().RemoveModuleClasses("dwg-record-test");
}

// Reports whatever class ids it is given, so the updatable check can be tried without real lights,
// cameras or helpers.
class Kind : public ReferenceTarget {
public:
    Kind(SClass_ID sid, Class_ID cid) : m_sid(sid), m_cid(cid) {}
    SClass_ID SuperClassID() override { return m_sid; }
    Class_ID ClassID() override { return m_cid; }

private:
    SClass_ID m_sid;
    Class_ID m_cid;
};

// Linked geometry answers the link-target interface.
class LinkedTri : public TriObject {
public:
    // Other ids go on to TriObject. The using declaration below brings back the base overloads
    // that this override would otherwise hide.
    void* GetInterface(ULONG id) override { return id == 0x1173f ? this : TriObject::GetInterface(id); }
    using Animatable::GetInterface;
};

TEST_F(DwgFactoryTest, BuiltInKindsAreUpdatable)
{
    ForgetLinkTable();
    GetCOREInterface()->ResetScene();
    DwgFactory f;
    struct Case {
        const char* name;
        SClass_ID sid;
        Class_ID cid;
        // For helpers the superclass is not enough: 0x2010 and 0x2013 pass while 0x2011 does not.
        int updatable;
    } cases[] = {
        {"light", LIGHT_CLASS_ID, Class_ID(0x1011, 0), 1},
        {"camera", CAMERA_CLASS_ID, Class_ID(0x1001, 0), 1},
        {"grid helper", HELPER_CLASS_ID, Class_ID(0x2010, 0), 1},
        {"point helper", HELPER_CLASS_ID, Class_ID(0x2013, 0), 1},
        {"other helper", HELPER_CLASS_ID, Class_ID(0x2011, 0), 0},
        {"geometry", GEOMOBJECT_CLASS_ID, Class_ID(0x9, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind object(c.sid, c.cid);
        EXPECT_EQ(f.ObjectIsUpdatable(&object), c.updatable);
    }
    EXPECT_EQ(f.ObjectIsUpdatable(nullptr), 0);
    // Both objects are TriObjects, so only the answer to the interface request can make the
    // results differ.
    auto* linked = new LinkedTri;
    auto* plain = new TriObject;
    EXPECT_EQ(f.ObjectIsUpdatable(linked), 1);
    EXPECT_EQ(f.ObjectIsUpdatable(plain), 0);
    linked->DeleteMe();
    plain->DeleteMe();
}

TEST_F(DwgFactoryTest, PreviewOfADrawingWithoutOneDrawsNothing)
{
    DwgFactory f;
    EXPECT_TRUE(f.HasPreview());
    TestFolder folder;
    const std::string dxf = folder.Path("plan ä.dxf");
    TestFolder::Write(dxf, "0\nEOF\n");
    // There is no result to compare. The test passes if all three calls return with a null second
    // argument: for a drawing without a preview, a missing file and a null name.
    f.DisplayPreview(dxf.c_str(), nullptr);
    f.DisplayPreview("missing.dwg", nullptr);
    f.DisplayPreview(nullptr, nullptr);
    // An id that the factory does not know gives null.
    EXPECT_EQ(f.GetInterface(0x117fe), nullptr);
}

// The user's part of a layer selection: what the settings looked like when
// the selection began, and what the user does.
struct LayerChoice {
    bool confirm = false;
    bool translateFrozen = false;
    std::vector<std::string> excluded;  // layers marked, of "Walls", "Doors", "Roof"

    int calls = 0;
    bool sawTranslateFrozen = false;
    std::vector<std::string> sawExcluded;
    DrawingDatabase* sawDatabase = nullptr;
};
// The selection is installed as a plain function, which carries no state, so its script and
// findings pass through this global.
LayerChoice g_choice;

// Names keep the order of the cache, and the expected lists are compared in that order: "Walls"
// comes before "Roof".
std::vector<std::string> Excluded(const LayerCache& layers)
{
    std::vector<std::string> names;
    for (int i = 0; i < layers.Count(); ++i) {
        CStr name;
        if (layers.IsExcluded(i) && layers.GetName(i, name))
            names.emplace_back(name.data());
    }
    return names;
}

// Works as the settings' Select Layers dialog does: the list is refreshed
// from the drawing, then changed only on OK.
bool ScriptedSelection(DWGSettings& settings, DrawingDatabase* db)
{
    ++g_choice.calls;
    // Noted before anything is changed, so these fields show what the selection started from and
    // not what it made.
    g_choice.sawTranslateFrozen = settings.getBool(DWG_TranslateFrozenLayers);
    g_choice.sawExcluded = Excluded(settings.GetLayers());
    g_choice.sawDatabase = db;
    if (!g_choice.confirm)
        return false;
    LayerCache& layers = settings.GetLayers();
    for (const char* name : {"Walls", "Doors", "Roof"}) {
        // A name already in the list gets its existing entry back: after three confirmed runs
        // there are still 3 layers, not 9.
        const int i = layers.AddLayer(name, false, false, false);
        bool mark = false;
        for (const std::string& e : g_choice.excluded)
            mark = mark || e == name;
        // Unmarked layers are written too, which clears earlier marks. Confirming only "Roof"
        // after "Walls" and "Roof" leaves "Roof" alone.
        layers.SetExcluded(i, mark ? 1 : 0);
    }
    settings.setBool(DWG_TranslateFrozenLayers, g_choice.translateFrozen);
    return true;
}

class DwgExcludeLayersTest : public DwgFactoryTest {
protected:
    void SetUp() override
    {
        DwgFactoryTest::SetUp();
        m_oldConfig = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
        // Points the configuration folder at the test's own; TearDown puts the old one back.
        ASSERT_TRUE(GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_drawings.Path()));
        g_choice = LayerChoice();
        SetLayerSelection(&ScriptedSelection);
        m_factory = new DwgFactory;
        m_file = static_cast<ILinkableFile*>(m_factory->GetInterface(kLinkableFileInterfaceId));
        m_exclude = static_cast<DwgExcludeLayers*>(
            static_cast<IExcludeLayers*>(m_factory->GetInterface(kExcludeLayersInterfaceId)));
        ASSERT_NE(m_file, nullptr);
        ASSERT_NE(m_exclude, nullptr);
        m_file->SetFileName(Drawing("feet.dxf"));
    }
    void TearDown() override
    {
        // Null if the test has passed the object on to settings, which delete it themselves.
        if (m_exclude != nullptr)
            m_exclude->DeleteThis();
        m_file->Release();
        SetLayerSelection(nullptr);
        GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_oldConfig);
        // Has to come after the Release, because the base checks that no working drawing is left.
        DwgFactoryTest::TearDown();
    }

    std::string m_oldConfig;
    DwgFactory* m_factory = nullptr;
    ILinkableFile* m_file = nullptr;
    DwgExcludeLayers* m_exclude = nullptr;
};

TEST_F(DwgExcludeLayersTest, StartsFromThePresetUntilTheUserConfirms)
{
    const CStr preset("Preset.001");
    IniHelper::WriteBool(preset.data(), "DWG_TranslateFrozenLayers", 1, IniHelper::StdFileName());
    EXPECT_EQ(m_exclude->GetFrozenChoice(), 0u);

    // Each step: the user's answer, then what the selection started from and
    // what the object holds afterwards.
    struct Step {
        const char* name;
        bool confirm;
        bool translateFrozen;
        std::vector<std::string> excluded;
        bool sawTranslateFrozen;
        std::vector<std::string> sawExcluded;
        // Holds 0 before any choice, 1 for skipping frozen layers and 2 for translating them. A
        // cancelled selection leaves it as it was.
        DWORD frozenChoice;
        std::vector<std::string> holds;
    } steps[] = {
        {"cancelled first: nothing kept", false, false, {"Roof"}, true, {}, 0, {}},
        {"the preset is read again, then confirmed", true, true, {"Doors"}, true, {}, 2, {"Doors"}},
        {"starts from the object's own choice", true, false, {"Walls", "Roof"}, true, {"Doors"}, 1, {"Walls", "Roof"}},
        {"skipping frozen layers is a choice too; cancelled", false, true, {}, false, {"Walls", "Roof"}, 1, {"Walls", "Roof"}},
        {"confirmed again", true, true, {"Roof"}, false, {"Walls", "Roof"}, 2, {"Roof"}},
    };
    // Also serves as the step index: the preset says true for the first two steps and false from
    // the third. The third step still sees true, so that value comes from the confirmed choice 2
    // and not from the preset.
    int calls = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        g_choice.confirm = s.confirm;
        g_choice.translateFrozen = s.translateFrozen;
        g_choice.excluded = s.excluded;
        // The preset would now say otherwise; it matters only before a choice.
        IniHelper::WriteBool(preset.data(), "DWG_TranslateFrozenLayers", calls < 2 ? 1 : 0, IniHelper::StdFileName());
        EXPECT_EQ(m_exclude->SelectLayers(m_file, preset), s.confirm);
        EXPECT_EQ(g_choice.calls, ++calls);
        EXPECT_EQ(g_choice.sawTranslateFrozen, s.sawTranslateFrozen);
        EXPECT_EQ(g_choice.sawExcluded, s.sawExcluded);
        EXPECT_EQ(m_exclude->GetFrozenChoice(), s.frozenChoice);
        EXPECT_EQ(Excluded(m_exclude->GetLayers()), s.holds);
    }
    // One open for every selection, and the selection ran over it as the
    // working drawing.
    EXPECT_EQ(m_opener.Events(), std::vector<std::string>{"open feet.dxf shared cp"});
    EXPECT_NE(g_choice.sawDatabase, nullptr);
    EXPECT_EQ(g_choice.sawDatabase, static_cast<DwgOpenFileDb*>(m_file)->GetDatabase());
    EXPECT_EQ(GetDrawingHost()->workingDatabase(), g_choice.sawDatabase);

    // The new link's settings read the object and take it over.
    std::unique_ptr<LinkSettings> settings(m_factory->CreateSettings());
    ASSERT_NE(settings, nullptr);
    settings->AddInterfaceData(m_exclude, nullptr);
    // The settings have deleted the object, so the pointer is cleared to keep TearDown from
    // deleting it again.
    m_exclude = nullptr;
    const DWGSettings* dwg = DWGSettings::Cast(settings.get());
    ASSERT_NE(dwg, nullptr);
    EXPECT_TRUE(dwg->getBool(DWG_TranslateFrozenLayers));
    // Unmarked layers go over to the settings as well, so the list has 3 entries although only one
    // is excluded.
    EXPECT_EQ(dwg->GetLayers().Count(), 3);
    EXPECT_EQ(Excluded(dwg->GetLayers()), std::vector<std::string>{"Roof"});
}

TEST_F(DwgExcludeLayersTest, NoDrawingNoSelection)
{
    struct Case {
        const char* name;
        const char* file;
        bool fileObject;
        // Even without a selection to run the drawing is opened, as the last case's events show.
        bool selection;
        std::vector<std::string> events;
    } cases[] = {
        {"missing file: the cannot-open message", "missing.dxf", true, true,
         {"error missing.dxf"}},
        {"no file object", "feet.dxf", false, true, {}},
        {"no selection to run", "feet.dxf", true, false, {"open feet.dxf shared cp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_opener.Clear();
        g_choice = LayerChoice();
        // The script would confirm and mark a layer, so a selection that ran by mistake would
        // leave a choice behind.
        g_choice.confirm = true;
        g_choice.excluded = {"Walls"};
        SetLayerSelection(c.selection ? &ScriptedSelection : nullptr);
        m_file->SetFileName(Drawing(c.file));
        EXPECT_FALSE(m_exclude->SelectLayers(c.fileObject ? m_file : nullptr, CStr("Preset.001")));
        EXPECT_EQ(g_choice.calls, 0);
        EXPECT_EQ(m_exclude->GetFrozenChoice(), 0u);
        EXPECT_EQ(m_exclude->GetLayers().Count(), 0);
        EXPECT_EQ(m_opener.Events(), c.events);
        // The file object is shared by the cases; closing it makes each one start without an open
        // drawing.
        static_cast<DwgOpenFileDb*>(m_file)->CloseDatabase();
    }
}

}  // namespace
