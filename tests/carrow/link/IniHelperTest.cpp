/*
 * Checks the typed reading and writing of ini settings, both in a file named by the caller and in
 * the standard file of the plug-in configuration folder. The fixture points that folder into a
 * test folder and restores the old setting afterwards. Tests store raw text through the Windows
 * profile functions and read it through the helper, or the other way round, so neither direction
 * is checked only against itself. The settings-dialog flags are the exception to plain file
 * access: they are remembered between calls.
 */
#include "LinkTestSupport.h"

#include "host/Interface.h"
#include "link/IniHelper.h"
#include "win/WinIni.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class IniHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before SetDir replaces it, as TearDown restores from it.
        m_oldDir = GetCOREInterface()->GetDir(APP_PLUGCFG_DIR);
        ASSERT_TRUE(GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_folder.Path("plugcfg")));
        m_file = m_folder.Path("test.ini").c_str();
    }
    void TearDown() override { GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_oldDir); }

    void Store(const char* key, const char* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("S", key, value, m_file.data()));
    }
    // Reads past the helper to see what is really in the standard file. The marker default tells a
    // missing key from one that is stored empty.
    std::string StdRaw(const char* key)
    {
        char buffer[256];
        GetPrivateProfileStringA("General", key, "<missing>", buffer, sizeof buffer, IniHelper::pStdFileName());
        return buffer;
    }

    TestFolder m_folder;
    std::string m_oldDir;
    CStr m_file;
};

TEST_F(IniHelperTest, StandardFileLivesInThePluginConfigurationFolder)
{
    const CStr& path = IniHelper::StdFileName();
    EXPECT_EQ(std::string(path.data()), m_folder.Path("plugcfg") + "/Carrow.ini");
    // A path handed out stays valid while later calls follow a changed folder.
    const char* held = IniHelper::pStdFileName();
    ASSERT_TRUE(GetCOREInterface()->SetDir(APP_PLUGCFG_DIR, m_folder.Path("other")));
    EXPECT_EQ(std::string(IniHelper::pStdFileName()), m_folder.Path("other") + "/Carrow.ini");
    EXPECT_EQ(std::string(held), m_folder.Path("plugcfg") + "/Carrow.ini");
}

