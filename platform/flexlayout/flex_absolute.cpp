// Absolutely positioned children: sized by their style, their insets or their content within the
// containing block (the nearest owner that is not static, or the root), and placed by their
// insets or, without them, by their owner's justify and align values.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// The owner's padding box is the reference of an absolute child without insets.
void PlaceAtFlexStart(const YGNode* owner, YGNode* child, YGDirection dir, Axis axis, float cbWidth) {
    // Positions count from the owner's outer edge, so its border and padding are added: margin 5,
    // border 1 and padding 10 give 16.
    const int start = FlexStartEdge(axis);
    child->layout.position[start] = Margin(child, start, dir, cbWidth) + owner->layout.border[start] + owner->layout.padding[start];
}

// Turns the distance kept at the far edge into a start position. With an owner of 100, a child of
// 30 and an end offset of 16 the child starts at 54. The child's measured size must be final by
// then.
void PlaceAtFlexEnd(const YGNode* owner, YGNode* child, YGDirection dir, Axis axis, float cbWidth) {
    const int end = FlexEndEdge(axis);
    const int dim = DimOf(axis);
    const float endOffset = owner->layout.border[end] + Margin(child, end, dir, cbWidth) + owner->layout.padding[end];
    child->layout.position[FlexStartEdge(axis)] =
        owner->layout.measuredDimensions[dim] - child->layout.measuredDimensions[dim] - endOffset;
}

// Centres the child together with its margins in the owner's content box. An owner of 100 with
// border 1 and padding 9 on both sides has 80 inside; a child of 30 with a start margin of 10
// takes 40, so it starts at 20 + 1 + 10 + 9 = 40. The free space is not clamped, so a child that
// is too large overhangs both sides.
void PlaceAtCenter(const YGNode* owner, YGNode* child, YGDirection dir, Axis axis, float cbWidth) {
    const int start = FlexStartEdge(axis), end = FlexEndEdge(axis), dim = DimOf(axis);
    const YGLayout& o = owner->layout;
    const float content = o.measuredDimensions[dim] - o.border[start] - o.border[end] - o.padding[start] - o.padding[end];
    const float outer = child->layout.measuredDimensions[dim] + MarginForAxis(child, axis, cbWidth);
    child->layout.position[start] =
        (content - outer) / 2.0f + o.border[start] + Margin(child, start, dir, cbWidth) + o.padding[start];
}

// An absolute child is placed as if alone on its axis, so space-around and space-evenly come to
// the same as centring, and space-between falls to the start with the rest.
void JustifyAbsolute(const YGNode* owner, YGNode* child, YGDirection dir, Axis axis, float cbWidth) {
    switch (owner->style.justifyContent) {
    case YGJustifyFlexEnd: PlaceAtFlexEnd(owner, child, dir, axis, cbWidth); break;
    case YGJustifyCenter:
    case YGJustifySpaceAround:
    case YGJustifySpaceEvenly: PlaceAtCenter(owner, child, dir, axis, cbWidth); break;
    default: PlaceAtFlexStart(owner, child, dir, axis, cbWidth); break;
    }
}

void AlignAbsolute(const YGNode* owner, YGNode* child, YGDirection dir, Axis axis, float cbWidth) {
    YGAlign align = ChildAlignment(owner, child);
    // Wrap-reverse turns the cross axis round: flex-end becomes flex-start, centre stays, and
    // every other value, stretch included, becomes flex-end.
    if (owner->style.flexWrap == YGWrapWrapReverse) {
        if (align == YGAlignFlexEnd) align = YGAlignFlexStart;
        else if (align != YGAlignCenter) align = YGAlignFlexEnd;
    }
    switch (align) {
    case YGAlignFlexEnd: PlaceAtFlexEnd(owner, child, dir, axis, cbWidth); break;
    case YGAlignCenter: PlaceAtCenter(owner, child, dir, axis, cbWidth); break;
    default: PlaceAtFlexStart(owner, child, dir, axis, cbWidth); break;
    }
}

// An auto inset counts as not given, so it neither places the child nor helps to size it.
bool InsetUsable(const YGNode* child, int edge, YGDirection dir) {
    const YGValue& v = EdgeStyle(child->style.position, edge, dir);
    return IsSet(v) && v.unit != YGUnitAuto;
}

