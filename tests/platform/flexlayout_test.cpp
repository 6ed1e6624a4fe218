// The flexbox engine on its own: each layout rule as small trees with the boxes they must give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

namespace VH_UNITY_ID {

namespace {

struct Box {
    float left, top, width, height;
};

// A root with children made by setup, laid out at the given size; the children's boxes.
struct Tree {
    YGNodeRef root = YGNodeNew();
    std::vector<YGNodeRef> kids;
    explicit Tree(int children) {
        for (int i = 0; i < children; ++i) {
            kids.push_back(YGNodeNew());
            YGNodeInsertChild(root, kids.back(), uint32_t(i));
        }
    }
    ~Tree() { YGNodeFreeRecursive(root); }
    std::vector<Box> Boxes() const {
        std::vector<Box> out;
        for (YGNodeRef k : kids)
            out.push_back({YGNodeLayoutGetLeft(k), YGNodeLayoutGetTop(k), YGNodeLayoutGetWidth(k), YGNodeLayoutGetHeight(k)});
        return out;
    }
};

struct Case {
    const char* name;
    int children;
    std::function<void(Tree&)> setup;
    float width, height;
    YGDirection direction;
    Box root;
    std::vector<Box> expected;
};

void Row(Tree& t) { YGNodeStyleSetFlexDirection(t.root, YGFlexDirectionRow); }
void Size(YGNodeRef n, float w, float h) {
    YGNodeStyleSetWidth(n, w);
    YGNodeStyleSetHeight(n, h);
}

TEST(FlexLayout, RulesLayOutSmallTreesIntoTheirBoxes) {
    const std::vector<Case> cases = {
        {"grow 1 1 2 in a 400 row", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetFlexGrow(t.kids[0], 1);
             YGNodeStyleSetFlexGrow(t.kids[1], 1);
             YGNodeStyleSetFlexGrow(t.kids[2], 2);
         },
         400, 100, YGDirectionLTR, {0, 0, 400, 100}, {{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 200, 100}}},
        {"row-reverse and rtl start from the right", 2,
         [](Tree& t) {
             Row(t);
             Size(t.kids[0], 100, 10);
             Size(t.kids[1], 50, 10);
         },
         400, 100, YGDirectionRTL, {0, 0, 400, 100}, {{300, 0, 100, 10}, {250, 0, 50, 10}}},
        {"wrapping 100-wide children at 250", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetFlexWrap(t.root, YGWrapWrap);
             for (YGNodeRef k : t.kids) Size(k, 100, 30);
         },
         250, NAN, YGDirectionLTR, {0, 0, 250, 60}, {{0, 0, 100, 30}, {100, 0, 100, 30}, {0, 30, 100, 30}}},
        {"wrap-reverse stacks lines from the bottom", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetFlexWrap(t.root, YGWrapWrapReverse);
             for (YGNodeRef k : t.kids) Size(k, 100, 30);
         },
         250, 100, YGDirectionLTR, {0, 0, 250, 100}, {{0, 70, 100, 30}, {100, 70, 100, 30}, {0, 40, 100, 30}}},
        {"justify space-between, align center", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetJustifyContent(t.root, YGJustifySpaceBetween);
             YGNodeStyleSetAlignItems(t.root, YGAlignCenter);
             for (YGNodeRef k : t.kids) Size(k, 100, 20);
         },
         400, 100, YGDirectionLTR, {0, 0, 400, 100}, {{0, 40, 100, 20}, {150, 40, 100, 20}, {300, 40, 100, 20}}},
        {"justify center with a gap", 2,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetJustifyContent(t.root, YGJustifyCenter);
             YGNodeStyleSetGap(t.root, YGGutterAll, 20);
             for (YGNodeRef k : t.kids) Size(k, 100, 20);
         },
         400, 100, YGDirectionLTR, {0, 0, 400, 100}, {{90, 0, 100, 20}, {210, 0, 100, 20}}},
        {"absolute children by their edges and by alignment", 2,
         [](Tree& t) {
             Size(t.root, 400, 300);
             YGNodeStyleSetBorder(t.root, YGEdgeAll, 5);
             YGNodeStyleSetPositionType(t.kids[0], YGPositionTypeAbsolute);
             YGNodeStyleSetPosition(t.kids[0], YGEdgeRight, 10);
             YGNodeStyleSetPosition(t.kids[0], YGEdgeBottom, 20);
             Size(t.kids[0], 50, 40);
             YGNodeStyleSetPositionType(t.kids[1], YGPositionTypeAbsolute);
             YGNodeStyleSetPosition(t.kids[1], YGEdgeLeft, 0);
             YGNodeStyleSetPosition(t.kids[1], YGEdgeRight, 0);
             YGNodeStyleSetHeight(t.kids[1], 10);
         },
         NAN, NAN, YGDirectionLTR, {0, 0, 400, 300}, {{335, 235, 50, 40}, {5, 5, 390, 10}}},
        {"percent widths of a 400-wide parent, margins and padding", 2,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetPadding(t.root, YGEdgeAll, 10);
             YGNodeStyleSetWidthPercent(t.kids[0], 25);
             YGNodeStyleSetWidthPercent(t.kids[1], 50);
             YGNodeStyleSetMargin(t.kids[1], YGEdgeLeft, 5);
             YGNodeStyleSetMarginPercent(t.kids[1], YGEdgeTop, 10);
         },
         400, 100, YGDirectionLTR, {0, 0, 400, 100}, {{10, 10, 95, 80}, {110, 48, 190, 42}}},
        {"shrink and min/max clamping", 3,
         [](Tree& t) {
             Row(t);
             for (YGNodeRef k : t.kids) {
                 Size(k, 200, 10);
                 YGNodeStyleSetFlexShrink(k, 1);
             }
             YGNodeStyleSetMinWidth(t.kids[0], 180);
             YGNodeStyleSetMaxWidth(t.kids[2], 50);
         },
         300, 10, YGDirectionLTR, {0, 0, 300, 10}, {{0, 0, 180, 10}, {180, 0, 70, 10}, {250, 0, 50, 10}}},
        {"aspect ratio, display none and a fixed basis", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetAlignItems(t.root, YGAlignFlexStart);
             YGNodeStyleSetWidth(t.kids[0], 60);
             YGNodeStyleSetAspectRatio(t.kids[0], 2);
             YGNodeStyleSetDisplay(t.kids[1], YGDisplayNone);
             Size(t.kids[1], 500, 500);
             YGNodeStyleSetFlexBasisPercent(t.kids[2], 10);
             YGNodeStyleSetHeight(t.kids[2], 5);
         },
         200, 100, YGDirectionLTR, {0, 0, 200, 100}, {{0, 0, 60, 30}, {0, 0, 0, 0}, {60, 0, 20, 5}}},
        {"no size limit: the content decides, left to right", 2,
         [](Tree& t) {
             Row(t);
             Size(t.kids[0], 30, 10);
             Size(t.kids[1], 20, 40);
             YGNodeStyleSetPosition(t.kids[1], YGEdgeTop, 5);
         },
         NAN, NAN, YGDirectionLTR, {0, 0, 50, 40}, {{0, 0, 30, 10}, {30, 5, 20, 40}}},
        {"column in rtl aligns flex-start to the right; column-reverse from the bottom", 2,
         [](Tree& t) {
             YGNodeStyleSetFlexDirection(t.root, YGFlexDirectionColumnReverse);
             YGNodeStyleSetAlignItems(t.root, YGAlignFlexStart);
             Size(t.kids[0], 30, 10);
             Size(t.kids[1], 20, 40);
         },
         100, 100, YGDirectionRTL, {0, 0, 100, 100}, {{70, 90, 30, 10}, {80, 50, 20, 40}}},
        {"align-content space-between spreads the lines", 3,
         [](Tree& t) {
             Row(t);
             YGNodeStyleSetFlexWrap(t.root, YGWrapWrap);
             YGNodeStyleSetAlignContent(t.root, YGAlignSpaceBetween);
             for (YGNodeRef k : t.kids) Size(k, 60, 10);
         },
         100, 100, YGDirectionLTR, {0, 0, 100, 100}, {{0, 0, 60, 10}, {0, 45, 60, 10}, {0, 90, 60, 10}}},
    };
    for (const Case& c : cases) {
        Tree t(c.children);
        c.setup(t);
        YGNodeCalculateLayout(t.root, c.width, c.height, c.direction);
        const Box root{YGNodeLayoutGetLeft(t.root), YGNodeLayoutGetTop(t.root), YGNodeLayoutGetWidth(t.root),
                       YGNodeLayoutGetHeight(t.root)};
        EXPECT_EQ(std::vector<float>({root.left, root.top, root.width, root.height}),
                  std::vector<float>({c.root.left, c.root.top, c.root.width, c.root.height}))
            << c.name << ": root";
        const std::vector<Box> got = t.Boxes();
        for (size_t i = 0; i < got.size() && i < c.expected.size(); ++i) {
            const Box& g = got[i];
            const Box& x = c.expected[i];
            EXPECT_EQ(std::vector<float>({g.left, g.top, g.width, g.height}),
                      std::vector<float>({x.left, x.top, x.width, x.height}))
                << c.name << ": child " << i;
        }
    }
}