TEST_F(IniHelperTest, BooleansAreTrueOnlyForOn)
{
    // The default counts only for a missing or empty value. Other text that is not "on" gives 0
    // even when the default is 1; letter case and surrounding blanks do not matter.
    struct Case {
        const char* stored;  // null: key missing
        int defaultValue;
        int expected;
    } cases[] = {
        {"ON", 0, 1}, {"on", 0, 1}, {"oN", 0, 1}, {"OFF", 1, 0}, {"yes", 1, 0}, {"1", 1, 0},
        {"true", 1, 0}, {"", 1, 1}, {"", 0, 0}, {nullptr, 1, 1}, {" on ", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(missing)");
        // Removes the value of the previous row, so that a null row really tests a missing key.
        IniHelper::DeleteKey("S", "B", m_file);
        if (c.stored != nullptr)
            Store("B", c.stored);
        EXPECT_EQ(IniHelper::ReadBool("S", "B", c.defaultValue, m_file), c.expected);
    }
    // Any nonzero value is stored as ON, not as its number.
    IniHelper::WriteBool("S", "W", 5, m_file);
    EXPECT_EQ(IniHelper::ReadString("S", "W", "", m_file), CStr("ON"));
    IniHelper::WriteBool("S", "W", 0, m_file);
    EXPECT_EQ(IniHelper::ReadString("S", "W", "", m_file), CStr("OFF"));
}

TEST_F(IniHelperTest, NumbersTakeLeadingTextAndDefaultsOnlyWhenEmpty)
{
    // Parsing stops at the first character that does not fit: "2.5e1x" gives 2 as an integer,
    // which ends at the dot, but 25 as a float. Text without digits gives 0 and not the default,
    // and an integer that is too large is capped at 2147483647.
    struct Case {
        const char* stored;
        int asInt;
        float asFloat;
    } cases[] = {
        {"12abc", 12, 12.0f}, {"abc", 0, 0.0f}, {"-7", -7, -7.0f}, {"2.5e1x", 2, 25.0f},
        {"99999999999999", 2147483647, 99999999999999.0f}, {"", 42, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store("N", c.stored);
        EXPECT_EQ(IniHelper::ReadInt("S", "N", 42, m_file), c.asInt);
        EXPECT_EQ(IniHelper::ReadLong("S", "N", 42, m_file), static_cast<long>(c.asInt));
        EXPECT_FLOAT_EQ(IniHelper::ReadFloat("S", "N", 4.5f, m_file), c.asFloat);
    }
    // Text that overflows or names a non-finite number gives the default, unlike "abc", which
    // gives 0.
    for (const char* notFinite : {"1e999", "inf", "-nan"}) {
        SCOPED_TRACE(notFinite);
        Store("N", notFinite);
        EXPECT_EQ(IniHelper::ReadFloat("S", "N", 4.5f, m_file), 4.5f);
    }
    IniHelper::WriteInt("S", "I", -3, m_file);
    IniHelper::WriteLong("S", "L", 123456, m_file);
    IniHelper::WriteFloat("S", "F", 0.25f, m_file);
    EXPECT_EQ(IniHelper::ReadString("S", "I", "", m_file), CStr("-3"));
    EXPECT_EQ(IniHelper::ReadString("S", "L", "", m_file), CStr("123456"));
    EXPECT_EQ(IniHelper::ReadString("S", "F", "", m_file), CStr("0.250000"));
}

TEST_F(IniHelperTest, ReadsAreCutAt127Characters)
{
    const std::string longText(200, 'a');
    Store("T", longText.c_str());
    EXPECT_EQ(std::string(IniHelper::ReadString("S", "T", "d", m_file).data()), std::string(127, 'a'));
    // The digits beyond the cut are not seen.
    Store("T", (std::string(126, '0') + "12").c_str());
    // The stored text has 128 characters: 126 zeros, then 1 and 2. The cut at 127 drops the 2, so
    // the result is 1 and not 12.
    EXPECT_EQ(IniHelper::ReadInt("S", "T", 5, m_file), 1);
    EXPECT_EQ(IniHelper::ReadString("S", "Missing", "dflt", m_file), CStr("dflt"));
    IniHelper::DeleteSection("S", m_file);
    EXPECT_EQ(IniHelper::ReadString("S", "T", "gone", m_file), CStr("gone"));
}

TEST_F(IniHelperTest, MeshLimitsAreWrittenBackWhenMissingAndStoredValuesKept)
{
    int vertices = -1;
    int faces = -1;
    IniHelper::GetMeshProcessLimits(vertices, faces);
    EXPECT_EQ(vertices, 10000);
    EXPECT_EQ(faces, 20000);
    EXPECT_EQ(StdRaw("MaxMeshVerticesToProcess"), "10000");
    EXPECT_EQ(StdRaw("MaxMeshFacesToProcess"), "20000");

    ASSERT_TRUE(WritePrivateProfileStringA("General", "MaxMeshVerticesToProcess", "0", IniHelper::pStdFileName()));
    ASSERT_TRUE(WritePrivateProfileStringA("General", "MaxMeshFacesToProcess", "", IniHelper::pStdFileName()));
    // A stored 0 is a valid limit and is kept. An empty value counts as missing, so 20000 is
    // returned and written to the file again.
    IniHelper::GetMeshProcessLimits(vertices, faces);
    EXPECT_EQ(vertices, 0);
    EXPECT_EQ(faces, 20000);
    EXPECT_EQ(StdRaw("MaxMeshVerticesToProcess"), "0");
    EXPECT_EQ(StdRaw("MaxMeshFacesToProcess"), "20000");
}

TEST_F(IniHelperTest, GeneralOptions)
{
    // Before any read the settings-dialog flags are 0 and nothing is read.
    ASSERT_TRUE(WritePrivateProfileStringA("General", "ShowReloadSettings", "ON", IniHelper::pStdFileName()));
    // With 0 as second argument the remembered flag is returned, still 0 although the file says
    // ON. With 1 the file is read first.
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kReloadPrompt, 0), 0);
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kReloadPrompt, 1), 1);
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kAttachPrompt, 1), 0);
    IniHelper::SetSuppressPrompts(IniHelper::kAttachPrompt, 1);
    EXPECT_EQ(StdRaw("ShowAttachSettings"), "ON");
    // Setting a flag updates the remembered value as well as the file, so no new read is needed.
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kAttachPrompt, 0), 1);
    IniHelper::SetSuppressPrompts(IniHelper::kReloadPrompt, 0);
    EXPECT_EQ(StdRaw("ShowReloadSettings"), "OFF");
    EXPECT_EQ(IniHelper::SuppressPrompts(IniHelper::kReloadPrompt, 0), 0);
    // The flag lives outside the fixture and would otherwise stay set after this test.
    IniHelper::SetSuppressPrompts(IniHelper::kAttachPrompt, 0);

    // Missing or unknown text such as "yes" falls back to a different default for each key:
    // SaveBack counts as on, FlushUndoOnReload as off.
    struct Case {
        const char* stored;
        int saveBack;
        int flushUndo;
    } cases[] = {
        {nullptr, 1, 0}, {"ON", 1, 1}, {"on", 1, 1}, {"OFF", 0, 0}, {"oFf", 0, 0}, {"yes", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(missing)");
        // A null value deletes the key, which gives the missing row.
        WritePrivateProfileStringA("General", "SaveBack", c.stored, IniHelper::pStdFileName());
        WritePrivateProfileStringA("General", "FlushUndoOnReload", c.stored, IniHelper::pStdFileName());
        EXPECT_EQ(IniHelper::SuppressSave(), c.saveBack);
        EXPECT_EQ(IniHelper::FlushUndoOnReload(), c.flushUndo);
    }
}

}  // namespace
