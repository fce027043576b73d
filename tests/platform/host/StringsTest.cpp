/*
 * Pins down how the UTF-8 and UTF-16 string classes convert into each other, compare, fold case
 * and format. Most tests run outside ASCII, where bytes, 16-bit units and characters differ in
 * number.
 */
#include "host/CStr.h"
#include "host/WStr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Strings, ConvertNonAsciiBothWays)
{
    struct Case { const char* name; const char* utf8; std::u16string utf16; } cases[] = {
        {"ascii", "Layer 0", u"Layer 0"},
        {"latin", "Größe", u"Größe"},
        {"cjk", "図面", u"図面"},
        {"surrogate pair", "x\xF0\x9F\x98\x80y", u"x\U0001F600y"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is checked in both directions and then as a round trip. The surrogate pair row
        // turns four UTF-8 bytes into two 16-bit units.
        EXPECT_EQ(WStr(c.utf8).str(), c.utf16);
        EXPECT_EQ(CStr(c.utf16.c_str()).str(), c.utf8);
        EXPECT_EQ(WStr(c.utf16).ToCStr().ToWStr(), WStr(c.utf16));
    }
}

TEST(Strings, InvalidInputIsReplacedNotDropped)
{
    // A cut-off sequence that was valid so far gives one U+FFFD, as E2 82 does. Bytes that can't
    // form a sequence are replaced one by one, so ED A0 80 gives three.
    struct Case { const char* name; std::string utf8; std::u16string want; } cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WStr(c.utf8.c_str()).str(), c.want);
    }
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of \xBD.
    EXPECT_EQ(CStr(lone).str(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Strings, CompareAndCaseFolding)
{
    EXPECT_EQ(CStr("dwg").CompareNoCase("DWG"), 0);
    EXPECT_EQ(CStr("ÄRGER").CompareNoCase("ärger"), 0);
    EXPECT_LT(CStr("abc").CompareNoCase("ABD"), 0);
    EXPECT_EQ(WStr(u"ΣΧΈΔΙΟ").CompareNoCase(WStr(u"σχέδιο")), 0);
    EXPECT_NE(CStr("a").Compare("A"), 0);
    EXPECT_LT(WStr(u"a"), WStr(u"b"));

    CStr s("Straße Ä");
    s.toUpper();
    // ß has no single-letter capital in the usual mapping and stays as it is, while Ä is already
    // upper case.
    EXPECT_EQ(s, "STRAßE Ä");
    EXPECT_EQ(CStr("a.b.dxf").last('.'), 3);
    // Only two characters follow index 1, so the count of 10 is cut down to what is there.
    EXPECT_EQ(CStr("abc").Substr(1, 10), "bc");
}

TEST(Strings, PrintfFollowsTheWindowsConventions)
{
    CStr c;
    // 1 << 40 doesn't fit in 32 bits, so a lost size prefix would show in the output.
    c.printf("%s|%ls|%I64u|%5.2f|%-4d|", "Grüße", u"図", static_cast<std::uint64_t>(1) << 40, 3.14159, 7);
    EXPECT_EQ(c, "Grüße|図|1099511627776| 3.14|7   |");

    WStr w;
    // In a wide format %s takes wide text, and %S and %hs take narrow text; in the narrow format
    // above, %s takes narrow text.
    w.printf(u"%s %hs Color:%03hu %S", u"図面", "Ä", static_cast<unsigned short>(7), "x");
    EXPECT_EQ(w, WStr(u"図面 Ä Color:007 x"));
    w.printf(u"[%4s]", u"é");
    EXPECT_EQ(w, WStr(u"[   é]")) << "width counts 16-bit units in wide text";

    int untouched = 42;
    c.printf("a%nb", &untouched);
    EXPECT_EQ(c, "ab");
    EXPECT_EQ(untouched, 42) << "%n writes nothing";
    c.printf("%999999999d", 1);
    EXPECT_LE(c.Length(), 65536) << "a hostile width is bounded";
    c.printf("%5", 1);
    EXPECT_EQ(c, "%5") << "a cut-off directive is kept as text";
}

}  // namespace
