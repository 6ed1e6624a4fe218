// The style getters and setters: each a direct call of the engine's style function.
#include "runner/core/builtin_args.h"
#include "runner/core/object.h"
#include "runner/core/struct_members.h"
#include "runner/layers/flexpanel/flexpanel_builtins.h"

namespace {

// A value as a new struct {value, unit}.
void ValueResult(RValue* result, YGValue v) {
    // A struct is the only way to hand back both parts of a YGValue. Points and percent share the
    // number field, so 50 in unit 1 and 50 in unit 2 can be told apart by a script only through
    // the unit member.
    QBObjectBase* s = Struct_NewInto(result);
    s->SetMemberReal("value", v.value, 0);
    s->SetMemberReal("unit", v.unit, 0);
}

// The edge is argument 1, right behind the node, in the edge getters that return a struct and in
// SetPosition.
YGEdge EdgeArg(const RValue* args, int argc) { return YGEdge(Arg_GetInt32(args, argc, 1)); }

// Points for unit 1, percent for unit 2; otherwise other, when given.
using SizeSetter = void (*)(YGNodeRef, float);
// Shared body of the size setters: argument 0 is the node, 1 the number, 2 the unit. The setters
// come in as function pointers, so one switch serves every size. Arguments (node, 50, 2) end in
// percent(node, 50), and (node, 50, 1) in points(node, 50).
void SetByUnit(RValue* args, int argc, SizeSetter points, SizeSetter percent, void (*other)(YGNodeRef)) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    // Without a node nothing is set, and the value and unit are not read.
    if (!node) return;
    const float value = Arg_GetFloat(args, argc, 1);
    switch (Arg_GetInt32(args, argc, 2)) {
    case YGUnitPoint: points(node, value); break;
    case YGUnitPercent: percent(node, value); break;
    default:
        // Reached by every unit except 1 and 2, not just auto, and the number is dropped. Width
        // and height pass their auto setter here, so unit 0 makes them auto just as unit 3 does.
        // With a null pointer the style stays as it was.
        if (other) other(node);
    }
}

// Pasting Fn builds both the handler's name and the engine function's name, so Fn must be spelled
// as the engine spells it or the build fails. Enum styles go through here too and reach the script
// as their integer value. Without a node the result is not written.
#define VH_GET_NUMBER(Fn)                                                                     \
    BUILTIN_HANDLER(Get##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0)) FlexPanelResult_Number(result, YGNodeStyleGet##Fn(n)); \
    }
// Type says which enum argument 1 belongs to. The same integer means different things by getter: 0
// is the left edge for Border but the column gutter for Gap.
#define VH_GET_EDGE_NUMBER(Fn, Type)                                                          \
    BUILTIN_HANDLER(Get##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0))                                   \
            FlexPanelResult_Number(result, YGNodeStyleGet##Fn(n, Type(Arg_GetInt32(args, argc, 1)))); \
    }
// For styles the engine returns as a YGValue, which a plain number could not carry. The struct is
// made only once the node is known to exist.
#define VH_GET_VALUE(Fn)                                                                      \
    BUILTIN_HANDLER(Get##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0)) ValueResult(result, YGNodeStyleGet##Fn(n)); \
    }
// The same for styles kept per edge, with the edge taken from argument 1.
#define VH_GET_EDGE_VALUE(Fn)                                                                 \
    BUILTIN_HANDLER(Get##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0)) ValueResult(result, YGNodeStyleGet##Fn(n, EdgeArg(args, argc))); \
    }
// The engine's setters want their own enum type, which cannot be built from Fn: FlexWrap takes a
// YGWrap, AlignItems a YGAlign. decltype takes the type from the matching getter without calling
// it, so a style used here needs a getter that takes the node alone.
#define VH_SET_ENUM(Fn)                                                                       \
    BUILTIN_HANDLER(Set##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0))                                   \
            YGNodeStyleSet##Fn(n, decltype(YGNodeStyleGet##Fn(n))(Arg_GetInt32(args, argc, 1))); \
    }
// For styles that are a bare float without a unit.
#define VH_SET_NUMBER(Fn)                                                                     \
    BUILTIN_HANDLER(Set##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0)) YGNodeStyleSet##Fn(n, Arg_GetFloat(args, argc, 1)); \
    }
// Arguments are node, edge or gutter, then number. The number goes to the engine's points setter,
// so a margin set to 10 on edge 0 reads back through GetMargin as {value 10, unit 1}.
#define VH_SET_EDGE_NUMBER(Fn, Type)                                                          \
    BUILTIN_HANDLER(Set##Fn) {                                                                \
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0))                                   \
            YGNodeStyleSet##Fn(n, Type(Arg_GetInt32(args, argc, 1)), Arg_GetFloat(args, argc, 2)); \
    }
