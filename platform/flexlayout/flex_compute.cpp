// One node's flex layout: its edges, the space inside it, its children's flex bases, the lines and
// their flexing, placing along both axes, its own final size, then the reversed axes and the
// absolute children. The steps and their order follow Yoga's, whose results content relies on.
#include <limits>

#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// The size inside the padding and border, within the node's min and max.
float AvailableInner(const YGNode* node, int dim, float available, float paddingBorder, float ownerDim) {
    float inner = available - paddingBorder;
    // An undefined available size stays undefined, so min and max do not turn an open axis into a
    // definite one.
    if (Defined(inner)) {
        const float min = ResolvedMin(node, dim, ownerDim);
        const float max = ResolvedMax(node, dim, ownerDim);
        const float minInner = Undefined(min) ? 0.0f : min - paddingBorder;
        const float maxInner = Undefined(max) ? std::numeric_limits<float>::max() : max - paddingBorder;
        // Min is applied last and so wins over max. With 200 available, 20 of padding and border
        // and a max of 150, the inner size is 180 cut to 130. Without a min the floor is 0, which
        // keeps padding larger than the box from giving a negative size.
        inner = MaxOrDefined(MinOrDefined(inner, maxInner), minInner);
    }
    return inner;
}

// The layout's edges of the node: margins, borders and paddings by physical edge.
void SetEdges(YGNode* node, YGDirection dir, float ownerWidth) {
    YGLayout& l = node->layout;
    for (int edge = 0; edge < 4; ++edge) {
        // Percent margins and paddings take the owner's width on the top and bottom edges too.
        l.margin[edge] = Margin(node, edge, dir, ownerWidth);
        l.border[edge] = Border(node, edge, dir);
        l.padding[edge] = Padding(node, edge, dir, ownerWidth);
    }
}

}  // namespace

