// The shop's item hot-spots are boxes placed by the room data over pictures the shop draws itself.
// Pressing anywhere on an item's picture must reach that item's hot-spot and no other one, in every
// level's frame; the drawn art decides where the pictures are, so the boxes are checked against the
// pictures' own pixel masks, probed at the places, angles and mirrorings the shop draws them with.
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/shop_pictures.h"

namespace VH_UNITY_ID {

namespace {

// Where each item's upgrade effect sparkles: its hot-spot also covers 15 around it.
const std::map<int, std::pair<double, double>> kEffects = {
    {0, {1221, 560}}, {1, {1025, 585}}, {2, {1405, 570}}, {3, {1542, 575}}, {4, {1225, 755}},
    {5, {1470, 675}}, {6, {125, 740}}, {7, {440, 770}}, {8, {285, 750}}, {9, {615, 745}},
    {10, {795, 755}}, {11, {1462, 770}}, {12, {996, 758}}, {13, {105, 470}}, {14, {1502, 360}},
    {15, {1500, 220}}, {16, {484, 475}}, {17, {630, 480}}, {18, {346, 205}}, {19, {340, 410}},
    {21, {827, 550}},
};

constexpr int kCell = 4;   // grid of pressed points, in room pixels
constexpr int kFirm = 2;   // a point counts when the cells this far around show the same item
constexpr int kW = 1600 / kCell, kH = 780 / kCell;

class ShopHotSpots : public KitchenTest {
protected:
    bool Meets(double x, double y, const CInstance* i) {
        return K().CallReal("position_meeting", {x, y, double(i->id)}) > 0.5;
    }
};

TEST_F(ShopHotSpots, EachPictureIsPressedOnItsOwnItemAtEveryLevel) {
    K().NullDevice(true);
    K().Boot();
    K().Start();
    K().SetGlobal("day", 5);  // the video button's hot-spot is there from day 5
    K().Call("room_goto", {asset::room_shop});
    K().Step();
    ASSERT_EQ(K().Room(), asset::room_shop);

    // Codes 0-19 make the hot-spots of items 0-19 in list order; the last one is the video button's.
    const std::vector<CInstance*> spots = K().Instances(asset::obj_shop_click);
    ASSERT_EQ(spots.size(), 21u);
    std::map<int, CInstance*> spot;
    for (size_t n = 0; n < spots.size(); ++n) spot[n < 20 ? int(n) : 21] = spots[n];
    const std::vector<CInstance*> knives = K().Instances(asset::obj_shop_click_knife);
    ASSERT_EQ(knives.size(), 1u);

    // Which item's picture lies on top at each grid point (-1: none), from the pictures' masks, and
    // the box around each item's pictures.
    struct Box {
        double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
        bool Holds(double x, double y) const { return x >= l && x <= r && y >= t && y <= b; }
    };
    std::map<int, Box> boxes;
    std::vector<int> top(size_t(kW) * kH, -1);
    CInstance* probe = K().Create(asset::obj_unused_144, 0, 0, 0);
    ASSERT_NE(probe, nullptr);
    for (const ShopPicture& p : kShopPictures)
        for (int frame : p.frames) {
            ShowPicture(K(), probe, p, frame);
            Box& box = boxes[p.item];
            box.l = std::min(box.l, K().Var(probe, "bbox_left"));
            box.t = std::min(box.t, K().Var(probe, "bbox_top"));
            box.r = std::max(box.r, K().Var(probe, "bbox_right"));
            box.b = std::max(box.b, K().Var(probe, "bbox_bottom"));
            const int l = std::max(0, int(K().Var(probe, "bbox_left")) / kCell);
            const int r = std::min(kW - 1, int(K().Var(probe, "bbox_right")) / kCell);
            const int t = std::max(0, int(K().Var(probe, "bbox_top")) / kCell);
            const int b = std::min(kH - 1, int(K().Var(probe, "bbox_bottom")) / kCell);
            for (int cy = t; cy <= b; ++cy)
                for (int cx = l; cx <= r; ++cx)
                    if (Meets(cx * kCell + kCell / 2, cy * kCell + kCell / 2, probe)) top[size_t(cy) * kW + cx] = p.item;
        }
    auto at = [&](int cx, int cy) { return cx < 0 || cy < 0 || cx >= kW || cy >= kH ? -2 : top[size_t(cy) * kW + cx]; };

    // A firm point of a picture that lies in no other item's box reaches no other item's hot-spot,
    // and its own unless the edge cut through an overlap runs on past it (under a tenth of them).
    // Where two items' boxes overlap, a straight edge between two hot-spots cannot follow the
    // pictures: there a point reaches at most one hot-spot, of an item whose box holds the point.
    // The knife's hot-spot may lie over the molasses, juice, thief and beggar, whose presses yield to
    // it, and no other hot-spot lies over the knife's pictures.
    std::map<int, int> clear, missed;
    for (int cy = 0; cy < kH; ++cy)
        for (int cx = 0; cx < kW; ++cx) {
            const int item = at(cx, cy);
            if (item < 0) continue;
            if (at(cx - kFirm, cy) != item || at(cx + kFirm, cy) != item || at(cx, cy - kFirm) != item ||
                at(cx, cy + kFirm) != item)
                continue;
            const double x = cx * kCell + kCell / 2, y = cy * kCell + kCell / 2;
            std::vector<int> under, boxed;
            for (const auto& [other, s] : spot)
                if (Meets(x, y, s)) under.push_back(other);
            for (const auto& [other, box] : boxes)
                if (other != item && box.Holds(x, y)) boxed.push_back(other);
            std::ostringstream what;
            what << "item " << item << " at (" << x << ", " << y << "):";
            for (int u : under) what << " under " << u;
            if (item == 20) {
                EXPECT_TRUE(under.empty()) << what.str();
            } else if (boxed.empty() || (boxed.size() == 1 && boxed[0] == 20)) {
                ++clear[item];
                if (under.empty()) ++missed[item];
                else EXPECT_EQ(under, std::vector<int>{item}) << what.str();
            } else {
                EXPECT_LE(under.size(), 1u) << what.str();
                for (int u : under)
                    EXPECT_TRUE(u == item || std::find(boxed.begin(), boxed.end(), u) != boxed.end()) << what.str();
            }
        }
    for (const auto& [item, s] : spot) {
        EXPECT_GT(clear[item], 20) << "item " << item << " shows no picture of its own";
        EXPECT_LE(missed[item] * 10, clear[item]) << "item " << item << " misses " << missed[item] << " of " << clear[item];
        const auto [ex, ey] = kEffects.at(item);
        for (const auto& [dx, dy] : {std::pair{-15, -15}, {15, -15}, {-15, 15}, {15, 15}, {0, 0}})
            EXPECT_TRUE(Meets(ex + dx, ey + dy, s)) << "item " << item << " effect corner " << dx << ", " << dy;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
