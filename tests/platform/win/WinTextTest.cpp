/*
 * Pins down the Windows text functions that the tests call with UTF-8 as the narrow encoding and
 * 16-bit units as the wide one: conversion, comparison without case, and formatting. Most tests
 * are tables of inputs and expected results run through one loop. The conversion tests check
 * sizes, error codes and replacement of malformed input, and the comparison test uses the same
 * conversion to repeat its rows in wide form. The formatting tests cover the specifiers that
 * differ from standard C, then what each function leaves in a buffer that is too small.
 */
#include "win/WinText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(WinText, ConversionFollowsWindowsSizeRules)
{
    // The bytes are 1 + 2 + 4 and a zero, 8 in all. In UTF-16 this is 1 + 1 + 2 and a zero, 5
    // units. The sizes expected below come from these two sums.
    const char* utf8 = "K\xC3\xBC\xF0\x9F\x98\x80"; // K, u-umlaut, an emoji (a surrogate pair)
    const char16_t expected[] = {u'K', 0x00FC, 0xD83D, 0xDE00, 0};

    // Size query with the terminating zero counted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, utf8, -1, nullptr, 0), 5);
    // An explicit length of 3 covers the K and the u-umlaut. No terminating zero is in that range,
    // so none is counted and the result is 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, 3, nullptr, 0), 2);
    char16_t wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, utf8, -1, wide, 8), 5);
    EXPECT_EQ(std::u16string(wide), std::u16string(expected));

    SetLastError(0);
    // A buffer of 4 is one unit short of the 5 needed. The call fails with 0 instead of returning
    // a cut text.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, utf8, -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, expected, -1, nullptr, 0, nullptr, nullptr), 8);
    char back[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, expected, -1, back, sizeof back, nullptr, nullptr), 8);
    EXPECT_STREQ(back, utf8);
    SetLastError(0);
    // One byte short of the 8 needed, the same rule in the other direction.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, expected, -1, back, 7, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    BOOL used = FALSE;
    SetLastError(0);
    // For UTF-8 Windows accepts neither a default character nor a used-default flag, so passing
    // them is a parameter error although the buffer is large enough.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, expected, -1, back, sizeof back, "?", &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    // The code pages that succeed above all mean UTF-8 here; 1252 is refused and not silently
    // treated as one of them.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, utf8, -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinText, MalformedInputIsReplacedOrRefused)
{
    // The number of replacements depends on where a sequence stops being possible. E2 82 is a
    // valid beginning, so the cut sequence gives one. C0 can start nothing, ED allows only 80 to
    // 9F next and F4 only 80 to 8F, so in those rows each byte is replaced on its own: 2, 3 and 4
    // marks.
    struct Case
    {
        const char* name;
        const char* bytes;
        std::u16string replaced;
    } cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"cut sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length excludes the terminating zero, so the result holds just the converted text.
        const int n = static_cast<int>(std::strlen(c.bytes));
        char16_t out[16] = {};
        const int got = MultiByteToWideChar(CP_UTF8, 0, c.bytes, n, out, 16);
        EXPECT_EQ(std::u16string(out, static_cast<std::size_t>(got)), c.replaced);
        SetLastError(0);
        // The same bytes with the strict flag must fail outright, not produce a replaced text.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, n, out, 16), 0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
    // A high surrogate with no low one after it cannot be encoded. It becomes U+FFFD, three bytes,
    // which makes 1 + 3 + 1 = 5.
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    char out[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, sizeof out, nullptr, nullptr), 5);
    // The literal is split because 'b' is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(std::string(out, 5), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out, sizeof out, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

