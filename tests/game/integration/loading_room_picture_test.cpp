// What the window shows while the game goes from room to room: the start-up room and the loading room
// draw nothing of their own, and show black, as the fade that leads into the loading room ends and the
// next room's fade-in begins (a light room colour there flashed between two dark frames); a first
// start's first pictures come one a step.
#include <string>

#include "runner/gfx/presented_frames.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/menus_fixture.h"

namespace VH_UNITY_ID {

namespace {

class LoadingRoomPicture : public MenusTest {
protected:
    void SetUp() override {
        K().Window(320, 156);
        K().NullDevice(false);
        K().ShotFolder(Scratch() / "shots");
    }
    // The pixels of the frame the last step drew that are not black, as "(x, y)" of the first one.
    std::string NotBlack(const std::string& name) {
        ShotFile shot;
        if (!shot.Read(K().Shot(name))) return "the shot " + name + " could not be read";
        for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
            if (shot.rgba[i] || shot.rgba[i + 1] || shot.rgba[i + 2])
                return name + ": (" + std::to_string(i / 4 % size_t(shot.width)) + ", " +
                       std::to_string(i / 4 / size_t(shot.width)) + ")";
        return "";
    }
};

TEST_F(LoadingRoomPicture, TheStartAndLoadingRoomsShowBlackBetweenTheFades) {
    K().Boot();
    K().StepToPicture(1);
    EXPECT_EQ(K().Room(), 0);
    EXPECT_EQ(NotBlack("start"), "");
    int loadingFrames = 0;
    for (int n = 0; n < 200 && K().Room() != asset::room_flags; ++n) {
        const int before = K().Room();
        K().StepToPicture(1);
        // The step that changes rooms draws nothing: the frames the loading room drew.
        if (before == asset::room_loading && K().Room() == asset::room_loading) {
            EXPECT_EQ(NotBlack("first_" + std::to_string(++loadingFrames)), "");
        }
    }
    ASSERT_EQ(K().Room(), asset::room_flags);
    EXPECT_GE(loadingFrames, 1);

    // The language chosen, on to the menu through the loading room.
    K().Step(30);
    K().SetGlobal("lang", 1);
    K().Call("script_execute", {K().CallReal("asset_get_index", {"scr_fade_in"}), 2.0});
    loadingFrames = 0;
    for (int n = 0; n < 200 && K().Room() != asset::room_mm; ++n) {
        const int before = K().Room();
        K().StepToPicture(1);
        // The step that changes rooms draws nothing: the frames the loading room drew.
        if (before == asset::room_loading && K().Room() == asset::room_loading) {
            EXPECT_EQ(NotBlack("menu_" + std::to_string(++loadingFrames)), "");
        }
    }
    ASSERT_EQ(K().Room(), asset::room_mm);
    EXPECT_GE(loadingFrames, 1);
    EXPECT_TRUE(K().Errors().empty()) << K().Errors().front();
}

// The step that leaves a room draws nothing: the start-up room stays for its first ten frames, so a
// first start shows a new picture at every one of its first ten steps.
TEST_F(LoadingRoomPicture, AFirstStartShowsAPictureAtEachOfItsFirstTenSteps) {
    K().Boot();
    const int before = Debug_PresentedFrameCount();
    for (int step = 1; step <= 10; ++step) {
        K().Step(1);
        EXPECT_EQ(Debug_PresentedFrameCount() - before, step) << "step " << step << " in room " << K().Room();
    }
    EXPECT_EQ(K().Room(), 0);
    // Then on, through the loading room, to the flags.
    for (int n = 0; n < 200 && K().Room() != asset::room_flags; ++n) K().Step(1);
    EXPECT_EQ(K().Room(), asset::room_flags);
}

// The step that leaves a room draws nothing, and a first start leaves two rooms in a row: what the way
// on needs is asked for in the start room's drawn frames (the logo's pictures, the common and the
// language choice's sounds), not in the step that leaves it.
TEST_F(LoadingRoomPicture, TheStartRoomAsksForTheWayOnInItsDrawnFrames) {
    K().Boot();
    const auto asked = [&] {
        return std::to_string(int(K().CallReal("texturegroup_get_status", {"tg_logo"}) != 0)) +
               std::to_string(int(K().CallReal("audio_group_load_progress", {double(asset::ag_gameplay)}) > 0 ||
                                  K().CallReal("audio_group_is_loaded", {double(asset::ag_gameplay)}) != 0)) +
               std::to_string(int(K().CallReal("audio_group_load_progress", {double(asset::ag_flags)}) > 0 ||
                                  K().CallReal("audio_group_is_loaded", {double(asset::ag_flags)}) != 0));
    };
    EXPECT_EQ(asked(), "000");
    // The tenth step is the start room's last drawn frame; the next one leaves it.
    K().Step(10);
    ASSERT_EQ(K().Room(), 0);
    EXPECT_EQ(asked(), "111");
    for (int n = 0; n < 200 && K().Room() != asset::room_flags; ++n) K().Step(1);
    ASSERT_EQ(K().Room(), asset::room_flags);
    EXPECT_TRUE(K().Errors().empty()) << K().Errors().front();
}

}  // namespace

}  // namespace VH_UNITY_ID
