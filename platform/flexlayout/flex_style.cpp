// Style setters and getters: each stores what it is given (a NaN or infinite length as unset) and
// the getter gives it back. A change marks the node for layout.
#include <cmath>

#include "platform/flexlayout/flex_node.h"

namespace {

// Writes style values into a node and requests a new layout only when a stored value really
// differs. Each setter hands its field to Store, which compares old and new before it assigns and
// marks the node. Lengths pass through Length first, and edges and gutters are range-checked
// before they index an array, so a bad one is ignored. The macros generate the setters and getters
// for properties that share a shape. Getters read the style alone, so a percentage comes back
// unresolved.
bool EdgeOk(YGEdge edge) { return int32_t(edge) >= 0 && int32_t(edge) <= 8; }
bool GutterOk(YGGutter gutter) { return int32_t(gutter) >= 0 && int32_t(gutter) <= 2; }
// Also what the edge getters return for an edge out of range.
constexpr YGValue kUnset{NAN, YGUnitUndefined};
// A percentage is kept as given, so 50 percent is stored as 50 with the percent unit and only
// scaled by Resolve during layout.
YGValue Length(float v, YGUnit unit) { return std::isnan(v) || std::isinf(v) ? kUnset : YGValue{v, unit}; }

// NaN is unequal to itself, so without the second test setting an unset float to NaN again would
// mark the node every time.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// The unit matters even when the values match: 10 points differs from 10 percent, and auto differs
// from unset though both hold NaN.
bool Same(const YGValue& a, const YGValue& b) { return a.unit == b.unit && Same(a.value, b.value); }
// Takes the enums; float and YGValue arguments prefer the plain overloads above, which handle NaN.
template <typename T>
bool Same(T a, T b) {
    return a == b;
}

template <typename T>
void Store(YGNodeRef node, T& field, T value) {
    // Returning here keeps the node's cached layout usable when a caller sets the same style
    // again. The field must belong to this node's style, as this node is the one marked.
    if (Same(field, value)) return;
    field = value;
    flexlayout::MarkDirty(node);
}

}  // namespace

// Name is pasted into the function names and field is the YGStyle member, so (Direction,
// direction, YGDirection) yields YGNodeStyleSetDirection and YGNodeStyleGetDirection.
#define VH_YG_ENUM(Name, field, Type)                                                        \
    void YGNodeStyleSet##Name(YGNodeRef node, Type v) { Store(node, node->style.field, v); } \
    Type YGNodeStyleGet##Name(YGNodeRef node) { return node->style.field; }
VH_YG_ENUM(Direction, direction, YGDirection)
VH_YG_ENUM(FlexDirection, flexDirection, YGFlexDirection)
VH_YG_ENUM(JustifyContent, justifyContent, YGJustify)
VH_YG_ENUM(AlignContent, alignContent, YGAlign)
VH_YG_ENUM(AlignItems, alignItems, YGAlign)
VH_YG_ENUM(AlignSelf, alignSelf, YGAlign)
VH_YG_ENUM(PositionType, positionType, YGPositionType)
VH_YG_ENUM(FlexWrap, flexWrap, YGWrap)
VH_YG_ENUM(Overflow, overflow, YGOverflow)
VH_YG_ENUM(Display, display, YGDisplay)
#undef VH_YG_ENUM

void YGNodeStyleSetFlex(YGNodeRef node, float v) { Store(node, node->style.flex, v); }
// Unset comes back as NaN here, while the grow and shrink getters turn it into 0.
float YGNodeStyleGetFlex(YGNodeRef node) { return node->style.flex; }
void YGNodeStyleSetFlexGrow(YGNodeRef node, float v) { Store(node, node->style.flexGrow, v); }
// Reports flexGrow alone and ignores the flex shorthand: with flex at 2 and flexGrow unset this
// gives 0, though FlexGrow in the layout uses 2 for a node with an owner.
float YGNodeStyleGetFlexGrow(YGNodeRef node) { return std::isnan(node->style.flexGrow) ? 0.0f : node->style.flexGrow; }
void YGNodeStyleSetFlexShrink(YGNodeRef node, float v) { Store(node, node->style.flexShrink, v); }
// The shorthand is ignored here too: flex at -1 with flexShrink unset reads as 0, while the layout
// shrinks an owned node by 1.
float YGNodeStyleGetFlexShrink(YGNodeRef node) {
    return std::isnan(node->style.flexShrink) ? 0.0f : node->style.flexShrink;
}
// A ratio of 0 or infinity means none.
void YGNodeStyleSetAspectRatio(YGNodeRef node, float v) { Store(node, node->style.aspectRatio, v == 0.0f || std::isinf(v) ? NAN : v); }
float YGNodeStyleGetAspectRatio(YGNodeRef node) { return node->style.aspectRatio; }

