// Flex bases: each child's main size before growing and shrinking, from its flex basis, its styled
// size or a measurement of its content.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// Leaves the result in child->layout.computedFlexBasis. Three sources are tried in order: a
// resolved flex basis, the child's definite size along the main axis, then a measurement through
// LayoutChild. Each result is raised to at least the child's padding and border along the main
// axis, so a basis of 10 with 30 of padding gives 30.
void ComputeFlexBasis(const YGNode* node, YGNode* child, float width, Sizing widthSizing, float height,
                      Sizing heightSizing, float ownerWidth, float ownerHeight, YGDirection dir, const LayoutInput& in) {
    const Axis mainAxis = ResolveAxis(node->style.flexDirection, dir);
    const bool mainIsRow = IsRow(mainAxis);
    const float mainSize = mainIsRow ? width : height;
    const float mainOwnerSize = mainIsRow ? ownerWidth : ownerHeight;
    const float basis = Resolve(FlexBasis(child), mainOwnerSize);
    const bool widthDefinite = HasDefiniteLength(child, kWidth, ownerWidth);
    const bool heightDefinite = HasDefiniteLength(child, kHeight, ownerHeight);
    YGLayout& layout = child->layout;

    // Both have to be known. A percent basis against an undefined owner size resolves to NaN, and
    // even a basis in points is passed over while the container's main size is open, so the child
    // then falls to its own size or to a measurement.
    if (Defined(basis) && Defined(mainSize)) {
        // Kept from the first time in a layout, until the child's style changes.
        if (Undefined(layout.computedFlexBasis))
            layout.computedFlexBasis = MaxOrDefined(basis, PaddingAndBorderForAxis(child, mainAxis, dir, ownerWidth));
    } else if (mainIsRow && widthDefinite) {
        layout.computedFlexBasis = MaxOrDefined(ResolvedDimension(child, kWidth, ownerWidth),
                                                PaddingAndBorderForAxis(child, YGFlexDirectionRow, dir, ownerWidth));
    } else if (!mainIsRow && heightDefinite) {
        // The height resolves against ownerHeight, but padding and border still take ownerWidth,
        // since percent paddings refer to the owner's width on both axes.
        layout.computedFlexBasis = MaxOrDefined(ResolvedDimension(child, kHeight, ownerHeight),
                                                PaddingAndBorderForAxis(child, YGFlexDirectionColumn, dir, ownerWidth));
    } else {
        // Measured: the content's size, the cross size given where the child stretches.
        float childWidth = NAN, childHeight = NAN;
        // Both axes begin open, NaN with MaxContent. The blocks below tighten them in turn and
        // test the values that earlier blocks left, so their order matters.
        Sizing childWidthSizing = Sizing::MaxContent, childHeightSizing = Sizing::MaxContent;
        const float marginRow = MarginForAxis(child, YGFlexDirectionRow, ownerWidth);
        const float marginColumn = MarginForAxis(child, YGFlexDirectionColumn, ownerWidth);
        if (widthDefinite) {
            // The margin goes in because LayoutNodeImpl takes it off again: a width of 100 with
            // margins of 5 and 5 is passed as 110.
            childWidth = ResolvedDimension(child, kWidth, ownerWidth) + marginRow;
            childWidthSizing = Sizing::StretchFit;
        }
        if (heightDefinite) {
            childHeight = ResolvedDimension(child, kHeight, ownerHeight) + marginColumn;
            childHeightSizing = Sizing::StretchFit;
        }
        // A scrolling container lets the content keep its size along the main axis.
        const bool scroll = node->style.overflow == YGOverflowScroll;
        // Comes down to !mainIsRow || !scroll: the width stays open only in a scrolling row,
        // otherwise the container's width becomes an upper bound.
        if ((!mainIsRow && scroll) || !scroll) {
            if (Undefined(childWidth) && Defined(width)) {
                childWidth = width;
                childWidthSizing = Sizing::FitContent;
            }
        }
        // The mirror case: the height stays open only in a scrolling column.
        if ((mainIsRow && scroll) || !scroll) {
            if (Undefined(childHeight) && Defined(height)) {
                childHeight = height;
                childHeightSizing = Sizing::FitContent;
            }
        }
        const float ratio = child->style.aspectRatio;
        if (Defined(ratio)) {
            if (!mainIsRow && childWidthSizing == Sizing::StretchFit) {
                // The ratio applies to the box without its margins. With a width of 110 including
                // 10 of margins, a ratio of 2 and 4 of column margins, the height is 4 + 100 / 2 =
                // 54.
                childHeight = marginColumn + (childWidth - marginRow) / ratio;
                childHeightSizing = Sizing::StretchFit;
            } else if (mainIsRow && childHeightSizing == Sizing::StretchFit) {
                childWidth = marginRow + (childHeight - marginColumn) * ratio;
                childWidthSizing = Sizing::StretchFit;
            }
        }
        const bool stretch = ChildAlignment(node, child) == YGAlignStretch;
        // Stretching gives an exact cross size only when the container's own width is exact. It
        // replaces the FitContent bound set above, but not a width that is already exact.
        if (!mainIsRow && !widthDefinite && Defined(width) && widthSizing == Sizing::StretchFit && stretch &&
            childWidthSizing != Sizing::StretchFit) {
            childWidth = width;
            childWidthSizing = Sizing::StretchFit;
            if (Defined(ratio)) {
                childHeight = (childWidth - marginRow) / ratio;
                childHeightSizing = Sizing::StretchFit;
            }
        }
        if (mainIsRow && !heightDefinite && Defined(height) && heightSizing == Sizing::StretchFit && stretch &&
            childHeightSizing != Sizing::StretchFit) {
            childHeight = height;
            childHeightSizing = Sizing::StretchFit;
            if (Defined(ratio)) {
                childWidth = (childHeight - marginColumn) * ratio;
                childWidthSizing = Sizing::StretchFit;
            }
        }
        // The max sizes come after the ratio and stretch steps so that the sizes those steps made
        // exact are bounded as well.
        ConstrainMaxSize(child, YGFlexDirectionRow, ownerWidth, ownerWidth, &childWidthSizing, &childWidth);
        ConstrainMaxSize(child, YGFlexDirectionColumn, ownerHeight, ownerWidth, &childHeightSizing, &childHeight);
        // Only a measurement: LayoutNode fills the child's measuredDimensions but leaves its
        // dimensions and dirty flag alone, so the real layout still follows.
        LayoutChild(child, in, childWidth, childWidthSizing, childHeight, childHeightSizing, dir, ownerWidth, ownerHeight, false);
        layout.computedFlexBasis = MaxOrDefined(layout.measuredDimensions[DimOf(mainAxis)],
                                                PaddingAndBorderForAxis(child, mainAxis, dir, ownerWidth));
    }
    layout.computedFlexBasisGeneration = in.generation;
}

}  // namespace

