// Host stand-in: a colour of three floats, 0 to 1 for the displayable range.
// The packed form is the Windows one, 0x00BBGGRR.
#pragma once

#include "win/WinTypes.h"

#include <algorithm>

// Keeps three float channels unclamped through construction and arithmetic, so sums, differences
// and products may leave the 0 to 1 range. Clamping happens only in toRGB, which packs the
// channels into a DWORD, while the DWORD constructor unpacks the same layout.
class Color {
public:
    float r = 0.0f, g = 0.0f, b = 0.0f;

    constexpr Color() = default;
    constexpr Color(float rr, float gg, float bb) : r(rr), g(gg), b(bb) {}
    constexpr Color(double rr, double gg, double bb)
        : r(static_cast<float>(rr)), g(static_cast<float>(gg)), b(static_cast<float>(bb)) {}
    // Red comes from the low byte and the top byte is ignored: 0x00FF8000 gives r 0, g 128/255 and
    // b 1.
    explicit constexpr Color(DWORD rgb)
        : r(static_cast<float>(rgb & 0xFF) / 255.0f),
          g(static_cast<float>((rgb >> 8) & 0xFF) / 255.0f),
          b(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f) {}

    // Rounds each channel to 0..255 after clamping.
    DWORD toRGB() const
    {
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 128, and 1.0 gives
        // 255.5, cut to 255.
        auto byte = [](float v) {
            return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f) & 0xFF;
        };
        return byte(r) | (byte(g) << 8) | (byte(b) << 16);
    }

    // Index 0 is red, 1 is green, and other values reach blue.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : b); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : b); }

    constexpr Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b); }
    constexpr Color operator-(const Color& o) const { return Color(r - o.r, g - o.g, b - o.b); }
    constexpr Color operator*(float f) const { return Color(r * f, g * f, b * f); }
    constexpr Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b); }
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
};
