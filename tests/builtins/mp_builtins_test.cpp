// Motion planners and motion-planning grids through their built-ins, over a room with walls.
#include <algorithm>
#include <cmath>
#include <string>

#include "runner/builtins/ds/ds_functions.h"
#include "runner/builtins/motion_planning.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/method.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/shell/motion_commands.h"
#include "tests/builtins/motion_test_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/path_test_util.h"

namespace VH_UNITY_ID {



namespace {
using motiontest::Num;

// Drives the motion-planning code in a live room, mostly through built-ins called by name, and
// checks the return value, the instance's position and direction, and the points written to path
// 1. The step calls move the instance, while the path calls record a walk and leave the instance
// as it was. MpGridTest builds on the same setup for grids, where a search over free cells writes
// its route to that path. Settings, grids and paths outlive a test, so TearDown resets them before
// the room and the built-in table go.
class MpBuiltinsTest : public motiontest::MotionFixture {
protected:
    void SetUp() override {
        MotionFixture::SetUp();
        DsFunctions_Init();
        // With only slot 1 set, slot 0 is inside the table but empty, which lets the refusal test
        // tell an empty slot from the indices -1, 2 and 7 outside it.
        vhtest::SetPath(1, {{0, 0, 100}, {10, 0, 100}});  // slot 0 stays empty
    }
    void TearDown() override {
        // The enclosed path test counts on these values: a largest turn of 30 and a look-ahead of
        // 3 steps.
        Motion_PotentialSettings(30, 10, 3, true);
        MpGrid_FreeAll();
        Path_FreeAll();
        MotionFixture::TearDown();
    }
    // A result that is not a number becomes -1000, which no test expects, so an undefined result
    // cannot pass for a 0 or a -1.
    static double Real(const RValue& r) { return RValue_Kind(&r) == KIND_NUMBER ? r.real : -1000; }
    static double Do(const char* row, std::vector<RValue> args, CInstance* self = nullptr) {
        return Real(Call(row, std::move(args), self));
    }
    static std::vector<PathPoint> Points(int32_t path) {
        std::vector<PathPoint> out;
        const CPath* p = Path_Get(path);
        for (int32_t i = 0; p && i < p->GetNumber(); ++i) out.push_back(p->GetPoint(i));
        return out;
    }
    static std::vector<std::pair<float, float>> XY(int32_t path) {
        std::vector<std::pair<float, float>> out;
        for (const PathPoint& p : Points(path)) out.emplace_back(p.x, p.y);
        return out;
    }
    // Eight walls 40 pixels around (x, y): every step of 8 with a look-ahead of 3 steps meets one.
    void Enclose(float x, float y) {
        // A 32-pixel box in the middle has 8 pixels to spare on each side, so one step of 8 alone
        // would still fit; it is the 24 pixels of look-ahead that run into a wall.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) Wall(x + 40.0f * float(dx), y + 40.0f * float(dy));
    }
};

TEST_F(MpBuiltinsTest, FillingANonExistingPathIsRefusedWithTheResultUndefined) {
    struct Case {
        const char* row;
        std::vector<RValue> args;
    };
    const Case cases[] = {
        {"mp_linear_path", {Num(0), Num(5), Num(5), Num(1), Num(1)}},
        {"mp_linear_path_object", {Num(7), Num(5), Num(5), Num(1), Num(2)}},
        {"mp_potential_path", {Num(-1), Num(5), Num(5), Num(1), Num(2), Num(1)}},
        {"mp_potential_path_object", {Num(2), Num(5), Num(5), Num(1), Num(2), Num(2)}},
        {"mp_grid_path", {Num(0), Num(0), Num(0), Num(0), Num(5), Num(5), Num(1)}},
    };
    CInstance* i = Make(0, 0, 3);
    for (const Case& c : cases) {
        RValue r{};
        // The assignment happens inside the lambda so that one call yields both the reported text
        // and the result. Undefined differs from the 0 that a failed search returns.
        EXPECT_EQ(Reported([&] { r = Call(c.row, c.args, i); }), "Trying to assign to a non-existing path.") << c.row;
        EXPECT_EQ(RValue_Kind(&r), uint32_t(KIND_UNDEFINED)) << c.row;
    }
}

TEST_F(MpBuiltinsTest, LinearStepReachesANearGoalOnlyWhenItIsFree) {
    CInstance* walker = Make(100, 100, 3);
    // The goal is 2.5 away and the step is 4, so the walker lands exactly on the goal instead of
    // overshooting it.
    EXPECT_EQ(Do("mp_linear_step", {Num(102.5), Num(100), Num(4), Num(0)}, walker), 1);
    EXPECT_EQ(walker->x, 102.5f);

    CInstance* blocked = Make(300, 100, 3);
    Wall(333, 100);
    // These two checks pin the setup: the boxes are apart at 300 but overlap at 302.5, so the goal
    // is close and blocked.
    ASSERT_TRUE(Command_PlaceFree(blocked, 300, 100));
    ASSERT_FALSE(Command_PlaceFree(blocked, 302.5f, 100));
    // Being within one step counts as arrival even when the goal is blocked: the result is 1, yet
    // the instance stays at 300.
    EXPECT_EQ(Do("mp_linear_step", {Num(302.5), Num(100), Num(4), Num(0)}, blocked), 1) << "within one step";
    EXPECT_EQ(blocked->x, 300);

    // From 102.5 a full step of 4 gives 106.5, and the result is 0 because the goal is still
    // ahead.
    EXPECT_EQ(Do("mp_linear_step", {Num(120), Num(100), Num(4), Num(0)}, walker), 0);
    EXPECT_EQ(walker->x, 106.5f);
    EXPECT_EQ(walker->direction, 0);
    EXPECT_EQ(Do("mp_linear_step", {Num(0), Num(0), Num(4), Num(0)}), 0) << "no instance";
}

TEST_F(MpBuiltinsTest, LinearPathRecordsTheStepsAndLeavesTheInstance) {
    CInstance* walker = Make(100, 100, 3);
    // A direction other than that of the walk, which heads along 0, shows that the call puts it
    // back.
    walker->SetDirection(45);
    EXPECT_EQ(Do("mp_linear_path", {Num(1), Num(125), Num(100), Num(10), Num(0)}, walker), 1);
    // The last leg is only 5 long: once the goal is within a step, the goal itself is recorded.
    EXPECT_EQ(XY(1), (std::vector<std::pair<float, float>>{{100, 100}, {110, 100}, {120, 100}, {125, 100}}));
    EXPECT_EQ(Path_Get(1)->GetClosed(), false);
    EXPECT_EQ(walker->x, 100);
    EXPECT_EQ(walker->direction, 45);

    // The wall's box begins at 134. At 110 the walker reaches 125 and fits; at 120 it would reach
    // 135, so the recorded walk ends at 110. A blocked walk still overwrites the path with the
    // part it managed.
    Wall(150, 100);
    EXPECT_EQ(Do("mp_linear_path", {Num(1), Num(200), Num(100), Num(10), Num(0)}, walker), 0) << "a wall on the way";
    EXPECT_EQ(Points(1).back().x, 110);
    EXPECT_EQ(walker->x, 100);

    // Unlike a blocked walk, a call with unusable arguments must not touch the path, so the
    // partial walk above serves as the reference.
    const auto before = XY(1);
    EXPECT_EQ(Do("mp_linear_path", {Num(1), Num(125), Num(100), Num(0), Num(0)}, walker), 0);
    EXPECT_EQ(Do("mp_potential_path", {Num(1), Num(125), Num(100), Num(0), Num(2), Num(0)}, walker), 0);
    EXPECT_EQ(Do("mp_potential_path", {Num(1), Num(125), Num(100), Num(4), Num(0.5), Num(0)}, walker), 0)
        << "factor below 1";
    EXPECT_EQ(Do("mp_linear_path", {Num(1), Num(NAN), Num(100), Num(4), Num(0)}, walker), 0) << "no goal";
    EXPECT_EQ(Do("mp_potential_path", {Num(1), Num(125), Num(100), Num(4), Num(INFINITY), Num(0)}, walker), 0)
        << "no bound on the length";
    EXPECT_EQ(XY(1), before) << "refused calls leave the path";
}

TEST_F(MpBuiltinsTest, PotentialSettingsAreAtLeastOne) {
    // Each number is below 1 in a different way, as zero, a fraction and a negative, and each is
    // raised to 1.
    Call("mp_potential_settings", {Num(0), Num(0.5), Num(-2), Num(0)});
    const PotentialSettings& s = Motion_GetPotentialSettings();
    EXPECT_EQ(s.maxRotation, 1);
    EXPECT_EQ(s.rotationStep, 1);
    EXPECT_EQ(s.ahead, 1);
    EXPECT_FALSE(s.onSpot);
}

TEST_F(MpBuiltinsTest, PotentialStepTurnsAroundAWallByItsRotationStep) {
    CInstance* walker = Make(100, 100, 3);
    // The walker's box ends at 115 and the wall's begins at 119, so a step of 8 straight ahead is
    // blocked even with a look-ahead of 1.
    Wall(135, 100);
    // Rotation step 180 tries the goal direction only (twice): blocked, so nothing moves.
    Call("mp_potential_settings", {Num(180), Num(180), Num(1), Num(0)});
    EXPECT_EQ(Do("mp_potential_step", {Num(300), Num(100), Num(8), Num(0)}, walker), 0);
    EXPECT_EQ(walker->x, 100);
    EXPECT_EQ(walker->y, 100);
    // With 90 the turn below the goal direction comes first (-90, downwards on screen).
    Call("mp_potential_settings", {Num(180), Num(90), Num(1), Num(0)});
    EXPECT_EQ(Do("mp_potential_step", {Num(300), Num(100), Num(8), Num(0)}, walker), 0);
    // The step is computed from an angle, so rounding may leave a trace in x. Screen y grows
    // downwards, which is why direction 270 raises y from 100 to 108.
    EXPECT_NEAR(walker->x, 100, 1e-4);
    EXPECT_NEAR(walker->y, 108, 1e-4);
    EXPECT_EQ(walker->direction, 270);
}

TEST_F(MpBuiltinsTest, AnEnclosedPotentialPathStallsOutAndLeavesTheInstance) {
    CInstance* walker = Make(200, 200, 3);
    walker->SetDirection(10);
    Enclose(200, 200);
    EXPECT_EQ(Do("mp_potential_path", {Num(1), Num(400), Num(200), Num(8), Num(4), Num(0)}, walker), 0);
    const auto points = XY(1);
    ASSERT_EQ(points.size(), 1u + 101u) << "the start, then 101 steps without progress";
    // A step that finds no way still adds a point, so the path fills up with copies of the start.
    for (const auto& p : points) EXPECT_EQ(p, (std::pair<float, float>{200, 200}));
    EXPECT_EQ(walker->x, 200);
    EXPECT_EQ(walker->direction, 10);

    // The step form turns on the spot by the largest turn.
    EXPECT_EQ(Do("mp_potential_step", {Num(400), Num(200), Num(8), Num(0)}, walker), 0);
    // The turn starts from the restored direction 10 and adds the largest turn of 30, although the
    // goal lies in direction 0.
    EXPECT_EQ(walker->direction, 40);
}

TEST_F(MpBuiltinsTest, DirectionsOfAnySizeEnd) {
    CInstance* walker = Make(100, 100, 3);
    Call("mp_potential_settings", {Num(360), Num(10), Num(1), Num(0)});
    // Near 1e30 neighbouring floats are far more than 360 apart, so subtracting 360 changes
    // nothing and a loop that reduced the angle that way would never end.
    EXPECT_TRUE(Motion_TryDirection(1e30f, walker, 1, -3, false)) << "huge but finite";
    EXPECT_FALSE(Motion_TryDirection(INFINITY, walker, 1, -3, false));
    EXPECT_FALSE(Motion_TryDirection(NAN, walker, 1, -3, false));
}

// Grids start at (0, 0) with square cells of 16 unless a test says otherwise, so pixel 40 is in
// column 2 and the centre of cell c is at 16c + 8. Reading a cell gives 0 when it is free and -1
// when it is blocked, outside the grid or in a grid that does not exist.
class MpGridTest : public MpBuiltinsTest {
protected:
    double Create(double hcells, double vcells, double cell = 16) {
        return Do("mp_grid_create", {Num(0), Num(0), Num(hcells), Num(vcells), Num(cell), Num(cell)});
    }
    double Cell(double g, double c, double r) { return Do("mp_grid_get_cell", {Num(g), Num(c), Num(r)}); }
    double Route(double g, double xs, double ys, double xg, double yg, bool diagonal) {
        return Do("mp_grid_path", {Num(g), Num(1), Num(xs), Num(ys), Num(xg), Num(yg), Num(diagonal)});
    }
    // Column by column.
    std::vector<double> Cells(double g, int columns, int rows = 0) {
        std::vector<double> out;
        // Zero rows means as many rows as columns. With 2 rows, entry 2c + r of the list is cell
        // (c, r).
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < (rows ? rows : columns); ++r) out.push_back(Cell(g, c, r));
        return out;
    }
};

TEST_F(MpGridTest, RoutesRunThroughFreeCellsAndNeverCutABlockedCorner) {
    const double g = Create(10, 10);
    ASSERT_EQ(g, 0);
    // Both points lie in cell (0, 0), so the route is just start and goal with no cell centre
    // between them.
    EXPECT_EQ(Route(g, 5, 5, 10, 10, true), 1);
    EXPECT_EQ(XY(1), (std::vector<std::pair<float, float>>{{5, 5}, {10, 10}})) << "within one cell";

    EXPECT_EQ(Route(g, 8, 8, 24, 24, true), 1);
    EXPECT_EQ(XY(1), (std::vector<std::pair<float, float>>{{8, 8}, {24, 24}})) << "one diagonal step";
    // Cell (1, 0) touches the corner that the diagonal from (0, 0) to (1, 1) passes, so the route
    // now goes through (0, 1), whose centre is (8, 24).
    Call("mp_grid_add_cell", {Num(g), Num(1), Num(0)});
    EXPECT_EQ(Route(g, 8, 8, 24, 24, true), 1);
    EXPECT_EQ(XY(1), (std::vector<std::pair<float, float>>{{8, 8}, {8, 24}, {24, 24}})) << "around the corner";
    // The goal is in cell (2, 0), right behind the blocked one. Without diagonals the way round is
    // down, across twice and up.
    EXPECT_EQ(Route(g, 8, 8, 40, 8, false), 1);
    EXPECT_EQ(XY(1), (std::vector<std::pair<float, float>>{{8, 8}, {8, 24}, {24, 24}, {40, 24}, {40, 8}}));
    EXPECT_EQ(Cell(g, 5, 5), 0) << "the search leaves no distances behind";

    const auto before = XY(1);
    EXPECT_EQ(Route(g, 8, 8, 24, 8, true), 0) << "goal cell blocked";
    // 170 / 16 truncates to column 10, one past the last column, 9.
    EXPECT_EQ(Route(g, 8, 8, 170, 8, true), 0) << "goal outside";
    EXPECT_EQ(Route(g, -20, 8, 40, 8, true), 0) << "start outside (-8 would truncate into column 0)";
    EXPECT_EQ(Route(7, 8, 8, 40, 8, true), 0) << "no such grid";
    // Pixels 32 to 47 are row 2 and 0 to 159 are columns 0 to 9, a wall across the full width
    // between the start in row 0 and the goal in row 6.
    Call("mp_grid_add_rectangle", {Num(g), Num(0), Num(32), Num(159), Num(47)});
    EXPECT_EQ(Route(g, 8, 8, 8, 100, true), 0) << "walled off";
    EXPECT_EQ(XY(1), before);
}

TEST_F(MpGridTest, CellsAndRectanglesStayInsideTheGrid) {
    const double g = Create(4, 4);
    EXPECT_EQ(Cell(g, 4, 0), -1);
    EXPECT_EQ(Cell(g, 0, -1), -1);
    EXPECT_EQ(Cell(5, 0, 0), -1) << "no such grid";
    Call("mp_grid_add_cell", {Num(g), Num(9), Num(9)});

    const double h = Create(4, 4);
    // The rectangle is clipped to the grid: x from -50 to 40 covers columns 0 to 2, and y from 20
    // to 33 covers rows 1 and 2. That gives three columns of free, blocked, blocked, free and one
    // free column.
    Call("mp_grid_add_rectangle", {Num(g), Num(-50), Num(20), Num(40), Num(33)});
    Call("mp_grid_add_rectangle", {Num(h), Num(40), Num(33), Num(-50), Num(20)});
    EXPECT_EQ(Cells(g, 4), Cells(h, 4)) << "corners in either order";
    EXPECT_EQ(Cells(g, 4), (std::vector<double>{0, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0, 0, 0, 0}));
    // Both corners are included, so a rectangle of a single point still clears the cell that holds
    // it, (1, 1).
    Call("mp_grid_clear_rectangle", {Num(g), Num(16), Num(16), Num(16), Num(16)});
    EXPECT_EQ(Cell(g, 1, 1), 0);
    Call("mp_grid_clear_cell", {Num(g), Num(2), Num(2)});
    EXPECT_EQ(Cell(g, 2, 2), 0);
    Call("mp_grid_clear_all", {Num(h)});
    EXPECT_EQ(Cells(h, 4), std::vector<double>(16, 0));

    Call("mp_grid_destroy", {Num(g)});
    EXPECT_EQ(Cell(g, 1, 2), -1);
    // The second grid is still alive, so getting the first index back shows that the hole is
    // filled before the table grows.
    EXPECT_EQ(Create(2, 2), g) << "the emptied slot is taken first";
}

TEST_F(MpGridTest, InstancesBlockTheCellsOfTheirBoxes) {
    const double g = Create(8, 8);
    Make(40, 40, 2);  // box 24..55: cells 1..3
    Call("mp_grid_add_instances", {Num(g), Num(2), Num(0)});
    int blocked = 0;
    for (double v : Cells(g, 8)) blocked += v == -1;
    // Three columns by three rows. Touching a cell is enough: column 1 spans 16 to 31 and the box
    // covers only 24 to 31 of it.
    EXPECT_EQ(blocked, 9);
    EXPECT_EQ(Cell(g, 1, 1), -1);
    EXPECT_EQ(Cell(g, 3, 3), -1);
    EXPECT_EQ(Cell(g, 4, 3), 0);
}

TEST_F(MpGridTest, GridsOfNoCellSizeOrTooManyCellsAreRefused) {
    struct Case {
        double hcells, vcells, width, height;
    };
    // Zero and negative cell sizes, too many cells and a negative column count. 70000 x 70000 is
    // 4,900,000,000, which in 32 bits would wrap to 605,032,704 and look like a plausible size.
    for (const Case c : {Case{4, 4, 0, 16}, Case{4, 4, 16, -2}, Case{70000, 70000, 1, 1}, Case{-1, 4, 16, 16}}) {
        // A new capture for each case keeps one refusal's message from satisfying the next check.
        vhtest::ConsoleCapture console;
        EXPECT_EQ(Do("mp_grid_create", {Num(0), Num(0), Num(c.hcells), Num(c.vcells), Num(c.width), Num(c.height)}),
                  -1);
        EXPECT_TRUE(console.Contains("refused")) << c.hcells << " " << c.width;
    }
}

// The frontier of a search from the centre of a wide open grid outgrows the first 4096 entries.
TEST_F(MpGridTest, ALargeSearchGrowsTheSharedQueue) {
    const double g = Create(2200, 2200, 1);
    // Without diagonals the cells at distance d form a diamond of 4d cells, so the frontier passes
    // 4096 beyond distance 1024, before it meets the edge about 1100 cells away.
    EXPECT_EQ(Route(g, 1100, 1100, 0, 0, false), 1);
    EXPECT_GT(MpGrid_QueueCapacity(), 4096);
    const CPath* p = Path_Get(1);
    EXPECT_EQ(p->GetPoint(0).x, 1100);
    EXPECT_EQ(p->GetPoint(p->GetNumber() - 1).x, 0);
    // The goal is 1100 columns and 1100 rows away, 2200 steps. The last step enters the goal's
    // cell, which leaves 2199 centres between the two end points.
    EXPECT_EQ(p->GetNumber(), 2 + 2200 - 1) << "start, the cells between, goal";
    const int32_t capacity = MpGrid_QueueCapacity();
    EXPECT_EQ(Route(g, 0, 0, 3, 0, false), 1);
    EXPECT_EQ(MpGrid_QueueCapacity(), capacity) << "the queue keeps its storage";
}

TEST_F(MpGridTest, CopiesToAndFromDsGridsOfTheSameSize) {
    const double g = Create(3, 2);
    Call("mp_grid_add_cell", {Num(g), Num(2), Num(1)});
    const int32_t same = Ds_AddContainer(DS_KIND_GRID, new CDS_Grid(3, 2));
    // This grid has six cells too, but with the sides swapped, so comparing only the cell counts
    // would let it through.
    const int32_t other = Ds_AddContainer(DS_KIND_GRID, new CDS_Grid(2, 3));
    Call("mp_grid_to_ds_grid", {Num(g), Num(same)});
    const auto* d = static_cast<CDS_Grid*>(Ds_Find(DS_KIND_GRID, same));
    EXPECT_EQ(d->Cell(2, 1)->real, -1);
    EXPECT_EQ(d->Cell(0, 0)->real, 0);
    EXPECT_EQ(Reported([&] { Call("mp_grid_to_ds_grid", {Num(g), Num(other)}); }),
              "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    EXPECT_EQ(Reported([&] { Call("mp_grid_to_ds_grid", {Num(9), Num(same)}); }), "Invalid source or destination grid");

    // Without a function a non-zero value blocks: the 7 written here, and the -1 that cell (2, 1)
    // got from the copy above.
    d->Cell(0, 1)->real = 7;
    Call("ds_grid_to_mp_grid", {Num(same), Num(g)});
    EXPECT_EQ(Cell(g, 0, 1), -1);
    EXPECT_EQ(Cell(g, 2, 1), -1);
    EXPECT_EQ(Cell(g, 1, 1), 0);
    // With a function, its answer for (column, row, value) decides.
    RValue diagonal{};
    Method_Create(&diagonal, nullptr, nullptr);
    // The empty method gets a native routine in place of script code. It answers 1 only when
    // called with three arguments whose column equals the row and whose value is 0.
    static_cast<CScriptRef*>(diagonal.obj)->routine = [](RValue* result, QBObjectBase*, QBObjectBase*, int argc,
                                                         RValue* args) {
        RValue_AssignReal(result, argc == 3 && args[0].real == args[1].real && args[2].real == 0 ? 1 : 0);
    };
    Call("ds_grid_to_mp_grid", {Num(same), Num(g), diagonal});
    // Cell (0, 1) holds 7 and was blocked a moment ago, but the function answers 0 for it and it
    // becomes free. The answer replaces the non-zero rule, and old blocks do not survive the copy.
    EXPECT_EQ(Cells(g, 3, 2), (std::vector<double>{-1, 0, 0, -1, 0, 0})) << "(0, 0) and (1, 1): free and on the diagonal";
    RValue_Destroy(&diagonal);
    EXPECT_EQ(Reported([&] { Call("ds_grid_to_mp_grid", {Num(other), Num(g)}); }),
              "ds_grid_to_mp_grid :: Error, grid sizes do not match");
    EXPECT_EQ(Reported([&] { Call("ds_grid_to_mp_grid", {Num(same), Num(9)}); }),
              "ds_grid_to_mp_grid :: Invalid source or destination grid");
    Ds_DestroyAt(DS_KIND_GRID, same);
    Ds_DestroyAt(DS_KIND_GRID, other);
}

}  // namespace

namespace {
// Growing the outer vector moves the inner ones without moving their vertices, so a pointer handed
// out for an earlier shape stays valid.
std::vector<std::vector<DrawVertex24>> g_drawn;
// Takes the place of the vertex allocator: the drawer writes its n vertices into the returned
// storage after this returns, so the contents are meaningful only once the draw call is done.
void* CaptureShape(int, GRTexture*, int layout, int n) {
    EXPECT_EQ(layout, 24);
    g_drawn.emplace_back(size_t(n));
    return g_drawn.back().data();
}
}  // namespace

TEST_F(MpGridTest, DrawShowsEachCellAsAFilledRectangleRedWhenBlocked) {
    const double g = Do("mp_grid_create", {Num(32), Num(8), Num(2), Num(1), Num(16), Num(10)});
    Call("mp_grid_add_cell", {Num(g), Num(1), Num(0)});
    g_drawn.clear();
    Vertices_SetAllocForTest(CaptureShape);
    Call("mp_grid_draw", {Num(g)});
    Call("mp_grid_draw", {Num(g + 1)});  // no such grid: nothing
    // The hook is taken out before the first assertion, because a failed ASSERT leaves the test at
    // once and would otherwise keep it installed.
    Vertices_SetAllocForTest(nullptr);
    ASSERT_EQ(g_drawn.size(), 2u);
    struct Expect {
        float left, right;
        uint32_t rgb;
    };
    const Expect cells[] = {{32, 48, 0x008000u}, {48, 64, 0x0000FFu}};  // green free, red blocked
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(g_drawn[i].size(), 6u) << "two filled triangles";
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawVertex24& v : g_drawn[i]) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            // The mask drops the top byte and compares only the colour, whose lowest byte is red.
            EXPECT_EQ(v.colour & 0xFFFFFFu, cells[i].rgb) << i;
        }
        // The rectangle drawer fills its far edges' whole pixels.
        EXPECT_NEAR(minX, cells[i].left, 0.1) << i;
        EXPECT_NEAR(maxX, cells[i].right + 1, 0.1) << i;
        EXPECT_NEAR(minY, 8, 0.1) << i;
        // The grid starts at y 8 with cells 10 high, so the bottom edge is 18, plus the one filled
        // pixel.
        EXPECT_NEAR(maxY, 19, 0.1) << i;
    }
}
}  // namespace VH_UNITY_ID
