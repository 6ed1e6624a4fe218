// The shop's coin counter writes the balance right-aligned 21 pixels left of its coin's centre: the
// coin at rest covers none of the last digit (a coin as wide as its frame once hid a third of it).
// The counter's number cell is pictured with the coin drawn and with it see-through.
#include <cstring>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopCoinCounterPicture : public KitchenTest {};

TEST_F(ShopCoinCounterPicture, TheCoinLeavesTheLastDigitWhole) {
    K().Window(1600, 780);
    K().NullDevice(false);
    K().DrawFrames(false);
    K().ShotFolder(VH_KITCHEN_SHOTS);
    K().Boot();
    K().Step(30);
    K().SetGlobal("lang", 1);
    K().SetGlobal("coins", 0);
    ASSERT_TRUE(K().Goto(5));
    Until([&] { return K().Instances(asset::obj_shop_coin_icon).size() == 1 && K().Instances(asset::obj_fade_out).empty(); },
          600);
    K().Step(30);
    CInstance* counter = One(asset::obj_shop_coin_icon);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(K().Var(counter, "image_speed"), 0) << "the coin turns";
    ASSERT_EQ(K().Var(counter, "image_xscale"), 1);
    ShotFile shown, clear;
    K().StepToPicture(1);
    ASSERT_TRUE(shown.Read(K().Shot("shop_counter_coin")));
    K().SetVar(counter, "image_alpha", 0);
    K().StepToPicture(1);
    ASSERT_TRUE(clear.Read(K().Shot("shop_counter_no_coin")));
    // The "0" glyph's box: its cell is 28 wide and 40 high, right-aligned at x - 21 and centred on
    // y + 17; the glyph keeps 3 pixels clear of the cell's sides.
    const double x = K().Var(counter, "x"), y = K().Var(counter, "y");
    int covered = 0;
    for (double ry = y - 3; ry < y + 37; ++ry)
        for (double rx = x - 46; rx <= x - 24; ++rx) {
            int wx = 0, wy = 0;
            K().RoomToWindow(rx, ry, &wx, &wy);
            if (wx < 0 || wy < 0 || wx >= shown.width || wy >= shown.height) continue;
            const size_t at = (size_t(wy) * size_t(shown.width) + size_t(wx)) * 4;
            covered += std::memcmp(&shown.rgba[at], &clear.rgba[at], 3) != 0;
        }
    EXPECT_EQ(covered, 0) << "the coin covers " << covered << " pixels of the balance's last digit";
}

}  // namespace
}  // namespace VH_UNITY_ID
