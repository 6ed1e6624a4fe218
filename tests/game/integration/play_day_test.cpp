// A day played through its end into the next, as `make play` goes: the clock runs out, the leave
// button lands and is clicked, the game goes through the loading room to the board, whose play button
// opens the next day's kitchen.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class PlayDay : public KitchenTest {
protected:
    // The rooms entered since the record was cleared, in order.
    std::vector<int> Rooms() {
        std::vector<int> rooms;
        for (const std::string& line : K().Lines(" room "))
            if (line.find(" room ") == line.find(' ')) rooms.push_back(std::atoi(line.c_str() + line.rfind(' ') + 1));
        return rooms;
    }
};

TEST_F(PlayDay, TheLeaveButtonOpensTheNextDaysKitchen) {
    K().NullDevice(true);
    K().Window(320, 156);
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("time", 3);  // a short day: the clock reads this
    K().SetGlobal("coins", 100);
    K().SetGlobal("lang", 1);
    K().Start();
    ASSERT_TRUE(K().Until("create obj_timeout ", 400)) << "the day did not end";
    ASSERT_TRUE(K().Until("create obj_timeout_leave ", 1500));
    EXPECT_EQ(K().Global("day"), 3);
    CInstance* leave = One(asset::obj_timeout_leave);
    ASSERT_NE(leave, nullptr);
    for (int n = 0; n < 200 && K().Var(leave, "mode") != 1; ++n) K().Step();
    ASSERT_EQ(K().Var(leave, "mode"), 1) << "the leave button did not land";
    const double time = K().Global("time");

    K().ClearRecord();
    const double x = K().Var(leave, "x"), y = K().Var(leave, "y");
    K().Press(0, x, y);
    K().Step();
    K().Release(0);
    K().Step();
    // The board waits for its play button, which takes presses once the fade into the room is over.
    for (int n = 0; n < 600 && !(K().Room() == asset::room_board && K().Instances(asset::obj_fade_out).empty() &&
                                  !K().Instances(asset::obj_board_play).empty());
         ++n)
        K().Step();
    ASSERT_EQ(K().Room(), asset::room_board);
    CInstance* play = One(asset::obj_board_play);
    ASSERT_NE(play, nullptr);
    K().Press(0, K().Var(play, "x"), K().Var(play, "y"));
    K().Step();
    K().Release(0);
    K().Step();
    for (int n = 0; n < 600 && !(K().Room() == asset::room_game && !K().Instances(asset::obj_oclock).empty()); ++n)
        K().Step();
    const std::vector<int> rooms = Rooms();
    const std::vector<int> expected = {asset::room_loading, asset::room_board, asset::room_loading, asset::room_game};
    EXPECT_EQ(rooms, expected);
    ASSERT_EQ(K().Room(), asset::room_game);

    // The next day: day 3 on the clock's length, the end of the last one saved.
    EXPECT_EQ(K().Global("day"), 3);
    EXPECT_EQ(K().Global("coins_today"), 0);
    CInstance* clock = One(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(K().Var(clock, "minutes") * 60 + K().Var(clock, "seconds"), time);
    EXPECT_TRUE(K().Instances(asset::obj_timeout).empty());
    std::ifstream in(SaveFile());
    std::stringstream save;
    save << in.rdbuf();
    EXPECT_NE(save.str().find("\nday=3\n"), std::string::npos) << save.str();

    // It runs: the clock counts the new day down (a short day, as the last one was short).
    K().Step(70);
    EXPECT_LT(K().Var(clock, "minutes") * 60 + K().Var(clock, "seconds"), time);
}

}  // namespace
}  // namespace VH_UNITY_ID