// The comparison functions promise only the sign of their result, so the tests reduce it to -1, 0
// or 1 before comparing.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(WinText, CaseInsensitiveComparisons)
{
    // The last row separates the two families. The letters differ in their second byte, 84 against
    // A4, so the ASCII-only comparison gives -1 while the folding one finds them equal. For '_'
    // (5F) the direction matters: it sorts before 'a' (61) but would sort after 'A' (41).
    struct Case
    {
        const char* a;
        const char* b;
        int runtime; // _stricmp: A-Z only
        int folded;  // lstrcmpiA: letters beyond ASCII too
    } cases[] = {
        {"On", "ON", 0, 0},
        {"c:\\Drawings\\Site.DXF", "C:\\drawings\\site.dxf", 0, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"_", "a", -1, -1}, // lower-case values are compared: '_' < 'a'
        {"\xC3\x84pfel", "\xC3\xA4pfel", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(_stricmp(c.a, c.b)), c.runtime);
        EXPECT_EQ(Sign(lstrcmpiA(c.a, c.b)), c.folded);
        std::u16string wa;
        std::u16string wb;
        char16_t buf[64];
        // With a length of -1 the count includes the terminating zero, so 1 is taken off to keep
        // it out of the string.
        wa.assign(buf, static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, c.a, -1, buf, 64) - 1));
        wb.assign(buf, static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, c.b, -1, buf, 64) - 1));
        EXPECT_EQ(Sign(lstrcmpiW(wa.c_str(), wb.c_str())), c.folded);
        // Rows that are equal under ASCII folding must be equal in wide form too; the order of the
        // other rows is not checked for _wcsicmp.
        if (c.runtime == 0) {
            EXPECT_EQ(_wcsicmp(wa.c_str(), wb.c_str()), 0);
        }
    }
    // 13 is the length of "PresetDefault", so the suffix is never compared. Likewise 5 stops just
    // before the differing digits.
    EXPECT_EQ(_strnicmp("PresetDefault_0001", "presetdefault", 13), 0);
    EXPECT_EQ(_wcsnicmp(u"LAYER1", u"layer2", 5), 0);
}

