#pragma once
// Resolving a node's styled edges and sizes to numbers for one layout direction.
#include "platform/flexlayout/flex_node.h"

namespace flexlayout {

constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

inline bool Defined(float v) { return !std::isnan(v); }

// A length against a reference size: points as they are, percent of ref (NaN when ref is), NaN
// for auto and undefined.
inline float Resolve(YGValue v, float ref) {
    if (v.unit == YGUnitPoint) return v.value;
    if (v.unit == YGUnitPercent) return v.value * ref / 100.0f;
    return NAN;
}

// The edge value for physical edge (0..3): left and right take start and end by direction first,
// then the physical edge, then horizontal or vertical, then all. NaN when none is set.
inline float ResolveEdge(const YGValue* edges, int physical, YGDirection dir, float ref) {
    const bool horizontal = physical == kLeft || physical == kRight;
    float v = NAN;
    if (horizontal) {
        const bool startSide = (physical == kLeft) != (dir == YGDirectionRTL);
        v = Resolve(edges[startSide ? YGEdgeStart : YGEdgeEnd], ref);
    }
    if (!Defined(v)) v = Resolve(edges[physical], ref);
    if (!Defined(v)) v = Resolve(edges[horizontal ? YGEdgeHorizontal : YGEdgeVertical], ref);
    if (!Defined(v)) v = Resolve(edges[YGEdgeAll], ref);
    return v;
}

inline float ResolveBorder(const float* border, int physical, YGDirection dir) {
    YGValue edges[9];
    for (int e = 0; e < 9; ++e) edges[e] = YGValue{border[e], std::isnan(border[e]) ? YGUnitUndefined : YGUnitPoint};
    return ResolveEdge(edges, physical, dir, NAN);
}

inline float OrZero(float v) { return Defined(v) ? v : 0.0f; }

// Physical margins, paddings and borders (paddings and borders never negative); percents of ref.
struct Edges {
    float margin[4], padding[4], border[4];  // by physical edge; undefined ones are 0
    float PadBorder(int physical) const { return padding[physical] + border[physical]; }
    float PadBorderW() const { return PadBorder(kLeft) + PadBorder(kRight); }
    float PadBorderH() const { return PadBorder(kTop) + PadBorder(kBottom); }
    float MarginW() const { return margin[kLeft] + margin[kRight]; }
    float MarginH() const { return margin[kTop] + margin[kBottom]; }
};

inline Edges ResolveEdges(const YGNode* node, YGDirection dir, float refWidth) {
    Edges e{};
    for (int p = 0; p < 4; ++p) {
        e.margin[p] = OrZero(ResolveEdge(node->style.margin, p, dir, refWidth));
        const float pad = OrZero(ResolveEdge(node->style.padding, p, dir, refWidth));
        e.padding[p] = pad > 0 ? pad : 0.0f;
        const float border = OrZero(ResolveBorder(node->style.border, p, dir));
        e.border[p] = border > 0 ? border : 0.0f;
    }
    return e;
}

// min <= v <= max where set; NaN stays NaN.
inline float Clamp(float v, float min, float max) {
    if (!Defined(v)) return v;
    if (Defined(max) && v > max) v = max;
    if (Defined(min) && v < min) v = min;
    return v;
}

}  // namespace flexlayout
