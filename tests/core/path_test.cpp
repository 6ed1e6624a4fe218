// Paths: the evaluated polyline of straight and smooth, open and closed paths, positions along it,
// the edits that recompute it, and the table's slots.
#include <gtest/gtest.h>

#include "runner/core/paths/path_table.h"

namespace VH_UNITY_ID {

namespace {

// The corners run (0,0), (side,0), (side,side), (0,side), each with speed factor 100. Other tests
// rely on this order for positions and on the centre being (side/2, side/2).
CPath Square(float side, bool closed, int32_t kind = 0, int32_t precision = 4) {
    CPath p;
    p.SetClosed(closed);
    p.SetKind(kind);
    p.SetPrecision(precision);
    p.SetPoints({{0, 0, 100}, {side, 0, 100}, {side, side, 100}, {0, side, 100}});
    return p;
}

// t is a fraction of the path's whole length, from 0 at the start to 1 at the end.
void ExpectAt(const CPath& p, float t, float x, float y) {
    EXPECT_FLOAT_EQ(p.GetX(t), x) << "t " << t;
    EXPECT_FLOAT_EQ(p.GetY(t), y) << "t " << t;
}

TEST(Path, ClosedStraightSquareReturnsToItsStart) {
    const CPath p = Square(100, true);
    // Four corners plus the start again, which closes the last leg.
    ASSERT_EQ(p.EvaluatedPoints().size(), 5u);
    EXPECT_FLOAT_EQ(p.GetLength(), 400);
    // Half of 400 is 200, two full sides, which ends on the corner (100,100); an eighth is 50, the
    // middle of the first side.
    ExpectAt(p, 0.5f, 100, 100);
    ExpectAt(p, 0.125f, 50, 0);
    ExpectAt(p, 1, 0, 0);
    ExpectAt(p, 7, 0, 0);   // clamped
    ExpectAt(p, -2, 0, 0);
    EXPECT_FLOAT_EQ(Square(100, false).GetLength(), 300) << "open: no closing leg";
}

// For the corner (100,0) the neighbouring midpoints are (50,0) and (100,50), so x is (50 + 200 +
// 100) / 4 = 87.5 and y is (0 + 0 + 50) / 4 = 12.5. The evaluated points begin at this second
// corner, not at the first point, and repeat it at the end.
TEST(Path, SmoothCornersAreCutByTheQuadraticCurve) {
    // Precision 1: one point per corner, (a + 2b + c) / 4 of the corner's midpoints and its point.
    const CPath closed = Square(100, true, 1, 1);
    const auto& e = closed.EvaluatedPoints();
    const float want[][2] = {{87.5f, 12.5f}, {87.5f, 87.5f}, {12.5f, 87.5f}, {12.5f, 12.5f}, {87.5f, 12.5f}};
    ASSERT_EQ(e.size(), std::size(want));
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_FLOAT_EQ(e[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(e[i].y, want[i][1]) << i;
    }
    // Four legs of 75 between the cut corners, instead of the 400 of the straight square.
    EXPECT_FLOAT_EQ(closed.GetLength(), 300);
    // Each further level doubles the points per corner (2^precision - 1) while the legs stay long.
    EXPECT_EQ(Square(1000, true, 1, 2).EvaluatedPoints().size(), 4u * 3 + 1);

    // Precision 0 leaves an open smooth path the straight line from its first to its last point.
    CPath open;
    open.SetClosed(false);
    open.SetKind(1);
    open.SetPrecision(0);
    open.SetPoints({{0, 0, 100}, {50, 80, 100}, {100, 0, 100}});
    EXPECT_EQ(open.EvaluatedPoints().size(), 2u);
    EXPECT_FLOAT_EQ(open.GetLength(), 100);
    // The middle point at y 80 has no effect here: half of the straight length of 100 lies at
    // (50,0).
    ExpectAt(open, 0.5f, 50, 0);
}

// The legs measure 10, 0 and 20, so the length is 30. At t 0.25 the distance is 7.5, three
// quarters from speed 100 to 50, which is 62.5. At t 0.75 it is 22.5, so 12.5 of the last 20 from
// speed 20 to 200, which is 132.5.
TEST(Path, SpeedFactorsAreInterpolatedAlongTheLength) {
    CPath p;
    p.SetClosed(false);
    p.SetPoints({{0, 0, 100}, {10, 0, 50}, {10, 0, 20}, {30, 0, 200}});
    EXPECT_FLOAT_EQ(p.GetSpeed(0.25f), 62.5f);
    // Two points share x 10, so the speed jumps there from 50 to 20; the later point has to win,
    // and the leg of length 0 must not lead to a division by its length.
    EXPECT_NEAR(p.GetSpeed(1 / 3.0f), 20, 1e-3) << "past the leg of length 0, not its first point's 50";
    EXPECT_FLOAT_EQ(p.GetSpeed(0.75f), 132.5f);
    CPath empty;
    // With no points, the speed falls back to 100 and the position to 0.
    EXPECT_FLOAT_EQ(empty.GetSpeed(0.5f), 100);
    EXPECT_FLOAT_EQ(empty.GetX(0.5f), 0);
}

// Settings outside their range do not stick: kind 5 leaves 0, and precision is clamped to 0..8.
// Point edits with an index outside the path are ignored.
TEST(Path, SettingsAndPointEditsKeepTheirBounds) {
    CPath p;
    EXPECT_TRUE(p.GetClosed());
    EXPECT_EQ(p.GetKind(), 0);
    EXPECT_EQ(p.GetPrecision(), 4);
    p.SetKind(5);
    EXPECT_EQ(p.GetKind(), 0);
    p.SetPrecision(12);
    EXPECT_EQ(p.GetPrecision(), 8);
    p.SetPrecision(-3);
    EXPECT_EQ(p.GetPrecision(), 0);

    // An index outside the path yields a point at the origin with speed 1, unlike the 100 that
    // GetSpeed gives for an empty path.
    const PathPoint outside = p.GetPoint(-1);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 0);
    EXPECT_EQ(outside.speed, 1);

    p.SetClosed(false);
    EXPECT_EQ(p.AddPoint(5, 5, 100), 0);
    p.Reverse();
    EXPECT_EQ(p.GetPoint(0).x, 5) << "one point: nothing to reverse";
    p.InsertPoint(2, 9, 9, 100);  // past the end
    p.ChangePoint(1, 9, 9, 100);
    p.DeletePoint(-1);
    EXPECT_EQ(p.GetNumber(), 1);
    // An index equal to the count is still valid and appends, while 2 was refused above with one
    // point present.
    p.InsertPoint(1, 15, 5, 100);
    EXPECT_FLOAT_EQ(p.GetLength(), 10);
    // Here the list being read is the one that grows, so the append has to stop at the original
    // two points.
    p.Append(&p);
    EXPECT_EQ(p.GetNumber(), 4) << "a path appended to itself doubles";
    p.ClearPoints();
    EXPECT_EQ(p.GetNumber(), 0);
    EXPECT_FLOAT_EQ(p.GetLength(), 0);
    EXPECT_FALSE(p.GetClosed()) << "clearing keeps the settings";
}

// The box centre is (50,50), and y grows downwards in this rotation: (0,0) goes to (0,100) and
// (100,0) to (0,0). Tolerances are used because the sine and cosine of 90 degrees are not exact in
// floating point.
TEST(Path, CentreEditsTurnAndScaleAboutTheBoxCentre) {
    CPath p = Square(100, false);
    p.Rotate(90);
    EXPECT_NEAR(p.GetPoint(0).x, 0, 1e-4);
    EXPECT_NEAR(p.GetPoint(0).y, 100, 1e-4);
    EXPECT_NEAR(p.GetPoint(1).x, 0, 1e-4);
    EXPECT_NEAR(p.GetPoint(1).y, 0, 1e-4);

    CPath q;
    q.SetPoints({{0, 0, 100}, {10, 20, 100}});
    // The centre is (5,10), so the second point moves to 5 + 5*2 = 15 and 10 + 10*3 = 40. The
    // centre stays put, so mirroring takes 15 to -5 and flipping takes 40 to -20.
    q.Rescale(2, 3);
    EXPECT_FLOAT_EQ(q.GetPoint(1).x, 15);
    EXPECT_FLOAT_EQ(q.GetPoint(1).y, 40);
    q.Mirror();
    EXPECT_FLOAT_EQ(q.GetPoint(1).x, -5);
    q.Flip();
    EXPECT_FLOAT_EQ(q.GetPoint(1).y, -20);
    q.Shift(5, 20);
    EXPECT_FLOAT_EQ(q.GetPoint(1).x, 0);
    EXPECT_FLOAT_EQ(q.GetPoint(1).y, 0);
    float cx = 1, cy = 1;
    // An empty path still writes both outputs, replacing the ones set above.
    CPath().GetCenter(&cx, &cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

TEST(Path, TableSlotsStayWhenPathsAreDeleted) {
    // The table is global, so it is emptied first; the indices below count on starting from 0.
    Path_FreeAll();
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_EQ(Path_Add(), 1);
    Path_Get(0)->AddPoint(3, 4, 100);
    EXPECT_TRUE(Path_Delete(1));
    EXPECT_FALSE(Path_Delete(1));
    EXPECT_STREQ(Path_GetName(1), "<undefined>");
    // A deleted path keeps its slot, so the count stays 2 and later indices do not move. The
    // duplicate below therefore goes to slot 2 instead of filling slot 1, and its default name
    // carries that index.
    EXPECT_EQ(Path_Count(), 2);
    EXPECT_EQ(Path_Duplicate(1), -1);
    EXPECT_EQ(Path_Duplicate(0), 2);
    EXPECT_STREQ(Path_GetName(2), "__newpath2");
    EXPECT_EQ(Path_Find("__newpath2"), 2);
    EXPECT_EQ(Path_Get(2)->GetPoint(0).x, 3);

    EXPECT_TRUE(Path_Assign(1, 2)) << "an empty slot gets a new path";
    EXPECT_EQ(Path_Get(1)->GetNumber(), 1);
    EXPECT_FALSE(Path_Assign(5, 0)) << "outside the table";
    std::vector<int32_t> ids;
    // Slot 1 is listed again because the assignment above refilled it.
    Path_GetIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2}));
    Path_FreeAll();
    EXPECT_EQ(Path_Count(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
