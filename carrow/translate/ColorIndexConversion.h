#pragma once
// The one palette of drawing colour indices (0 ByBlock, 1 to 255 entries, 256
// ByLayer) that every index-to-RGB conversion of the module goes through. It
// is computed, not stored, and it is not the drawing format's standard table
// (8 and 9 are white here). Free of state; any thread.
//
// ByLayer (256) is not special to the palette: the grey rule gives it 1.134
// in every channel, which packs to 0x212121. The colour key values are built
// on that value and carry ByLayer in their flags, so it stays as it is. Past
// 256 and below 0 (only a damaged drawing has such indices) the grey rule
// leaves [0, 1] ever further; those channels are held at the bounds, so no
// packed colour of them wraps around a byte.

#include "win/WinTypes.h"

#include <cstdint>

void ColorIndexToRgb(int index, double& red, double& green, double& blue);

// The first palette index (from 250 for exact greys, else from 1) within
// squared distance 0.0001 of the colour; 255 answers as 7; 256 when none.
std::uint16_t RgbToColorIndex(double red, double green, double blue);

// The palette colour packed 0x00BBGGRR, each channel times 255 truncated.
DWORD PackedColorIndexRgb(int index);
