// The entry of a layout and the reuse of earlier results. A node is measured several times in one
// layout (flex basis, final size, stretching); each result is kept with its constraints and reused
// while the node stays clean. The rules of reuse are part of the results: a measured leaf answers a
// constraint close to an earlier one with the earlier size, as Yoga's cache does.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// Counts layouts: a node visited first in this layout is laid out whatever its cache holds.
uint32_t g_layoutGeneration = 0;

// An exact size that equals the earlier result needs no new measurement, whatever constraint led
// to that result.
bool SizeIsExactAndMatches(Sizing sizing, float size, float lastComputed) {
    return sizing == Sizing::StretchFit && InexactEquals(size, lastComputed);
}
// A size found without a bound holds under any bound at least as large: content that took 80 when
// open still takes 80 under a bound of 100, but has to be measured again under 60.
bool OldMaxContentStillFits(Sizing sizing, float size, Sizing lastSizing, float lastComputed) {
    return sizing == Sizing::FitContent && lastSizing == Sizing::MaxContent &&
           (size >= lastComputed || InexactEquals(size, lastComputed));
}
// A tighter bound keeps the old result if that still fits: when a bound of 100 gave 70, a bound of
// 80 gives 70 too, while 60 needs a new measurement. A looser bound is refused, because the
// content might then take more room.
bool NewBoundIsStricterAndStillValid(Sizing sizing, float size, Sizing lastSizing, float lastSize, float lastComputed) {
    return lastSizing == Sizing::FitContent && sizing == Sizing::FitContent && Defined(lastSize) && Defined(size) &&
           Defined(lastComputed) && lastSize > size && (lastComputed <= size || InexactEquals(size, lastComputed));
}

// Whether a measured leaf's earlier size answers the new constraints.
bool CanReuseMeasurement(const CachedSize& last, Sizing widthSizing, float width, Sizing heightSizing, float height,
                         float marginRow, float marginColumn) {
    // A negative stored size on either axis rules the entry out before any comparison.
    if ((Defined(last.computedHeight) && last.computedHeight < 0) || (Defined(last.computedWidth) && last.computedWidth < 0))
        return false;
    // Available sizes are compared as whole points, so 99.9 and 100.2 count as the same
    // constraint.
    const auto grid = [](float v) { return float(RoundValueToPixelGrid(v, 1.0, false, false)); };
    const bool sameWidth = last.widthSizing == widthSizing && InexactEquals(grid(last.availableWidth), grid(width));
    const bool sameHeight = last.heightSizing == heightSizing && InexactEquals(grid(last.availableHeight), grid(height));
    // One of the four rules is enough for an axis. The margins come off the new size because the
    // computed sizes are without margins, while available sizes include them.
    const bool widthOk =
        sameWidth || SizeIsExactAndMatches(widthSizing, width - marginRow, last.computedWidth) ||
        OldMaxContentStillFits(widthSizing, width - marginRow, last.widthSizing, last.computedWidth) ||
        NewBoundIsStricterAndStillValid(widthSizing, width - marginRow, last.widthSizing, last.availableWidth,
                                        last.computedWidth);
    const bool heightOk =
        sameHeight || SizeIsExactAndMatches(heightSizing, height - marginColumn, last.computedHeight) ||
        OldMaxContentStillFits(heightSizing, height - marginColumn, last.heightSizing, last.computedHeight) ||
        NewBoundIsStricterAndStillValid(heightSizing, height - marginColumn, last.heightSizing, last.availableHeight,
                                        last.computedHeight);
    // The axes are judged apart, each perhaps by a different rule, but both have to pass, since a
    // leaf's height can depend on its width.
    return widthOk && heightOk;
}

// Nodes without a measure function get no looser rules: both sizes have to match within the
// tolerance of InexactEquals and both sizings exactly.
bool SameConstraints(const CachedSize& c, const LayoutInput& in) {
    return InexactEquals(c.availableWidth, in.availableWidth) && InexactEquals(c.availableHeight, in.availableHeight) &&
           c.widthSizing == in.widthSizing && c.heightSizing == in.heightSizing;
}

// Which entries count depends on the node. A leaf with a measure function may use any of them, as
// it has no children to place. A container being laid out looks only at cachedLayout, and one
// being measured only at cachedSizes. The result points into the node's own layout.
const CachedSize* FindCached(YGNode* node, const LayoutInput& in) {
    YGLayout& layout = node->layout;
    if (node->measure) {
        const float marginRow = MarginForAxis(node, YGFlexDirectionRow, in.ownerWidth);
        const float marginColumn = MarginForAxis(node, YGFlexDirectionColumn, in.ownerWidth);
        const auto fits = [&](const CachedSize& c) {
            return CanReuseMeasurement(c, in.widthSizing, in.availableWidth, in.heightSizing, in.availableHeight,
                                       marginRow, marginColumn);
        };
        if (fits(layout.cachedLayout)) return &layout.cachedLayout;
        for (uint32_t i = 0; i < layout.nextCachedSize; ++i)
            if (fits(layout.cachedSizes[i])) return &layout.cachedSizes[i];
        return nullptr;
    }
    // An entry from a measurement will not do here: it records a size, but the children were not
    // placed for it.
    if (in.performLayout) return SameConstraints(layout.cachedLayout, in) ? &layout.cachedLayout : nullptr;
    for (uint32_t i = 0; i < layout.nextCachedSize; ++i)
        if (SameConstraints(layout.cachedSizes[i], in)) return &layout.cachedSizes[i];
    return nullptr;
}

}  // namespace

