// Style setters and getters: each stores what it is given and the getter gives it back.
#include "platform/flexlayout/flex_node.h"

namespace {
bool EdgeOk(YGEdge edge) { return int32_t(edge) >= 0 && int32_t(edge) <= 8; }
bool GutterOk(YGGutter gutter) { return int32_t(gutter) >= 0 && int32_t(gutter) <= 2; }
// A length: NaN in points reads as undefined.
YGValue Length(float v, YGUnit unit) { return std::isnan(v) ? YGValue{NAN, YGUnitUndefined} : YGValue{v, unit}; }
constexpr YGValue kUndefined{NAN, YGUnitUndefined};
}  // namespace

#define VH_YG_ENUM(Name, field, Type)                                                   \
    void YGNodeStyleSet##Name(YGNodeRef node, Type v) { node->style.field = v; }       \
    Type YGNodeStyleGet##Name(YGNodeRef node) { return node->style.field; }
VH_YG_ENUM(Direction, direction, YGDirection)
VH_YG_ENUM(FlexDirection, flexDirection, YGFlexDirection)
VH_YG_ENUM(JustifyContent, justifyContent, YGJustify)
VH_YG_ENUM(AlignContent, alignContent, YGAlign)
VH_YG_ENUM(AlignItems, alignItems, YGAlign)
VH_YG_ENUM(AlignSelf, alignSelf, YGAlign)
VH_YG_ENUM(PositionType, positionType, YGPositionType)
VH_YG_ENUM(FlexWrap, flexWrap, YGWrap)
VH_YG_ENUM(Display, display, YGDisplay)
#undef VH_YG_ENUM

void YGNodeStyleSetFlex(YGNodeRef node, float v) { node->style.flex = v; }
float YGNodeStyleGetFlex(YGNodeRef node) { return node->style.flex; }
void YGNodeStyleSetFlexGrow(YGNodeRef node, float v) { node->style.flexGrow = v; }
float YGNodeStyleGetFlexGrow(YGNodeRef node) { return std::isnan(node->style.flexGrow) ? 0.0f : node->style.flexGrow; }
void YGNodeStyleSetFlexShrink(YGNodeRef node, float v) { node->style.flexShrink = v; }
float YGNodeStyleGetFlexShrink(YGNodeRef node) {
    return std::isnan(node->style.flexShrink) ? 0.0f : node->style.flexShrink;
}
void YGNodeStyleSetAspectRatio(YGNodeRef node, float v) { node->style.aspectRatio = v; }
float YGNodeStyleGetAspectRatio(YGNodeRef node) { return node->style.aspectRatio; }

#define VH_YG_SIZE(Name, field)                                                                         \
    void YGNodeStyleSet##Name(YGNodeRef node, float v) { node->style.field = Length(v, YGUnitPoint); }   \
    void YGNodeStyleSet##Name##Percent(YGNodeRef node, float v) { node->style.field = Length(v, YGUnitPercent); } \
    YGValue YGNodeStyleGet##Name(YGNodeRef node) { return node->style.field; }
#define VH_YG_SIZE_AUTO(Name, field) \
    VH_YG_SIZE(Name, field)          \
    void YGNodeStyleSet##Name##Auto(YGNodeRef node) { node->style.field = YGValue{NAN, YGUnitAuto}; }
VH_YG_SIZE_AUTO(FlexBasis, flexBasis)
VH_YG_SIZE_AUTO(Width, width)
VH_YG_SIZE_AUTO(Height, height)
VH_YG_SIZE(MinWidth, minWidth)
VH_YG_SIZE(MinHeight, minHeight)
VH_YG_SIZE(MaxWidth, maxWidth)
VH_YG_SIZE(MaxHeight, maxHeight)
#undef VH_YG_SIZE_AUTO
#undef VH_YG_SIZE

#define VH_YG_EDGE(Name, field)                                                                     \
    void YGNodeStyleSet##Name(YGNodeRef node, YGEdge edge, float v) {                               \
        if (EdgeOk(edge)) node->style.field[edge] = Length(v, YGUnitPoint);                          \
    }                                                                                               \
    void YGNodeStyleSet##Name##Percent(YGNodeRef node, YGEdge edge, float v) {                      \
        if (EdgeOk(edge)) node->style.field[edge] = Length(v, YGUnitPercent);                        \
    }                                                                                               \
    YGValue YGNodeStyleGet##Name(YGNodeRef node, YGEdge edge) {                                     \
        return EdgeOk(edge) ? node->style.field[edge] : kUndefined;                                 \
    }
VH_YG_EDGE(Margin, margin)
VH_YG_EDGE(Padding, padding)
VH_YG_EDGE(Position, position)
#undef VH_YG_EDGE

void YGNodeStyleSetBorder(YGNodeRef node, YGEdge edge, float v) {
    if (EdgeOk(edge)) node->style.border[edge] = v;
}
float YGNodeStyleGetBorder(YGNodeRef node, YGEdge edge) { return EdgeOk(edge) ? node->style.border[edge] : NAN; }
void YGNodeStyleSetGap(YGNodeRef node, YGGutter gutter, float v) {
    if (GutterOk(gutter)) node->style.gap[gutter] = v;
}
float YGNodeStyleGetGap(YGNodeRef node, YGGutter gutter) { return GutterOk(gutter) ? node->style.gap[gutter] : NAN; }
