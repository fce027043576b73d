#include "translate/ColorIndexConversion.h"

#include <gtest/gtest.h>

TEST(ColorIndexConversion, PackedPaletteRows)
{
    struct Case {
        int index;
        DWORD rgb;
    } cases[] = {
        {0, 0x000000},   {1, 0x0000FF},   {2, 0x00FFFF},   {3, 0x00FF00},   {4, 0xFFFF00},   {5, 0xFF0000},
        {6, 0xFF00FF},   {7, 0xFFFFFF},   {8, 0xFFFFFF},   {9, 0xFFFFFF},   {10, 0x0000FF},  {11, 0x7F7FFF},
        {12, 0x0000A5},  {13, 0x5252A5},  {14, 0x00007F},  {15, 0x3F3F7F},  {16, 0x00004C},  {17, 0x26264C},
        {18, 0x000026},  {19, 0x131326},  {20, 0x003FFF},  {30, 0x007FFF},  {50, 0x00FFFF},  {90, 0x00FF00},
        {130, 0xFFFF00}, {160, 0xFF3F00}, {249, 0x171326}, {250, 0x545454}, {254, 0xDCDCDC}, {255, 0xFFFFFF},
        {256, 0x212121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(PackedColorIndexRgb(c.index), c.rgb);
    }
}

TEST(ColorIndexConversion, ReverseLookup)
{
    struct Case {
        const char* name;
        double r, g, b;
        std::uint16_t index;
    } cases[] = {
        {"red finds 1, not 10", 1, 0, 0, 1},
        {"white is 7", 1, 1, 1, 7},
        {"first grey", 84 / 255.0, 84 / 255.0, 84 / 255.0, 250},
        {"black is not a grey entry", 0, 0, 0, 256},
        {"mid grey has none", 128 / 255.0, 128 / 255.0, 128 / 255.0, 256},
        {"pale red within the tolerance", 1, 127 / 255.0, 127 / 255.0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RgbToColorIndex(c.r, c.g, c.b), c.index);
    }
}
