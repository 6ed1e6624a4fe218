// The flexbox engine on its own: what the comparison with Yoga cannot show (overflow flags, layouts
// kept between calls, measure functions marked dirty), the style store and the tree links. The
// layout rules themselves are checked against Yoga in flexlayout_yoga_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

namespace VH_UNITY_ID {

namespace {

YGNodeRef Child(YGNodeRef parent, uint32_t index) {
    YGNodeRef n = YGNodeNew();
    YGNodeInsertChild(parent, n, index);
    return n;
}

TEST(FlexLayout, OverflowIsReportedUpTheTree) {
    // A column holding a row of three cells that share 100 points.
    YGNodeRef root = YGNodeNew();
    YGNodeRef row = Child(root, 0);
    YGNodeStyleSetFlexDirection(row, YGFlexDirectionRow);
    YGNodeRef cells[3];
    for (uint32_t i = 0; i < 3; ++i) {
        cells[i] = Child(row, i);
        YGNodeStyleSetFlexGrow(cells[i], 1);
    }
    YGNodeStyleSetHeight(cells[0], 12);
    YGNodeCalculateLayout(root, 100, NAN, YGDirectionLTR);
    EXPECT_EQ(YGNodeLayoutGetWidth(row), 100);
    EXPECT_EQ(YGNodeLayoutGetHeight(row), 12);
    EXPECT_EQ(YGNodeLayoutGetLeft(cells[2]) + YGNodeLayoutGetWidth(cells[2]), 100);  // rounded edges meet
    EXPECT_FALSE(YGNodeLayoutGetHadOverflow(row));
    // A cell too wide for the row: the row overflows, and so does the column holding it.
    YGNodeStyleSetWidth(cells[1], 300);
    YGNodeStyleSetFlexGrow(cells[1], 0);
    YGNodeCalculateLayout(root, 100, NAN, YGDirectionLTR);
    EXPECT_TRUE(YGNodeLayoutGetHadOverflow(row));
    EXPECT_TRUE(YGNodeLayoutGetHadOverflow(root));
    YGNodeFreeRecursive(root);
}

// Lays out the tree made by build at 200 x 100, changes it with change and lays it out again; the
// boxes must be those of a tree built changed from the start.
void ExpectRelayoutMatchesFresh(const char* what, void (*build)(YGNodeRef root), void (*change)(YGNodeRef root)) {
    YGNodeRef kept = YGNodeNew(), fresh = YGNodeNew();
    build(kept);
    YGNodeCalculateLayout(kept, 200, 100, YGDirectionLTR);
    change(kept);
    YGNodeCalculateLayout(kept, 200, 100, YGDirectionLTR);
    build(fresh);
    change(fresh);
    YGNodeCalculateLayout(fresh, 200, 100, YGDirectionLTR);
    std::vector<YGNodeRef> a{kept}, b{fresh};
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(YGNodeGetChildCount(a[i]), YGNodeGetChildCount(b[i])) << what;
        EXPECT_EQ(YGNodeLayoutGetLeft(a[i]), YGNodeLayoutGetLeft(b[i])) << what << ", node " << i;
        EXPECT_EQ(YGNodeLayoutGetTop(a[i]), YGNodeLayoutGetTop(b[i])) << what << ", node " << i;
        EXPECT_EQ(YGNodeLayoutGetWidth(a[i]), YGNodeLayoutGetWidth(b[i])) << what << ", node " << i;
        EXPECT_EQ(YGNodeLayoutGetHeight(a[i]), YGNodeLayoutGetHeight(b[i])) << what << ", node " << i;
        for (uint32_t k = 0; k < YGNodeGetChildCount(a[i]); ++k) {
            a.push_back(YGNodeGetChild(a[i], k));
            b.push_back(YGNodeGetChild(b[i], k));
        }
    }
    YGNodeFreeRecursive(kept);
    YGNodeFreeRecursive(fresh);
}

// Two rows of two cells; the first cell of the second row holds a leaf.
void TwoRows(YGNodeRef root) {
    for (uint32_t r = 0; r < 2; ++r) {
        YGNodeRef row = Child(root, r);
        YGNodeStyleSetFlexDirection(row, YGFlexDirectionRow);
        for (uint32_t c = 0; c < 2; ++c) {
            YGNodeRef cell = Child(row, c);
            YGNodeStyleSetFlexGrow(cell, 1);
            YGNodeStyleSetHeight(cell, 20);
        }
    }
    Child(YGNodeGetChild(YGNodeGetChild(root, 1), 0), 0);
}
YGNodeRef Leaf(YGNodeRef root) { return YGNodeGetChild(YGNodeGetChild(YGNodeGetChild(root, 1), 0), 0); }

TEST(FlexLayout, ALayoutAfterAChangeEqualsAFreshOne) {
    // Layouts are kept for nodes that did not change; a change below must reach the root.
    ExpectRelayoutMatchesFresh("a leaf's width", TwoRows, [](YGNodeRef root) { YGNodeStyleSetWidth(Leaf(root), 150); });
    ExpectRelayoutMatchesFresh("a leaf's margin", TwoRows, [](YGNodeRef root) { YGNodeStyleSetMargin(Leaf(root), YGEdgeTop, 9); });
    ExpectRelayoutMatchesFresh("a row's direction", TwoRows,
                               [](YGNodeRef root) { YGNodeStyleSetFlexDirection(YGNodeGetChild(root, 0), YGFlexDirectionColumn); });
    ExpectRelayoutMatchesFresh("a child added", TwoRows, [](YGNodeRef root) { YGNodeStyleSetHeight(Child(Leaf(root), 0), 60); });
    ExpectRelayoutMatchesFresh("a child removed", TwoRows, [](YGNodeRef root) {
        YGNodeRef row = YGNodeGetChild(root, 0);
        YGNodeRef cell = YGNodeGetChild(row, 1);
        YGNodeRemoveChild(row, cell);
        YGNodeFree(cell);
    });
    // Freeing a child takes it out of its owner's next layout too.
    ExpectRelayoutMatchesFresh("a child freed", TwoRows, [](YGNodeRef root) { YGNodeFree(YGNodeGetChild(YGNodeGetChild(root, 0), 1)); });
    ExpectRelayoutMatchesFresh("all children removed", TwoRows, [](YGNodeRef root) {
        YGNodeRef row = YGNodeGetChild(root, 1);
        std::vector<YGNodeRef> cells{YGNodeGetChild(row, 0), YGNodeGetChild(row, 1)};
        YGNodeRemoveAllChildren(row);
        for (YGNodeRef c : cells) YGNodeFreeRecursive(c);
    });
}

TEST(FlexLayout, AnUnchangedTreeKeepsItsRoundedLayout) {
    YGNodeRef root = YGNodeNew();
    YGNodeStyleSetWidth(root, 100.4f);
    YGNodeStyleSetHeight(root, 50.6f);
    YGNodeStyleSetFlexGrow(Child(root, 0), 1);
    for (int pass = 0; pass < 3; ++pass) {
        YGNodeCalculateLayout(root, NAN, NAN, YGDirectionLTR);
        EXPECT_EQ(YGNodeLayoutGetWidth(root), 100) << "pass " << pass;
        EXPECT_EQ(YGNodeLayoutGetHeight(root), 51) << "pass " << pass;
    }
    YGNodeFreeRecursive(root);
}

struct Words {
    float wordWidth;
    int count;
};
YGSize MeasureWords(YGNodeRef node, float width, YGMeasureMode widthMode, float, YGMeasureMode) {
    const Words& w = *static_cast<const Words*>(YGNodeGetContext(node));
    int perLine = w.count;
    if (widthMode != YGMeasureModeUndefined) perLine = std::max(1, std::min(w.count, int(width / w.wordWidth)));
    const int lines = (w.count + perLine - 1) / perLine;
    return {perLine * w.wordWidth, lines * 10.0f};
}

TEST(FlexLayout, MeasuredContentIsLaidOutAgainWhenMarkedDirty) {
    YGNodeRef root = YGNodeNew();
    YGNodeRef text = Child(root, 0);
    Words words{10, 5};
    YGNodeSetContext(text, &words);
    YGNodeSetMeasureFunc(text, MeasureWords);
    EXPECT_TRUE(YGNodeHasMeasureFunc(text));
    YGNodeStyleSetAlignItems(root, YGAlignFlexStart);
    YGNodeCalculateLayout(root, 30, NAN, YGDirectionLTR);
    EXPECT_EQ(YGNodeLayoutGetWidth(text), 30);  // three words a line, two lines
    EXPECT_EQ(YGNodeLayoutGetHeight(text), 20);
    // New content: kept sizes stand until the node says it changed.
    words.count = 7;
    YGNodeCalculateLayout(root, 30, NAN, YGDirectionLTR);
    EXPECT_EQ(YGNodeLayoutGetHeight(text), 20);
    EXPECT_FALSE(YGNodeIsDirty(root));
    YGNodeMarkDirty(text);
    EXPECT_TRUE(YGNodeIsDirty(root));
    YGNodeCalculateLayout(root, 30, NAN, YGDirectionLTR);
    EXPECT_EQ(YGNodeLayoutGetHeight(text), 30);
    EXPECT_EQ(YGNodeLayoutGetHeight(root), 30);
    YGNodeFreeRecursive(root);
}

TEST(FlexLayout, StyleGettersGiveBackWhatWasSet) {
    YGNodeRef n = YGNodeNew();
    EXPECT_EQ(YGNodeStyleGetWidth(n).unit, YGUnitAuto);
    EXPECT_EQ(YGNodeStyleGetFlexGrow(n), 0);
    EXPECT_TRUE(std::isnan(YGNodeStyleGetMargin(n, YGEdgeLeft).value));
    EXPECT_EQ(YGNodeStyleGetAlignContent(n), YGAlignFlexStart);
    EXPECT_EQ(YGNodeStyleGetAlignItems(n), YGAlignStretch);
    EXPECT_EQ(YGNodeStyleGetPositionType(n), YGPositionTypeRelative);
    YGNodeStyleSetWidthPercent(n, 12.5f);
    EXPECT_EQ(YGNodeStyleGetWidth(n).value, 12.5f);
    EXPECT_EQ(YGNodeStyleGetWidth(n).unit, YGUnitPercent);
    YGNodeStyleSetMarginPercent(n, YGEdgeEnd, 3);
    EXPECT_EQ(YGNodeStyleGetMargin(n, YGEdgeEnd).unit, YGUnitPercent);
    YGNodeStyleSetAlignSelf(n, YGAlign(77));  // stored unchecked
    EXPECT_EQ(int(YGNodeStyleGetAlignSelf(n)), 77);
    YGNodeStyleSetBorder(n, YGEdge(9), 4);  // no such edge
    EXPECT_TRUE(std::isnan(YGNodeStyleGetBorder(n, YGEdge(9))));
    YGNodeStyleSetMarginAuto(n, YGEdgeStart);
    EXPECT_EQ(YGNodeStyleGetMargin(n, YGEdgeStart).unit, YGUnitAuto);
    EXPECT_EQ(YGNodeStyleGetOverflow(n), YGOverflowVisible);
    YGNodeStyleSetOverflow(n, YGOverflowScroll);
    EXPECT_EQ(YGNodeStyleGetOverflow(n), YGOverflowScroll);
    // Lengths that are not numbers, and ratios of 0 or infinity, read as unset.
    YGNodeStyleSetHeight(n, NAN);
    EXPECT_EQ(YGNodeStyleGetHeight(n).unit, YGUnitUndefined);
    YGNodeStyleSetMinWidth(n, INFINITY);
    EXPECT_EQ(YGNodeStyleGetMinWidth(n).unit, YGUnitUndefined);
    YGNodeStyleSetAspectRatio(n, 0);
    EXPECT_TRUE(std::isnan(YGNodeStyleGetAspectRatio(n)));
    YGNodeStyleSetAspectRatio(n, 1.5f);
    EXPECT_EQ(YGNodeStyleGetAspectRatio(n), 1.5f);
    YGNodeFree(n);
}

TEST(FlexLayout, FreeingLeavesNoDanglingLinks) {
    YGNodeRef parent = YGNodeNew(), middle = YGNodeNew(), leaf = YGNodeNew();
    YGNodeInsertChild(parent, middle, 0);
    YGNodeInsertChild(middle, leaf, 0);
    EXPECT_TRUE(YGNodeIsInSubtree(leaf, parent));
    EXPECT_FALSE(YGNodeIsInSubtree(parent, leaf));
    YGNodeFree(middle);  // leaves parent; leaf loses its owner
    EXPECT_EQ(YGNodeGetChildCount(parent), 0u);
    EXPECT_EQ(YGNodeGetOwner(leaf), nullptr);
    EXPECT_EQ(YGNodeGetChild(parent, 0), nullptr);
    YGNodeInsertChild(parent, leaf, 5);  // clamped: appended
    YGNodeRef sub = YGNodeNew();
    YGNodeInsertChild(leaf, sub, 0);
    int visited = 0;
    YGNodeFreeRecursive(leaf, [](YGNodeRef, void* user) { ++*static_cast<int*>(user); }, &visited);
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(YGNodeGetChildCount(parent), 0u);
    YGNodeFree(parent);
}

}  // namespace
}  // namespace VH_UNITY_ID