bool LayoutNode(YGNode* node, const LayoutInput& in0) {
    LayoutInput in = in0;
    // The root's call starts at depth 0, so LayoutNodeImpl sees the root as 1, the value its last
    // step tests for.
    in.depth = in0.depth + 1;
    YGLayout& layout = node->layout;
    // A dirty node is visited once per generation. Measuring does not clear the flag, so without
    // the generation test each later call in the same layout would throw away the results just
    // kept. A changed owner direction forces a visit even for a clean node.
    const bool visit = (node->dirty && layout.generationCount != in.generation) ||
                       layout.lastOwnerDirection != in.ownerDirection;
    if (visit) {
        // Resetting the counter is enough to drop the measurements, as FindCached reads only the
        // slots below it.
        layout.nextCachedSize = 0;
        layout.cachedLayout = CachedSize{};
    }
    const CachedSize* cached = FindCached(node, in);
    if (!visit && cached) {
        // Only the size is copied back; the children keep the places an earlier layout gave them.
        layout.measuredDimensions[kWidth] = cached->computedWidth;
        layout.measuredDimensions[kHeight] = cached->computedHeight;
    } else {
        LayoutNodeImpl(node, in);
        layout.lastOwnerDirection = in.ownerDirection;
        if (!cached) {
            // Once every slot is used the counter starts again at 0, which also hides the
            // remaining older entries from FindCached until their slots are written anew.
            if (layout.nextCachedSize + 1 > uint32_t(kMaxCachedSizes)) layout.nextCachedSize = 0;
            CachedSize* entry = in.performLayout ? &layout.cachedLayout : &layout.cachedSizes[layout.nextCachedSize++];
            entry->availableWidth = in.availableWidth;
            entry->availableHeight = in.availableHeight;
            entry->widthSizing = in.widthSizing;
            entry->heightSizing = in.heightSizing;
            entry->computedWidth = layout.measuredDimensions[kWidth];
            entry->computedHeight = layout.measuredDimensions[kHeight];
        }
    }
    // The final dimensions are set after a real layout only, whether it ran or came from the
    // cache. Clearing dirty on a measurement would make a node look finished before its children
    // are placed.
    if (in.performLayout) {
        layout.dimensions[kWidth] = layout.measuredDimensions[kWidth];
        layout.dimensions[kHeight] = layout.measuredDimensions[kHeight];
        node->dirty = false;
    }
    layout.generationCount = in.generation;
    // Tells the caller whether LayoutNodeImpl ran; YGNodeCalculateLayout rounds the tree only in
    // that case.
    return visit || !cached;
}

// Starts from a copy of the owner's input so that depth and generation carry over; LayoutNode
// raises the depth itself.
bool LayoutChild(YGNode* child, const LayoutInput& owner, float availableWidth, Sizing widthSizing, float availableHeight,
                 Sizing heightSizing, YGDirection ownerDirection, float ownerWidth, float ownerHeight, bool performLayout) {
    LayoutInput in = owner;
    in.availableWidth = availableWidth;
    in.availableHeight = availableHeight;
    in.widthSizing = widthSizing;
    in.heightSizing = heightSizing;
    in.ownerDirection = ownerDirection;
    in.ownerWidth = ownerWidth;
    in.ownerHeight = ownerHeight;
    in.performLayout = performLayout;
    return LayoutNode(child, in);
}

}  // namespace flexlayout

using namespace flexlayout;

void YGNodeCalculateLayout(YGNodeRef node, float ownerWidth, float ownerHeight, YGDirection ownerDirection) {
    if (!node) return;
    // A new number makes each dirty node differ from its stored generationCount, which is what
    // triggers its visit.
    ++g_layoutGeneration;
    ProcessDimensions(node);
    // The root's styled size (with its margins) binds exactly, its max bounds it, else the given
    // size does.
    const auto rootSize = [&](int dim, Axis axis, float ownerSize, float* size, Sizing* sizing) {
        // The three cases in numbers: a width of 200 with margins of 10 and 10 gives an exact 220;
        // no width but a max of 150 gives a bound of 150; neither gives the owner's size exactly,
        // or an open size if that is NaN.
        if (HasDefiniteLength(node, dim, ownerSize)) {
            *size = ResolvedDimension(node, dim, ownerSize) + MarginForAxis(node, axis, ownerWidth);
            *sizing = Sizing::StretchFit;
        } else if (Defined(ResolvedMax(node, dim, ownerSize))) {
            *size = ResolvedMax(node, dim, ownerSize);
            *sizing = Sizing::FitContent;
        } else {
            *size = ownerSize;
            *sizing = Undefined(ownerSize) ? Sizing::MaxContent : Sizing::StretchFit;
        }
    };
    LayoutInput in{};
    rootSize(kWidth, YGFlexDirectionRow, ownerWidth, &in.availableWidth, &in.widthSizing);
    rootSize(kHeight, YGFlexDirectionColumn, ownerHeight, &in.availableHeight, &in.heightSizing);
    in.ownerDirection = ownerDirection;
    in.ownerWidth = ownerWidth;
    in.ownerHeight = ownerHeight;
    in.performLayout = true;
    in.depth = 0;
    in.generation = g_layoutGeneration;
    // A tree that did not change keeps its last layout. Yoga leaves the root's size unrounded then
    // (the pass writes the kept size back but does not round it); the rounded one stays here.
    const float rounded[2] = {node->layout.dimensions[kWidth], node->layout.dimensions[kHeight]};
    if (LayoutNode(node, in)) {
        // The direction passed here is the one LayoutNodeImpl has just resolved, so this has to
        // follow the layout. Rounding comes last, when all offsets and sizes are set.
        SetInitialPosition(node, node->layout.direction, ownerWidth, ownerHeight);
        RoundToPixelGrid(node, 0.0, 0.0);
    } else {
        node->layout.dimensions[kWidth] = rounded[kWidth];
        node->layout.dimensions[kHeight] = rounded[kHeight];
    }
}
