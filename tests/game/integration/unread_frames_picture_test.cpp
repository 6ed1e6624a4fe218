// Frames nobody reads are not drawn on the GL device: the picture after undrawn frames is the one
// every frame drawn gives, the game computes the same, its own surfaces are still drawn, and a
// picture or a read-back of a frame that was not drawn is refused, not made up.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/draw/app_surface.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class unread_frames_picture : public KitchenTest {
protected:
    // A day-2 kitchen in a small window on the GL device, its frames drawn or not.
    static void Open(kitchen::Harness& k, bool drawn) {
        k.Window(320, 156);
        k.NullDevice(false);
        k.DrawFrames(drawn);
        k.RecordDraws(true);
        k.Boot();
        k.SetGlobal("day", 2);
        k.Start();
    }
    static double Pixel(kitchen::Harness& k, double surface) {
        return k.CallReal("surface_getpixel", {surface, 4, 4});
    }
};

TEST_F(unread_frames_picture, ThePictureAndTheRecordAreThoseOfEveryFrameDrawn) {
    std::vector<std::string> records[2];
    ShotFile pictures[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        kitchen::Harness k(Scratch() / (drawn ? "drawn" : "undrawn"));
        k.ShotFolder(Scratch() / (drawn ? "drawn" : "undrawn"));
        Open(k, drawn == 1);
        k.StepToPicture(30);
        records[drawn] = k.Record();
        ASSERT_TRUE(pictures[drawn].Read(k.Shot("kitchen")));
        EXPECT_TRUE(k.Errors().empty()) << k.Errors()[0];
    }
    EXPECT_EQ(pictures[0].width, 320);
    EXPECT_TRUE(pictures[0].rgba == pictures[1].rgba) << "the picture after undrawn frames differs";
    // The draw events ran in the undrawn frames as in the drawn ones.
    EXPECT_EQ(records[0], records[1]);
    EXPECT_GT(std::count_if(records[0].begin(), records[0].end(),
                            [](const std::string& l) { return l.find(" draw draw_") != std::string::npos; }),
              100);
}

TEST_F(unread_frames_picture, APictureOfAFrameThatWasNotDrawnIsRefused) {
    K().ShotFolder(Scratch());
    Open(K(), false);
    K().Step(5);
    EXPECT_THROW(K().Shot("undrawn"), std::logic_error);
    K().StepToPicture(1);
    EXPECT_NO_THROW(K().Shot("drawn"));
}

TEST_F(unread_frames_picture, TheGamesOwnSurfacesAreDrawnAndAnUndrawnFrameReadIntoOneIsAnError) {
    m_expectErrors = true;
    Open(K(), false);
    K().Step(5);
    const double surface = K().CallReal("surface_create", {16, 16});
    ASSERT_GE(surface, 0);
    K().Call("surface_set_target", {surface});
    K().Call("draw_clear", {0.0});
    const double c = double(0x3366CC);
    K().Call("draw_rectangle_colour", {0, 0, 16, 16, c, c, c, c, false});
    K().Call("surface_reset_target", {});
    K().Step(2);
    EXPECT_EQ(Pixel(K(), surface), c);
    EXPECT_TRUE(K().Errors().empty());

    // The application surface holds the last frame, which was not drawn: copying it is refused.
    const double app = AppSurface_Id();
    K().Call("surface_set_target", {surface});
    K().Call("draw_surface", {app, 0, 0});
    K().Call("surface_reset_target", {});
    K().Step();
    const std::vector<std::string> errors = K().Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a draw read a frame target that was not drawn"), std::string::npos) << errors[0];

    // After a drawn frame the same copy is the game's to make.
    K().ClearRecord();
    K().StepToPicture(1);
    K().Call("surface_set_target", {surface});
    K().Call("draw_surface", {app, 0, 0});
    K().Call("surface_reset_target", {});
    K().Step();
    EXPECT_TRUE(K().Errors().empty()) << K().Errors()[0];
    EXPECT_NE(Pixel(K(), surface), c);
}

}  // namespace
}  // namespace VH_UNITY_ID
