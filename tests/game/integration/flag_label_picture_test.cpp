// The chosen flag as the window shows it: its label, turned upright above the flag, leaves the mark's
// disc on the cloth uncovered, in the scripts whose labels reach lowest. The flag is pictured with its
// label drawn and without it; no letter of the label may lie on the disc.
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/menus_fixture.h"

namespace VH_UNITY_ID {

namespace {

// The mark's disc in the flag picture (tools/art/art-between/words.py, EMBLEM), from the sprite's
// centre origin, in the selected look that is lifted by 6; its radius to the outside of its outline.
constexpr double kDiscX = 66 - 80, kDiscY = 73 - 6 - 55, kDiscRadius = 15.5;

class FlagLabelPicture : public MenusTest {};

TEST_F(FlagLabelPicture, TheUprightLabelLeavesTheMarkUncovered) {
    K().Window(1600, 780);
    K().NullDevice(false);
    K().DrawFrames(false);
    K().ShotFolder(VH_KITCHEN_SHOTS);
    BootTo(asset::room_flags);
    K().Step(30);  // the flags are up and the room's opening fade has cleared
    for (const double language : {0.0, 1.0, 8.0}) {  // Arabic, English, Hindi
        SCOPED_TRACE(language);
        CInstance* flag = nullptr;
        for (CInstance* f : K().Instances(asset::obj_flag))
            if (K().Var(f, "flag") == language) flag = f;
        ASSERT_NE(flag, nullptr);
        PressAt(K().Var(flag, "xstart"), K().Var(flag, "ystart"));
        for (int n = 0; n < 120 && !(K().Var(flag, "txt_angle") == 360 && K().Var(flag, "step_on") == 0); ++n)
            K().Step();
        ASSERT_EQ(K().Var(flag, "txt_angle"), 360) << "the label did not turn upright";
        const std::string name = "flag_label_" + std::to_string(int(language));
        const ShotFile with = NextPicture(K(), name);
        K().SetVar(flag, "txt_xscale", 0);  // the same frame without the label
        const ShotFile without = NextPicture(K(), name + "_bare");
        K().SetVar(flag, "txt_xscale", 1.4);
        ASSERT_EQ(with.rgba.size(), without.rgba.size());
        int cx, cy;
        K().RoomToWindow(K().Var(flag, "x") + kDiscX, K().Var(flag, "y") + kDiscY, &cx, &cy);
        const int r = int(std::ceil(kDiscRadius));
        int covered = 0, outline = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d > kDiscRadius) continue;
                const size_t at = (size_t(y) * size_t(with.width) + size_t(x)) * 4;
                const uint8_t *a = &with.rgba[at], *b = &without.rgba[at];
                // The label's white letters; its soft drop shadow may shade the disc's rim.
                const bool ink = a[0] > 200 && a[1] > 200 && a[2] > 200;
                covered += ink && std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
                // The disc's dark outline ring, so the place checked is where the disc is drawn.
                outline += d > kDiscRadius - 3 && b[0] < 90 && b[1] < 60 && b[2] < 50;
            }
        EXPECT_GT(outline, 40) << "the disc's outline is not at its place";
        EXPECT_EQ(covered, 0) << "pixels of the disc the label's letters cover";
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
