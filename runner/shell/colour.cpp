/*
 * Converts between packed BGR words and hue, saturation and value on a 0 to 255 scale, and mixes
 * or scales colours one channel at a time. Results are built as doubles or small integers and go
 * through Colour_Pack, which masks each channel so none can spill into its neighbour. No state is
 * kept.
 */
#include "runner/shell/colour.h"

#include <algorithm>
#include <cmath>

namespace {
double Channel(uint32_t c, int shift) { return static_cast<double>((c >> shift) & 0xFF); }
uint32_t Clamp255(double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); }
}  // namespace

ColourHSV Colour_ToHSV(uint32_t colour) {
    const double r = Channel(colour, 0) / 255.0, g = Channel(colour, 8) / 255.0, b = Channel(colour, 16) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    const double s = max > 0 ? delta / max : 0;
    double h = 0;
    // Greys and black have no hue: delta is 0 there, so skipping the division leaves h at 0.
    if (s != 0) {
        if (max == r)
            h = 60 * (g - b) / delta;
        else if (max == g)
            h = 60 * (b - r) / delta + 120;
        else
            h = 60 * (r - g) / delta + 240;
        // Red as the largest channel with more blue than green gives a negative angle: magenta
        // comes out as -60, becomes 300 and is stored as 212.5.
        if (h < 0) h += 360;
    }
    auto clamp = [](double v) { return std::clamp(v, 0.0, 255.0); };
    return {clamp(h * 255 / 360), clamp(s * 255), clamp(max * 255)};
}

ColourHSV Colour_MakeHSV(double h, double s, double v) {
    auto clamp = [](double x) { return std::clamp(x, 0.0, 255.0); };
    return {clamp(h), clamp(s), clamp(v)};
}

uint32_t Colour_FromHSV(const ColourHSV& hsv) {
    double h = hsv.h * 360 / 255;
    // A stored hue of 255 is 360 degrees, the same as 0. Without the wrap it would reach sector 6
    // and be handled as the last sector.
    if (h >= 360) h = 0;
    const double s = hsv.s / 255, v = hsv.v / 255;
    const double sector = h / 60;
    const int i = static_cast<int>(std::floor(sector));
    const double f = sector - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    // Adding 0.5 before the truncating cast rounds to nearest; the clamp brings 255.5 back to 255.
    return Colour_Pack(Clamp255(r * 255 + 0.5), Clamp255(g * 255 + 0.5), Clamp255(b * 255 + 0.5));
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount) {
    auto mix = [&](int shift) {
        // An amount outside 0..1 extrapolates past a or b, and the clamp holds the result in a
        // byte. Mixing 0 and 255 at 0.5 gives 127.5, which rint makes 128.
        return Clamp255(std::rint(Channel(a, shift) * (1 - amount) + Channel(b, shift) * amount));
    };
    return Colour_Pack(mix(0), mix(8), mix(16));
}

uint32_t Colour_Pack(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

uint32_t Colour_AlphaToByte(float alpha) {
    if (!(alpha > 0)) return 0;  // NaN too: it has no byte
    // Truncation makes 0.5 (127.5) the byte 127; only an alpha of 1 or more gives 255.
    return uint32_t(std::min(alpha, 1.0f) * 255.0f);
}

uint32_t Colour_Multiply(uint32_t a, uint32_t b) {
    // Integer division drops the fraction: 128 * 128 / 255 is 64. A channel of 255 leaves the
    // other unchanged.
    auto mul = [&](int shift) { return ((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255; };
    return Colour_Pack(mul(0), mul(8), mul(16));
}

uint32_t Colour_FromBytes(const uint8_t* rgb) { return Colour_Pack(rgb[0], rgb[1], rgb[2]); }

void Colour_StoreBytes(uint8_t* out, uint32_t colour) {
    out[0] = static_cast<uint8_t>(colour & 0xFF);
    out[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
}
