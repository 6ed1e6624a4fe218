// One node's flex layout: its edges, the space inside it, its children's flex bases, the lines and
// their flexing, placing along both axes, its own final size, then the reversed axes and the
// absolute children. The steps and their order follow Yoga's, whose results content relies on.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// The size inside the padding and border, within the node's min and max.
float AvailableInner(const YGNode* node, int dim, float available, float paddingBorder, float ownerDim) {
    float inner = available - paddingBorder;
    if (Defined(inner)) {
        const float min = ResolvedMin(node, dim, ownerDim);
        const float max = ResolvedMax(node, dim, ownerDim);
        const float minInner = Undefined(min) ? 0.0f : min - paddingBorder;
        const float maxInner = Undefined(max) ? 3.40282347e+38f : max - paddingBorder;
        inner = MaxOrDefined(MinOrDefined(inner, maxInner), minInner);
    }
    return inner;
}

// The layout's edges of the node: margins, borders and paddings by physical edge.
void SetEdges(YGNode* node, YGDirection dir, float ownerWidth) {
    YGLayout& l = node->layout;
    for (int edge = 0; edge < 4; ++edge) {
        l.margin[edge] = Margin(node, edge, dir, ownerWidth);
        l.border[edge] = Border(node, edge, dir);
        l.padding[edge] = Padding(node, edge, dir, ownerWidth);
    }
}

// Aligns the items of a line across it, stretching those that stretch (step 7).
void AlignLineItems(const Container& c, const FlexLine& line, size_t start, float containerCross, float totalLineCross,
                    float leadingPBCross) {
    YGNode* node = c.node;
    const YGDirection dir = c.direction;
    const int crossStart = FlexStartEdge(c.crossAxis), crossEnd = FlexEndEdge(c.crossAxis);
    for (size_t i = start; i < line.endIndex; ++i) {
        YGNode* child = node->children[i];
        if (child->style.display == YGDisplayNone) continue;
        if (child->style.positionType == YGPositionTypeAbsolute) continue;  // placed with the absolute children
        float leadingCross = leadingPBCross;
        const YGAlign align = ChildAlignment(node, child);
        const bool autoStart = MarginIsAuto(child, crossStart, dir), autoEnd = MarginIsAuto(child, crossEnd, dir);
        if (align == YGAlignStretch && !autoStart && !autoEnd) {
            if (!HasDefiniteLength(child, DimOf(c.crossAxis), c.availableInnerCross)) {
                // Laid out again at the line's cross size (or the one its aspect ratio gives).
                float childMain = child->layout.measuredDimensions[DimOf(c.mainAxis)];
                const float ratio = child->style.aspectRatio;
                float childCross = Defined(ratio) ? MarginForAxis(child, c.crossAxis, c.availableInnerWidth) +
                                                        (c.mainIsRow ? childMain / ratio : childMain * ratio)
                                                  : line.crossDim;
                childMain += MarginForAxis(child, c.mainAxis, c.availableInnerWidth);
                Sizing mainSizing = Sizing::StretchFit, crossSizing = Sizing::StretchFit;
                ConstrainMaxSize(child, c.mainAxis, c.availableInnerMain, c.availableInnerWidth, &mainSizing, &childMain);
                ConstrainMaxSize(child, c.crossAxis, c.availableInnerCross, c.availableInnerWidth, &crossSizing, &childCross);
                const float childWidth = c.mainIsRow ? childMain : childCross;
                const float childHeight = c.mainIsRow ? childCross : childMain;
                const bool crossDoesNotGrow = node->style.alignContent != YGAlignStretch && c.wrap;
                LayoutInput next = *c.in;
                next.availableWidth = childWidth;
                next.availableHeight = childHeight;
                next.ownerDirection = dir;
                next.widthSizing = Undefined(childWidth) || (!c.mainIsRow && crossDoesNotGrow) ? Sizing::MaxContent : Sizing::StretchFit;
                next.heightSizing = Undefined(childHeight) || (c.mainIsRow && crossDoesNotGrow) ? Sizing::MaxContent : Sizing::StretchFit;
                next.ownerWidth = c.availableInnerWidth;
                next.ownerHeight = c.availableInnerHeight;
                next.performLayout = true;
                LayoutNode(child, next);
            }
        } else {
            const float remaining = containerCross - DimensionWithMargin(child, c.crossAxis, c.availableInnerWidth);
            if (autoStart && autoEnd) leadingCross += MaxOrDefined(0.0f, remaining / 2);
            else if (autoEnd) {
            } else if (autoStart) leadingCross += MaxOrDefined(0.0f, remaining);
            else if (align == YGAlignFlexStart) {
            } else if (align == YGAlignCenter) leadingCross += remaining / 2;
            else leadingCross += remaining;
        }
        float& pos = child->layout.position[crossStart];
        pos = pos + totalLineCross + leadingCross;
    }
}

