// The turning rod behind the cook stays behind him: when he tips his head back in an idle mood, the
// band of his body's axis above his neck, where a rod longer than his torso would stand out beside
// his head, shows none of the rod's steel.
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

bool Near(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

// The rod's colours: steel (#b9c2c8) lit, under the art's one shade, under its glint, and its iron
// grooves (#7d8a94).
bool Steel(const uint8_t* p) {
    return Near(p, 0xb9, 0xc2, 0xc8) || Near(p, 0x9d, 0x9f, 0xa1) || Near(p, 0xdc, 0xe1, 0xe4) ||
           Near(p, 0x7d, 0x8a, 0x94);
}

class CookRodPicture : public KitchenTest {};

TEST_F(CookRodPicture, NoRodBesideTheHeadTippedBack) {
    QuietKitchenPictured();
    CInstance* body = One(asset::obj_man_body);
    ASSERT_NE(body, nullptr);
    CInstance* head = One(asset::obj_man_head);
    ASSERT_NE(head, nullptr);
    // Among his idle moods one tips his head far back towards the cone (38 degrees from his body),
    // baring the band above his neck; it comes within some thousand steps.
    auto tipped = [&] { return K().Var(head, "image_angle") - K().Var(body, "image_angle") <= -30; };
    for (int n = 0; n < 20000 && !tipped(); ++n) K().Step();
    ASSERT_TRUE(tipped()) << "the cook never tipped his head back";
    K().StepToPicture(1);
    ShotFile shot;
    ASSERT_TRUE(shot.Read(K().Shot("cook_leaning")));
    const double angle = K().Var(body, "image_angle") * M_PI / 180, px = K().Var(body, "x"),
                 py = K().Var(body, "y") + K().Var(body, "yy");
    const double ux = std::cos(angle), uy = -std::sin(angle);  // up his body
    int steel = 0;
    for (double t = 205; t <= 295; t += 1)
        for (double s = -5; s <= 5; s += 1) {
            int wx = 0, wy = 0;
            K().RoomToWindow(px + ux * t - uy * s, py + uy * t + ux * s, &wx, &wy);
            if (wx < 0 || wy < 0 || wx >= shot.width || wy >= shot.height) continue;
            steel += Steel(&shot.rgba[(size_t(wy) * size_t(shot.width) + size_t(wx)) * 4]);
        }
    EXPECT_EQ(steel, 0) << "steel beside the head at body angle " << K().Var(body, "image_angle");
}

}  // namespace
}  // namespace VH_UNITY_ID
