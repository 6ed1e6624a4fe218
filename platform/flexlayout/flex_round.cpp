// Rounding the layout to the pixel grid (one point per pixel). Sizes are rounded by the absolute
// positions of both edges, so boxes that touch before rounding still touch after; positions are
// rounded as they stand relative to the owner. Content sized by a measure function is never
// rounded down, which would cut text.
#include <cmath>

#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {

double RoundValueToPixelGrid(double value, double scale, bool forceCeil, bool forceFloor) {
    double scaled = value * scale;
    // fraction such that scaled - fraction = floor(scaled), for negative values too
    double fraction = std::fmod(scaled, 1.0);
    if (fraction < 0) ++fraction;
    if (InexactEquals(fraction, 0.0)) {
        scaled = scaled - fraction;
    } else if (InexactEquals(fraction, 1.0)) {
        scaled = scaled - fraction + 1.0;
    } else if (forceCeil) {
        scaled = scaled - fraction + 1.0;
    } else if (forceFloor) {
        scaled = scaled - fraction;
    } else {
        // halves go up, towards positive infinity
        scaled = scaled - fraction + (!std::isnan(fraction) && (fraction > 0.5 || InexactEquals(fraction, 0.5)) ? 1.0 : 0.0);
    }
    return std::isnan(scaled) || std::isnan(scale) ? NAN : double(float(scaled / scale));
}

void RoundToPixelGrid(YGNode* node, double absoluteLeft, double absoluteTop) {
    constexpr double kScale = 1.0;
    YGLayout& l = node->layout;
    const double left = l.position[kLeft];
    const double top = l.position[kTop];
    const double width = l.dimensions[kWidth];
    const double height = l.dimensions[kHeight];
    const double absLeft = absoluteLeft + left;
    const double absTop = absoluteTop + top;
    const double absRight = absLeft + width;
    const double absBottom = absTop + height;
    const bool text = node->measure != nullptr;
    l.position[kLeft] = float(RoundValueToPixelGrid(left, kScale, false, text));
    l.position[kTop] = float(RoundValueToPixelGrid(top, kScale, false, text));
    const auto fractional = [](double size) {
        const double f = std::fmod(size * kScale, 1.0);
        return !InexactEquals(f, 0.0) && !InexactEquals(f, 1.0);
    };
    const bool fracWidth = fractional(width), fracHeight = fractional(height);
    l.dimensions[kWidth] = float(RoundValueToPixelGrid(absRight, kScale, text && fracWidth, text && !fracWidth) -
                                 RoundValueToPixelGrid(absLeft, kScale, false, text));
    l.dimensions[kHeight] = float(RoundValueToPixelGrid(absBottom, kScale, text && fracHeight, text && !fracHeight) -
                                  RoundValueToPixelGrid(absTop, kScale, false, text));
    for (YGNode* child : node->children) RoundToPixelGrid(child, absLeft, absTop);
}

}  // namespace flexlayout
