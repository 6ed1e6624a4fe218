// Flex lines: which children share a line, and how the line's free space grows or shrinks them.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {

// Splits a container's children into lines and gives the items of a line their main sizes.
// CollectLine gathers items from start until one no longer fits, summing their sizes and flex
// factors; endIndex is where the next line can begin. It leaves remainingFreeSpace alone, so that
// must be set before ResolveFlexibleLengths, which first freezes the items stopped by their bounds
// and then sizes and lays out the whole line. Both passes work on the totals held in the FlexLine,
// and the space not handed out stays there for justification.
FlexLine CollectLine(const Container& c, YGDirection ownerDirection, size_t start, uint32_t lineIndex) {
    const YGNode* node = c.node;
    FlexLine line;
    line.items.reserve(node->children.size());
    const float gap = GapForAxis(node, c.mainAxis, c.availableInnerMain);
    size_t first = start;  // the first child that takes part
    size_t i = start;
    for (; i < node->children.size(); ++i) {
        YGNode* child = node->children[i];
        if (child->style.display == YGDisplayNone || child->style.positionType == YGPositionTypeAbsolute) {
            // Moves past skipped children at the head of the line, so that the first real item
            // gets no gap in front.
            if (first == i) ++first;
            continue;
        }
        // Auto margins are looked up in the owner's direction, as Yoga does.
        if (MarginIsAuto(child, FlexStartEdge(c.mainAxis), ownerDirection)) ++line.autoMargins;
        if (MarginIsAuto(child, FlexEndEdge(c.mainAxis), ownerDirection)) ++line.autoMargins;
        // Set before the fit test, so the child that ends this line carries this index until the
        // next line collects it.
        child->lineIndex = lineIndex;
        const float margin = MarginForAxis(child, c.mainAxis, c.availableInnerWidth);
        const float leadingGap = i == first ? 0.0f : gap;
        const float basis = BoundWithinMinMax(child, c.mainAxis, child->layout.computedFlexBasis, c.mainOwnerSize);
        // A line takes at least one item however large, or wrapping would never get past it. With
        // 100 available and a gap of 10, items of 50 and 40 fit exactly, while 50 and 41 break. An
        // undefined available size fails the comparison, so such a line does not break.
        if (line.sizeConsumed + basis + margin + leadingGap > c.availableInnerMain && c.wrap && !line.items.empty()) break;
        line.sizeConsumed += basis + margin + leadingGap;
        if (IsFlexible(child)) {
            line.totalGrow += FlexGrow(child);
            // Shrinking is scaled by the basis: large items give back more.
            line.totalShrinkScaled += -FlexShrink(child) * child->layout.computedFlexBasis;
        }
        line.items.push_back(child);
    }
    // Factors below 1 in total share out only part of the space.
    if (line.totalGrow > 0 && line.totalGrow < 1) line.totalGrow = 1;
    if (line.totalShrinkScaled > 0 && line.totalShrinkScaled < 1) line.totalShrinkScaled = 1;
    line.endIndex = i;
    return line;
}