TEST(FlexLayout, NestedStretchRoundingAndOverflow) {
    // A column of a row whose three children share 100 points: the rounded edges still meet.
    Tree t(1);
    YGNodeRef row = t.kids[0];
    YGNodeStyleSetFlexDirection(row, YGFlexDirectionRow);
    std::vector<YGNodeRef> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(YGNodeNew());
        YGNodeStyleSetFlexGrow(cells.back(), 1);
        YGNodeInsertChild(row, cells.back(), uint32_t(i));
    }
    YGNodeStyleSetHeight(cells[0], 12);
    YGNodeCalculateLayout(t.root, 100, NAN, YGDirectionLTR);
    EXPECT_EQ(YGNodeLayoutGetWidth(row), 100);  // stretched across the column
    EXPECT_EQ(YGNodeLayoutGetHeight(row), 12);  // its tallest child
    float edge = 0;
    for (YGNodeRef c : cells) {
        EXPECT_EQ(YGNodeLayoutGetLeft(c), edge);
        EXPECT_EQ(YGNodeLayoutGetHeight(c), 12);  // stretched to the line
        edge = YGNodeLayoutGetRight(c);
    }
    EXPECT_EQ(edge, 100);
    EXPECT_FALSE(YGNodeLayoutGetHadOverflow(row));
    YGNodeStyleSetWidth(cells[1], 300);
    YGNodeStyleSetFlexGrow(cells[1], 0);
    YGNodeCalculateLayout(t.root, 100, NAN, YGDirectionLTR);
    EXPECT_TRUE(YGNodeLayoutGetHadOverflow(row));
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
