/*
 * Checks how the panel keeps settings presets as sections of the standard ini file, and how it
 * holds the objects prepared for a pending attach. The presets are written through the panel and
 * read back with the Windows profile calls, or the other way round, so both sides are tested
 * against the file itself. Deleting works on indexes into the list that RefreshPresetList builds,
 * so that list must be refreshed first. Two small classes count their own release, which shows
 * when the panel still owned a pending object and when it had given it away.
 */
#include "PanelTestSupport.h"

#include "link/IExcludeLayers.h"
#include "link/ILinkableFile.h"
#include "link/IRescaleFileUnits.h"
#include "link/IniHelper.h"
#include "settings/DBManUI.h"
#include "win/Windows.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PresetsTest : public PanelTest {
protected:
    // The default key and value only serve to make the section exist. A failed assertion leaves
    // this helper but not the test that called it.
    static void Section(const std::string& section, const char* key = "DisplayName", const char* value = "x")
    {
        ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), key, value, IniHelper::pStdFileName()));
    }
    // The default text tells a key that is absent from one that is present but empty.
    static std::string Key(const char* section, const char* key)
    {
        char buffer[1024];
        GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, IniHelper::pStdFileName());
        return buffer;
    }
    DBManUI m_panel;
};

// The next number is one above the highest in use, padded to three digits. Gaps are not filled: 1
// and 7 give 008. Numbers count by value and not as text, so 1000 beats 999, and only the exact
// prefix "Preset." followed by digits is counted.
TEST_F(PresetsTest, NextFreeSection)
{
    struct Case {
        const char* name;
        std::vector<std::string> sections;
        const char* expected;
    } cases[] = {
        {"none", {}, "Preset.001"},
        {"1 and 7", {"Preset.001", "Preset.007"}, "Preset.008"},
        {"four digits count as numbers", {"Preset.999", "Preset.1000"}, "Preset.1001"},
        {"short numbers count as numbers", {"Preset.12", "Preset.9"}, "Preset.013"},
        {"names that are no numbered presets",
         {"Preset.abc", "Preset.5x", "PresetDefault_0001", "preset.050", "General"},
         "Preset.001"},
        {"an empty number", {"Preset."}, "Preset.001"},
        {"past the first 1024 bytes of names",
         [] {
             // Eighty names of 38 or 39 characters come to more than 3000 bytes, so Preset.004 is
             // found only if the list of names is read beyond its first 1024 bytes.
             std::vector<std::string> v;
             for (int i = 0; i < 80; ++i)
                 v.push_back("A_long_section_name_to_fill_the_list_" + std::to_string(i));
             v.push_back("Preset.004");
             return v;
         }(),
         "Preset.005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sections left by the case before would raise the expected number.
        std::filesystem::remove(IniHelper::pStdFileName());
        for (const std::string& s : c.sections)
            Section(s);
        CStr section;
        m_panel.NextFreePresetSection(section);
        EXPECT_EQ(section, c.expected);
    }
}

// A successful attach stores its settings as the format's default preset, in a section named after
// the format code padded to four digits.
TEST_F(PresetsTest, DefaultPresetAfterAnAttach)
{
    DWGSettings settings;
    settings.setInt(ShapeSteps, 33);
    // Taken just before and just after saving, so the stored date must lie between the two without
    // the test knowing the exact second.
    const auto before = static_cast<std::int32_t>(_time64(nullptr));
    ASSERT_TRUE(m_panel.SaveFormatDefaultPreset(1, &settings));
    const auto after = static_cast<std::int32_t>(_time64(nullptr));

    CStr section;
    m_panel.GetFormatDefaultSection(1, section);
    EXPECT_EQ(section, "PresetDefault_0001");
    EXPECT_EQ(Key("PresetDefault_0001", "DisplayName"), "(Last Used Settings)");
    EXPECT_EQ(Key("PresetDefault_0001", "Format"), "Test Drawings");
    EXPECT_EQ(Key("PresetDefault_0001", "FormatCode"), "1");
    // std::stoi throws on the "<missing>" text, so an absent date fails the test here.
    const int date = std::stoi(Key("PresetDefault_0001", "SaveDate"));
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
    EXPECT_EQ(Key("PresetDefault_0001", "ShapeSteps"), "33");
    EXPECT_EQ(Key("PresetDefault_0001", "SystemUnitTypeWhenSaved"), "0");

    // The format's default preset is listed along with the named ones, and the return value is the
    // number of entries.
    ASSERT_EQ(m_panel.RefreshPresetList(true), 1);
    EXPECT_EQ(m_panel.Presets()[0]->section, "PresetDefault_0001");
    EXPECT_EQ(m_panel.Presets()[0]->formatCode, 1);
    EXPECT_EQ(m_panel.Presets()[0]->formatName, "Test Drawings");
    CStr name;
    ASSERT_TRUE(m_panel.GetPresetDisplayName("PresetDefault_0001", name));
    EXPECT_EQ(name, "(Last Used Settings)");
    int code = 0;
    ASSERT_TRUE(m_panel.GetPresetFormatCode("PresetDefault_0001", code));
    EXPECT_EQ(code, 1);

    // The next attach of the format starts from these settings.
    DWGSettings next;
    next.LoadFromIni(IniHelper::StdFileName(), section);
    EXPECT_EQ(next.getInt(ShapeSteps), 33);

    // A second attach replaces the section; a format without a factory
    // writes nothing.
    settings.setInt(ShapeSteps, 44);
    ASSERT_TRUE(m_panel.SaveFormatDefaultPreset(1, &settings));
    EXPECT_EQ(Key("PresetDefault_0001", "ShapeSteps"), "44");
    EXPECT_FALSE(m_panel.SaveFormatDefaultPreset(9, &settings));
    EXPECT_EQ(Key("PresetDefault_0009", "DisplayName"), "<missing>");
    // Still one entry: the second save reused the section and the refused one added none.
    EXPECT_EQ(m_panel.RefreshPresetList(false), 1);
}

// Creates, copies and renames presets, then checks which names lead to a section and what the list
// shows.
TEST_F(PresetsTest, NamedPresetsAndLookups)
{
    ASSERT_TRUE(m_panel.CreateNamedPreset(1, "Site plans"));
    EXPECT_EQ(Key("Preset.001", "DisplayName"), "Site plans");
    EXPECT_EQ(Key("Preset.001", "CombineScenarioID"), "22");  // the format's defaults
    // The copy takes the next free number and all the settings of its source. Only the display
    // name is new.
    ASSERT_TRUE(m_panel.CopyPreset("Preset.001", "Site copy"));
    EXPECT_EQ(Key("Preset.002", "DisplayName"), "Site copy");
    EXPECT_EQ(Key("Preset.002", "CombineScenarioID"), "22");
    EXPECT_EQ(Key("Preset.002", "Format"), "Test Drawings");
    // Copying from a section that does not exist fails and must not leave an empty preset behind.
    EXPECT_FALSE(m_panel.CopyPreset("Preset.050", "From nothing"));
    EXPECT_EQ(Key("Preset.003", "DisplayName"), "<missing>");
    m_panel.SetPresetDisplayName("Preset.002", "Renamed");
    Section("Preset.004", "DisplayName", "Renamed");  // the same name by hand: file order wins
    Section("preset.010", "DisplayName", "Lower");
    Section("Preset.011", "Empty", nullptr);            // a section with nothing in it

    // A preset is found by its display name or its section name, both with exact case. An empty
    // section is not found, and "preset.010" is not found by either name because of its small p.
    struct Case {
        const char* name;
        bool found;
        const char* section;
    } cases[] = {
        {"Site plans", true, "Preset.001"},
        {"Renamed", true, "Preset.002"},
        {"Site copy", false, ""},
        {"Preset.004", true, "Preset.004"},
        {"Preset.003", false, ""},
        {"Preset.011", false, ""},
        {"preset.010", false, ""},
        {"Lower", false, ""},
        {"site plans", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStr section = "untouched";
        EXPECT_EQ(m_panel.FindPresetSection(c.name, section), c.found);
        if (c.found) {
            EXPECT_EQ(section, c.section);
        }
    }

    ASSERT_EQ(m_panel.RefreshPresetList(true), 4);
    std::vector<std::string> listed;
    for (const auto& e : m_panel.Presets())
        listed.push_back(e->section.str());
    // The list keeps file order and is less strict than the lookup: "preset.010" appears here
    // although it cannot be found by name. The empty Preset.011 is left out of both.
    EXPECT_EQ(listed, (std::vector<std::string>{"Preset.001", "Preset.002", "Preset.004", "preset.010"}));
}

// Nothing is removed until the user answers yes, and with no valid index the question is not even
// asked.
TEST_F(PresetsTest, DeletingAsksFirst)
{
    ASSERT_TRUE(m_panel.CreateNamedPreset(1, "A"));
    ASSERT_TRUE(m_panel.CreateNamedPreset(1, "B"));
    ASSERT_TRUE(m_panel.CreateNamedPreset(1, "C"));
    ASSERT_EQ(m_panel.RefreshPresetList(true), 3);

    EXPECT_FALSE(m_panel.DeletePresets({}));
    EXPECT_FALSE(m_panel.DeletePresets({-1, 7}));
    EXPECT_TRUE(UiScript::Shown().empty());

    UiScript::PushAnswer(IDNO);
    // The invalid index -2 is skipped while 0 and 2 still count, so the question names A and C
    // only.
    EXPECT_FALSE(m_panel.DeletePresets({0, -2, 2}));
    EXPECT_EQ(Key("Preset.001", "DisplayName"), "A");
    const auto shown = UiScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "About to delete the following preset(s): \n\nA\nC\n \nAre you sure?");
    EXPECT_EQ(shown[0].title, "Carrow Message");
    EXPECT_EQ(shown[0].style, MB_YESNO | MB_ICONQUESTION);

    UiScript::PushAnswer(IDYES);
    // The same indexes are still right because the refusal changed nothing. B keeps its section
    // number afterwards, so presets are not renumbered to close gaps.
    EXPECT_TRUE(m_panel.DeletePresets({0, 2}));
    EXPECT_EQ(Key("Preset.001", "DisplayName"), "<missing>");
    EXPECT_EQ(Key("Preset.002", "DisplayName"), "B");
    EXPECT_EQ(Key("Preset.003", "DisplayName"), "<missing>");
}

// Adds to a counter owned by the test when released. The counter must outlive the object.
class CountedFile : public ILinkableFile {
public:
    explicit CountedFile(int* released) : m_released(released) {}
    const CStr& GetFileName() override { return m_name; }
    void SetFileName(const CStr& name) override { m_name = name; }
    FormatFactory* GetFactory() override { return nullptr; }
    void Release() override
    {
        // Counts first, since the pointer to the counter is a member and is gone after the delete.
        ++*m_released;
        delete this;
    }

private:
    CStr m_name;
    int* m_released;
};

// The same for an object that ends through DeleteThis, so the panel has to end each kind by its
// own method.
class CountedExclude : public IExcludeLayers {
public:
    explicit CountedExclude(int* released) : m_released(released) {}
    bool SelectLayers(ILinkableFile*, const CStr&) override { return false; }
    void DeleteThis() override
    {
        ++*m_released;
        delete this;
    }

private:
    int* m_released;
};

// Pending objects are given out only for the path they were set for, and only once. Taking one
// passes its ownership to the caller.
TEST_F(PresetsTest, PendingAttachDataGoesOnlyToItsFile)
{
    int released = 0;
    m_panel.SetPendingAttachData("C:/plans/site.dwg", new CountedFile(&released), new CountedExclude(&released),
                                 nullptr);
    // Asking for another file gives null and leaves the objects pending, as the later take shows.
    EXPECT_EQ(m_panel.TakeLinkableFile("C:/plans/other.dwg"), nullptr);
    EXPECT_EQ(m_panel.TakeExcludeLayers("C:/plans/other.dwg"), nullptr);
    EXPECT_EQ(m_panel.TakeRescaleFileUnits("C:/plans/site.dwg"), nullptr);

    // Paths are compared without regard to case.
    ILinkableFile* file = m_panel.TakeLinkableFile("c:/PLANS/site.DWG");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_panel.TakeLinkableFile("C:/plans/site.dwg"), nullptr);
    file->Release();
    EXPECT_EQ(released, 1);

    // New data for another file releases what was still pending.
    m_panel.SetPendingAttachData("C:/b.dxf", new CountedFile(&released), nullptr, nullptr);
    // Only the layer object was left to release. The file had been taken and released by the test,
    // so it is not counted twice.
    EXPECT_EQ(released, 2);
    EXPECT_EQ(m_panel.TakeExcludeLayers("C:/plans/site.dwg"), nullptr);
    m_panel.ReleasePendingAttachData();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(m_panel.TakeLinkableFile("C:/b.dxf"), nullptr);
    // An empty path must not match the state in which nothing is pending.
    EXPECT_EQ(m_panel.TakeLinkableFile(""), nullptr);
}

// A panel without a window must accept Enable and Hide and report itself as neither visible nor in
// the foreground.
TEST_F(PresetsTest, ClosedPanel)
{
    EXPECT_FALSE(m_panel.IsVisible());
    EXPECT_FALSE(m_panel.IsForeground());
    EXPECT_EQ(m_panel.GetWindow(), nullptr);
    m_panel.Enable(false);
    m_panel.Hide();
    EXPECT_EQ(m_panel.GetLinkTable(), nullptr);
    m_panel.Show(GetCOREInterface());
    // Show binds the link table even though no window becomes visible here, so the two results are
    // independent.
    EXPECT_NE(m_panel.GetLinkTable(), nullptr);
    EXPECT_EQ(m_panel.GetBoundLinkTable(), m_panel.GetLinkTable());
    EXPECT_FALSE(m_panel.IsVisible());
    ASSERT_NE(GetDBManUI(), nullptr);
    // Repeated calls give the same panel, not a new one each time.
    EXPECT_EQ(GetDBManUI(), GetDBManUI());
}

}  // namespace
