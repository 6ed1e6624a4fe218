// The kitchen's coin counter as the window shows it: the plate behind the number ends behind the coin,
// so what shows of it is its rounded left end and its band running in under the coin, never a cut
// end. The counter is pictured drawn and hidden; below the coin, by the cut, it changes nothing.
#include <cstdlib>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class CoinPlatePicture : public KitchenTest {};

TEST_F(CoinPlatePicture, TheCutEndHidesBehindTheCoin) {
    QuietKitchenPictured();
    K().Step(40);  // the room's opening fade has cleared
    CInstance* counter = One(asset::obj_coin_icon);
    ASSERT_NE(counter, nullptr);
    const double x = K().Var(counter, "x"), y = K().Var(counter, "y");
    const ShotFile with = NextPicture(K(), "coin_plate_with");
    K().SetVar(counter, "visible", 0);
    const ShotFile without = NextPicture(K(), "coin_plate_without");
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    const auto changed = [&](double rx0, double ry0, double rx1, double ry1) {
        int x0, y0, x1, y1, count = 0;
        K().RoomToWindow(rx0, ry0, &x0, &y0);
        K().RoomToWindow(rx1, ry1, &x1, &y1);
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const size_t at = (size_t(py) * size_t(with.width) + size_t(px)) * 4;
                const uint8_t *a = &with.rgba[at], *b = &without.rgba[at];
                count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            }
        return count;
    };
    // The plate is drawn: its band left of the coin.
    EXPECT_GT(changed(x - 60, y - 5, x - 40, y + 5), 100) << "the plate left of the coin";
    // Just left of the cut, below the coin's disc (22.5 from its centre with the outline).
    EXPECT_EQ(changed(x - 5, y + 25, x - 1, y + 40), 0) << "pixels of the plate's cut end below the coin";
}

}  // namespace
}  // namespace VH_UNITY_ID
