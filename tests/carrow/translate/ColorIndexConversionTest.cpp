/*
 * Pins the colour index conversion in both directions: index to packed colour, index to unit
 * channels, and channels back to an index. Fixed rows cover known entries and indices outside the
 * palette, while the loops check properties over whole ranges. The reverse lookup answers 256 when
 * no entry is near enough.
 */
#include "translate/ColorIndexConversion.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ColorIndexConversion, PaletteRows)
{
    // The packed value has red in its lowest byte: entry 1 is 0x0000FF here and (1, 0, 0) in the
    // reverse lookup.
    struct Case {
        int index;
        std::uint32_t rgb;
    } cases[] = {
        {0, 0x000000}, {1, 0x0000FF}, {2, 0x00FFFF}, {3, 0x00FF00}, {4, 0xFFFF00},
        {5, 0xFF0000}, {6, 0xFF00FF}, {7, 0xFFFFFF}, {8, 0xFFFFFF}, {9, 0xFFFFFF},
        {10, 0x0000FF}, {11, 0x7F7FFF}, {12, 0x0000A5}, {13, 0x5252A5}, {14, 0x00007F},
        {15, 0x3F3F7F}, {16, 0x00004C}, {17, 0x26264C}, {18, 0x000026}, {19, 0x131326},
        {20, 0x003FFF}, {30, 0x007FFF}, {50, 0x00FFFF}, {90, 0x00FF00}, {130, 0xFFFF00},
        {160, 0xFF3F00}, {249, 0x171326}, {250, 0x545454}, {251, 0x767676}, {254, 0xDCDCDC},
        {255, 0xFFFFFF},
        // ByLayer keeps the grey rule's wrapped value; beyond it the rule is
        // held at white and black.
        {256, 0x212121}, {257, 0xFFFFFF}, {300, 0xFFFFFF}, {65535, 0xFFFFFF}, {-1, 0x000000}, {-1000, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PackedColorIndexRgb(c.index), c.rgb);
    }
}

TEST(ColorIndexConversion, ChannelsStayInUnitRangeExceptByLayer)
{
    for (int index = -300; index <= 600; ++index) {
        if (index == 256)
            continue;
        // Starting at -1 makes a channel that was never written fail the lower bound.
        double r = -1, g = -1, b = -1;
        ColorIndexToRgb(index, r, g, b);
        SCOPED_TRACE(index);
        for (double c : {r, g, b}) {
            EXPECT_GE(c, 0.0);
            EXPECT_LE(c, 1.0);
        }
    }
}

TEST(ColorIndexConversion, ReverseLookup)
{
    // The lowest of several equal entries wins, so white gives 7 although 8, 9 and 255 hold it
    // too. Black gives 256 even though entry 0 is black.
    struct Case {
        const char* name;
        double r, g, b;
        std::uint16_t index;
    } cases[] = {
        {"red is the first entry, not 10", 1, 0, 0, 1},
        {"white answers 7, not 255", 1, 1, 1, 7},
        {"grey 250", 0x54 / 255.0, 0x54 / 255.0, 0x54 / 255.0, 250},
        {"black is not among the greys", 0, 0, 0, 256},
        {"mid grey has no entry", 0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0, 256},
        {"pale red within the distance", 1, 0x7F / 255.0, 0x7F / 255.0, 11},
        {"dark red", 0xA5 / 255.0, 0, 0, 12},
        {"a colour far from every entry", 0.9, 0.1, 0.45, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RgbToColorIndex(c.r, c.g, c.b), c.index);
    }
}

TEST(ColorIndexConversion, EveryHueEntryFindsItselfOrAnEarlierTwin)
{
    for (int index = 1; index <= 249; ++index) {
        double r, g, b;
        ColorIndexToRgb(index, r, g, b);
        const std::uint16_t back = RgbToColorIndex(r, g, b);
        double r2, g2, b2;
        ColorIndexToRgb(back, r2, g2, b2);
        SCOPED_TRACE(index);
        // Palette colours repeat, so the index may come back lower: 10 has the colour of 1 and
        // returns 1. The channels must still match exactly.
        EXPECT_LE(back, index);
        EXPECT_DOUBLE_EQ(r, r2);
        EXPECT_DOUBLE_EQ(g, g2);
        EXPECT_DOUBLE_EQ(b, b2);
    }
}
