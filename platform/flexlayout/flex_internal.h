#pragma once
// The steps of one layout pass, shared by the engine's files. Sizes passed down are "available"
// sizes: the box with its margins, bound by the Sizing beside them; owner sizes are the content
// box of the owner, which percentages resolve against.
#include <cstdint>
#include <vector>

#include "platform/flexlayout/flex_resolve.h"

namespace flexlayout {

// What one layout call over a node is given.
struct LayoutInput {
    float availableWidth, availableHeight;
    YGDirection ownerDirection;
    Sizing widthSizing, heightSizing;
    float ownerWidth, ownerHeight;
    bool performLayout;  // place the children too, not only measure the node
    uint32_t depth;
    uint32_t generation;
};

// Lays out or measures node, reusing a kept result when the constraints match one. True when the
// node was laid out again.
bool LayoutNode(YGNode* node, const LayoutInput& in);
// LayoutNode of a child, under the depth and layout count of its owner's call.
bool LayoutChild(YGNode* child, const LayoutInput& owner, float availableWidth, Sizing widthSizing, float availableHeight,
                 Sizing heightSizing, YGDirection ownerDirection, float ownerWidth, float ownerHeight, bool performLayout);
// The flexbox algorithm over one node and its children.
void LayoutNodeImpl(YGNode* node, const LayoutInput& in);

// Leaves: measured by their measure function, or padding and border alone. A node whose size is
// fixed by its constraints needs no layout of its children for a measurement: true when so.
void MeasureWithFunction(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in);
void MeasureEmpty(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in);
bool MeasureFixedSize(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in);

// The size along an axis bound by the node's max (with its margins): an exact or bounded size
// above it becomes max, an unbounded one becomes bounded by it.
void ConstrainMaxSize(const YGNode* node, Axis axis, float ownerAxisSize, float ownerWidth, Sizing* sizing, float* size);

// The node's offsets from its margins and relative position, before the owner places it.
void SetInitialPosition(YGNode* node, YGDirection dir, float ownerWidth, float ownerHeight);
// The far edge's offset along an axis from the node's size and near offset.
void SetTrailingPosition(const YGNode* node, YGNode* child, Axis axis);
// A node that is not displayed has an empty layout, as do its children.
void ZeroLayout(YGNode* node);

// One line of in-flow children, and what resolving and placing it works out.
struct FlexLine {
    std::vector<YGNode*> items;
    float sizeConsumed = 0;  // the items' bound flex bases, margins and gaps
    size_t endIndex = 0;     // the first child after the line
    size_t autoMargins = 0;  // auto margins along the main axis
    float totalGrow = 0, totalShrinkScaled = 0;
    float remainingFreeSpace = 0;
    float mainDim = 0, crossDim = 0;
};

// The context the per-line steps share with the container's pass.
struct Container {
    YGNode* node;
    YGDirection direction;
    Axis mainAxis, crossAxis;
    bool mainIsRow, wrap;
    float mainOwnerSize;
    float availableInnerWidth, availableInnerHeight, availableInnerMain, availableInnerCross;
    Sizing mainSizing, crossSizing;
    float ownerWidth;
    const LayoutInput* in;
};

// The flex bases of all children; the sum of the in-flow ones with their margins.
float ComputeFlexBases(YGNode* node, float availableInnerWidth, float availableInnerHeight, Sizing widthSizing,
                       Sizing heightSizing, YGDirection dir, Axis mainAxis, const LayoutInput& in);
// The children from start that fit on one line.
FlexLine CollectLine(const Container& c, YGDirection ownerDirection, size_t start, uint32_t lineIndex);
// Grows or shrinks the line's items into the free space and lays each out at its main size.
void ResolveFlexibleLengths(const Container& c, FlexLine& line, bool mainAxisOverflows);
// Places the line's items along the main axis and works out the line's cross size.
void JustifyMainAxis(const Container& c, FlexLine& line);

// Places a line's items across it and stretches those that stretch.
void AlignLineItems(const Container& c, const FlexLine& line, size_t start, float containerCross, float totalLineCross,
                    float leadingPBCross);
// Places the lines across a wrapping or baseline container and the items within their lines.
void AlignLines(const Container& c, size_t lineCount, float totalLineCross, float paddingBorderCross, float leadingPBCross,
                float crossOwnerSize);

// The distance from the node's top to its first line's baseline.
float Baseline(const YGNode* node);
bool IsBaselineLayout(const YGNode* node);

// Lays out and places the absolute children below node whose containing block it is.
void LayoutAbsoluteDescendants(YGNode* containing, YGNode* current, Sizing widthSizing, YGDirection currentDirection,
                               const LayoutInput& in, float leftOffset, float topOffset);

// Rounds every box of the tree to the pixel grid (one point here).
void RoundToPixelGrid(YGNode* node, double absoluteLeft, double absoluteTop);
double RoundValueToPixelGrid(double value, double scale, bool forceCeil, bool forceFloor);

}  // namespace flexlayout