float ComputeFlexBases(YGNode* node, float availableInnerWidth, float availableInnerHeight, Sizing widthSizing,
                       Sizing heightSizing, YGDirection dir, Axis mainAxis, const LayoutInput& in) {
    // The only flexible child of an exactly sized container takes a basis of 0: it grows or
    // shrinks into the space anyway, so measuring it is wasted.
    YGNode* singleFlexChild = nullptr;
    const Sizing mainSizing = IsRow(mainAxis) ? widthSizing : heightSizing;
    if (mainSizing == Sizing::StretchFit) {
        for (YGNode* child : node->children) {
            if (!IsFlexible(child)) continue;
            // The shortcut needs exactly one flexible child that can both grow and shrink. A
            // second one, or a factor of 0 on either side, ends the search with none, and every
            // child gets its basis the usual way.
            if (singleFlexChild || InexactEquals(FlexGrow(child), 0.0f) || InexactEquals(FlexShrink(child), 0.0f)) {
                singleFlexChild = nullptr;
                break;
            }
            singleFlexChild = child;
        }
    }
    float total = 0;
    for (YGNode* child : node->children) {
        ProcessDimensions(child);
        if (child->style.display == YGDisplayNone) {
            ZeroLayout(child);
            // The flag is cleared here because the child is skipped before any call to LayoutNode,
            // which clears it for children that are laid out.
            child->dirty = false;
            continue;
        }
        if (in.performLayout) SetInitialPosition(child, ResolveDirection(child, dir), availableInnerWidth, availableInnerHeight);
        // Absolute children get their initial offsets above but add nothing to the total;
        // LayoutAbsoluteDescendants sizes them later.
        if (child->style.positionType == YGPositionTypeAbsolute) continue;
        if (child == singleFlexChild) {
            child->layout.computedFlexBasisGeneration = in.generation;
            child->layout.computedFlexBasis = 0;
        } else {
            ComputeFlexBasis(node, child, availableInnerWidth, widthSizing, availableInnerHeight, heightSizing,
                             availableInnerWidth, availableInnerHeight, dir, in);
        }
        // Bases of 50 and 70 with margins of 10 each add up to 140. The gaps are left to
        // LayoutNodeImpl, which compares the sum with the inner main size to detect overflow.
        total += child->layout.computedFlexBasis + MarginForAxis(child, mainAxis, availableInnerWidth);
    }
    return total;
}

}  // namespace flexlayout
