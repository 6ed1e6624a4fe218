#pragma once
// A flexbox layout engine for user-interface boxes: a tree of nodes, each with a style (sizes in
// points, percent or auto, margins, paddings, borders, gaps, alignment, direction, wrapping,
// positioning, overflow), laid out by the CSS flexible box rules into boxes relative to each node's
// parent. Content made for the flex panels was laid out by the Yoga library, so the layout follows
// Yoga's defaults and deviations from CSS (column direction, no shrinking, percentages of the
// owner's size, its rounding to the pixel grid) and gives its numbers. The calls keep the names the
// flex panel built-ins are written against. Main thread only.
#include <cstdint>

struct YGNode;
using YGNodeRef = YGNode*;

enum YGUnit : int32_t { YGUnitUndefined = 0, YGUnitPoint = 1, YGUnitPercent = 2, YGUnitAuto = 3 };

// A styled length. Auto and undefined carry NaN as their value.
struct YGValue {
    float value;  // points, or percent (0..100) of the owner's size
    YGUnit unit;
};

enum YGAlign : int32_t {
    YGAlignAuto = 0,
    YGAlignFlexStart = 1,
    YGAlignCenter = 2,
    YGAlignFlexEnd = 3,
    YGAlignStretch = 4,
    YGAlignBaseline = 5,
    YGAlignSpaceBetween = 6,
    YGAlignSpaceAround = 7,
    YGAlignSpaceEvenly = 8,
};
enum YGJustify : int32_t {
    YGJustifyFlexStart = 0,
    YGJustifyCenter = 1,
    YGJustifyFlexEnd = 2,
    YGJustifySpaceBetween = 3,
    YGJustifySpaceAround = 4,
    YGJustifySpaceEvenly = 5,
};
enum YGFlexDirection : int32_t {
    YGFlexDirectionColumn = 0,
    YGFlexDirectionColumnReverse = 1,
    YGFlexDirectionRow = 2,
    YGFlexDirectionRowReverse = 3,
};
enum YGWrap : int32_t { YGWrapNoWrap = 0, YGWrapWrap = 1, YGWrapWrapReverse = 2 };
enum YGDisplay : int32_t { YGDisplayFlex = 0, YGDisplayNone = 1 };
enum YGPositionType : int32_t { YGPositionTypeStatic = 0, YGPositionTypeRelative = 1, YGPositionTypeAbsolute = 2 };
enum YGDirection : int32_t { YGDirectionInherit = 0, YGDirectionLTR = 1, YGDirectionRTL = 2 };
enum YGEdge : int32_t {
    YGEdgeLeft = 0,
    YGEdgeTop = 1,
    YGEdgeRight = 2,
    YGEdgeBottom = 3,
    YGEdgeStart = 4,
    YGEdgeEnd = 5,
    YGEdgeHorizontal = 6,
    YGEdgeVertical = 7,
    YGEdgeAll = 8,
};
enum YGGutter : int32_t { YGGutterColumn = 0, YGGutterRow = 1, YGGutterAll = 2 };
enum YGOverflow : int32_t { YGOverflowVisible = 0, YGOverflowHidden = 1, YGOverflowScroll = 2 };
// How a measure function's size argument binds: not at all, exactly, or as an upper bound.
enum YGMeasureMode : int32_t { YGMeasureModeUndefined = 0, YGMeasureModeExactly = 1, YGMeasureModeAtMost = 2 };

struct YGSize {
    float width, height;
};
// The content size of a leaf (text, an image) under the given constraints; sizes are the content
// box's, without padding and border.
using YGMeasureFunc = YGSize (*)(YGNodeRef node, float width, YGMeasureMode widthMode, float height,
                                 YGMeasureMode heightMode);