// The child's place along an axis: from the inset of its start, else of its end (both against the
// containing block), else by its owner's alignment.
void PositionAbsolute(const YGNode* containing, const YGNode* owner, YGNode* child, YGDirection dir, Axis axis,
                      bool isMain, float cbWidth, float cbHeight) {
    const float cbSize = IsRow(axis) ? cbWidth : cbHeight;
    const int inlineStart = InlineStartEdge(axis, dir), inlineEnd = InlineEndEdge(axis, dir), dim = DimOf(axis);
    // Results are stored at the axis's flex-start edge, but insets are counted from the inline
    // start. Where these are opposite edges the distance is mirrored: in a block of 200, a child
    // of 50 that lies 10 from the inline start is stored as 140.
    const auto toFlexStart = [&](float fromInlineStart) {
        if (inlineStart == FlexStartEdge(axis)) return fromInlineStart;
        return containing->layout.measuredDimensions[dim] - child->layout.measuredDimensions[dim] - fromInlineStart;
    };
    // With both insets given the start one decides the place; the end one then matters only for
    // the size that LayoutAbsoluteChild worked out.
    if (InsetUsable(child, inlineStart, dir)) {
        const float fromStart = Inset(child, inlineStart, dir, cbSize) + Border(containing, inlineStart, dir) +
                                Margin(child, inlineStart, dir, cbSize);
        child->layout.position[FlexStartEdge(axis)] = toFlexStart(fromStart);
    } else if (InsetUsable(child, inlineEnd, dir)) {
        // The end inset is converted to a distance from the start: block 200, child 50, border 2,
        // margin 3 and inset 10 give 135.
        const float fromStart = containing->layout.measuredDimensions[dim] - child->layout.measuredDimensions[dim] -
                                Border(containing, inlineEnd, dir) - Margin(child, inlineEnd, dir, cbSize) -
                                Inset(child, inlineEnd, dir, cbSize);
        child->layout.position[FlexStartEdge(axis)] = toFlexStart(fromStart);
    } else if (isMain) {
        JustifyAbsolute(owner, child, dir, axis, cbWidth);
    } else {
        AlignAbsolute(owner, child, dir, axis, cbWidth);
    }
}

// Size from the style, from both insets, from the aspect ratio, else from the content.
void LayoutAbsoluteChild(const YGNode* containing, const YGNode* owner, YGNode* child, float cbWidth, float cbHeight,
                         Sizing widthSizing, YGDirection dir, const LayoutInput& in) {
    const Axis mainAxis = ResolveAxis(owner->style.flexDirection, dir);
    const Axis crossAxis = CrossAxis(mainAxis, dir);
    const bool mainIsRow = IsRow(mainAxis);
    // Both sizes include the child's margins from here on, and NAN means not known yet.
    float childWidth = NAN, childHeight = NAN;
    const float marginRow = MarginForAxis(child, YGFlexDirectionRow, cbWidth);
    // Vertical margins are also resolved against the block's width, as percentage margins are in
    // CSS.
    const float marginColumn = MarginForAxis(child, YGFlexDirectionColumn, cbWidth);
    // Gives a size only when both insets are usable. A block of 200 with borders of 2 and insets
    // of 10 and 20 leaves 166, before the child's own bounds are applied. The margins lie inside
    // that span, so they are not added to it as they are to a styled size.
    const auto betweenInsets = [&](Axis axis, float cbSize) {
        const int start = InlineStartEdge(axis, dir), end = InlineEndEdge(axis, dir);
        if (!InsetUsable(child, start, dir) || !InsetUsable(child, end, dir)) return NAN;
        const float borders = Border(containing, FlexStartEdge(axis), dir) + Border(containing, FlexEndEdge(axis), dir);
        const float size = containing->layout.measuredDimensions[DimOf(axis)] - borders -
                           (Inset(child, start, dir, cbSize) + Inset(child, end, dir, cbSize));
        return BoundAxis(child, axis, dir, size, cbSize, cbWidth);
    };
    if (HasDefiniteLength(child, kWidth, cbWidth)) childWidth = ResolvedDimension(child, kWidth, cbWidth) + marginRow;
    else childWidth = betweenInsets(YGFlexDirectionRow, cbWidth);
    if (HasDefiniteLength(child, kHeight, cbHeight)) childHeight = ResolvedDimension(child, kHeight, cbHeight) + marginColumn;
    else childHeight = betweenInsets(YGFlexDirectionColumn, cbHeight);

    const float ratio = child->style.aspectRatio;
    // Holds when exactly one size is known. The ratio applies to the box without margins: a height
    // of 60 with vertical margins of 10, a ratio of 2 and horizontal margins of 4 gives a width of
    // 4 + 50 * 2 = 104.
    if (Undefined(childWidth) != Undefined(childHeight) && Defined(ratio)) {
        if (Undefined(childWidth)) childWidth = marginRow + (childHeight - marginColumn) * ratio;
        else childHeight = marginColumn + (childWidth - marginRow) / ratio;
    }
    // A size that is still missing comes from the content, while a known one is passed as exact.
    if (Undefined(childWidth) || Undefined(childHeight)) {
        Sizing widthMeasure = Undefined(childWidth) ? Sizing::MaxContent : Sizing::StretchFit;
        const Sizing heightMeasure = Undefined(childHeight) ? Sizing::MaxContent : Sizing::StretchFit;
        // Content wraps at the containing block's width, as in browsers.
        if (!mainIsRow && Undefined(childWidth) && widthSizing != Sizing::MaxContent && Defined(cbWidth) && cbWidth > 0) {
            childWidth = cbWidth;
            widthMeasure = Sizing::FitContent;
        }
        LayoutChild(child, in, childWidth, widthMeasure, childHeight, heightMeasure, dir, cbWidth, cbHeight, false);
        // Measured dimensions leave the margins out, so they are added again for the final layout,
        // which expects outer sizes.
        childWidth = child->layout.measuredDimensions[kWidth] + MarginForAxis(child, YGFlexDirectionRow, cbWidth);
        childHeight = child->layout.measuredDimensions[kHeight] + MarginForAxis(child, YGFlexDirectionColumn, cbWidth);
    }
    // Has to come before both PositionAbsolute calls, since they read the child's measured size.
    LayoutChild(child, in, childWidth, Sizing::StretchFit, childHeight, Sizing::StretchFit, dir, cbWidth, cbHeight, true);
    PositionAbsolute(containing, owner, child, dir, mainAxis, true, cbWidth, cbHeight);
    PositionAbsolute(containing, owner, child, dir, crossAxis, false, cbWidth, cbHeight);
}

}  // namespace

