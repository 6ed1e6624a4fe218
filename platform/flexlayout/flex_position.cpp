// A child's offsets before and after its owner places it along the axes.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// A relative node's offset along an axis: its start inset, else minus its end inset; a static
// node has none.
float RelativeOffset(const YGNode* node, Axis axis, YGDirection dir, float axisSize) {
    if (node->style.positionType == YGPositionTypeStatic) return 0.0f;
    const int start = InlineStartEdge(axis, dir);
    const YGValue& startInset = EdgeStyle(node->style.position, start, dir);
    if (IsSet(startInset) && startInset.unit != YGUnitAuto) return Inset(node, start, dir, axisSize);
    return -Inset(node, InlineEndEdge(axis, dir), dir, axisSize);
}

}  // namespace

// The axes are the node's own (its flex direction), and a root lays out left to right; the placing
// steps of the owner add to these offsets.
void SetInitialPosition(YGNode* node, YGDirection dir, float ownerWidth, float ownerHeight) {
    const YGDirection axisDir = node->owner ? dir : YGDirectionLTR;
    const Axis main = ResolveAxis(node->style.flexDirection, axisDir);
    const Axis cross = CrossAxis(main, axisDir);
    const float relMain = RelativeOffset(node, main, axisDir, IsRow(main) ? ownerWidth : ownerHeight);
    const float relCross = RelativeOffset(node, cross, axisDir, IsRow(main) ? ownerHeight : ownerWidth);
    float* pos = node->layout.position;
    pos[InlineStartEdge(main, dir)] = Margin(node, InlineStartEdge(main, dir), dir, ownerWidth) + relMain;
    pos[InlineEndEdge(main, dir)] = Margin(node, InlineEndEdge(main, dir), dir, ownerWidth) + relMain;
    pos[InlineStartEdge(cross, dir)] = Margin(node, InlineStartEdge(cross, dir), dir, ownerWidth) + relCross;
    pos[InlineEndEdge(cross, dir)] = Margin(node, InlineEndEdge(cross, dir), dir, ownerWidth) + relCross;
}

void SetTrailingPosition(const YGNode* node, YGNode* child, Axis axis) {
    const int dim = DimOf(axis);
    child->layout.position[FlexEndEdge(axis)] = node->layout.measuredDimensions[dim] -
                                                child->layout.measuredDimensions[dim] -
                                                child->layout.position[FlexStartEdge(axis)];
}

void ZeroLayout(YGNode* node) {
    node->layout = YGLayout{};
    node->layout.dimensions[kWidth] = 0;
    node->layout.dimensions[kHeight] = 0;
    for (YGNode* child : node->children) ZeroLayout(child);
}

}  // namespace flexlayout
