#include "win/WinIni.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kSample[] = "; settings of the tool\r\n"
                       "[General]\r\n"
                       "  Name  =  Value with spaces  \r\n"
                       "quoted=\"  q  \"\r\n"
                       "Empty=\r\n"
                       "Count=12abc\r\n"
                       "Negative=-5\r\n"
                       "Letters=abc\r\n"
                       "a line without equals\r\n"
                       "\r\n"
                       "[general]\r\n"
                       "Name=from the second section\r\n"
                       "[Other]\r\n"
                       "; a comment inside\r\n"
                       "A=1\r\n";

std::string List(const char* buffer, DWORD length)
{
    return std::string(buffer, length);
}

// A literal with embedded zeros, without the implicit final one.
template <std::size_t N>
std::string Z(const char (&s)[N])
{
    return std::string(s, N - 1);
}

class WinIni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_dir.path("tool.ini");
        TempFolder::Write(m_file, kSample);
    }

    TempFolder m_dir;
    std::string m_file;
};

TEST_F(WinIni, ReadsValuesWithWindowsRules)
{
    struct Case
    {
        const char* name;
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        const char* expected;
        DWORD answer;
    } cases[] = {
        {"blanks trimmed", "General", "Name", "", 128, "Value with spaces", 17},
        {"case-insensitive section and key", "GENERAL", "nAmE", "", 128, "Value with spaces", 17},
        {"first of equal sections wins", "general", "name", "", 128, "Value with spaces", 17},
        {"quotes dropped", "General", "quoted", "", 128, "  q  ", 5},
        {"empty value", "General", "Empty", "dflt", 128, "", 0},
        {"missing key gives default", "General", "Nope", "dflt", 128, "dflt", 4},
        {"default loses trailing blanks", "General", "Nope", "dflt  ", 128, "dflt", 4},
        {"null default is empty", "General", "Nope", nullptr, 128, "", 0},
        {"missing section", "Missing", "Name", "d", 128, "d", 1},
        {"line without equals is no key", "General", "a line without equals", "d", 128, "d", 1},
        {"comment is no key", "Other", "; a comment inside", "d", 128, "d", 1},
        {"value cut to size - 1", "General", "Name", "", 6, "Value", 5},
        {"default cut to size - 1", "General", "Nope", "abcdef", 4, "abc", 3},
        {"size 1 gives empty", "General", "Name", "", 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[128];
        std::memset(buffer, 'x', sizeof buffer);
        const DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buffer, c.size, m_file.c_str());
        EXPECT_EQ(n, c.answer);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST_F(WinIni, MissingFileReadsAsDefaults)
{
    const std::string missing = m_dir.path("none.ini");
    char buffer[16];
    SetLastError(0);
    EXPECT_EQ(GetPrivateProfileStringA("General", "Name", "d", buffer, sizeof buffer, missing.c_str()), 1u);
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Count", 7, missing.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, sizeof buffer, missing.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(WinIni, ReadsIntegersByLeadingDigits)
{
    struct Case
    {
        const char* key;
        INT def;
        UINT expected;
    } cases[] = {
        {"Count", 3, 12},
        {"Letters", 3, 0},
        {"Empty", 3, 3},
        {"Missing", 3, 3},
        {"Negative", 3, static_cast<UINT>(-5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileIntA("General", c.key, c.def, m_file.c_str()), c.expected);
    }
}

TEST_F(WinIni, ListsAreDoubleZeroTerminatedAndCutWithSizeMinusTwo)
{
    char buffer[256];
    DWORD n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("General\0general\0Other\0\0"));

    n = GetPrivateProfileStringA(nullptr, "ignored", "", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("General\0general\0Other\0\0"));

    n = GetPrivateProfileStringA("general", nullptr, "", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1),
              Z("Name\0quoted\0Empty\0Count\0Negative\0Letters\0\0"));

    n = GetPrivateProfileSectionA("Other", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("A=1\0\0"));

    n = GetPrivateProfileSectionA("General", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("Name=Value with spaces\0quoted=\"  q  \"\0Empty=\0Count=12abc\0"
                                               "Negative=-5\0Letters=abc\0a line without equals\0\0"));

    // Too small: the last name is cut and two zeros end the list.
    n = GetPrivateProfileSectionNamesA(buffer, 10, m_file.c_str());
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(List(buffer, 10), Z("General\0\0\0"));

    n = GetPrivateProfileSectionA("Missing", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(List(buffer, 2), Z("\0\0"));
}

TEST_F(WinIni, WritesKeepCommentsOrderAndOtherLines)
{
    ASSERT_TRUE(WritePrivateProfileStringA("GENERAL", "count", "42", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Added", "new", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "Letters", nullptr, m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Empty", nullptr, m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("general", "Name", "second", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "K", " v ", m_file.c_str()));

    EXPECT_EQ(TempFolder::Read(m_file), "; settings of the tool\r\n"
                                         "[General]\r\n"
                                         "Name=second\r\n"
                                         "quoted=\"  q  \"\r\n"
                                         "count=42\r\n"
                                         "Negative=-5\r\n"
                                         "Letters=abc\r\n"
                                         "a line without equals\r\n"
                                         "Added=new\r\n"
                                         "\r\n"
                                         "[general]\r\n"
                                         "Name=from the second section\r\n"
                                         "[Other]\r\n"
                                         "; a comment inside\r\n"
                                         "A=1\r\n"
                                         "[Fresh]\r\n"
                                         "K= v \r\n");
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("fresh", "k", "", buffer, sizeof buffer, m_file.c_str()), 1u);
    EXPECT_STREQ(buffer, "v");
}

TEST_F(WinIni, NullKeyDeletesSectionAndItsLines)
{
    ASSERT_TRUE(WritePrivateProfileStringA("other", nullptr, nullptr, m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("NoSuchSection", nullptr, nullptr, m_file.c_str()));
    char buffer[128];
    const DWORD n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("General\0general\0\0"));
    EXPECT_EQ(TempFolder::Read(m_file).find("comment inside"), std::string::npos);
}

TEST_F(WinIni, FileIsCreatedOnFirstWriteButNotItsFolder)
{
    const std::string fresh = m_dir.path("fresh.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "V", fresh.c_str()));
    EXPECT_EQ(TempFolder::Read(fresh), "[S]\r\nK=V\r\n");

    const std::string nested = m_dir.path("no/such/folder/x.ini");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", nested.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(m_dir.path("no")));

    // Deleting from a missing file creates nothing.
    const std::string untouched = m_dir.path("untouched.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", nullptr, untouched.c_str()));
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

TEST_F(WinIni, RefusesWhatCannotBeReadBack)
{
    struct Case
    {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"null section", nullptr, "K", "V"},
        {"empty section", "  ", "K", "V"},
        {"bracket in section", "a]b", "K", "V"},
        {"equals in key", "S", "a=b", "V"},
        {"line break in key", "S", "a\nb", "V"},
        {"line break in value", "S", "K", "one\r\ntwo"},
    };
    const std::string before = TempFolder::Read(m_file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, m_file.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(TempFolder::Read(m_file), before);
}

TEST_F(WinIni, SectionCopiedAsOneBlock)
{
    char block[4096];
    const DWORD n = GetPrivateProfileSectionA("General", block, sizeof block, m_file.c_str());
    ASSERT_GT(n, 0u);
    ASSERT_TRUE(WritePrivateProfileSectionA("Copy", block, m_file.c_str()));
    char copy[4096];
    const DWORD m = GetPrivateProfileSectionA("copy", copy, sizeof copy, m_file.c_str());
    EXPECT_EQ(List(copy, m), List(block, n));

    // Writing an existing section replaces its lines and keeps the blank line after it.
    ASSERT_TRUE(WritePrivateProfileSectionA("general", "X=1\0Y=2\0", m_file.c_str()));
    const DWORD k = GetPrivateProfileSectionA("General", copy, sizeof copy, m_file.c_str());
    EXPECT_EQ(List(copy, k + 1), Z("X=1\0Y=2\0\0"));
    EXPECT_NE(TempFolder::Read(m_file).find("Y=2\r\n\r\n[general]"), std::string::npos);
}

TEST_F(WinIni, KeepsLineEndsOfTheFileAndLeavesNoTemporaryFiles)
{
    const std::string unix = m_dir.path("unix.ini");
    TempFolder::Write(unix, "[A]\nk=1\n");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "j", "2", unix.c_str()));
    EXPECT_EQ(TempFolder::Read(unix), "[A]\nk=1\nj=2\n");
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "only tool.ini and unix.ini";
}

TEST_F(WinIni, MalformedLinesReadSafelyAndSurviveWrites)
{
    const std::string odd = m_dir.path("odd.ini");
    const std::string text = std::string("[Unclosed\n=no key\nk=v\n[\n   \t\nz=a\0b\n[Last]\nx=1", 45);
    TempFolder::Write(odd, text);
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileStringA("Unclosed", "k", "", buffer, sizeof buffer, odd.c_str()), 1u);
    EXPECT_STREQ(buffer, "v");
    EXPECT_EQ(GetPrivateProfileStringA("Last", "x", "", buffer, sizeof buffer, odd.c_str()), 1u);
    DWORD n = GetPrivateProfileStringA("Unclosed", nullptr, "", buffer, sizeof buffer, odd.c_str());
    EXPECT_EQ(List(buffer, n + 1), Z("k\0\0"));
    // A zero byte inside a value ends the text handed out.
    GetPrivateProfileStringA("", "z", "", buffer, sizeof buffer, odd.c_str());
    EXPECT_STREQ(buffer, "a");

    ASSERT_TRUE(WritePrivateProfileStringA("Last", "y", "2", odd.c_str()));
    EXPECT_EQ(TempFolder::Read(odd), std::string("[Unclosed\n=no key\nk=v\n[\n   \t\nz=a\0b\n[Last]\nx=1\ny=2\n", 50));
}

TEST_F(WinIni, ConcurrentWritersLoseNoKey)
{
    const std::string file = m_dir.path("shared.ini");
    constexpr int kKeys = 150;
    auto writer = [&](const char* section) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "Key" + std::to_string(i);
            WritePrivateProfileStringA(section, key.c_str(), std::to_string(i).c_str(), file.c_str());
            WritePrivateProfileStringA("Both", (std::string(section) + key).c_str(), "x", file.c_str());
        }
    };
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    for (const char* section : {"A", "B"}) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "Key" + std::to_string(i);
            SCOPED_TRACE(std::string(section) + key);
            EXPECT_EQ(GetPrivateProfileIntA(section, key.c_str(), -1, file.c_str()), static_cast<UINT>(i));
            char value[8];
            EXPECT_EQ(GetPrivateProfileStringA("Both", (std::string(section) + key).c_str(), "", value, sizeof value,
                                               file.c_str()),
                      1u);
        }
    }
}

} // namespace
