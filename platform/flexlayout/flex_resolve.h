#pragma once
// A node's style resolved for one layout pass: axes and edges by direction, lengths against their
// reference sizes, the size bounds. Percentages of margins and paddings are of the owner's width on
// every edge; NaN stands for an undefined size throughout.
#include <algorithm>
#include <cmath>

#include "platform/flexlayout/flex_node.h"

namespace flexlayout {

constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;  // physical edges
constexpr int kWidth = 0, kHeight = 1;                       // dimensions
using Axis = YGFlexDirection;

inline bool Defined(float v) { return !std::isnan(v); }
inline bool Undefined(float v) { return std::isnan(v); }
inline bool InexactEquals(float a, float b) {
    if (Defined(a) && Defined(b)) return std::fabs(a - b) < 0.0001f;
    return Undefined(a) && Undefined(b);
}
inline bool InexactEquals(double a, double b) {
    if (!std::isnan(a) && !std::isnan(b)) return std::fabs(a - b) < 0.0001;
    return std::isnan(a) && std::isnan(b);
}
// The larger (smaller) of two sizes, or the defined one.
inline float MaxOrDefined(float a, float b) {
    if (Defined(a) && Defined(b)) return std::max(a, b);
    return Undefined(a) ? b : a;
}
inline float MinOrDefined(float a, float b) {
    if (Defined(a) && Defined(b)) return std::min(a, b);
    return Undefined(a) ? b : a;
}
inline float OrZero(float v) { return Defined(v) ? v : 0.0f; }

inline bool IsSet(const YGValue& v) { return v.unit != YGUnitUndefined; }
// Points as they are, percent of ref (NaN when ref is), NaN for auto and unset.
inline float Resolve(const YGValue& v, float ref) {
    if (v.unit == YGUnitPoint) return v.value;
    if (v.unit == YGUnitPercent) return v.value * ref * 0.01f;
    return NAN;
}

// --- axes ---
inline bool IsRow(Axis a) { return a == YGFlexDirectionRow || a == YGFlexDirectionRowReverse; }
inline bool IsColumn(Axis a) { return !IsRow(a); }
inline bool IsReverse(Axis a) { return a == YGFlexDirectionRowReverse || a == YGFlexDirectionColumnReverse; }
// Right to left turns rows around.
inline Axis ResolveAxis(Axis a, YGDirection dir) {
    if (dir != YGDirectionRTL) return a;
    if (a == YGFlexDirectionRow) return YGFlexDirectionRowReverse;
    if (a == YGFlexDirectionRowReverse) return YGFlexDirectionRow;
    return a;
}
inline Axis CrossAxis(Axis main, YGDirection dir) {
    return IsColumn(main) ? ResolveAxis(YGFlexDirectionRow, dir) : YGFlexDirectionColumn;
}
inline int DimOf(Axis a) { return IsRow(a) ? kWidth : kHeight; }
// The edges where an axis starts and ends, reversal included.
inline int FlexStartEdge(Axis a) {
    switch (a) {
    case YGFlexDirectionRow: return kLeft;
    case YGFlexDirectionRowReverse: return kRight;
    case YGFlexDirectionColumnReverse: return kBottom;
    default: return kTop;
    }
}
inline int FlexEndEdge(Axis a) {
    switch (a) {
    case YGFlexDirectionRow: return kRight;
    case YGFlexDirectionRowReverse: return kLeft;
    case YGFlexDirectionColumnReverse: return kTop;
    default: return kBottom;
    }
}
// The edges where a line of text along the axis starts and ends: reversal ignored.
inline int InlineStartEdge(Axis a, YGDirection dir) {
    if (IsRow(a)) return dir == YGDirectionRTL ? kRight : kLeft;
    return kTop;
}
inline int InlineEndEdge(Axis a, YGDirection dir) {
    if (IsRow(a)) return dir == YGDirectionRTL ? kLeft : kRight;
    return kBottom;
}

// --- edges ---
// The styled value that applies to a physical edge: start or end by direction, then the side, then
// horizontal or vertical, then all. The first one set wins, whether it resolves or not.
inline const YGValue& EdgeStyle(const YGValue* e, int physical, YGDirection dir) {
    switch (physical) {
    case kLeft:
    case kRight: {
        const bool left = physical == kLeft;
        if (dir == YGDirectionLTR && IsSet(e[left ? YGEdgeStart : YGEdgeEnd])) return e[left ? YGEdgeStart : YGEdgeEnd];
        if (dir == YGDirectionRTL && IsSet(e[left ? YGEdgeEnd : YGEdgeStart])) return e[left ? YGEdgeEnd : YGEdgeStart];
        if (IsSet(e[physical])) return e[physical];
        return IsSet(e[YGEdgeHorizontal]) ? e[YGEdgeHorizontal] : e[YGEdgeAll];
    }
    default:
        if (IsSet(e[physical])) return e[physical];
        return IsSet(e[YGEdgeVertical]) ? e[YGEdgeVertical] : e[YGEdgeAll];
    }
}

inline float Margin(const YGNode* n, int edge, YGDirection dir, float widthSize) {
    return OrZero(Resolve(EdgeStyle(n->style.margin, edge, dir), widthSize));
}
inline bool MarginIsAuto(const YGNode* n, int edge, YGDirection dir) {
    return EdgeStyle(n->style.margin, edge, dir).unit == YGUnitAuto;
}
inline float Padding(const YGNode* n, int edge, YGDirection dir, float widthSize) {
    return MaxOrDefined(Resolve(EdgeStyle(n->style.padding, edge, dir), widthSize), 0.0f);
}
inline float Border(const YGNode* n, int edge, YGDirection dir) {
    return MaxOrDefined(Resolve(EdgeStyle(n->style.border, edge, dir), 0.0f), 0.0f);
}
inline float Inset(const YGNode* n, int edge, YGDirection dir, float size) {
    return OrZero(Resolve(EdgeStyle(n->style.position, edge, dir), size));
}
inline bool InsetSet(const YGNode* n, int edge, YGDirection dir) { return IsSet(EdgeStyle(n->style.position, edge, dir)); }

inline bool HorizontalInsetsSet(const YGNode* n) {
    const YGValue* p = n->style.position;
    return IsSet(p[YGEdgeLeft]) || IsSet(p[YGEdgeRight]) || IsSet(p[YGEdgeAll]) || IsSet(p[YGEdgeHorizontal]) ||
           IsSet(p[YGEdgeStart]) || IsSet(p[YGEdgeEnd]);
}
inline bool VerticalInsetsSet(const YGNode* n) {
    const YGValue* p = n->style.position;
    return IsSet(p[YGEdgeTop]) || IsSet(p[YGEdgeBottom]) || IsSet(p[YGEdgeAll]) || IsSet(p[YGEdgeVertical]);
}

// Both margins along an axis. The sum is taken left to right whatever the direction, as Yoga does.
inline float MarginForAxis(const YGNode* n, Axis a, float widthSize) {
    return Margin(n, InlineStartEdge(a, YGDirectionLTR), YGDirectionLTR, widthSize) +
           Margin(n, InlineEndEdge(a, YGDirectionLTR), YGDirectionLTR, widthSize);
}
inline float PaddingAndBorder(const YGNode* n, int edge, YGDirection dir, float widthSize) {
    return Padding(n, edge, dir, widthSize) + Border(n, edge, dir);
}
inline float PaddingAndBorderForAxis(const YGNode* n, Axis a, YGDirection dir, float widthSize) {
    return PaddingAndBorder(n, InlineStartEdge(a, dir), dir, widthSize) +
           PaddingAndBorder(n, InlineEndEdge(a, dir), dir, widthSize);
}
inline float BorderForAxis(const YGNode* n, Axis a) {
    return Border(n, InlineStartEdge(a, YGDirectionLTR), YGDirectionLTR) +
           Border(n, InlineEndEdge(a, YGDirectionLTR), YGDirectionLTR);
}
// The gap between neighbours along an axis: columns in a row, rows in a column.
inline float GapForAxis(const YGNode* n, Axis a, float ownerSize) {
    const YGValue* g = n->style.gap;
    const YGValue& v = IsRow(a) ? (IsSet(g[YGGutterColumn]) ? g[YGGutterColumn] : g[YGGutterAll])
                                : (IsSet(g[YGGutterRow]) ? g[YGGutterRow] : g[YGGutterAll]);
    return MaxOrDefined(Resolve(v, ownerSize), 0.0f);
}

// --- sizes ---
inline const YGValue& MinStyle(const YGNode* n, int dim) { return dim == kWidth ? n->style.minWidth : n->style.minHeight; }
inline const YGValue& MaxStyle(const YGNode* n, int dim) { return dim == kWidth ? n->style.maxWidth : n->style.maxHeight; }
inline float ResolvedMin(const YGNode* n, int dim, float ref) { return Resolve(MinStyle(n, dim), ref); }
inline float ResolvedMax(const YGNode* n, int dim, float ref) { return Resolve(MaxStyle(n, dim), ref); }
inline float ResolvedDimension(const YGNode* n, int dim, float ref) { return Resolve(n->resolvedDimensions[dim], ref); }
// A styled size that resolves to a length of at least 0.
inline bool HasDefiniteLength(const YGNode* n, int dim, float ownerSize) {
    const float v = ResolvedDimension(n, dim, ownerSize);
    return Defined(v) && v >= 0.0f;
}
// min == max fixes the size whatever width or height says.
inline bool SameLength(const YGValue& a, const YGValue& b) {
    return a.unit == b.unit && InexactEquals(a.value, b.value);
}
inline void ProcessDimensions(YGNode* n) {
    const YGValue* styled[2] = {&n->style.width, &n->style.height};
    for (int d = 0; d < 2; ++d)
        n->resolvedDimensions[d] = IsSet(MaxStyle(n, d)) && SameLength(MaxStyle(n, d), MinStyle(n, d)) ? MaxStyle(n, d) : *styled[d];
}

// value within the node's min and max along the axis. Max is checked first, so where the two cross
// a value above max takes max.
inline float BoundWithinMinMax(const YGNode* n, Axis a, float value, float axisSize) {
    const float min = ResolvedMin(n, DimOf(a), axisSize);
    const float max = ResolvedMax(n, DimOf(a), axisSize);
    if (Defined(max) && max >= 0.0f && value > max) return max;
    if (Defined(min) && min >= 0.0f && value < min) return min;
    return value;
}
// The same, and never below the node's padding and border.
inline float BoundAxis(const YGNode* n, Axis a, YGDirection dir, float value, float axisSize, float widthSize) {
    return MaxOrDefined(BoundWithinMinMax(n, a, value, axisSize), PaddingAndBorderForAxis(n, a, dir, widthSize));
}
inline float DimensionWithMargin(const YGNode* n, Axis a, float widthSize) {
    return n->layout.measuredDimensions[DimOf(a)] + MarginForAxis(n, a, widthSize);
}
inline bool IsLayoutDimensionDefined(const YGNode* n, Axis a) {
    const float v = n->layout.measuredDimensions[DimOf(a)];
    return Defined(v) && v >= 0.0f;
}

// --- flex factors and alignment ---
inline YGDirection ResolveDirection(const YGNode* n, YGDirection ownerDir) {
    if (n->style.direction == YGDirectionInherit) return ownerDir > YGDirectionInherit ? ownerDir : YGDirectionLTR;
    return n->style.direction;
}
// A root neither grows nor shrinks.
inline float FlexGrow(const YGNode* n) {
    if (!n->owner) return 0.0f;
    if (Defined(n->style.flexGrow)) return n->style.flexGrow;
    if (Defined(n->style.flex) && n->style.flex > 0.0f) return n->style.flex;
    return 0.0f;
}
inline float FlexShrink(const YGNode* n) {
    if (!n->owner) return 0.0f;
    if (Defined(n->style.flexShrink)) return n->style.flexShrink;
    if (Defined(n->style.flex) && n->style.flex < 0.0f) return -n->style.flex;
    return 0.0f;
}
// flex > 0 without a basis means a basis of 0.
inline YGValue FlexBasis(const YGNode* n) {
    const YGValue& b = n->style.flexBasis;
    if (b.unit != YGUnitAuto && b.unit != YGUnitUndefined) return b;
    if (Defined(n->style.flex) && n->style.flex > 0.0f) return YGValue{0.0f, YGUnitPoint};
    return YGValue{NAN, YGUnitAuto};
}
inline bool IsFlexible(const YGNode* n) {
    return n->style.positionType != YGPositionTypeAbsolute && (FlexGrow(n) != 0.0f || FlexShrink(n) != 0.0f);
}
// Baseline means flex-start in a column.
inline YGAlign ChildAlignment(const YGNode* n, const YGNode* child) {
    const YGAlign a = child->style.alignSelf == YGAlignAuto ? n->style.alignItems : child->style.alignSelf;
    if (a == YGAlignBaseline && IsColumn(n->style.flexDirection)) return YGAlignFlexStart;
    return a;
}

}  // namespace flexlayout
