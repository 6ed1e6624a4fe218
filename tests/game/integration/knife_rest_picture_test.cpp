// The resting knife as the window shows it: its handle stands out of its block where the player sees
// it, not behind the cook. The kitchen is pictured with the knife holder drawn and without it; what
// the knife adds above its block must include its wooden handle.
#include <cstring>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class KnifeRestPicture : public KitchenTest {};

TEST_F(KnifeRestPicture, TheHandleShowsBesideTheCook) {
    QuietKitchenPictured();
    K().Step(40);  // the room's opening fade has cleared
    CInstance* holder = One(asset::obj_knife_click);
    ASSERT_NE(holder, nullptr);
    const double left = K().Var(holder, "bbox_left"), right = K().Var(holder, "bbox_right"),
                 top = K().Var(holder, "bbox_top");
    const ShotFile with = NextPicture(K(), "knife_rest_with");
    K().SetVar(holder, "visible", 0);
    const ShotFile without = NextPicture(K(), "knife_rest_without");
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    // Above the block's top (room y 618): pixels the knife changes that are the handle's wood (a red
    // brown, lit or under its one shade), not the blade's grey steel.
    int x0, y0, x1, y1;
    K().RoomToWindow(left, top, &x0, &y0);
    K().RoomToWindow(right, 612, &x1, &y1);
    int handle = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t at = (size_t(y) * size_t(with.width) + size_t(x)) * 4;
            const uint8_t* p = &with.rgba[at];
            if (std::memcmp(p, &without.rgba[at], 3) == 0) continue;
            handle += p[0] > p[1] + 40 && p[1] > p[2] + 30;
        }
    EXPECT_GT(handle, 300) << "wooden pixels of the knife above its block";
}

}  // namespace
}  // namespace VH_UNITY_ID
