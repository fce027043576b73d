#include "translate/ColorIndexConversion.h"

namespace {

constexpr double kBrightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
constexpr double kPaleSaturation = 0.5;

unsigned Channel(double c)
{
    return static_cast<unsigned>(static_cast<int>(c * 255.0)) & 0xFFu;
}

}  // namespace

void ColorIndexToRgb(int index, double& red, double& green, double& blue)
{
    static constexpr double kPrimaries[7][3] = {
        {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1},
    };
    if (index >= 0 && index <= 6) {
        red = kPrimaries[index][0];
        green = kPrimaries[index][1];
        blue = kPrimaries[index][2];
        return;
    }
    if (index >= 7 && index <= 9) {
        red = green = blue = 1.0;
        return;
    }
    if (index >= 10 && index <= 249) {
        const int h = (index - 10) / 10;
        const double x = h * 0.25;
        const int s = static_cast<int>(x);
        const double f = x - s;
        const int d = index % 10;
        const double v = kBrightness[d / 2];
        const double sat = (d % 2) != 0 ? kPaleSaturation : 1.0;
        double r = 1, g = 1, b = 1;
        switch (s) {
        case 0: r = 1; g = 1 - (1 - f) * sat; b = 1 - sat; break;
        case 1: r = 1 - sat * f; g = 1; b = 1 - sat; break;
        case 2: r = 1 - sat; g = 1; b = 1 - (1 - f) * sat; break;
        case 3: r = 1 - sat; g = 1 - sat * f; b = 1; break;
        case 4: r = 1 - (1 - f) * sat; g = 1 - sat; b = 1; break;
        default: r = 1; g = 1 - sat; b = 1 - sat * f; break;
        }
        red = r * v;
        green = g * v;
        blue = b * v;
        return;
    }
    red = green = blue = (index - 250) * 0.134 + 0.33;
}

std::uint16_t RgbToColorIndex(double red, double green, double blue)
{
    const int start = (red == green && green == blue) ? 250 : 1;
    double best = 1000.0;
    int pick = 256;
    for (int i = start; i <= 255; ++i) {
        double r, g, b;
        ColorIndexToRgb(i, r, g, b);
        const double d = (b - blue) * (b - blue) + (g - green) * (g - green) + (r - red) * (r - red);
        if (d < best) {
            best = d;
            pick = i;
            if (best < 0.0001)
                return static_cast<std::uint16_t>(pick == 255 ? 7 : pick);
        }
    }
    return 256;
}

DWORD PackedColorIndexRgb(int index)
{
    double r, g, b;
    ColorIndexToRgb(index, r, g, b);
    return Channel(r) | (Channel(g) << 8) | (Channel(b) << 16);
}