// Leaves the node's size in measuredDimensions and, when performLayout is set, also places the
// children. It does not look at the cache itself: LayoutNode calls it when no kept result can be
// used, and the steps come back to LayoutNode for the children through LayoutChild.
void LayoutNodeImpl(YGNode* node, const LayoutInput& in) {
    const YGDirection dir = ResolveDirection(node, in.ownerDirection);
    node->layout.direction = dir;
    const Axis rowAxis = ResolveAxis(YGFlexDirectionRow, dir);
    const Axis columnAxis = ResolveAxis(YGFlexDirectionColumn, dir);
    SetEdges(node, dir, in.ownerWidth);
    const float marginRow = Margin(node, InlineStartEdge(rowAxis, dir), dir, in.ownerWidth) +
                            Margin(node, InlineEndEdge(rowAxis, dir), dir, in.ownerWidth);
    const float marginColumn = Margin(node, InlineStartEdge(columnAxis, dir), dir, in.ownerWidth) +
                               Margin(node, InlineEndEdge(columnAxis, dir), dir, in.ownerWidth);
    // Undoes the margin the caller added: 110 available with margins of 5 and 5 leaves a box of
    // 100. An undefined size stays NaN.
    const float availableWidth = in.availableWidth - marginRow;
    const float availableHeight = in.availableHeight - marginColumn;

    // Tested before the children, so a node with a measure function is sized by that function
    // alone.
    if (node->measure) {
        MeasureWithFunction(node, dir, availableWidth, availableHeight, in);
        return;
    }
    if (node->children.empty()) {
        MeasureEmpty(node, dir, availableWidth, availableHeight, in);
        return;
    }
    // The shortcut serves measurements only; a real layout has to run the steps below to place the
    // children even when the size is known.
    if (!in.performLayout && MeasureFixedSize(node, dir, availableWidth, availableHeight, in)) return;
    // Has to be reset here, because the line loop only ever adds to it.
    node->layout.hadOverflow = false;

    // Step 1: the axes and edges.
    Container c{};
    c.node = node;
    c.direction = dir;
    c.in = &in;
    c.ownerWidth = in.ownerWidth;
    c.mainAxis = ResolveAxis(node->style.flexDirection, dir);
    c.crossAxis = CrossAxis(c.mainAxis, dir);
    c.mainIsRow = IsRow(c.mainAxis);
    c.wrap = node->style.flexWrap != YGWrapNoWrap;
    c.mainOwnerSize = c.mainIsRow ? in.ownerWidth : in.ownerHeight;
    const float crossOwnerSize = c.mainIsRow ? in.ownerHeight : in.ownerWidth;
    const float pbMain = PaddingAndBorderForAxis(node, c.mainAxis, dir, in.ownerWidth);
    const float pbCross = PaddingAndBorderForAxis(node, c.crossAxis, dir, in.ownerWidth);
    const float leadingPBCross = PaddingAndBorder(node, FlexStartEdge(c.crossAxis), dir, in.ownerWidth);
    // These are copies: mainSizing may be changed after the flex bases are known, while the input
    // keeps the constraint as it was given.
    c.mainSizing = c.mainIsRow ? in.widthSizing : in.heightSizing;
    c.crossSizing = c.mainIsRow ? in.heightSizing : in.widthSizing;
    const float pbRow = c.mainIsRow ? pbMain : pbCross;
    const float pbColumn = c.mainIsRow ? pbCross : pbMain;

    // Step 2: the space inside.
    c.availableInnerWidth = AvailableInner(node, kWidth, availableWidth, pbRow, in.ownerWidth);
    c.availableInnerHeight = AvailableInner(node, kHeight, availableHeight, pbColumn, in.ownerHeight);
    c.availableInnerMain = c.mainIsRow ? c.availableInnerWidth : c.availableInnerHeight;
    c.availableInnerCross = c.mainIsRow ? c.availableInnerHeight : c.availableInnerWidth;

    // Step 3: flex bases. The gaps count every child, shown or not, as Yoga counts them.
    float totalMain = ComputeFlexBases(node, c.availableInnerWidth, c.availableInnerHeight, in.widthSizing,
                                       in.heightSizing, dir, c.mainAxis, in);
    const size_t childCount = node->children.size();
    // Three children with a gap of 10 add 20.
    if (childCount > 1) totalMain += GapForAxis(node, c.mainAxis, c.availableInnerMain) * float(childCount - 1);
    const bool mainAxisOverflows = c.mainSizing != Sizing::MaxContent && totalMain > c.availableInnerMain;
    // Items that overflow a bounded wrapping container break into lines, and the container then
    // takes the whole bound. With 300 available and 400 of items, the lines are filled and flexed
    // against 300, and step 9 leaves the main size at what is available.
    if (c.wrap && mainAxisOverflows && c.mainSizing == Sizing::FitContent) c.mainSizing = Sizing::StretchFit;

    // Steps 4 to 7, line by line.
    size_t lineCount = 0;
    float totalLineCross = 0, maxLineMain = 0;
    const float crossGap = GapForAxis(node, c.crossAxis, c.availableInnerCross);
    // Each line begins where the last one ended, so the loop relies on CollectLine returning an
    // endIndex past start.
    for (size_t start = 0; start < childCount; ++lineCount) {
        FlexLine line = CollectLine(c, in.ownerDirection, start, uint32_t(lineCount));
        // When only measuring with an exact cross size, the items' flexed sizes are not needed to
        // find the container's own size, so that work is left out.
        const bool canSkipFlex = !in.performLayout && c.crossSizing == Sizing::StretchFit;

        // Step 5: the free space. Sized by content, the container keeps its min and max and
        // otherwise takes what the items need when none of them grows.
        bool sizeBasedOnContent = false;
        if (c.mainSizing != Sizing::StretchFit) {
            // The styled bounds include padding and border, so these come off to compare with the
            // items. An unset bound stays NaN and fails the Defined tests below.
            const float minInnerWidth = ResolvedMin(node, kWidth, in.ownerWidth) - pbRow;
            const float maxInnerWidth = ResolvedMax(node, kWidth, in.ownerWidth) - pbRow;
            const float minInnerHeight = ResolvedMin(node, kHeight, in.ownerHeight) - pbColumn;
            const float maxInnerHeight = ResolvedMax(node, kHeight, in.ownerHeight) - pbColumn;
            const float minInnerMain = c.mainIsRow ? minInnerWidth : minInnerHeight;
            const float maxInnerMain = c.mainIsRow ? maxInnerWidth : maxInnerHeight;
            if (Defined(minInnerMain) && line.sizeConsumed < minInnerMain) {
                // With an inner min of 200 and items taking 150, the line is resolved against 200
                // and has 50 left to grow into.
                c.availableInnerMain = minInnerMain;
            } else if (Defined(maxInnerMain) && line.sizeConsumed > maxInnerMain) {
                c.availableInnerMain = maxInnerMain;
            } else {
                if ((Defined(line.totalGrow) && line.totalGrow == 0) || (Defined(FlexGrow(node)) && FlexGrow(node) == 0))
                    c.availableInnerMain = line.sizeConsumed;
                sizeBasedOnContent = true;
            }
        }
        // Items taking 240 in a space of 200 leave -40 to shrink by; items taking 160 leave 40 to
        // grow into. A container sized by its content skips this, unless negative margins pull the
        // consumed size below 0: -10 then counts as 10 of free space.
        if (!sizeBasedOnContent && Defined(c.availableInnerMain)) line.remainingFreeSpace = c.availableInnerMain - line.sizeConsumed;
        else if (line.sizeConsumed < 0) line.remainingFreeSpace = -line.sizeConsumed;
        if (!canSkipFlex) ResolveFlexibleLengths(c, line, mainAxisOverflows);
        // Checked after flexing, so space that shrinking recovered does not count. One overflowing
        // line is enough to set it for the node.
        node->layout.hadOverflow = node->layout.hadOverflow || line.remainingFreeSpace < 0;

        // Step 6: along the main axis, and the line's cross size.
        JustifyMainAxis(c, line);
        float containerCross = c.availableInnerCross;
        if (c.crossSizing == Sizing::MaxContent || c.crossSizing == Sizing::FitContent)
            containerCross = BoundAxis(node, c.crossAxis, dir, line.crossDim + pbCross, crossOwnerSize, in.ownerWidth) - pbCross;
        // The single line of an exactly sized container fills its whole cross space, so items
        // align and stretch within the container and not just within the tallest item.
        if (!c.wrap && c.crossSizing == Sizing::StretchFit) line.crossDim = c.availableInnerCross;
        if (!c.wrap)
            line.crossDim = BoundAxis(node, c.crossAxis, dir, line.crossDim + pbCross, crossOwnerSize, in.ownerWidth) - pbCross;

        // Step 7: across the line.
        if (in.performLayout) AlignLineItems(c, line, start, containerCross, totalLineCross, leadingPBCross);
        // The first line adds no gap: lines of 30 and 40 with a gap of 5 come to 75.
        totalLineCross += line.crossDim + (lineCount != 0 ? crossGap : 0.0f);
        // The longest line decides the main size of a container sized by its content.
        maxLineMain = MaxOrDefined(maxLineMain, line.mainDim);
        start = line.endIndex;
    }

    // Step 8: the lines across the container.
    if (in.performLayout && (c.wrap || IsBaselineLayout(node)))
        AlignLines(c, lineCount, totalLineCross, pbCross, leadingPBCross, crossOwnerSize);

    // Step 9: the node's own size, from its content where it is not given.
    YGLayout& l = node->layout;
    // Starting values from the available space. They stand for an exactly sized axis; the branches
    // below replace them where the content decides.
    l.measuredDimensions[kWidth] = BoundAxis(node, YGFlexDirectionRow, dir, availableWidth, in.ownerWidth, in.ownerWidth);
    l.measuredDimensions[kHeight] = BoundAxis(node, YGFlexDirectionColumn, dir, availableHeight, in.ownerHeight, in.ownerWidth);
    const bool scroll = node->style.overflow == YGOverflowScroll;
    const int mainDim = DimOf(c.mainAxis), crossDim = DimOf(c.crossAxis);
    if (c.mainSizing == Sizing::MaxContent || (!scroll && c.mainSizing == Sizing::FitContent)) {
        l.measuredDimensions[mainDim] = BoundAxis(node, c.mainAxis, dir, maxLineMain, c.mainOwnerSize, in.ownerWidth);
    } else if (c.mainSizing == Sizing::FitContent && scroll) {
        // A scrolling container grows with its content only up to the space it has: with 200
        // inside and 20 of padding and border, content of 500 gives 220 and content of 150 gives
        // 150. It never gets smaller than its padding and border.
        l.measuredDimensions[mainDim] = MaxOrDefined(
            MinOrDefined(c.availableInnerMain + pbMain, BoundWithinMinMax(node, c.mainAxis, maxLineMain, c.mainOwnerSize)), pbMain);
    }
    if (c.crossSizing == Sizing::MaxContent || (!scroll && c.crossSizing == Sizing::FitContent)) {
        l.measuredDimensions[crossDim] = BoundAxis(node, c.crossAxis, dir, totalLineCross + pbCross, crossOwnerSize, in.ownerWidth);
    } else if (c.crossSizing == Sizing::FitContent && scroll) {
        l.measuredDimensions[crossDim] = MaxOrDefined(
            MinOrDefined(c.availableInnerCross + pbCross,
                         BoundWithinMinMax(node, c.crossAxis, totalLineCross + pbCross, crossOwnerSize)),
            pbCross);
    }

    // Lines were stacked from the cross start; wrap-reverse turns them around.
    if (in.performLayout && node->style.flexWrap == YGWrapWrapReverse) {
        const int crossStart = FlexStartEdge(c.crossAxis);
        for (YGNode* child : node->children) {
            if (child->style.positionType == YGPositionTypeAbsolute) continue;
            // Mirrors the offset within the final cross size, which is why this waits for step 9:
            // in a container of 100, a child of 20 placed at 10 moves to 100 - 10 - 20 = 70.
            child->layout.position[crossStart] = l.measuredDimensions[crossDim] - child->layout.position[crossStart] -
                                                 child->layout.measuredDimensions[crossDim];
        }
    }
    // A measurement needs only the size; the remaining steps place children.
    if (!in.performLayout) return;

    // Step 10: the far edges along reversed axes.
    if (IsReverse(c.mainAxis) || IsReverse(c.crossAxis)) {
        for (YGNode* child : node->children) {
            if (child->style.display == YGDisplayNone || child->style.positionType == YGPositionTypeAbsolute) continue;
            // Worked out from the node's size and the near offsets, so it has to follow both step
            // 9 and the turning of the lines.
            if (IsReverse(c.mainAxis)) SetTrailingPosition(node, child, c.mainAxis);
            if (IsReverse(c.crossAxis)) SetTrailingPosition(node, child, c.crossAxis);
        }
    }
    // Step 11: the absolute children of this containing block.
    if (node->style.positionType != YGPositionTypeStatic || in.depth == 1)
        LayoutAbsoluteDescendants(node, node, c.mainIsRow ? c.mainSizing : c.crossSizing, dir, in, 0.0f, 0.0f);
}

}  // namespace flexlayout
