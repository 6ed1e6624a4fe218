// The motion-planning rows: argument checks and what they hand to the planners and grids.
#include <string>

#include "runner/core/standins/paths.h"
#include "tests/builtins/motion_test_fixture.h"
#include "tests/support/console_capture.h"

namespace {
using motiontest::Num;

class MpBuiltinsTest : public motiontest::MotionFixture {
protected:
    void SetUp() override {
        MotionFixture::SetUp();
        Path_SetStandIn(1, {{0, 0, 100}, {10, 0, 100}});  // slot 0 stays empty
    }
    void TearDown() override {
        Path_ClearStandIns();
        MotionFixture::TearDown();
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
        EXPECT_EQ(Reported([&] { r = Call(c.row, c.args, i); }), "Trying to assign to a non-existing path.") << c.row;
        EXPECT_EQ(RValue_Kind(&r), uint32_t(KIND_UNDEFINED)) << c.row;
    }
}

// With no planner and no grids here the answers are "no": 0 for the yes/no rows, -1 for ids and cells.
TEST_F(MpBuiltinsTest, AnswersOfTheNullPlannersAndGrids) {
    struct Case {
        const char* row;
        std::vector<RValue> args;
        double want;
    };
    const Case cases[] = {
        {"mp_linear_step", {Num(5), Num(5), Num(1), Num(1)}, 0},
        {"mp_linear_step_object", {Num(5), Num(5), Num(1), Num(2)}, 0},
        {"mp_linear_path", {Num(1), Num(5), Num(5), Num(1), Num(1)}, 0},
        {"mp_potential_step", {Num(5), Num(5), Num(1), Num(0)}, 0},
        {"mp_potential_path_object", {Num(1), Num(5), Num(5), Num(1), Num(2), Num(2)}, 0},
        {"mp_grid_path", {Num(0), Num(1), Num(0), Num(0), Num(5), Num(5), Num(1)}, 0},
        {"mp_grid_create", {Num(0), Num(0), Num(10), Num(10), Num(16), Num(16)}, -1},
        {"mp_grid_get_cell", {Num(0), Num(1), Num(1)}, -1},
    };
    CInstance* i = Make(0, 0, 3);
    for (const Case& c : cases) {
        vhtest::ConsoleCapture console;
        RValue r{};
        EXPECT_EQ(Reported([&] { r = Call(c.row, c.args, i); }), "") << c.row;
        EXPECT_EQ(RValue_Kind(&r), uint32_t(KIND_NUMBER)) << c.row;
        EXPECT_EQ(r.real, c.want) << c.row;
        if (std::string(c.row).find("_grid_") == std::string::npos) {
            EXPECT_TRUE(console.Contains("motion planning is not available")) << c.row;
        }
    }
    EXPECT_EQ(Reported([&] { Call("mp_grid_to_ds_grid", {Num(0), Num(0)}); }), "Invalid source or destination grid");
}

}  // namespace
