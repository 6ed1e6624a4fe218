// Across the lines: each item within its line (align-self, auto margins, stretching) and, for
// wrapping and baseline layouts, the lines within the container (align-content) with the items
// placed again within their lines.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// Used when the lines overflow the container: sharing out a negative remainder would pull lines
// over each other, so these values pack from the start. Centre and flex-end stay as they are and
// let the lines overhang.
YGAlign FallbackAlign(YGAlign a) {
    return a == YGAlignSpaceBetween || a == YGAlignSpaceAround || a == YGAlignSpaceEvenly || a == YGAlignStretch
               ? YGAlignFlexStart
               : a;
}

}  // namespace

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
        // Auto margins take the free space themselves, so they rule out stretching. An item with a
        // definite cross size also comes through here; it keeps its size and sits at the leading
        // edge.
        if (align == YGAlignStretch && !autoStart && !autoEnd) {
            if (!HasDefiniteLength(child, DimOf(c.crossAxis), c.availableInnerCross)) {
                // Laid out again at the line's cross size (or the one its aspect ratio gives).
                float childMain = child->layout.measuredDimensions[DimOf(c.mainAxis)];
                const float ratio = child->style.aspectRatio;
                // Needs the main size without margins, so it must run before they are added below.
                // In a row, a main size of 100, a ratio of 2 and cross margins of 10 give 60.
                float childCross = Defined(ratio) ? MarginForAxis(child, c.crossAxis, c.availableInnerWidth) +
                                                        (c.mainIsRow ? childMain / ratio : childMain * ratio)
                                                  : line.crossDim;
                childMain += MarginForAxis(child, c.mainAxis, c.availableInnerWidth);
                Sizing mainSizing = Sizing::StretchFit, crossSizing = Sizing::StretchFit;
                // Both sizes include margins by now. The sizing modes are passed by address as
                // well, because a maximum may change the mode along with the size.
                ConstrainMaxSize(child, c.mainAxis, c.availableInnerMain, c.availableInnerWidth, &mainSizing, &childMain);
                ConstrainMaxSize(child, c.crossAxis, c.availableInnerCross, c.availableInnerWidth, &crossSizing, &childCross);
                const float childWidth = c.mainIsRow ? childMain : childCross;
                const float childHeight = c.mainIsRow ? childCross : childMain;
                // When lines wrap and align-content does not stretch them, the cross size is left
                // to the content instead of being forced to the line's.
                const bool crossDoesNotGrow = node->style.alignContent != YGAlignStretch && c.wrap;
                const Sizing widthSizing =
                    Undefined(childWidth) || (!c.mainIsRow && crossDoesNotGrow) ? Sizing::MaxContent : Sizing::StretchFit;
                const Sizing heightSizing =
                    Undefined(childHeight) || (c.mainIsRow && crossDoesNotGrow) ? Sizing::MaxContent : Sizing::StretchFit;
                LayoutChild(child, *c.in, childWidth, widthSizing, childHeight, heightSizing, dir, c.availableInnerWidth,
                            c.availableInnerHeight, true);
            }
        } else {
            // Auto margins share the free space but never go below zero, while centre and end
            // alignment may. For an item of 80 in a container of 50, two auto margins add 0 and
            // centring adds -15. A lone auto end margin or flex-start adds nothing.
            const float remaining = containerCross - DimensionWithMargin(child, c.crossAxis, c.availableInnerWidth);
            if (autoStart && autoEnd) leadingCross += MaxOrDefined(0.0f, remaining / 2);
            else if (autoEnd) {
            } else if (autoStart) leadingCross += MaxOrDefined(0.0f, remaining);
            else if (align == YGAlignFlexStart) {
            } else if (align == YGAlignCenter) leadingCross += remaining / 2;
            else leadingCross += remaining;
        }
        float& pos = child->layout.position[crossStart];
        // Adds to the position already stored instead of replacing it, so a second run without a
        // reset would shift the item twice.
        pos = pos + totalLineCross + leadingCross;
    }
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
    // The container's outer cross size: the given one when it is exact, else the styled one, else
    // what the lines need.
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
    // The remainder is added to the lines themselves: 60 over three lines makes each 20 taller.
    case YGAlignStretch: extraPerLine = remaining / lines; break;
    case YGAlignSpaceAround:
        // Half a share goes before the first line: with 60 left and three lines the lead is 10 and
        // each line is followed by 20.
        currentLead += remaining / (2 * lines);
        leadPerLine = remaining / lines;
        break;
    case YGAlignSpaceEvenly:
        // Counts one more space than lines, so 60 over three lines gives 15 before, between and
        // after them.
        currentLead += remaining / float(lineCount + 1);
        leadPerLine = remaining / float(lineCount + 1);
        break;
    case YGAlignSpaceBetween:
        // Needs at least two lines, since one would divide by zero; a single line stays at the
        // start. Three lines with 60 left are 30 apart.
        if (lineCount > 1) leadPerLine = remaining / float(lineCount - 1);
        break;
    default: break;
    }
    size_t next = 0;
    for (size_t i = 0; i < lineCount; ++i) {
        const size_t start = next;
        float lineHeight = 0, maxAscent = 0, maxDescent = 0;
        size_t k = start;
        // First pass over the line: finds where it ends and how tall it is, both of which must be
        // settled before an item is placed. Hidden and absolute children are skipped without
        // ending the line, whatever their lineIndex.
        for (; k < node->children.size(); ++k) {
            const YGNode* child = node->children[k];
            if (child->style.display == YGDisplayNone) continue;
            if (child->style.positionType == YGPositionTypeAbsolute) continue;
            if (child->lineIndex != i) break;
            if (IsLayoutDimensionDefined(child, c.crossAxis))
                lineHeight = MaxOrDefined(lineHeight, DimensionWithMargin(child, c.crossAxis, c.availableInnerWidth));
            // Items sharing a baseline can need more room than the tallest of them. One with
            // ascent 35 and descent 15 and another with 20 and 25 need 35 + 25 = 60, though they
            // are only 50 and 45 tall.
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
        // The gap comes before each line but the first, so none trails the last.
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
                // Counts back from the line's end: a lead of 10, a line of 50, an end margin of 5
                // and an item of 20 give 35.
                pos[crossStart] = currentLead + lineHeight - Margin(child, FlexEndEdge(c.crossAxis), dir, c.availableInnerWidth) -
                                  childCross;
                break;
            case YGAlignCenter: pos[crossStart] = currentLead + (lineHeight - childCross) / 2; break;
            case YGAlignStretch: {
                pos[crossStart] = currentLead + Margin(child, crossStart, dir, c.availableInnerWidth);
                // Laid out again at the line's size, the space after the line included.
                if (!HasDefiniteLength(child, crossDim, c.availableInnerCross)) {
                    // The size along the line is kept, with margins since LayoutChild takes outer
                    // sizes; only the size across follows the line.
                    const float w = c.mainIsRow ? child->layout.measuredDimensions[kWidth] +
                                                      MarginForAxis(child, c.mainAxis, c.availableInnerWidth)
                                                : leadPerLine + lineHeight;
                    const float h = !c.mainIsRow ? child->layout.measuredDimensions[kHeight] +
                                                       MarginForAxis(child, c.crossAxis, c.availableInnerWidth)
                                                 : leadPerLine + lineHeight;
                    // Skips the extra layout when both sizes already match within rounding.
                    if (!(InexactEquals(w, child->layout.measuredDimensions[kWidth]) &&
                          InexactEquals(h, child->layout.measuredDimensions[kHeight])))
                        LayoutChild(child, *c.in, w, Sizing::StretchFit, h, Sizing::StretchFit, dir, c.availableInnerWidth,
                                    c.availableInnerHeight, true);
                }
                break;
            }
            case YGAlignBaseline:
                // Lowers each item until the baselines meet: with a lead of 10 and a maxAscent of
                // 35, baselines of 30 and 20 give tops of 15 and 25, so both lie at 45.
                pos[kTop] = currentLead + maxAscent - Baseline(child) + Inset(child, kTop, dir, c.availableInnerCross);
                break;
            // Items with other alignments keep the position they had before.
            default: break;
            }
        }
        // lineHeight already contains the stretch share, so a lead of 10, a spacing of 15 and a
        // line of 30 put the next line at 55, before its gap.
        currentLead = currentLead + leadPerLine + lineHeight;
    }
}

}  // namespace flexlayout
