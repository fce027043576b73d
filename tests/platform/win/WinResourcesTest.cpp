/*
 * Registers small resource tables under made-up module handles and checks the lookups that read
 * them: strings in narrow and wide form, dialog templates and raw data. The fixture registers
 * module 0 before each test and unregisters it afterwards, so the lookups need no real binary.
 * Module 1 stays unregistered to stand for an unknown module, and module 2 is used for tables that
 * must be refused.
 */
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Addresses inside a static array are distinct, not null and the same on each call, which is all a
// handle needs here. n must stay within 0 to 3.
HINSTANCE Module(int n)
{
    static char modules[4];
    return reinterpret_cast<HINSTANCE>(&modules[n]);
}

const ResString kStrings[] = {
    {20696, "Carrow Message"},
    {20057, "File not found."},
    {7, "\xC3\xA9t\xC3\xA9"}, // "été": two-byte sequences around one byte
    {8, ""},
};

const ResControl kControls[] = {
    {"Button", 1, "OK", 0x00010000, 10, 10, 50, 14, 0},
};

const ResDialog kDialogs[] = {
    {172, "Resolve External Reference File", 0, 0, 0, 200, 100, kControls, 1, nullptr, 8, 0},
};

const char kScript[] = "HKCR { }";
// sizeof counts the terminating zero as well, 9 bytes for the 8 characters, so the script can be
// read back as a C string.
const ResData kData[] = {
    {"REGISTRY", 101, kScript, sizeof(kScript)},
};

class WinResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The descriptor is local, but the tables it points to are static and outlive the
        // registration.
        ModuleResources res;
        res.strings = kStrings;
        res.stringCount = sizeof(kStrings) / sizeof(kStrings[0]);
        res.dialogs = kDialogs;
        res.dialogCount = 1;
        res.data = kData;
        res.dataCount = 1;
        ASSERT_TRUE(RegisterModuleResources(Module(0), res));
    }
    void TearDown() override { UnregisterModuleResources(Module(0)); }
};

} // namespace

// The loader answers the number of characters copied, cut to the buffer
// less one, and 0 with an empty buffer for what is not there.
TEST_F(WinResources, LoadStringCopiesAndTruncates)
{
    // The size includes the terminating zero. "Carrow Message" has 14 characters, so 15 fits
    // exactly and 14 leaves 13. Entry 7 starts with a two-byte letter: size 2 has room for one
    // byte and copies nothing, while size 4 has room for that letter and the 't', 3 bytes.
    struct Case
    {
        const char* name;
        HINSTANCE module;
        UINT id;
        int size;
        int expectLength;
        std::string expectText;
    } cases[] = {
        {"fits", Module(0), 20696, 64, 14, "Carrow Message"},
        {"exact fit", Module(0), 20696, 15, 14, "Carrow Message"},
        {"cut by one", Module(0), 20696, 14, 13, "Carrow Messag"},
        {"one byte buffer", Module(0), 20696, 1, 0, ""},
        {"cut never splits a sequence", Module(0), 7, 2, 0, ""},
        {"cut after a whole sequence", Module(0), 7, 4, 3, "\xC3\xA9t"},
        {"empty entry", Module(0), 8, 16, 0, ""},
        {"missing id", Module(0), 9999, 16, 0, ""},
        {"unknown module", Module(1), 20696, 16, 0, ""},
        {"null module", nullptr, 20696, 16, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        // Filling the buffer first means that the zero ending the text must have been written by
        // the call, even where 0 is returned.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(LoadStringA(c.module, c.id, buffer, c.size), c.expectLength);
        EXPECT_EQ(std::string(buffer), c.expectText);
    }
    // With size 0 there is no room even for a terminating zero, so the byte must stay as it was.
    char untouched = 'x';
    EXPECT_EQ(LoadStringA(Module(0), 20696, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(LoadStringA(Module(0), 20696, nullptr, 16), 0);
}

TEST_F(WinResources, LoadStringWideCopiesOrLendsTheText)
{
    WCHAR buffer[8];
    // The wide call counts UTF-16 units: size 5 gives 4 and the zero. Entry 7 is five bytes long
    // but only 3 units.
    EXPECT_EQ(LoadStringW(Module(0), 20057, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"File");
    EXPECT_EQ(LoadStringW(Module(0), 7, buffer, 8), 3);
    EXPECT_EQ(std::u16string(buffer), u"\u00E9t\u00E9");

    // With no room the loader lends its own read-only copy.
    const WCHAR* lent = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer to fill in, hence the
    // cast of &lent. The result is the full length of 15, not a copied count.
    EXPECT_EQ(LoadStringW(Module(0), 20057, reinterpret_cast<LPWSTR>(&lent), 0), 15);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(std::u16string(lent), u"File not found.");
    EXPECT_EQ(LoadStringW(Module(0), 4242, buffer, 8), 0);
    // The buffer still held an accented letter from the call before, so a zero here shows that a
    // missing id empties it.
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(WinResources, TemplatesAndDataAreFoundById)
{
    const ResDialog* d = FindDialogTemplate(Module(0), MAKEINTRESOURCEA(172));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->title, "Resolve External Reference File");
    // "#172" is the text spelling of the numeric id and must reach the same entry. "#17x" must
    // fail as a whole and not be read as 17.
    EXPECT_EQ(FindDialogTemplate(Module(0), "#172"), d);
    EXPECT_EQ(FindDialogTemplate(Module(0), "#17x"), nullptr);
    EXPECT_EQ(FindDialogTemplate(Module(0), MAKEINTRESOURCEA(173)), nullptr);
    EXPECT_EQ(FindDialogTemplate(Module(1), MAKEINTRESOURCEA(172)), nullptr);
    EXPECT_STREQ(FindRegistryScript(Module(0), 101), "HKCR { }");
    EXPECT_EQ(FindRegistryScript(Module(0), 102), nullptr);
    // The data was registered as "REGISTRY", so this also shows that type names match without
    // regard to case.
    EXPECT_NE(FindResourceData(Module(0), "registry", MAKEINTRESOURCEA(101)), nullptr);
}

TEST(WinResourcesRegistration, RefusesBrokenTablesWhole)
{
    const ResString dup[] = {{1, "a"}, {1, "b"}};
    const ResString noText[] = {{1, nullptr}};
    // Each row has a single fault. The last one passes an empty table, so that the null module is
    // the only reason to refuse it.
    struct Case
    {
        const char* name;
        ModuleResources res;
        HINSTANCE module;
    } cases[] = {
        {"duplicate string id", {dup, 2}, Module(2)},
        {"string without text", {noText, 1}, Module(2)},
        {"count without array", {nullptr, 3}, Module(2)},
        {"null module", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RegisterModuleResources(c.module, c.res));
        char buffer[8];
        // In the duplicate row the first entry with id 1 is valid by itself. Finding nothing shows
        // that a refused table leaves none of its entries behind.
        EXPECT_EQ(LoadStringA(Module(2), 1, buffer, 8), 0);
    }
}
