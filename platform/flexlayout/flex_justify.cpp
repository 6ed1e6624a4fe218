// Placing a line's items along the main axis (justify-content, auto margins, gaps) and the line's
// cross size, by the items' outer sizes or, in a baseline layout, by their baselines.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {

// Turns a line's free space into item positions along the main axis, and works out the line's
// extent on both axes. JustifyMainAxis settles how much space is left, splits it into a leading
// offset and a step between items, then walks the items once with mainDim as the running cursor.
// IsBaselineLayout decides whether the cross size comes from outer sizes or from ascents and
// descents, which need Baseline. Items must already carry a flex basis or measured size when it
// runs.
float Baseline(const YGNode* node) {
    const YGNode* baselineChild = nullptr;
    for (const YGNode* child : node->children) {
        if (child->lineIndex > 0) break;
        if (child->style.positionType == YGPositionTypeAbsolute) continue;
        if (ChildAlignment(node, child) == YGAlignBaseline) {
            baselineChild = child;
            break;
        }
        // The first in-flow child is a fallback; the search goes on for a baseline-aligned one on
        // the first line.
        if (!baselineChild) baselineChild = child;
    }
    // With no child to take it from, the baseline is the box's bottom edge.
    if (!baselineChild) return node->layout.measuredDimensions[kHeight];
    // The child's baseline counts from its own top, so its offset is added: a child at 10 with
    // baseline 16 gives 26.
    return Baseline(baselineChild) + baselineChild->layout.position[kTop];
}

// One in-flow child with its own baseline alignment is enough to switch the whole container to
// ascents and descents.
bool IsBaselineLayout(const YGNode* node) {
    if (IsColumn(node->style.flexDirection)) return false;
    if (node->style.alignItems == YGAlignBaseline) return true;
    for (const YGNode* child : node->children)
        if (child->style.positionType != YGPositionTypeAbsolute && child->style.alignSelf == YGAlignBaseline) return true;
    return false;
}

namespace {

// With no room to spare, the space-* and stretch values fall back to flex-start.
YGJustify Fallback(YGJustify j) {
    // Center and flex-end pass through, so they may overflow at the start: with -20 free, center
    // gives a leading offset of -10.
    return j == YGJustifySpaceBetween || j == YGJustifySpaceAround || j == YGJustifySpaceEvenly ? YGJustifyFlexStart : j;
}

}  // namespace

void JustifyMainAxis(const Container& c, FlexLine& line) {
    YGNode* node = c.node;
    const YGDirection dir = c.direction;
    const bool performLayout = c.in->performLayout;
    const float leadingPB = PaddingAndBorder(node, FlexStartEdge(c.mainAxis), dir, c.ownerWidth);
    const float trailingPB = PaddingAndBorder(node, FlexEndEdge(c.mainAxis), dir, c.ownerWidth);
    const float gap = GapForAxis(node, c.mainAxis, c.availableInnerMain);
    // Fitting its content, the container keeps no free space, unless its min size asks for some.
    if (c.mainSizing == Sizing::FitContent && line.remainingFreeSpace > 0) {
        const int dim = DimOf(c.mainAxis);
        const float min = ResolvedMin(node, dim, c.mainOwnerSize);
        if (IsSet(MinStyle(node, dim)) && Defined(min)) {
            // Min 200 with 10 of padding and border at each end leaves 180; if the items occupy
            // 150, 30 stays free.
            const float minAvailable = min - leadingPB - trailingPB;
            const float occupied = c.availableInnerMain - line.remainingFreeSpace;
            line.remainingFreeSpace = MaxOrDefined(0.0f, minAvailable - occupied);
        } else {
            line.remainingFreeSpace = 0;
        }
    }
    float leading = 0;
    float between = gap;
    const float free = line.remainingFreeSpace;
    const YGJustify justify = free >= 0 ? node->style.justifyContent : Fallback(node->style.justifyContent);
    const float count = float(line.items.size());
    // Auto margins take the free space ahead of justify-content, so with one on the line the items
    // keep just the gap between them.
    if (line.autoMargins == 0) {
        switch (justify) {
        case YGJustifyCenter: leading = free / 2; break;
        case YGJustifyFlexEnd: leading = free; break;
        case YGJustifySpaceBetween:
            // A single item has no space between, and the test avoids dividing by zero. Three
            // items with 60 free and a gap of 10 are 40 apart.
            if (line.items.size() > 1) between += free / float(line.items.size() - 1);
            break;
        case YGJustifySpaceEvenly:
            leading = free / float(line.items.size() + 1);
            between += leading;
            break;
        case YGJustifySpaceAround:
            // The ends get half a share: three items with 60 free give 10 in front and 20 plus the
            // gap between.
            leading = 0.5f * free / count;
            between += leading * 2;
            break;
        default: break;
        }
    }
    line.mainDim = leadingPB + leading;
    line.crossDim = 0;
    float maxAscent = 0, maxDescent = 0;
    const bool baselineLayout = IsBaselineLayout(node);
    const int mainStart = FlexStartEdge(c.mainAxis);
    const bool canSkipFlex = !performLayout && c.crossSizing == Sizing::StretchFit;
    for (YGNode* child : line.items) {
        if (MarginIsAuto(child, mainStart, dir) && line.remainingFreeSpace > 0.0f)
            line.mainDim += line.remainingFreeSpace / float(line.autoMargins);
        // Added to what the position already holds, so a second run over the same line would shift
        // the items again.
        if (performLayout) child->layout.position[mainStart] += line.mainDim;
        if (child != line.items.back()) line.mainDim += between;
        if (MarginIsAuto(child, FlexEndEdge(c.mainAxis), dir) && line.remainingFreeSpace > 0.0f)
            line.mainDim += line.remainingFreeSpace / float(line.autoMargins);
        if (canSkipFlex) {
            // Not flexed, so not measured: the basis stands for the size.
            line.mainDim += MarginForAxis(child, c.mainAxis, c.availableInnerWidth) + child->layout.computedFlexBasis;
            line.crossDim = c.availableInnerCross;
        } else {
            line.mainDim += DimensionWithMargin(child, c.mainAxis, c.availableInnerWidth);
            if (baselineLayout) {
                const float ascent = Baseline(child) + Margin(child, kTop, dir, c.availableInnerWidth);
                // The ascent runs from the outer top to the baseline and the descent is the rest:
                // height 30, margins 5 and 5, baseline 20 give 25 and 15.
                const float descent = child->layout.measuredDimensions[kHeight] +
                                      MarginForAxis(child, YGFlexDirectionColumn, c.availableInnerWidth) - ascent;
                maxAscent = MaxOrDefined(maxAscent, ascent);
                maxDescent = MaxOrDefined(maxDescent, descent);
            } else {
                line.crossDim = MaxOrDefined(line.crossDim, DimensionWithMargin(child, c.crossAxis, c.availableInnerWidth));
            }
        }
    }
    line.mainDim += trailingPB;
    // Can exceed the tallest item: ascent and descent of 25 and 15 beside 10 and 25 need 50,
    // though the outer heights are 40 and 35.
    if (baselineLayout) line.crossDim = maxAscent + maxDescent;
}

}  // namespace flexlayout