// Needs an engine setter for points and one with the suffix Percent. Other is a setter taking only
// the node, or nullptr when units besides 1 and 2 must change nothing.
#define VH_SET_SIZE(Fn, Other) \
    BUILTIN_HANDLER(Set##Fn) { SetByUnit(args, argc, YGNodeStyleSet##Fn, YGNodeStyleSet##Fn##Percent, Other); }

// The macro for a style follows the engine getter's return type: an enum or float uses a NUMBER
// form, a YGValue a VALUE form. A mismatch does not compile.
VH_GET_NUMBER(AlignContent)
VH_GET_NUMBER(AlignItems)
VH_GET_NUMBER(AlignSelf)
VH_GET_NUMBER(JustifyContent)
VH_GET_NUMBER(FlexDirection)
VH_GET_NUMBER(FlexWrap)
VH_GET_NUMBER(Display)
VH_GET_NUMBER(Direction)
VH_GET_NUMBER(PositionType)
VH_GET_NUMBER(AspectRatio)
VH_GET_NUMBER(Flex)
VH_GET_NUMBER(FlexGrow)
VH_GET_NUMBER(FlexShrink)
VH_GET_EDGE_NUMBER(Border, YGEdge)
VH_GET_EDGE_NUMBER(Gap, YGGutter)
VH_GET_VALUE(FlexBasis)
VH_GET_VALUE(Width)
VH_GET_VALUE(Height)
VH_GET_VALUE(MinWidth)
VH_GET_VALUE(MaxWidth)
VH_GET_VALUE(MinHeight)
VH_GET_VALUE(MaxHeight)
VH_GET_EDGE_VALUE(Margin)
VH_GET_EDGE_VALUE(Padding)
VH_GET_EDGE_VALUE(Position)

VH_SET_ENUM(AlignContent)
VH_SET_ENUM(AlignItems)
VH_SET_ENUM(AlignSelf)
VH_SET_ENUM(JustifyContent)
VH_SET_ENUM(FlexDirection)
VH_SET_ENUM(FlexWrap)
VH_SET_ENUM(Display)
VH_SET_ENUM(Direction)
VH_SET_ENUM(PositionType)
VH_SET_NUMBER(AspectRatio)
VH_SET_NUMBER(Flex)
VH_SET_NUMBER(FlexGrow)
VH_SET_NUMBER(FlexShrink)
VH_SET_EDGE_NUMBER(Border, YGEdge)
VH_SET_EDGE_NUMBER(Gap, YGGutter)
VH_SET_EDGE_NUMBER(Margin, YGEdge)
VH_SET_EDGE_NUMBER(Padding, YGEdge)

BUILTIN_HANDLER(SetPosition) {
    // Written out because SetByUnit's function pointers have no room for an edge. The edge moves
    // the other arguments up by one: the number is argument 2 and the unit argument 3.
    YGNodeRef n = FlexPanelArg_Node(args, argc, 0);
    if (!n) return;
    const YGEdge edge = EdgeArg(args, argc);
    const float value = Arg_GetFloat(args, argc, 2);
    // Arguments (node, 3, 10, 2) put the bottom edge at 10 percent. Unlike width and height, other
    // units leave the position unchanged.
    switch (Arg_GetInt32(args, argc, 3)) {
    case YGUnitPoint: YGNodeStyleSetPosition(n, edge, value); break;
    case YGUnitPercent: YGNodeStyleSetPositionPercent(n, edge, value); break;
    default: break;
    }
}

// The four limits pass nullptr, so a unit that is neither points nor percent keeps the old limit.
// Width and height fall back to auto instead.
VH_SET_SIZE(MinWidth, nullptr)
VH_SET_SIZE(MaxWidth, nullptr)
VH_SET_SIZE(MinHeight, nullptr)
VH_SET_SIZE(MaxHeight, nullptr)
VH_SET_SIZE(Width, YGNodeStyleSetWidthAuto)
VH_SET_SIZE(Height, YGNodeStyleSetHeightAuto)

// Unit 3 auto, 1 points, 2 percent, others nothing.
BUILTIN_HANDLER(SetFlexBasis) {
    // Auto is picked out before SetByUnit because that function would run its fallback for every
    // unknown unit, while here unit 0 must leave the basis alone.
    if (argc > 2 && Arg_GetInt32(args, argc, 2) == YGUnitAuto) {
        if (YGNodeRef n = FlexPanelArg_Node(args, argc, 0)) YGNodeStyleSetFlexBasisAuto(n);
        return;
    }
    SetByUnit(args, argc, YGNodeStyleSetFlexBasis, YGNodeStyleSetFlexBasisPercent, nullptr);
}

#undef VH_GET_NUMBER
#undef VH_GET_EDGE_NUMBER
#undef VH_GET_VALUE
#undef VH_GET_EDGE_VALUE
#undef VH_SET_ENUM
#undef VH_SET_NUMBER
#undef VH_SET_EDGE_NUMBER
#undef VH_SET_SIZE

// Script name, handler and argument count, the node included. The count must agree with the
// highest index the handler reads: SetPosition reads index 3, so its row says 4.
constexpr BuiltinFunctionEntry kRows[] = {
    {"flexpanel_node_style_get_align_content", GetAlignContent, 1},
    {"flexpanel_node_style_get_align_items", GetAlignItems, 1},
    {"flexpanel_node_style_get_align_self", GetAlignSelf, 1},
    {"flexpanel_node_style_get_justify_content", GetJustifyContent, 1},
    {"flexpanel_node_style_get_flex_direction", GetFlexDirection, 1},
    {"flexpanel_node_style_get_flex_wrap", GetFlexWrap, 1},
    {"flexpanel_node_style_get_display", GetDisplay, 1},
    {"flexpanel_node_style_get_direction", GetDirection, 1},
    {"flexpanel_node_style_get_position_type", GetPositionType, 1},
    {"flexpanel_node_style_get_aspect_ratio", GetAspectRatio, 1},
    {"flexpanel_node_style_get_flex", GetFlex, 1},
    {"flexpanel_node_style_get_flex_grow", GetFlexGrow, 1},
    {"flexpanel_node_style_get_flex_shrink", GetFlexShrink, 1},
    {"flexpanel_node_style_get_border", GetBorder, 2},
    {"flexpanel_node_style_get_gap", GetGap, 2},
    {"flexpanel_node_style_get_flex_basis", GetFlexBasis, 1},
    {"flexpanel_node_style_get_width", GetWidth, 1},
    {"flexpanel_node_style_get_height", GetHeight, 1},
    {"flexpanel_node_style_get_min_width", GetMinWidth, 1},
    {"flexpanel_node_style_get_max_width", GetMaxWidth, 1},
    {"flexpanel_node_style_get_min_height", GetMinHeight, 1},
    {"flexpanel_node_style_get_max_height", GetMaxHeight, 1},
    {"flexpanel_node_style_get_margin", GetMargin, 2},
    {"flexpanel_node_style_get_padding", GetPadding, 2},
    {"flexpanel_node_style_get_position", GetPosition, 2},
    {"flexpanel_node_style_set_align_content", SetAlignContent, 2},
    {"flexpanel_node_style_set_align_items", SetAlignItems, 2},
    {"flexpanel_node_style_set_align_self", SetAlignSelf, 2},
    {"flexpanel_node_style_set_justify_content", SetJustifyContent, 2},
    {"flexpanel_node_style_set_flex_direction", SetFlexDirection, 2},
    {"flexpanel_node_style_set_flex_wrap", SetFlexWrap, 2},
    {"flexpanel_node_style_set_display", SetDisplay, 2},
    {"flexpanel_node_style_set_direction", SetDirection, 2},
    {"flexpanel_node_style_set_position_type", SetPositionType, 2},
    {"flexpanel_node_style_set_aspect_ratio", SetAspectRatio, 2},
    {"flexpanel_node_style_set_flex", SetFlex, 2},
    {"flexpanel_node_style_set_flex_grow", SetFlexGrow, 2},
    {"flexpanel_node_style_set_flex_shrink", SetFlexShrink, 2},
    {"flexpanel_node_style_set_border", SetBorder, 3},
    {"flexpanel_node_style_set_gap", SetGap, 3},
    {"flexpanel_node_style_set_margin", SetMargin, 3},
    {"flexpanel_node_style_set_padding", SetPadding, 3},
    {"flexpanel_node_style_set_position", SetPosition, 4},
    {"flexpanel_node_style_set_min_width", SetMinWidth, 3},
    {"flexpanel_node_style_set_max_width", SetMaxWidth, 3},
    {"flexpanel_node_style_set_min_height", SetMinHeight, 3},
    {"flexpanel_node_style_set_max_height", SetMaxHeight, 3},
    {"flexpanel_node_style_set_width", SetWidth, 3},
    {"flexpanel_node_style_set_height", SetHeight, 3},
    {"flexpanel_node_style_set_flex_basis", SetFlexBasis, 3},
};
// 25 getters and 25 setters. A row added or dropped stops the build until this number is changed
// with it.
static_assert(sizeof kRows / sizeof kRows[0] == 50);

}  // namespace

// The table has static storage, so the returned pointer stays valid for the whole run. count must
// point to an int, as it is written without a check.
const BuiltinFunctionEntry* FlexPanelStyleBuiltins_Rows(int* count) {
    *count = int(sizeof kRows / sizeof kRows[0]);
    return kRows;
}