// --- nodes and the tree ---
// A node with the default style (column, no wrap, stretch, relative, auto sizes); null when out of
// memory.
YGNodeRef YGNodeNew();
// Frees one node: it leaves its owner's children, and its children lose their owner.
void YGNodeFree(YGNodeRef node);
// Frees the node and its whole subtree (after leaving its owner). visit, when given, sees every
// node of the subtree before it is freed.
void YGNodeFreeRecursive(YGNodeRef node, void (*visit)(YGNodeRef node, void* user) = nullptr, void* user = nullptr);
void YGNodeSetContext(YGNodeRef node, void* context);
void* YGNodeGetContext(YGNodeRef node);
// Inserts child at index (clamped to the child count) and makes node its owner. The caller checks
// that child has no owner and is not node or one of node's ancestors (see YGNodeIsInSubtree).
void YGNodeInsertChild(YGNodeRef node, YGNodeRef child, uint32_t index);
// Nothing when child is not one of node's children.
void YGNodeRemoveChild(YGNodeRef node, YGNodeRef child);
void YGNodeRemoveAllChildren(YGNodeRef node);
YGNodeRef YGNodeGetChild(YGNodeRef node, uint32_t index);  // null outside the children
uint32_t YGNodeGetChildCount(YGNodeRef node);
YGNodeRef YGNodeGetOwner(YGNodeRef node);  // null without one
// True when node is root or lies below it.
bool YGNodeIsInSubtree(YGNodeRef node, YGNodeRef root);
// A node with a measure function is sized by it (children it may have are not laid out); null
// removes it.
void YGNodeSetMeasureFunc(YGNodeRef node, YGMeasureFunc measure);
bool YGNodeHasMeasureFunc(YGNodeRef node);
// Layouts are kept between YGNodeCalculateLayout calls for nodes whose style and children did not
// change; a measure function whose content changed says so here.
void YGNodeMarkDirty(YGNodeRef node);
bool YGNodeIsDirty(YGNodeRef node);

// --- style ---
// Enumeration setters store the number as given; the getters give back what was stored.
void YGNodeStyleSetDirection(YGNodeRef node, YGDirection v);
YGDirection YGNodeStyleGetDirection(YGNodeRef node);
void YGNodeStyleSetFlexDirection(YGNodeRef node, YGFlexDirection v);
YGFlexDirection YGNodeStyleGetFlexDirection(YGNodeRef node);
void YGNodeStyleSetJustifyContent(YGNodeRef node, YGJustify v);
YGJustify YGNodeStyleGetJustifyContent(YGNodeRef node);
void YGNodeStyleSetAlignContent(YGNodeRef node, YGAlign v);
YGAlign YGNodeStyleGetAlignContent(YGNodeRef node);
void YGNodeStyleSetAlignItems(YGNodeRef node, YGAlign v);
YGAlign YGNodeStyleGetAlignItems(YGNodeRef node);
void YGNodeStyleSetAlignSelf(YGNodeRef node, YGAlign v);
YGAlign YGNodeStyleGetAlignSelf(YGNodeRef node);
void YGNodeStyleSetPositionType(YGNodeRef node, YGPositionType v);
YGPositionType YGNodeStyleGetPositionType(YGNodeRef node);
void YGNodeStyleSetFlexWrap(YGNodeRef node, YGWrap v);
YGWrap YGNodeStyleGetFlexWrap(YGNodeRef node);
void YGNodeStyleSetDisplay(YGNodeRef node, YGDisplay v);
YGDisplay YGNodeStyleGetDisplay(YGNodeRef node);
// Scroll lets children keep their content size along the main axis; hidden lays out as visible.
void YGNodeStyleSetOverflow(YGNodeRef node, YGOverflow v);
YGOverflow YGNodeStyleGetOverflow(YGNodeRef node);

// flex: a positive number is the grow factor (with a zero basis), a negative one the shrink factor.
void YGNodeStyleSetFlex(YGNodeRef node, float v);
float YGNodeStyleGetFlex(YGNodeRef node);  // NaN when unset
void YGNodeStyleSetFlexGrow(YGNodeRef node, float v);
float YGNodeStyleGetFlexGrow(YGNodeRef node);  // 0 when unset
void YGNodeStyleSetFlexShrink(YGNodeRef node, float v);
float YGNodeStyleGetFlexShrink(YGNodeRef node);  // 0 when unset
void YGNodeStyleSetFlexBasis(YGNodeRef node, float v);
void YGNodeStyleSetFlexBasisPercent(YGNodeRef node, float v);
void YGNodeStyleSetFlexBasisAuto(YGNodeRef node);
YGValue YGNodeStyleGetFlexBasis(YGNodeRef node);
// 0 and infinity read as unset.
void YGNodeStyleSetAspectRatio(YGNodeRef node, float v);
float YGNodeStyleGetAspectRatio(YGNodeRef node);  // NaN when unset

