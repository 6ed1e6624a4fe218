// A node tree back as a description struct: only what differs from the default style is written.
#include <cmath>
#include <cstdio>

#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/struct_members.h"
#include "runner/layers/flexpanel/flexpanel_describe.h"
#include "runner/layers/flexpanel/flexpanel_enums.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"

namespace {

void SetNumber(QBObjectBase* s, const char* key, double value) { s->SetMemberReal(key, value, 0); }
void SetText(QBObjectBase* s, const char* key, const char* text) { s->SetMemberString(key, text, 0); }

// The value rule: NaN is left out; points as the number, percent as text ("50%", "12.50%"), auto as
// "auto".
void SetValue(QBObjectBase* s, const char* key, YGValue v) {
    // Tested before the unit, so a NaN number leaves the member out whatever its unit, auto
    // included.
    if (std::isnan(v.value)) return;
    if (v.unit == YGUnitPoint) {
        SetNumber(s, key, v.value);
    } else if (v.unit == YGUnitPercent) {
        // Large enough for the longest finite float: 39 digits, a sign, two decimals and the
        // percent sign.
        char text[64];
        // Whole percentages lose their decimals, so 50 gives "50%". Others are rounded to two, so
        // 33.3333 gives "33.33%" and the exact value does not survive. Whole numbers from 1e15 up
        // take the two-decimal form as well.
        if (v.value == std::floor(v.value) && std::abs(v.value) < 1e15f)
            std::snprintf(text, sizeof text, "%.0f%%", double(v.value));
        else
            std::snprintf(text, sizeof text, "%.2f%%", double(v.value));
        SetText(s, key, text);
    } else if (v.unit == YGUnitAuto) {
        SetText(s, key, "auto");
    }
}

// For styles that carry no unit. NaN is how the engine marks a float that was not set, whereas 0
// is a real setting and is written.
void SetNumberUnlessNaN(QBObjectBase* s, const char* key, float v) {
    if (!std::isnan(v)) SetNumber(s, key, v);
}

// Edge order of the written members: left, right, bottom, top, start, end, horizontal, vertical, all.
constexpr YGEdge kEdgeOrder[] = {YGEdgeLeft,  YGEdgeRight,      YGEdgeBottom,   YGEdgeTop, YGEdgeStart,
                                 YGEdgeEnd,   YGEdgeHorizontal, YGEdgeVertical, YGEdgeAll};
// Each key table runs parallel to kEdgeOrder: index 2 is YGEdgeBottom and "marginBottom". This
// order is not the enum's own, where top comes before right, so a change to one table must be made
// in all five.
constexpr const char* kMarginKeys[] = {"marginLeft",  "marginRight",      "marginBottom",   "marginTop", "marginStart",
                                       "marginEnd",   "marginHorizontal", "marginVertical", "margin"};
constexpr const char* kPaddingKeys[] = {"paddingLeft", "paddingRight",      "paddingBottom",   "paddingTop",
                                        "paddingStart", "paddingEnd",       "paddingHorizontal", "paddingVertical",
                                        "padding"};
// The single edges have no prefix here; only the entry for all edges is called "position".
constexpr const char* kPositionKeys[] = {"left", "right", "bottom", "top", "start", "end", "horizontal", "vertical",
                                         "position"};
constexpr const char* kBorderKeys[] = {"borderLeft",  "borderRight",      "borderBottom",   "borderTop", "borderStart",
                                       "borderEnd",   "borderHorizontal", "borderVertical", "border"};

}  // namespace

