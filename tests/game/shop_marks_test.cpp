// The shop's price tags and item arrows are placed by the room data beside pictures the shop draws
// itself: each must sit by its own item and cover no other item's picture, in every level's frame,
// on every day, in both knife layouts and at the dearest prices (four digits on the wide tag).
// Checked against the pictures' own pixel masks.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/shop_fixture.h"
#include "tests/game/shop_pictures.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kNear = 20;  // the most room between a mark and its own item's pictures

class ShopMarks : public ShopTest {
protected:
    struct Box {
        double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
        void Add(double bl, double bt, double br, double bb) {
            l = std::min(l, bl), t = std::min(t, bt), r = std::max(r, br), b = std::max(b, bb);
        }
        double Gap(const Box& o) const { return std::max({o.l - r, l - o.r, o.t - b, t - o.b, 0.0}); }
    };
    Box BoxOf(CInstance* i) {
        Box box;
        box.Add(K().Var(i, "bbox_left"), K().Var(i, "bbox_top"), K().Var(i, "bbox_right"), K().Var(i, "bbox_bottom"));
        return box;
    }
    // Whether the mark's pixels meet the probe's where they stand.
    bool Covers(CInstance* mark, CInstance* probe) {
        return K().CallReal("place_meeting", {K().Var(mark, "x"), K().Var(mark, "y"), double(probe->id)}, mark) > 0.5;
    }
};

TEST_F(ShopMarks, EachTagAndArrowSitsByItsItemAndCoversNoOtherPicture) {
    struct Case {
        double day, knife;
        bool late;  // every item one level short of its top: the highest prices, four digits on wide tags
    };
    for (const Case& c : {Case{4, 0, false}, Case{5, 0, false}, Case{5, 1, false}, Case{4, 1, true}, Case{5, 1, true}}) {
        SCOPED_TRACE("day " + std::to_string(c.day) + ", knife " + std::to_string(c.knife) + (c.late ? ", late" : ""));
        Boot();
        if (c.late)
            for (const auto& [level, value] : {std::pair{"up_fryer", 1}, {"up_patata", 1}, {"up_heater", 1}, {"up_fries", 1},
                                               {"up_debs", 0}, {"up_paket", 1}, {"up_fill", 1}, {"up_cup", 1}, {"up_dont", 1},
                                               {"up_man", 0}, {"up_wasa3", 1}, {"up_bg", 1}})
                K().SetGlobal(level, value);
        ASSERT_NE(Go({{"day", c.day}, {"coins", 0}, {"up_knife", c.knife}, {"up_cola", c.late ? 1 : 0}, {"up_thief", c.late ? 1 : 0}}),
                  nullptr);
        K().Step(2);  // the arrows have taken their sprites and places, the tags their prices
        const std::vector<ShopPicture> pictures = c.knife > 0 ? KnifeLayoutPictures() : kShopPictures;
        std::vector<CInstance*> marks = K().Instances(asset::obj_shop_tag);
        ASSERT_EQ(marks.size(), 19u);
        if (c.late) {  // the dearest prices are the game's own, shown on the wide tag
            for (CInstance* tag : marks) {
                if (K().Var(tag, "price") >= 1000) {
                    EXPECT_EQ(K().Var(tag, "sprite_index"), asset::spr_shop_tag_wide);
                }
            }
        }
        for (CInstance* a : K().Instances(asset::obj_shop_arrow)) marks.push_back(a);
        ASSERT_EQ(marks.size(), 38u);
        CInstance* probe = K().Create(asset::obj_unused_144, 0, 0, 0);
        ASSERT_NE(probe, nullptr);
        for (CInstance* mark : marks) {
            const int item = int(K().Var(mark, "is"));
            const std::string what = std::string(K().Var(mark, "object_index") == asset::obj_shop_tag ? "tag" : "arrow") +
                                     " of item " + std::to_string(item);
            Box own;
            for (const ShopPicture& p : pictures)
                for (int frame : p.frames) {
                    ShowPicture(K(), probe, p, frame);
                    if (p.item == item) {
                        own.Add(K().Var(probe, "bbox_left"), K().Var(probe, "bbox_top"), K().Var(probe, "bbox_right"),
                                K().Var(probe, "bbox_bottom"));
                        continue;
                    }
                    EXPECT_FALSE(Covers(mark, probe)) << what << " covers item " << p.item << " (frame " << frame << ")";
                }
            // From day 5 the kibbeh tag hangs where the game's code puts it, a little above its station.
            const bool fixed = item == 1 && c.day >= 5 && K().Var(mark, "object_index") == asset::obj_shop_tag;
            EXPECT_LE(BoxOf(mark).Gap(own), fixed ? 2 * kNear : kNear) << what << " stands away from its item";
            // Nor another item's tag or arrow (its own item's it may touch where the space is tight).
            for (CInstance* other : marks) {
                if (K().Var(other, "is") == item) continue;
                EXPECT_FALSE(Covers(mark, other)) << what << " covers a mark of item " << K().Var(other, "is");
            }
        }
        Restart();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
