/*
 * Turns drawing colour indices into RGB and back by arithmetic on the index. The forward
 * conversion is split by range: fixed colours up to 9, hue groups from 10 to 249, greys for the
 * rest. The reverse search and the packed form both call it, so a change to one range changes
 * their answers too.
 */
#include "translate/ColorIndexConversion.h"

#include <algorithm>

namespace {

constexpr double kShadeBrightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
constexpr double kPaleSaturation = 0.5;
constexpr double kMatchDistance = 0.0001;

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

void HueGroupColor(int index, double& r, double& g, double& b)
{
    const int group = (index - 10) / 10;
    const double x = group * 0.25;
    const int sextant = static_cast<int>(x);
    const double f = x - sextant;
    const int shade = index % 10;
    const double v = kShadeBrightness[shade / 2];
    const double s = (shade % 2) ? kPaleSaturation : 1.0;
    switch (sextant) {
    case 0: r = 1; g = 1 - (1 - f) * s; b = 1 - s; break;
    case 1: r = 1 - s * f; g = 1; b = 1 - s; break;
    case 2: r = 1 - s; g = 1; b = 1 - (1 - f) * s; break;
    case 3: r = 1 - s; g = 1 - s * f; b = 1; break;
    case 4: r = 1 - (1 - f) * s; g = 1 - s; b = 1; break;
    default: r = 1; g = 1 - s; b = 1 - s * f; break;
    }
    r *= v;
    g *= v;
    b *= v;
}

std::uint32_t PackChannel(double c)
{
    return static_cast<std::uint32_t>(static_cast<int>(c * 255.0)) & 0xFFu;
}

} // namespace

void ColorIndexToRgb(int index, double& red, double& green, double& blue)
{
    switch (index) {
    case 0: red = 0; green = 0; blue = 0; return;
    case 1: red = 1; green = 0; blue = 0; return;
    case 2: red = 1; green = 1; blue = 0; return;
    case 3: red = 0; green = 1; blue = 0; return;
    case 4: red = 0; green = 1; blue = 1; return;
    case 5: red = 0; green = 0; blue = 1; return;
    case 6: red = 1; green = 0; blue = 1; return;
    case 7:
    case 8:
    case 9: red = 1; green = 1; blue = 1; return;
    default: break;
    }
    if (index >= 10 && index <= 249) {
        HueGroupColor(index, red, green, blue);
        return;
    }
    const double rule = (index - 250) * 0.134 + 0.33;
    const double grey = (index >= 250 && index <= 256) ? rule : Clamp01(rule);
    red = grey;
    green = grey;
    blue = grey;
}

std::uint16_t RgbToColorIndex(double red, double green, double blue)
{
    // An exact grey skips the lower entries, so white is met at 255, where the rule gives 5 *
    // 0.134 + 0.33 = 1.
    const int start = (red == green && green == blue) ? 250 : 1;
    double best = 1000.0;
    int pick = 256;
    for (int index = start; index <= 255; ++index) {
        double r = 0, g = 0, b = 0;
        ColorIndexToRgb(index, r, g, b);
        const double d = (b - blue) * (b - blue) + (g - green) * (g - green) + (r - red) * (r - red);
        // The search stops at the first entry inside the tolerance, not at the nearest one, so the
        // order of the indices matters.
        if (d < best) {
            best = d;
            pick = index;
            if (best < kMatchDistance)
                return static_cast<std::uint16_t>(pick == 255 ? 7 : pick);
        }
    }
    return 256;
}

DWORD PackedColorIndexRgb(int index)
{
    double r = 0, g = 0, b = 0;
    ColorIndexToRgb(index, r, g, b);
    return PackChannel(r) | (PackChannel(g) << 8) | (PackChannel(b) << 16);
}