void YGNodeStyleSetWidth(YGNodeRef node, float v);
void YGNodeStyleSetWidthPercent(YGNodeRef node, float v);
void YGNodeStyleSetWidthAuto(YGNodeRef node);
YGValue YGNodeStyleGetWidth(YGNodeRef node);
void YGNodeStyleSetHeight(YGNodeRef node, float v);
void YGNodeStyleSetHeightPercent(YGNodeRef node, float v);
void YGNodeStyleSetHeightAuto(YGNodeRef node);
YGValue YGNodeStyleGetHeight(YGNodeRef node);
void YGNodeStyleSetMinWidth(YGNodeRef node, float v);
void YGNodeStyleSetMinWidthPercent(YGNodeRef node, float v);
YGValue YGNodeStyleGetMinWidth(YGNodeRef node);
void YGNodeStyleSetMinHeight(YGNodeRef node, float v);
void YGNodeStyleSetMinHeightPercent(YGNodeRef node, float v);
YGValue YGNodeStyleGetMinHeight(YGNodeRef node);
void YGNodeStyleSetMaxWidth(YGNodeRef node, float v);
void YGNodeStyleSetMaxWidthPercent(YGNodeRef node, float v);
YGValue YGNodeStyleGetMaxWidth(YGNodeRef node);
void YGNodeStyleSetMaxHeight(YGNodeRef node, float v);
void YGNodeStyleSetMaxHeightPercent(YGNodeRef node, float v);
YGValue YGNodeStyleGetMaxHeight(YGNodeRef node);

// Edge values: an edge number outside 0..8 (a gutter outside 0..2) is ignored by the setters and
// reads as undefined. The most particular set edge wins: start or end (by direction), then the side,
// then horizontal or vertical, then all.
void YGNodeStyleSetMargin(YGNodeRef node, YGEdge edge, float v);
void YGNodeStyleSetMarginPercent(YGNodeRef node, YGEdge edge, float v);
// An auto margin takes the free space on its side.
void YGNodeStyleSetMarginAuto(YGNodeRef node, YGEdge edge);
YGValue YGNodeStyleGetMargin(YGNodeRef node, YGEdge edge);
void YGNodeStyleSetPadding(YGNodeRef node, YGEdge edge, float v);
void YGNodeStyleSetPaddingPercent(YGNodeRef node, YGEdge edge, float v);
YGValue YGNodeStyleGetPadding(YGNodeRef node, YGEdge edge);
void YGNodeStyleSetPosition(YGNodeRef node, YGEdge edge, float v);
void YGNodeStyleSetPositionPercent(YGNodeRef node, YGEdge edge, float v);
YGValue YGNodeStyleGetPosition(YGNodeRef node, YGEdge edge);
void YGNodeStyleSetBorder(YGNodeRef node, YGEdge edge, float v);
float YGNodeStyleGetBorder(YGNodeRef node, YGEdge edge);  // NaN when unset
void YGNodeStyleSetGap(YGNodeRef node, YGGutter gutter, float v);
float YGNodeStyleGetGap(YGNodeRef node, YGGutter gutter);  // NaN when unset

// --- layout ---
// Lays out node and its subtree in the given size (NaN: sized by its content; the node's own margins
// are taken off it) with the direction a node of direction "inherit" takes. Boxes are rounded to
// whole points.
void YGNodeCalculateLayout(YGNodeRef node, float width, float height, YGDirection direction);
// The last layout: left and top within the owner's border box and the border-box size. Right and
// bottom are the offsets the layout gave the far edges: the far margin (with the relative offset)
// in a forward container, the distance from the owner's far edge in a reversed one.
float YGNodeLayoutGetLeft(YGNodeRef node);
float YGNodeLayoutGetTop(YGNodeRef node);
float YGNodeLayoutGetRight(YGNodeRef node);
float YGNodeLayoutGetBottom(YGNodeRef node);
float YGNodeLayoutGetWidth(YGNodeRef node);
float YGNodeLayoutGetHeight(YGNodeRef node);
YGDirection YGNodeLayoutGetDirection(YGNodeRef node);
// True when the children's boxes did not fit in the node's content box along the main axis.
bool YGNodeLayoutGetHadOverflow(YGNodeRef node);
// Resolved physical edges (0 left, 1 top, 2 right, 3 bottom; start and end by the layout's
// direction; other edges read 0).
float YGNodeLayoutGetMargin(YGNodeRef node, YGEdge edge);
float YGNodeLayoutGetPadding(YGNodeRef node, YGEdge edge);
float YGNodeLayoutGetBorder(YGNodeRef node, YGEdge edge);
