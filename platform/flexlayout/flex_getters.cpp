// The layout getters: what the last YGNodeCalculateLayout stored.
#include "platform/flexlayout/flex_node.h"

// The index is the physical edge, 0 to 3 for left, top, right and bottom, in the order of kLeft to
// kBottom.
float YGNodeLayoutGetLeft(YGNodeRef node) { return node->layout.position[0]; }
float YGNodeLayoutGetTop(YGNodeRef node) { return node->layout.position[1]; }
float YGNodeLayoutGetRight(YGNodeRef node) { return node->layout.position[2]; }
float YGNodeLayoutGetBottom(YGNodeRef node) { return node->layout.position[3]; }
// Reads dimensions, not measuredDimensions, which every measurement during a layout overwrites.
float YGNodeLayoutGetWidth(YGNodeRef node) { return node->layout.dimensions[0]; }
float YGNodeLayoutGetHeight(YGNodeRef node) { return node->layout.dimensions[1]; }
YGDirection YGNodeLayoutGetDirection(YGNodeRef node) { return node->layout.direction; }
bool YGNodeLayoutGetHadOverflow(YGNodeRef node) { return node->layout.hadOverflow; }

namespace {
// Edges 0..3 as they are; start and end by the layout's direction.
float LayoutEdge(const float* values, YGDirection dir, YGEdge edge) {
    switch (edge) {
    case YGEdgeLeft:
    case YGEdgeTop:
    case YGEdgeRight:
    case YGEdgeBottom: return values[edge];
    // In a right-to-left layout the start is the right edge: with a left margin of 5 and a right
    // one of 8, start gives 8 and end gives 5.
    case YGEdgeStart: return values[dir == YGDirectionRTL ? YGEdgeRight : YGEdgeLeft];
    case YGEdgeEnd: return values[dir == YGDirectionRTL ? YGEdgeLeft : YGEdgeRight];
    // The combined edges, such as horizontal or all, have no single resolved value and give 0.
    default: return 0.0f;
    }
}
}  // namespace

// The direction is the one resolved in the last layout, so a later style change does not move
// start and end until the next.
float YGNodeLayoutGetMargin(YGNodeRef node, YGEdge edge) {
    return LayoutEdge(node->layout.margin, node->layout.direction, edge);
}
float YGNodeLayoutGetPadding(YGNodeRef node, YGEdge edge) {
    return LayoutEdge(node->layout.padding, node->layout.direction, edge);
}
float YGNodeLayoutGetBorder(YGNodeRef node, YGEdge edge) {
    return LayoutEdge(node->layout.border, node->layout.direction, edge);
}