TEST(WinText, NarrowFormatsFollowTheWindowsRuntime)
{
    const char16_t* wide = u"Gr\u00FCn";
    struct Case
    {
        const char* name;
        std::string got;
        const char* expected;
    };
    // The template form of sprintf_s takes the size from the array itself. A negative result
    // becomes a marker text, so a failed format shows up as a mismatch in its own row.
    auto f = [](const char* format, auto... args) {
        char buffer[256];
        const int n = sprintf_s(buffer, format, args...);
        return n < 0 ? std::string("<failed>") : std::string(buffer, static_cast<std::size_t>(n));
    };
    // The rows fix the points where Windows differs from common 64-bit Unix runtimes. %ld reads 32
    // bits, %S and %ls take wide text and write UTF-8, and %p gives 16 upper-case digits without a
    // prefix. %hu keeps the low 16 bits, so 0x1FFFF prints as 65535.
    const Case cases[] = {
        {"I64u", f("%I64u", 18446744073709551615ull), "18446744073709551615"},
        {"I64d", f("%I64d", -5ll), "-5"},
        {"I64x", f("%I64x", 0xABCDEF0123ull), "abcdef0123"},
        {"hs", f("%hs|%s", "narrow", "plain"), "narrow|plain"},
        {"ls and S take wide text", f("%ls %S", wide, wide), "Gr\xC3\xBCn Gr\xC3\xBCn"},
        {"hu", f("%hu", 0x1FFFF), "65535"},
        {"ld is 32 bits", f("%ld %lu", -1, 4294967295u), "-1 4294967295"},
        {"widths and precision", f("[%5s][%-5s][%.2s][%05d][%.3f]", "ab", "ab", "abc", 42, 3.14159),
         "[   ab][ab   ][ab][00042][3.142]"},
        {"star width", f("[%*d]", 4, 7), "[   7]"},
        {"character forms", f("%c%C%lc", 'a', u'\u00FC', u'b'), "a\xC3\xBC" "b"},
        {"pointer", f("%p", reinterpret_cast<void*>(0x12FF7C)), "000000000012FF7C"},
        {"percent", f("100%%"), "100%"},
        {"null string", f("%s", static_cast<const char*>(nullptr)), "(null)"},
        {"module texts", f("Elapsed time: %.4f seconds", 1.5), "Elapsed time: 1.5000 seconds"},
        {"entry key", f("%s + %I64u + %#x", "Name", 7ull, 0x10u), "Name + 7 + 0x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(WinText, WideFormatsTakeWideStrings)
{
    // In a wide format the meanings swap: %s takes wide text and %S narrow. Code that mixes them
    // should use %ls and %hs, which mean the same in both families. Narrow arguments are decoded
    // as UTF-8.
    auto f = [](const char16_t* format, auto... args) {
        char16_t buffer[256];
        const int n = swprintf_s(buffer, format, args...);
        return n < 0 ? std::u16string(u"<failed>") : std::u16string(buffer, static_cast<std::size_t>(n));
    };
    struct Case
    {
        const char* name;
        std::u16string got;
        const char16_t* expected;
    } cases[] = {
        {"s is wide", f(u"%s", u"wide"), u"wide"},
        {"ls%c%ls", f(u"%ls%c%ls", u"xref", u'|', u"Block"), u"xref|Block"},
        {"ls%c%hs", f(u"%ls%c%hs", u"xref", u'|', "Mat\xC3\xA9"), u"xref|Mat\u00E9"},
        {"hs%c%s", f(u"%hs%c%s", "site", u'|', u"Layer"), u"site|Layer"},
        {"S is narrow here", f(u"%S", "narrow"), u"narrow"},
        {"I64u", f(u"%I64u", 1234567890123ull), u"1234567890123"},
        {"hc is narrow", f(u"%hc%c", 'n', u'w'), u"nw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(WinText, BufferLimitsOfEachFormatter)
{
    char small[8];
    // The fill makes it visible which bytes a call wrote and which it left alone.
    std::memset(small, 'x', sizeof small);
    // Whole or nothing.
    EXPECT_EQ(sprintf_s(small, sizeof small, "%s", "12345678"), -1);
    EXPECT_STREQ(small, "");
    // Seven characters and the zero fill the 8 bytes exactly. The 8 characters before needed 9
    // bytes, so that call failed and left an empty string.
    EXPECT_EQ(sprintf_s(small, sizeof small, "%s", "1234567"), 7);
    EXPECT_STREQ(small, "1234567");

    // At most count characters; no zero when the text fills count.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(_snprintf(small, 4, "%s", "abcd"), 4);
    // The fifth byte is still 'x', which shows that no zero was written. A caller must add one
    // before using such a result as a string.
    EXPECT_EQ(std::string(small, 5), "abcdx");
    EXPECT_EQ(_snprintf(small, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(small, 5), "abcdx");
    EXPECT_EQ(_snprintf(small, 4, "%s", "ab"), 2);
    EXPECT_STREQ(small, "ab");

    // Cut and terminated.
    EXPECT_EQ(_snprintf_s(small, sizeof small, _TRUNCATE, "%s", "abcdefghij"), -1);
    EXPECT_STREQ(small, "abcdefg");
    // The count of 3 limits the text although the buffer has room for 7. The cut is still reported
    // as -1.
    EXPECT_EQ(_snprintf_s(small, sizeof small, 3, "%s", "abcdefghij"), -1);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(_snprintf_s(small, sizeof small, _TRUNCATE, "%d", 42), 2);

    // A log line cut to 511 characters, always terminated.
    char line[512];
    const std::string longText(600, 'L');
    EXPECT_EQ(_snprintf_s(line, sizeof line, _TRUNCATE, "%s", longText.c_str()), -1);
    EXPECT_EQ(std::strlen(line), 511u);

    char16_t wsmall[4];
    // "abcd" needs 5 units. swprintf_s empties the buffer, while the truncating call below keeps
    // the 3 that fit beside the zero.
    EXPECT_EQ(swprintf_s(wsmall, 4, u"%s", u"abcd"), -1);
    EXPECT_EQ(wsmall[0], 0);
    EXPECT_EQ(_snwprintf_s(wsmall, 4, _TRUNCATE, u"%s", u"abcd"), -1);
    EXPECT_EQ(std::u16string(wsmall), u"abc");
    // Returns the length the text would have without its zero, so a buffer for it needs one more.
    EXPECT_EQ(_scprintf("%I64u", 1000ull), 4);
    EXPECT_EQ(sprintf_s(nullptr, 4, "x"), -1);
}

} // namespace