YGAlign FallbackAlign(YGAlign a) {
    return a == YGAlignSpaceBetween || a == YGAlignSpaceAround || a == YGAlignSpaceEvenly || a == YGAlignStretch
               ? YGAlignFlexStart
               : a;
}

// Places the lines across the container by align-content and each item within its line (step 8),
// for wrapping and baseline layouts.
void AlignLines(const Container& c, size_t lineCount, float totalLineCross, float paddingBorderCross, float leadingPBCross,
                float crossOwnerSize) {
    YGNode* node = c.node;
    const YGDirection dir = c.direction;
    const int crossDim = DimOf(c.crossAxis), crossStart = FlexStartEdge(c.crossAxis);
    const float crossGap = GapForAxis(node, c.crossAxis, c.availableInnerCross);
    float leadPerLine = 0, currentLead = leadingPBCross, extraPerLine = 0;
    const float unclamped = c.crossSizing == Sizing::StretchFit ? c.availableInnerCross + paddingBorderCross
                            : HasDefiniteLength(node, crossDim, crossOwnerSize)
                                ? ResolvedDimension(node, crossDim, crossOwnerSize)
                                : totalLineCross + paddingBorderCross;
    // Bound against the owner's height whichever axis is across, as Yoga does.
    const float innerCross = BoundAxis(node, c.crossAxis, dir, unclamped, c.in->ownerHeight, c.ownerWidth) - paddingBorderCross;
    const float remaining = innerCross - totalLineCross;
    const YGAlign alignContent = remaining >= 0 ? node->style.alignContent : FallbackAlign(node->style.alignContent);
    const float lines = float(lineCount);
    switch (alignContent) {
    case YGAlignFlexEnd: currentLead += remaining; break;
    case YGAlignCenter: currentLead += remaining / 2; break;
    case YGAlignStretch: extraPerLine = remaining / lines; break;
    case YGAlignSpaceAround:
        currentLead += remaining / (2 * lines);
        leadPerLine = remaining / lines;
        break;
    case YGAlignSpaceEvenly:
        currentLead += remaining / float(lineCount + 1);
        leadPerLine = remaining / float(lineCount + 1);
        break;
    case YGAlignSpaceBetween:
        if (lineCount > 1) leadPerLine = remaining / float(lineCount - 1);
        break;
    default: break;
    }
    size_t next = 0;
    for (size_t i = 0; i < lineCount; ++i) {
        const size_t start = next;
        float lineHeight = 0, maxAscent = 0, maxDescent = 0;
        size_t k = start;
        for (; k < node->children.size(); ++k) {
            const YGNode* child = node->children[k];
            if (child->style.display == YGDisplayNone) continue;
            if (child->style.positionType == YGPositionTypeAbsolute) continue;
            if (child->lineIndex != i) break;
            if (IsLayoutDimensionDefined(child, c.crossAxis))
                lineHeight = MaxOrDefined(lineHeight, DimensionWithMargin(child, c.crossAxis, c.availableInnerWidth));
            if (ChildAlignment(node, child) == YGAlignBaseline) {
                const float ascent = Baseline(child) + Margin(child, kTop, dir, c.availableInnerWidth);
                const float descent = child->layout.measuredDimensions[kHeight] +
                                      MarginForAxis(child, YGFlexDirectionColumn, c.availableInnerWidth) - ascent;
                maxAscent = MaxOrDefined(maxAscent, ascent);
                maxDescent = MaxOrDefined(maxDescent, descent);
                lineHeight = MaxOrDefined(lineHeight, maxAscent + maxDescent);
            }
        }
        next = k;
        currentLead += i != 0 ? crossGap : 0;
        lineHeight += extraPerLine;
        for (k = start; k < next; ++k) {
            YGNode* child = node->children[k];
            if (child->style.display == YGDisplayNone || child->style.positionType == YGPositionTypeAbsolute) continue;
            float* pos = child->layout.position;
            const float childCross = child->layout.measuredDimensions[crossDim];
            switch (ChildAlignment(node, child)) {
            case YGAlignFlexStart:
                // The inset, not the margin, as Yoga places it.
                pos[crossStart] = currentLead + Inset(child, crossStart, dir, c.availableInnerWidth);
                break;
            case YGAlignFlexEnd:
                pos[crossStart] = currentLead + lineHeight - Margin(child, FlexEndEdge(c.crossAxis), dir, c.availableInnerWidth) -
                                  childCross;
                break;
            case YGAlignCenter: pos[crossStart] = currentLead + (lineHeight - childCross) / 2; break;
            case YGAlignStretch: {
                pos[crossStart] = currentLead + Margin(child, crossStart, dir, c.availableInnerWidth);
                // Laid out again at the line's size, the space after the line included.
                if (!HasDefiniteLength(child, crossDim, c.availableInnerCross)) {
                    const float w = c.mainIsRow ? child->layout.measuredDimensions[kWidth] +
                                                      MarginForAxis(child, c.mainAxis, c.availableInnerWidth)
                                                : leadPerLine + lineHeight;
                    const float h = !c.mainIsRow ? child->layout.measuredDimensions[kHeight] +
                                                       MarginForAxis(child, c.crossAxis, c.availableInnerWidth)
                                                 : leadPerLine + lineHeight;
                    if (!(InexactEquals(w, child->layout.measuredDimensions[kWidth]) &&
                          InexactEquals(h, child->layout.measuredDimensions[kHeight]))) {
                        LayoutInput in = *c.in;
                        in.availableWidth = w;
                        in.availableHeight = h;
                        in.ownerDirection = dir;
                        in.widthSizing = Sizing::StretchFit;
                        in.heightSizing = Sizing::StretchFit;
                        in.ownerWidth = c.availableInnerWidth;
                        in.ownerHeight = c.availableInnerHeight;
                        in.performLayout = true;
                        LayoutNode(child, in);
                    }
                }
                break;
            }
            case YGAlignBaseline:
                pos[kTop] = currentLead + maxAscent - Baseline(child) + Inset(child, kTop, dir, c.availableInnerCross);
                break;
            default: break;
            }
        }
        currentLead = currentLead + leadPerLine + lineHeight;
    }
}

}  // namespace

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
    const float availableWidth = in.availableWidth - marginRow;
    const float availableHeight = in.availableHeight - marginColumn;

    if (node->measure) {
        MeasureWithFunction(node, dir, availableWidth, availableHeight, in);
        return;
    }
    if (node->children.empty()) {
        MeasureEmpty(node, dir, availableWidth, availableHeight, in);
        return;
    }
    if (!in.performLayout && MeasureFixedSize(node, dir, availableWidth, availableHeight, in)) return;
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
    if (childCount > 1) totalMain += GapForAxis(node, c.mainAxis, c.availableInnerMain) * float(childCount - 1);
    const bool mainAxisOverflows = c.mainSizing != Sizing::MaxContent && totalMain > c.availableInnerMain;
    if (c.wrap && mainAxisOverflows && c.mainSizing == Sizing::FitContent) c.mainSizing = Sizing::StretchFit;

    // Steps 4 to 7, line by line.
    size_t lineCount = 0;
    float totalLineCross = 0, maxLineMain = 0;
    const float crossGap = GapForAxis(node, c.crossAxis, c.availableInnerCross);
    for (size_t start = 0; start < childCount; ++lineCount) {
        FlexLine line = CollectLine(c, in.ownerDirection, start, uint32_t(lineCount));
        const bool canSkipFlex = !in.performLayout && c.crossSizing == Sizing::StretchFit;

        // Step 5: the free space. Sized by content, the container keeps its min and max and
        // otherwise takes what the items need when none of them grows.
        bool sizeBasedOnContent = false;
        if (c.mainSizing != Sizing::StretchFit) {
            const float minInnerWidth = ResolvedMin(node, kWidth, in.ownerWidth) - pbRow;
            const float maxInnerWidth = ResolvedMax(node, kWidth, in.ownerWidth) - pbRow;
            const float minInnerHeight = ResolvedMin(node, kHeight, in.ownerHeight) - pbColumn;
            const float maxInnerHeight = ResolvedMax(node, kHeight, in.ownerHeight) - pbColumn;
            const float minInnerMain = c.mainIsRow ? minInnerWidth : minInnerHeight;
            const float maxInnerMain = c.mainIsRow ? maxInnerWidth : maxInnerHeight;
            if (Defined(minInnerMain) && line.sizeConsumed < minInnerMain) {
                c.availableInnerMain = minInnerMain;
            } else if (Defined(maxInnerMain) && line.sizeConsumed > maxInnerMain) {
                c.availableInnerMain = maxInnerMain;
            } else {
                if ((Defined(line.totalGrow) && line.totalGrow == 0) || (Defined(FlexGrow(node)) && FlexGrow(node) == 0))
                    c.availableInnerMain = line.sizeConsumed;
                sizeBasedOnContent = true;
            }
        }
        if (!sizeBasedOnContent && Defined(c.availableInnerMain)) line.remainingFreeSpace = c.availableInnerMain - line.sizeConsumed;
        else if (line.sizeConsumed < 0) line.remainingFreeSpace = -line.sizeConsumed;
        if (!canSkipFlex) ResolveFlexibleLengths(c, line, mainAxisOverflows);
        node->layout.hadOverflow = node->layout.hadOverflow || line.remainingFreeSpace < 0;

        // Step 6: along the main axis, and the line's cross size.
        JustifyMainAxis(c, line);
        float containerCross = c.availableInnerCross;
        if (c.crossSizing == Sizing::MaxContent || c.crossSizing == Sizing::FitContent)
            containerCross = BoundAxis(node, c.crossAxis, dir, line.crossDim + pbCross, crossOwnerSize, in.ownerWidth) - pbCross;
        if (!c.wrap && c.crossSizing == Sizing::StretchFit) line.crossDim = c.availableInnerCross;
        if (!c.wrap)
            line.crossDim = BoundAxis(node, c.crossAxis, dir, line.crossDim + pbCross, crossOwnerSize, in.ownerWidth) - pbCross;

        // Step 7: across the line.
        if (in.performLayout) AlignLineItems(c, line, start, containerCross, totalLineCross, leadingPBCross);
        totalLineCross += line.crossDim + (lineCount != 0 ? crossGap : 0.0f);
        maxLineMain = MaxOrDefined(maxLineMain, line.mainDim);
        start = line.endIndex;
    }

    // Step 8: the lines across the container.
    if (in.performLayout && (c.wrap || IsBaselineLayout(node)))
        AlignLines(c, lineCount, totalLineCross, pbCross, leadingPBCross, crossOwnerSize);

    // Step 9: the node's own size, from its content where it is not given.
    YGLayout& l = node->layout;
    l.measuredDimensions[kWidth] = BoundAxis(node, YGFlexDirectionRow, dir, availableWidth, in.ownerWidth, in.ownerWidth);
    l.measuredDimensions[kHeight] = BoundAxis(node, YGFlexDirectionColumn, dir, availableHeight, in.ownerHeight, in.ownerWidth);
    const bool scroll = node->style.overflow == YGOverflowScroll;
    const int mainDim = DimOf(c.mainAxis), crossDim = DimOf(c.crossAxis);
    if (c.mainSizing == Sizing::MaxContent || (!scroll && c.mainSizing == Sizing::FitContent)) {
        l.measuredDimensions[mainDim] = BoundAxis(node, c.mainAxis, dir, maxLineMain, c.mainOwnerSize, in.ownerWidth);
    } else if (c.mainSizing == Sizing::FitContent && scroll) {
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
            child->layout.position[crossStart] = l.measuredDimensions[crossDim] - child->layout.position[crossStart] -
                                                 child->layout.measuredDimensions[crossDim];
        }
    }
    if (!in.performLayout) return;

    // Step 10: the far edges along reversed axes.
    if (IsReverse(c.mainAxis) || IsReverse(c.crossAxis)) {
        for (YGNode* child : node->children) {
            if (child->style.display == YGDisplayNone || child->style.positionType == YGPositionTypeAbsolute) continue;
            if (IsReverse(c.mainAxis)) SetTrailingPosition(node, child, c.mainAxis);
            if (IsReverse(c.crossAxis)) SetTrailingPosition(node, child, c.crossAxis);
        }
    }
    // Step 11: the absolute children of this containing block.
    if (node->style.positionType != YGPositionTypeStatic || in.depth == 1)
        LayoutAbsoluteDescendants(node, node, c.mainIsRow ? c.mainSizing : c.crossSizing, dir, in, 0.0f, 0.0f);
}

}  // namespace flexlayout