// Fills out with a struct for this node and calls itself for each child, so the recursion is as
// deep as the tree.
void FlexPanel_NodeToStruct(RValue* out, YGNodeRef node) {
    QBObjectBase* s = Struct_NewInto(out);
    const FlexPanelNodeData* d = FlexPanel_Data(node);
    // Tests the flag, not the text, so a node named "" still gets a name member while an unnamed
    // one gets none.
    if (d && d->hasName) SetText(s, "name", d->name.c_str());
    if (d && d->data) s->SetMemberObject("data", d->data, 0);

    // Enum styles have no NaN to mark them as unset, so each is compared with its own default. The
    // three align styles share one text table but not the default: flex-start, stretch and auto.
    if (int32_t v = YGNodeStyleGetAlignContent(node); v != YGAlignFlexStart) SetText(s, "alignContent", kFlexAlign.TextOf(v));
    if (int32_t v = YGNodeStyleGetAlignItems(node); v != YGAlignStretch) SetText(s, "alignItems", kFlexAlign.TextOf(v));
    if (int32_t v = YGNodeStyleGetAlignSelf(node); v != YGAlignAuto) SetText(s, "alignSelf", kFlexAlign.TextOf(v));

    SetNumberUnlessNaN(s, "aspectRatio", YGNodeStyleGetAspectRatio(node));
    if (int32_t v = YGNodeStyleGetDisplay(node); v != YGDisplayFlex) SetText(s, "display", kFlexDisplay.TextOf(v));
    SetNumberUnlessNaN(s, "flex", YGNodeStyleGetFlex(node));
    // Grow and shrink are compared with 0 because the engine's getters return a number, not NaN,
    // when they are unset.
    if (float v = YGNodeStyleGetFlexGrow(node); v != 0) SetNumber(s, "flexGrow", v);
    if (float v = YGNodeStyleGetFlexShrink(node); v != 0) SetNumber(s, "flexShrink", v);
    SetValue(s, "flexBasis", YGNodeStyleGetFlexBasis(node));

    if (int32_t v = YGNodeStyleGetFlexDirection(node); v != YGFlexDirectionColumn)
        SetText(s, "flexDirection", kFlexDirection.TextOf(v));
    if (int32_t v = YGNodeStyleGetFlexWrap(node); v != YGWrapNoWrap) SetText(s, "flexWrap", kFlexWrap.TextOf(v));
    SetNumberUnlessNaN(s, "gapColumn", YGNodeStyleGetGap(node, YGGutterColumn));
    SetNumberUnlessNaN(s, "gapRow", YGNodeStyleGetGap(node, YGGutterRow));
    SetNumberUnlessNaN(s, "gap", YGNodeStyleGetGap(node, YGGutterAll));
    if (int32_t v = YGNodeStyleGetJustifyContent(node); v != YGJustifyFlexStart)
        SetText(s, "justifyContent", kFlexJustify.TextOf(v));
    if (int32_t v = YGNodeStyleGetDirection(node); v != YGDirectionInherit)
        SetText(s, "direction", kFlexLayoutDirection.TextOf(v));

    // Edges are read as they were set, not resolved: a margin of 10 given for all edges yields
    // just "margin", not one member per side. The bound 9 must match the length of kEdgeOrder and
    // the key tables.
    for (int i = 0; i < 9; ++i) SetValue(s, kMarginKeys[i], YGNodeStyleGetMargin(node, kEdgeOrder[i]));
    for (int i = 0; i < 9; ++i) SetValue(s, kPaddingKeys[i], YGNodeStyleGetPadding(node, kEdgeOrder[i]));
    for (int i = 0; i < 9; ++i) SetValue(s, kPositionKeys[i], YGNodeStyleGetPosition(node, kEdgeOrder[i]));
    // Borders are plain floats without a unit, so they skip SetValue.
    for (int i = 0; i < 9; ++i) SetNumberUnlessNaN(s, kBorderKeys[i], YGNodeStyleGetBorder(node, kEdgeOrder[i]));

    if (int32_t v = YGNodeStyleGetPositionType(node); v != YGPositionTypeRelative)
        SetText(s, "positionType", kFlexPositionType.TextOf(v));

    SetValue(s, "minWidth", YGNodeStyleGetMinWidth(node));
    SetValue(s, "maxWidth", YGNodeStyleGetMaxWidth(node));
    SetValue(s, "minHeight", YGNodeStyleGetMinHeight(node));
    SetValue(s, "maxHeight", YGNodeStyleGetMaxHeight(node));
    SetValue(s, "width", YGNodeStyleGetWidth(node));
    SetValue(s, "height", YGNodeStyleGetHeight(node));

    const uint32_t count = YGNodeGetChildCount(node);
    // A leaf gets no "nodes" member at all, rather than an empty array.
    if (count == 0) return;
    LocalValue nodes;
    nodes->arr = RValueArray::Create();
    nodes->flags = 0;
    nodes->kind = KIND_ARRAY;
    for (uint32_t i = 0; i < count; ++i) {
        // Declared inside the loop so that each child is written into a fresh value. The index i
        // keeps the children in layout order.
        LocalValue child;
        FlexPanel_NodeToStruct(child.get(), YGNodeGetChild(node, i));
        RValue_SetArrayElement(nodes.get(), child.get(), nullptr, int32_t(i));
    }
    // The array is attached only after all children are in it.
    Struct_SetMember(s, "nodes", nodes.get());
}
