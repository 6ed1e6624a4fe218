// The logo room opens out of black: the logo and its eyes come up together. The eyes' pixels are read
// from the window through the GL device early in the opening fade and once it has cleared.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class LogoFade : public KitchenTest {
protected:
    // The mean brightness (0..255) of the window pixels over the room box around (x, y).
    double Brightness(const std::string& name, double x, double y, double halfWidth, double halfHeight) {
        const std::filesystem::path file = K().Shot(name);
        ShotFile png;
        EXPECT_TRUE(png.Read(file)) << file;
        int left, top, right, bottom;
        K().RoomToWindow(x - halfWidth, y - halfHeight, &left, &top);
        K().RoomToWindow(x + halfWidth, y + halfHeight, &right, &bottom);
        double sum = 0;
        int n = 0;
        for (int wy = top; wy <= bottom && wy < png.height; ++wy)
            for (int wx = left; wx <= right && wx < png.width; ++wx, ++n) {
                const uint8_t* p = png.rgba.data() + (size_t(wy) * size_t(png.width) + size_t(wx)) * 4;
                sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            }
        return n ? sum / n : 0;
    }
};

TEST_F(LogoFade, TheEyesComeUpOutOfBlackWithTheLogo) {
    K().Window(1024, 768);
    K().NullDevice(false);
    K().DrawFrames(false);
    K().ShotFolder(VH_KITCHEN_SHOTS);
    K().Boot();
    for (int n = 0; n < 300 && K().Room() != asset::room_flags; ++n) K().Step();
    ASSERT_EQ(K().Room(), asset::room_flags);
    K().Call("texturegroup_load", {"tg_logo"});
    for (int n = 0; n < 600 && K().CallReal("texturegroup_get_status", {"tg_logo"}) < 2; ++n) K().Step();
    ASSERT_TRUE(K().Goto(1)) << "the logo room was not entered";
    ASSERT_EQ(K().Room(), asset::room_logo);
    const std::vector<CInstance*> eyes = K().Instances(asset::obj_logo_eyes);
    ASSERT_EQ(eyes.size(), 1u);
    const double x = K().Var(eyes[0], "x"), y = K().Var(eyes[0], "y");
    // The eyes' whites: the middle of the sprite (120 x 40 about its point). The logo beside them, for
    // comparison.
    K().StepToPicture(1);
    const double eyesEarly = Brightness("logo_fade_early", x, y, 40, 8);
    const double logoEarly = Brightness("logo_fade_early", x, y + 80, 120, 20);
    K().StepToPicture(40);
    const double eyesLate = Brightness("logo_fade_late", x, y, 40, 8);
    const double logoLate = Brightness("logo_fade_late", x, y + 80, 120, 20);
    EXPECT_GT(eyesLate, 100) << "the eyes are not drawn where they stand";
    EXPECT_LT(eyesEarly, eyesLate * 0.3) << "early " << eyesEarly << ", late " << eyesLate;
    EXPECT_LT(logoEarly, logoLate * 0.3) << "early " << logoEarly << ", late " << logoLate;
}

}  // namespace
}  // namespace VH_UNITY_ID
