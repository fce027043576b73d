#pragma once
// The one palette of drawing colour indices (0 ByBlock, 1 to 255 entries, 256
// ByLayer) that every index-to-RGB conversion of the module goes through. It
// is computed, not stored, and it is not the drawing format's standard table
// (8 and 9 are white here). Free of state; any thread.
//
// Channels are in [0, 1]. The grey rule for the indices past the hue groups
// climbs above 1 from 256 on and below 0 for negative indices; those channels
// are held at the bounds, so ByLayer reads as white and no packed colour ever
// wraps around a byte.

#include "win/WinTypes.h"

#include <cstdint>

void ColorIndexToRgb(int index, double& red, double& green, double& blue);

// The first palette index (from 250 for exact greys, else from 1) within
// squared distance 0.0001 of the colour; 255 answers as 7; 256 when none.
std::uint16_t RgbToColorIndex(double red, double green, double blue);

// The palette colour packed 0x00BBGGRR, each channel times 255 truncated.
DWORD PackedColorIndexRgb(int index);
