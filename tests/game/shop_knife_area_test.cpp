// The shop's knife hot-spot takes its hit area from one of two mask sprites, placed, scaled and turned
// by fixed numbers (the plain knife, then the knife layout). The masks' sizes and origins are the
// game data's part: each must cover its knife pictures and leave the neighbouring items alone.
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

struct Point {
    double x, y;
    bool covered;
    const char* what;
};

struct Layout {
    int sprite;
    double x, y, xscale, yscale, angle;
    std::vector<Point> points;
};

class ShopKnifeArea : public KitchenTest {};

TEST_F(ShopKnifeArea, CoversTheKnifePicturesOfEachLayoutAndNotTheirNeighbours) {
    K().NullDevice(true);
    K().Boot();
    K().Start();
    const std::vector<Layout> layouts = {
        {asset::spr_shop_knife_area_1, 278, 488, 2.25, 6.5, -40,
         {{177, 557, true, "the knife's handle"},
          {175, 640, true, "its block"},
          {268, 622, true, "the blade's end"},
          {284, 704, false, "a juice bottle"},
          {130, 691, false, "the molasses bottle"}}},
        {asset::spr_shop_knife_area_2, 236, 164, 10, 50, 0,
         {{212, 388, true, "the cutter's top left"},
          {300, 500, true, "its column"},
          {242, 560, true, "the double-edged knife's block"},
          {328, 180, false, "the thief above"},
          {340, 410, false, "the beggar beside it"},
          {284, 704, false, "a juice bottle"}}},
    };
    CInstance* area = K().Create(asset::obj_shop_click_knife, 0, 0, 0);
    ASSERT_NE(area, nullptr);
    for (const Layout& l : layouts) {
        K().SetVar(area, "sprite_index", l.sprite);
        K().SetVar(area, "x", l.x);
        K().SetVar(area, "y", l.y);
        K().SetVar(area, "image_xscale", l.xscale);
        K().SetVar(area, "image_yscale", l.yscale);
        K().SetVar(area, "image_angle", l.angle);
        for (const Point& p : l.points)
            EXPECT_EQ(K().CallReal("position_meeting", {p.x, p.y, double(area->id)}) > 0.5, p.covered)
                << "sprite " << l.sprite << ": " << p.what << " at (" << p.x << ", " << p.y << ")";
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