namespace {

// Items whose min or max stops them take their bound size out of the free space and their factor
// out of the total, so the others share what is left.
void FreezeBoundItems(const Container& c, FlexLine& line) {
    // Example: 100 free, two items of basis 50 and grow 1, the first with max 70. Its share would
    // make it 100, so it is frozen with 20 taken; 80 free and a total of 1 are left, and the
    // second item grows to 130.
    float delta = 0;
    for (YGNode* child : line.items) {
        const float basis = BoundWithinMinMax(child, c.mainAxis, child->layout.computedFlexBasis, c.mainOwnerSize);
        if (line.remainingFreeSpace < 0) {
            const float scaled = -FlexShrink(child) * basis;
            if (Defined(scaled) && scaled != 0) {
                // With -30 free and bases 100 and 50 at shrink 1, the total is -150 and the ratio
                // 0.2, so the items become 80 and 40.
                const float base = basis + line.remainingFreeSpace / line.totalShrinkScaled * scaled;
                const float bound = BoundAxis(child, c.mainAxis, c.direction, base, c.availableInnerMain, c.availableInnerWidth);
                if (Defined(base) && Defined(bound) && base != bound) {
                    delta += bound - basis;
                    // Takes out the same product CollectLine added, from the raw basis and not the
                    // bounded one, so the total matches the items still sharing.
                    line.totalShrinkScaled -= -FlexShrink(child) * child->layout.computedFlexBasis;
                }
            }
        } else if (Defined(line.remainingFreeSpace) && line.remainingFreeSpace > 0) {
            const float grow = FlexGrow(child);
            if (Defined(grow) && grow != 0) {
                const float base = basis + line.remainingFreeSpace / line.totalGrow * grow;
                const float bound = BoundAxis(child, c.mainAxis, c.direction, base, c.availableInnerMain, c.availableInnerWidth);
                if (Defined(base) && Defined(bound) && base != bound) {
                    delta += bound - basis;
                    line.totalGrow -= grow;
                }
            }
        }
    }
    line.remainingFreeSpace -= delta;
}

// Every item at its flexed main size, laid out (or measured, when it will be stretched later);
// the space handed out.
float SizeItems(const Container& c, FlexLine& line, bool mainAxisOverflows) {
    YGNode* node = c.node;
    float delta = 0;
    for (YGNode* child : line.items) {
        const float basis = BoundWithinMinMax(child, c.mainAxis, child->layout.computedFlexBasis, c.mainOwnerSize);
        float mainSize = basis;
        if (Defined(line.remainingFreeSpace) && line.remainingFreeSpace < 0) {
            const float scaled = -FlexShrink(child) * basis;
            if (scaled != 0) {
                // The total reaches 0 once the shrinking items are all frozen, and dividing by it
                // must be avoided. At shrink 1 this asks for size 0, which the bound then lifts to
                // the item's minimum.
                const float size = Defined(line.totalShrinkScaled) && line.totalShrinkScaled == 0
                                       ? basis + scaled
                                       : basis + (line.remainingFreeSpace / line.totalShrinkScaled) * scaled;
                // Freezing leaves no mark on an item, so its share is worked out again here and
                // has to be bounded again.
                mainSize = BoundAxis(child, c.mainAxis, c.direction, size, c.availableInnerMain, c.availableInnerWidth);
            }
        } else if (Defined(line.remainingFreeSpace) && line.remainingFreeSpace > 0) {
            const float grow = FlexGrow(child);
            if (Defined(grow) && grow != 0)
                mainSize = BoundAxis(child, c.mainAxis, c.direction, basis + line.remainingFreeSpace / line.totalGrow * grow,
                                     c.availableInnerMain, c.availableInnerWidth);
        }
        // Measured from the bounded basis, the same size CollectLine counted as consumed; negative
        // when the item shrinks.
        delta += mainSize - basis;

        const float marginMain = MarginForAxis(child, c.mainAxis, c.availableInnerWidth);
        const float marginCross = MarginForAxis(child, c.crossAxis, c.availableInnerWidth);
        float childMain = mainSize + marginMain;
        float childCross;
        Sizing mainSizing = Sizing::StretchFit, crossSizing;
        const int crossDim = DimOf(c.crossAxis);
        const bool crossDefinite = HasDefiniteLength(child, crossDim, c.availableInnerCross);
        const bool autoCrossMargin = MarginIsAuto(child, FlexStartEdge(c.crossAxis), c.direction) ||
                                     MarginIsAuto(child, FlexEndEdge(c.crossAxis), c.direction);
        const bool stretches = ChildAlignment(node, child) == YGAlignStretch;
        const float ratio = child->style.aspectRatio;
        if (Defined(ratio)) {
            // The ratio is width over height and applies without margins: in a row, an outer main
            // size of 210 with margins of 10 and ratio 2 gives a cross size of 100, before the
            // cross margins are added.
            childCross = c.mainIsRow ? (childMain - marginMain) / ratio : (childMain - marginMain) * ratio;
            crossSizing = Sizing::StretchFit;
            childCross += marginCross;
        } else if (Defined(c.availableInnerCross) && !crossDefinite && c.crossSizing == Sizing::StretchFit &&
                   !(c.wrap && mainAxisOverflows) && stretches && !autoCrossMargin) {
            // The available size includes the child's margins, like the other outer sizes here.
            // Wrapping containers that overflow are kept out, since several lines may then share
            // that size.
            childCross = c.availableInnerCross;
            crossSizing = Sizing::StretchFit;
        } else if (!crossDefinite) {
            childCross = c.availableInnerCross;
            // The available size is an upper limit here, not a size to fill; without one the child
            // takes its content size.
            crossSizing = Undefined(childCross) ? Sizing::MaxContent : Sizing::FitContent;
        } else {
            childCross = ResolvedDimension(child, crossDim, c.availableInnerCross) + marginCross;
            // A percentage of a cross size that is not exact yet is measured as content.
            const bool loosePercent = child->resolvedDimensions[crossDim].unit == YGUnitPercent && c.crossSizing != Sizing::StretchFit;
            crossSizing = Undefined(childCross) || loosePercent ? Sizing::MaxContent : Sizing::StretchFit;
        }
        // Runs after the sizing modes are chosen, because a max can turn an unlimited size into an
        // upper limit. The sizes passed in are outer ones.
        ConstrainMaxSize(child, c.mainAxis, c.availableInnerMain, c.availableInnerWidth, &mainSizing, &childMain);
        ConstrainMaxSize(child, c.crossAxis, c.availableInnerCross, c.availableInnerWidth, &crossSizing, &childCross);
        // Holds even when the child was given the exact cross size above, so such a child is
        // measured here and not laid out.
        const bool requiresStretch = !crossDefinite && stretches && !autoCrossMargin;

        // Main and cross are turned back into width and height, the order LayoutChild takes them
        // in.
        LayoutChild(child, *c.in, c.mainIsRow ? childMain : childCross, c.mainIsRow ? mainSizing : crossSizing,
                    c.mainIsRow ? childCross : childMain, c.mainIsRow ? crossSizing : mainSizing, node->layout.direction,
                    c.availableInnerWidth, c.availableInnerHeight, c.in->performLayout && !requiresStretch);
        // Overflow travels up the tree: once one child reports it, the node keeps it for the rest
        // of the line.
        node->layout.hadOverflow = node->layout.hadOverflow || child->layout.hadOverflow;
    }
    return delta;
}

}  // namespace

void ResolveFlexibleLengths(const Container& c, FlexLine& line, bool mainAxisOverflows) {
    // Kept because freezing lowers the free space, while SizeItems counts the frozen items' part
    // as well. In the example of 100 free, 20 frozen and 80 shared, the result is 100 - 100 = 0;
    // starting from the lowered 80 would count the 20 twice.
    const float original = line.remainingFreeSpace;
    FreezeBoundItems(c, line);
    const float distributed = SizeItems(c, line, mainAxisOverflows);
    line.remainingFreeSpace = original - distributed;
}

}  // namespace flexlayout