#define VH_YG_SIZE(Name, field)                                                                                     \
    void YGNodeStyleSet##Name(YGNodeRef node, float v) { Store(node, node->style.field, Length(v, YGUnitPoint)); }   \
    void YGNodeStyleSet##Name##Percent(YGNodeRef node, float v) {                                                   \
        Store(node, node->style.field, Length(v, YGUnitPercent));                                                   \
    }                                                                                                               \
    YGValue YGNodeStyleGet##Name(YGNodeRef node) { return node->style.field; }
// Adds a setter for auto, which has to build its value directly because Length would turn the NaN
// into unset. The minimum and maximum sizes use the plain macro and get no auto setter.
#define VH_YG_SIZE_AUTO(Name, field) \
    VH_YG_SIZE(Name, field)          \
    void YGNodeStyleSet##Name##Auto(YGNodeRef node) { Store(node, node->style.field, YGValue{NAN, YGUnitAuto}); }
VH_YG_SIZE_AUTO(FlexBasis, flexBasis)
VH_YG_SIZE_AUTO(Width, width)
VH_YG_SIZE_AUTO(Height, height)
VH_YG_SIZE(MinWidth, minWidth)
VH_YG_SIZE(MinHeight, minHeight)
VH_YG_SIZE(MaxWidth, maxWidth)
VH_YG_SIZE(MaxHeight, maxHeight)
#undef VH_YG_SIZE_AUTO
#undef VH_YG_SIZE

#define VH_YG_EDGE(Name, field)                                                                                     \
    void YGNodeStyleSet##Name(YGNodeRef node, YGEdge edge, float v) {                                               \
        if (EdgeOk(edge)) Store(node, node->style.field[edge], Length(v, YGUnitPoint));                             \
    }                                                                                                               \
    void YGNodeStyleSet##Name##Percent(YGNodeRef node, YGEdge edge, float v) {                                      \
        if (EdgeOk(edge)) Store(node, node->style.field[edge], Length(v, YGUnitPercent));                           \
    }                                                                                                               \
    YGValue YGNodeStyleGet##Name(YGNodeRef node, YGEdge edge) { return EdgeOk(edge) ? node->style.field[edge] : kUnset; }
VH_YG_EDGE(Margin, margin)
VH_YG_EDGE(Padding, padding)
VH_YG_EDGE(Position, position)
#undef VH_YG_EDGE

void YGNodeStyleSetMarginAuto(YGNodeRef node, YGEdge edge) {
    // Auto counts as set in EdgeStyle, so auto on the left edge wins over a horizontal or
    // all-edges margin, while Margin itself counts it as 0.
    if (EdgeOk(edge)) Store(node, node->style.margin[edge], YGValue{NAN, YGUnitAuto});
}

void YGNodeStyleSetBorder(YGNodeRef node, YGEdge edge, float v) {
    // Borders are stored in points only, so there is no percent setter.
    if (EdgeOk(edge)) Store(node, node->style.border[edge], Length(v, YGUnitPoint));
}
// Only the number is returned, so an unset border and an edge out of range both read as NaN.
float YGNodeStyleGetBorder(YGNodeRef node, YGEdge edge) { return EdgeOk(edge) ? node->style.border[edge].value : NAN; }
void YGNodeStyleSetGap(YGNodeRef node, YGGutter gutter, float v) {
    if (GutterOk(gutter)) Store(node, node->style.gap[gutter], Length(v, YGUnitPoint));
}
// Reads just the gutter asked for: a gap set for both axes does not show up under the column or
// row gutter, although GapForAxis falls back to it.
float YGNodeStyleGetGap(YGNodeRef node, YGGutter gutter) { return GutterOk(gutter) ? node->style.gap[gutter].value : NAN; }
