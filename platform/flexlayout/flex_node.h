#pragma once
// The node record behind YGNodeRef, shared by the tree, style and layout files of the engine.
#include <cmath>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

// What a node asks of the layout. NaN (or an undefined unit) means unset: the default or what the
// owner gives. Lengths are pixels unless a value's unit says percent of the owner's size.
struct YGStyle {
    YGDirection direction = YGDirectionInherit;             // left-to-right or right-to-left; inherits
    YGFlexDirection flexDirection = YGFlexDirectionColumn;  // the main axis of the children
    YGJustify justifyContent = YGJustifyFlexStart;          // children along the main axis
    YGAlign alignContent = YGAlignFlexStart;                // wrapped lines along the cross axis
    YGAlign alignItems = YGAlignStretch;                    // children across, unless they set alignSelf
    YGAlign alignSelf = YGAlignAuto;                        // this node across its owner; auto: the owner's items
    YGPositionType positionType = YGPositionTypeRelative;  // absolute: out of the flow, placed by position[]
    YGWrap flexWrap = YGWrapNoWrap;                         // whether children may break into lines
    YGDisplay display = YGDisplayFlex;                      // none: no box, nor its children
    float flex = NAN;         // shorthand: positive grows, negative shrinks; flexGrow/flexShrink win
    float flexGrow = NAN;     // share of the free space along the main axis (unset: from flex, else 0)
    float flexShrink = NAN;   // share of the overflow taken back (unset: from flex, else 0)
    float aspectRatio = NAN;  // width / height, when one of them is free
    YGValue flexBasis{NAN, YGUnitAuto};  // main size before growing and shrinking; auto: width or height
    YGValue width{NAN, YGUnitAuto}, height{NAN, YGUnitAuto};  // border-box size; auto: from flex and content
    // Bounds on every size computed for the node; where they cross, min wins.
    YGValue minWidth{NAN, YGUnitUndefined}, minHeight{NAN, YGUnitUndefined};
    YGValue maxWidth{NAN, YGUnitUndefined}, maxHeight{NAN, YGUnitUndefined};
    // By YGEdge: left, top, right, bottom, start, end, horizontal, vertical, all. The most particular
    // set edge wins: start/end (by direction), then the side, then horizontal/vertical, then all.
    // position[] offsets a relative node from its place and places an absolute one.
    YGValue margin[9], padding[9], position[9];
    float border[9];                 // by YGEdge, pixels; never percent
    float gap[3] = {NAN, NAN, NAN};  // by YGGutter: between columns, between rows, both

    YGStyle() {
        for (int e = 0; e < 9; ++e) {
            margin[e] = padding[e] = position[e] = YGValue{NAN, YGUnitUndefined};
            border[e] = NAN;
        }
    }
};

// The computed box: position within the owner, border-box size, resolved physical edges (left,
// top, right, bottom).
struct YGLayout {
    float left = 0, top = 0, width = 0, height = 0;         // whole points after rounding
    float margin[4] = {}, padding[4] = {}, border[4] = {};  // left, top, right, bottom, resolved
    YGDirection direction = YGDirectionLTR;  // the resolved one, never inherit
    bool hadOverflow = false;                // the children did not fit the content box
};

// A size the layout measured for a node under given constraints, kept for the rest of one
// YGNodeCalculateLayout (generation) so that nested measuring stays linear in practice.
struct YGMeasure {
    uint32_t generation = 0;      // the layout it belongs to; older ones are stale
    float in[6] = {};             // the constraints: size, available size and owner size, w and h each
    int32_t direction = 0;        // the direction it was measured in
    float width = 0, height = 0;  // the border-box size measured
};

struct YGNode {
    YGStyle style;
    YGLayout layout;  // the last YGNodeCalculateLayout's result
    // The last four measurements, reused in turn: a child is measured under a few constraint sets
    // per layout (basis, cross size, final), so four catch the repeats without a map.
    YGMeasure measures[4];
    uint32_t nextMeasure = 0;       // the slot the next measurement overwrites (modulo 4)
    YGNode* owner = nullptr;        // the parent; null for a root
    std::vector<YGNode*> children;  // in layout order
    void* context = nullptr;        // the caller's value
};
