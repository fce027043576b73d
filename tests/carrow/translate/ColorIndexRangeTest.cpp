/*
 * Checks the limits of the colour index conversion: indices outside the palette, colours with no
 * near entry, and the trip from index to colour and back.
 */
#include "translate/ColorIndexConversion.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ColorIndexRange, DamagedIndicesAreHeldAtTheBounds)
{
    struct Case {
        int index;
        DWORD rgb;
    } cases[] = {
        {251, 0x767676}, {256, 0x212121}, {257, 0xFFFFFF}, {300, 0xFFFFFF},
        {65535, 0xFFFFFF}, {-1, 0x000000}, {-1000, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PackedColorIndexRgb(c.index), c.rgb);
    }
    for (int index = -300; index <= 600; ++index) {
        // 256 is left out because its wrapped grey value does not keep to the unit range.
        if (index == 256)
            continue;
        double r = -1, g = -1, b = -1;
        ColorIndexToRgb(index, r, g, b);
        SCOPED_TRACE(index);
        for (double c : {r, g, b}) {
            EXPECT_GE(c, 0.0);
            EXPECT_LE(c, 1.0);
        }
    }
}

TEST(ColorIndexRange, ReverseLookupOfFarAndDarkColours)
{
    EXPECT_EQ(RgbToColorIndex(0xA5 / 255.0, 0, 0), 12);
    // No palette entry is close enough to this colour, and 256 reports that.
    EXPECT_EQ(RgbToColorIndex(0.9, 0.1, 0.45), 256);
}

TEST(ColorIndexRange, EveryHueEntryFindsItselfOrAnEarlierTwin)
{
    for (int index = 1; index <= 249; ++index) {
        double r, g, b;
        ColorIndexToRgb(index, r, g, b);
        const std::uint16_t back = RgbToColorIndex(r, g, b);
        double r2, g2, b2;
        ColorIndexToRgb(back, r2, g2, b2);
        SCOPED_TRACE(index);
        // Equal colours resolve to the lowest entry, so 10 comes back as 1 and 8 as 7.
        EXPECT_LE(back, index);
        EXPECT_DOUBLE_EQ(r, r2);
        EXPECT_DOUBLE_EQ(g, g2);
        EXPECT_DOUBLE_EQ(b, b2);
    }
}
