/*
 * Checks that a GUID survives the trip to text and back, that malformed text is refused without
 * touching the target, and that ordering follows the bytes in memory. The narrow and the UTF-16
 * functions are held to the same format.
 */
#include "com/Guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Guid, TextRoundTripKeepsEveryField)
{
    const char* text = "{1AA33F5F-0222-4912-9072-574A113E5693}";
    GUID g{};
    ASSERT_TRUE(GuidFromString(text, g));
    EXPECT_EQ(g.Data1, 0x1AA33F5Fu);
    EXPECT_EQ(g.Data2, 0x0222);
    EXPECT_EQ(g.Data3, 0x4912);
    const BYTE tail[8] = {0x90, 0x72, 0x57, 0x4A, 0x11, 0x3E, 0x56, 0x93};
    EXPECT_TRUE(std::equal(tail, tail + 8, g.Data4));
    EXPECT_EQ(GuidToString(g), text);

    GUID lower{};
    ASSERT_TRUE(GuidFromString("{1aa33f5f-0222-4912-9072-574a113e5693}", lower));
    EXPECT_EQ(lower, g);

    // The text takes 38 characters and the terminator one more. With room for 38 the call returns
    // 0 instead of cutting.
    char16_t wide[39];
    ASSERT_EQ(StringFromGUID2(g, wide, 39), 39);
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(wide, &back), S_OK);
    EXPECT_EQ(back, g);
    EXPECT_EQ(StringFromGUID2(g, wide, 38), 0);
}

TEST(Guid, MalformedTextIsRefusedAndLeavesTheTargetAlone)
{
    // Short group and dash moved keep the total of 38 characters, so checking the length is not
    // enough: dashes and digits must sit at their exact places.
    struct Case
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"no braces", "1AA33F5F-0222-4912-9072-574A113E5693"},
        {"missing close", "{1AA33F5F-0222-4912-9072-574A113E5693"},
        {"short group", "{1AA33F5-0222-4912-9072-574A113E56931}"},
        {"non-hex digit", "{1AA33F5G-0222-4912-9072-574A113E5693}"},
        {"dash moved", "{1AA33F5F-02224-912-9072-574A113E5693}"},
        {"trailing text", "{1AA33F5F-0222-4912-9072-574A113E5693}x"},
        {"empty", ""},
        {"sign in digits", "{+AA33F5F-0222-4912-9072-574A113E5693}"},
    };
    const GUID sentinel = {0xDEADBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUID g = sentinel;
        EXPECT_FALSE(GuidFromString(c.text, g));
        EXPECT_EQ(g, sentinel);
    }
    GUID g = sentinel;
    EXPECT_FALSE(GuidFromString(nullptr, g));
    // The string is 39 characters long including its final zero. Treating it as a C string would
    // miss that and accept it.
    EXPECT_FALSE(GuidFromString(std::string("{1AA33F5F-0222-4912-9072-574A113E5693}\0", 39), g));
    EXPECT_EQ(CLSIDFromString(u"{1AA33F5F-0222-4912-9072-574A113E5693}{", &g), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{1AA33F5F-0222-4912-9072-574A113E569\u00e9}", &g), CO_E_CLASSSTRING);
    EXPECT_EQ(g, sentinel);
}

TEST(Guid, OrdersByUnsignedBytesInMemoryOrder)
{
    // Data1 is little-endian in memory, so its lowest byte decides first, and
    // bytes compare unsigned (0x80 after 0x7F).
    const GUID a = {0x00000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID b = {0x00000100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID c = {0x0000007F, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID d = {0x00000080, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID e = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xFF}};
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(c < d);
    EXPECT_TRUE(GUID_NULL < e);
    EXPECT_FALSE(a < a);

    std::vector<GUID> sorted = {d, a, e, GUID_NULL, b, c};
    std::sort(sorted.begin(), sorted.end());
    // First bytes are 00 for GUID_NULL, e and b, then 01, 7F and 80. The second byte, 01, puts b
    // after the other two, and the last byte, FF, puts e after GUID_NULL.
    const std::vector<GUID> expected = {GUID_NULL, e, b, a, c, d};
    EXPECT_EQ(sorted, expected);
}
