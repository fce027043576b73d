#pragma once
// Drawing colour indices and RGB: one computed palette (not the drawing
// format's standard table; 8 and 9 are white here). Index 0 is ByBlock, 256
// ByLayer; neither is special to the palette itself. Free of state.

#include "win/WinTypes.h"

#include <cstdint>

// Fills red, green and blue in [0, 1] (256 and above 255 give greys past 1).
void ColorIndexToRgb(int index, double& red, double& green, double& blue);
// The first palette index within squared distance 0.0001 of the colour (255
// answered as 7); 256 when none is. Greys are looked up among 250 to 255.
std::uint16_t RgbToColorIndex(double red, double green, double blue);
// The palette colour packed 0x00BBGGRR, each channel times 255 truncated.
DWORD PackedColorIndexRgb(int index);