// Walks the tree below one containing block, passing through static nodes only; other positioned
// children are not entered. The offsets add up the positions of the static nodes on the way: a
// static node at left 30 holding another at left 20 gives its absolute children a leftOffset of
// 50.
void LayoutAbsoluteDescendants(YGNode* containing, YGNode* current, Sizing widthSizing, YGDirection currentDirection,
                               const LayoutInput& in, float leftOffset, float topOffset) {
    const Axis mainAxis = ResolveAxis(current->style.flexDirection, currentDirection);
    const Axis crossAxis = CrossAxis(mainAxis, currentDirection);
    for (YGNode* child : current->children) {
        if (child->style.display == YGDisplayNone) continue;
        if (child->style.positionType == YGPositionTypeAbsolute) {
            // The containing block is the padding box.
            const float cbWidth = containing->layout.measuredDimensions[kWidth] - BorderForAxis(containing, YGFlexDirectionRow);
            const float cbHeight = containing->layout.measuredDimensions[kHeight] - BorderForAxis(containing, YGFlexDirectionColumn);
            LayoutAbsoluteChild(containing, current, child, cbWidth, cbHeight, widthSizing, currentDirection, in);
            // Placed along the owner's start edges; reversed axes count from the far edge of the
            // containing block (insets) or of the owner (alignment).
            if (IsReverse(mainAxis)) {
                const bool insets = IsRow(mainAxis) ? HorizontalInsetsSet(child) : VerticalInsetsSet(child);
                SetTrailingPosition(insets ? containing : current, child, mainAxis);
            }
            if (IsReverse(crossAxis)) {
                const bool insets = IsRow(crossAxis) ? HorizontalInsetsSet(child) : VerticalInsetsSet(child);
                SetTrailingPosition(insets ? containing : current, child, crossAxis);
            }
            // Inset positions are relative to the containing block; make them relative to the owner.
            float* pos = child->layout.position;
            // Only an axis with insets is shifted; a child placed by alignment is already relative
            // to its owner. With an offset of 50, a left of 60 in the containing block becomes 10.
            if (HorizontalInsetsSet(child)) pos[kLeft] -= leftOffset;
            if (VerticalInsetsSet(child)) pos[kTop] -= topOffset;
        } else if (child->style.positionType == YGPositionTypeStatic) {
            // A static child is no containing block: its absolute children belong to ours.
            LayoutAbsoluteDescendants(containing, child, widthSizing, ResolveDirection(child, currentDirection), in,
                                      leftOffset + child->layout.position[kLeft], topOffset + child->layout.position[kTop]);
        }
    }
}

}  // namespace flexlayout
