// Instances following paths through the frame loop's motion pass: a smooth closed path is walked
// along its evaluated points, and reaching the end stops the instance and performs Path End.
#include <gtest/gtest.h>

#include "runner/core/paths/path_table.h"
#include "tests/shell/room_game_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr int32_t kWalkerId = 100001;

class PathFollowing : public roomgame::RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        Path_FreeAll();
    }
    void TearDown() override {
        Path_FreeAll();
        RunningGame::TearDown();
    }
};

TEST_F(PathFollowing, TheStepWalksTheSmoothCurveAndEndsWithPathEnd) {
    roomgame::Game g;
    g.AddObject("obj_walker", -1, {{7, 8}});
    g.LoadObjects();
    g.AddRoom("rm_street", {g.Placed(0, kWalkerId)});
    Run_StartGame();
    CInstance* walker = Instance_FindById(kWalkerId);
    ASSERT_NE(walker, nullptr);

    // Each corner of the square is cut by one point (precision 1): four evaluated points 75 apart.
    const int32_t path = Path_Add();
    CPath* p = Path_Get(path);
    p->SetKind(1);
    p->SetPrecision(1);
    p->SetPoints({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}});
    ASSERT_FLOAT_EQ(p->GetLength(), 300);
    walker->StartPath(path, 75, 1, 0, false, 0);
    EXPECT_EQ(walker->x, 87.5f);
    EXPECT_EQ(walker->y, 12.5f);

    const float want[][2] = {{87.5f, 87.5f}, {12.5f, 87.5f}, {12.5f, 12.5f}, {87.5f, 12.5f}};
    for (const auto& w : want) {
        roomgame::Trace().clear();
        Run_Update();
        EXPECT_FLOAT_EQ(walker->x, w[0]);
        EXPECT_FLOAT_EQ(walker->y, w[1]);
    }
    EXPECT_EQ(roomgame::Trace(), (std::vector<std::string>{"obj_walker:7,8"})) << "the end of the path";
    EXPECT_EQ(walker->PathState().pathIndex, -1) << "end action 0 stops";
    Run_Update();
    EXPECT_FLOAT_EQ(walker->x, 87.5f) << "stopped where the path ends";
    EXPECT_FLOAT_EQ(walker->y, 12.5f);
    Run_EndGame();
}

}  // namespace
}  // namespace VH_UNITY_ID
