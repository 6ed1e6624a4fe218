#pragma once
// The node record behind YGNodeRef, shared by the tree, style and layout files of the engine.
#include <cmath>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

// What a node asks of the layout. An undefined unit (or NaN) means unset: the default or what the
// owner gives. Lengths are points unless a value's unit says percent.
struct YGStyle {
    YGDirection direction = YGDirectionInherit;             // left-to-right or right-to-left; inherits
    YGFlexDirection flexDirection = YGFlexDirectionColumn;  // the main axis of the children
    YGJustify justifyContent = YGJustifyFlexStart;          // children along the main axis
    YGAlign alignContent = YGAlignFlexStart;                // wrapped lines along the cross axis
    YGAlign alignItems = YGAlignStretch;                    // children across, unless they set alignSelf
    YGAlign alignSelf = YGAlignAuto;                        // this node across its owner; auto: the owner's items
    YGPositionType positionType = YGPositionTypeRelative;  // absolute: out of the flow, placed by position[]
    YGWrap flexWrap = YGWrapNoWrap;                         // whether children may break into lines
    YGOverflow overflow = YGOverflowVisible;                // scroll: children keep their main content size
    YGDisplay display = YGDisplayFlex;                      // none: no box, nor its children
    float flex = NAN;         // shorthand: positive grows (from a zero basis), negative shrinks
    float flexGrow = NAN;     // share of the free space along the main axis (unset: from flex, else 0)
    float flexShrink = NAN;   // share of the overflow taken back (unset: from flex, else 0)
    float aspectRatio = NAN;  // width / height, when one of them is free
    YGValue flexBasis{NAN, YGUnitAuto};  // main size before growing and shrinking; auto: width or height
    YGValue width{NAN, YGUnitAuto}, height{NAN, YGUnitAuto};  // border-box size; auto: from flex and content
    // Bounds on every size computed for the node; where they cross, max mostly wins (as in Yoga).
    YGValue minWidth{NAN, YGUnitUndefined}, minHeight{NAN, YGUnitUndefined};
    YGValue maxWidth{NAN, YGUnitUndefined}, maxHeight{NAN, YGUnitUndefined};
    // By YGEdge. position[] offsets a relative node from its place and places an absolute one.
    YGValue margin[9], padding[9], position[9], border[9];
    YGValue gap[3];  // by YGGutter: between columns, between rows, both

    YGStyle() {
        for (int e = 0; e < 9; ++e) margin[e] = padding[e] = position[e] = border[e] = YGValue{NAN, YGUnitUndefined};
        for (YGValue& g : gap) g = YGValue{NAN, YGUnitUndefined};
    }
};

namespace flexlayout {

// How a size given to the layout binds the box: as its exact size, as an upper bound (the box fits
// its content within it), or not at all (the box takes its content's size).
enum class Sizing : int32_t { MaxContent, FitContent, StretchFit };

// A size the layout computed for a node under given constraints; reused while the node is clean.
struct CachedSize {
    float availableWidth = -1, availableHeight = -1;
    Sizing widthSizing = Sizing::MaxContent, heightSizing = Sizing::MaxContent;
    float computedWidth = -1, computedHeight = -1;
};

constexpr int kMaxCachedSizes = 8;

}  // namespace flexlayout

// The computed layout and what the layout keeps between its passes over the node. Edges are
// physical: left, top, right, bottom.
struct YGLayout {
    float position[4] = {};                  // offsets of each edge, see YGNodeLayoutGetLeft and Right
    float dimensions[2] = {NAN, NAN};        // width, height: rounded border-box size
    float measuredDimensions[2] = {NAN, NAN};  // the same before rounding, from the last pass
    float margin[4] = {}, padding[4] = {}, border[4] = {};
    YGDirection direction = YGDirectionInherit;  // the resolved one
    bool hadOverflow = false;                    // the children did not fit along the main axis

    float computedFlexBasis = NAN;  // kept until the node's style changes
    uint32_t computedFlexBasisGeneration = 0;
    uint32_t generationCount = 0;  // the layout that last visited the node
    YGDirection lastOwnerDirection = YGDirectionInherit;
    uint32_t nextCachedSize = 0;
    flexlayout::CachedSize cachedSizes[flexlayout::kMaxCachedSizes];  // measurements
    flexlayout::CachedSize cachedLayout;                              // the last full layout
};

struct YGNode {
    YGStyle style;
    YGLayout layout;
    YGNode* owner = nullptr;        // the parent; null for a root
    std::vector<YGNode*> children;  // in layout order
    void* context = nullptr;        // the caller's value
    YGMeasureFunc measure = nullptr;
    // width and height as the layout reads them: max when min and max are the same length
    YGValue resolvedDimensions[2] = {{NAN, YGUnitAuto}, {NAN, YGUnitAuto}};
    uint32_t lineIndex = 0;  // the flex line the node sits in within its owner
    bool dirty = false;      // style or children changed since the last layout
};

namespace flexlayout {
// Marks node and its owners for layout and drops its kept flex basis.
void MarkDirty(YGNode* node);
}  // namespace flexlayout
