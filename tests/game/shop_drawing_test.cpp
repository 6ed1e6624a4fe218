// The kitchen scene the shop's controller draws each frame, read from the recorded draw calls: the
// tilts and slides of pressed pictures, the pictures each level shows, and the mirrored beggar.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// One recorded draw_sprite_ext: sprite, frame, x, y, x scale, y scale, angle, colour, alpha.
struct Sprite {
    double sprite, frame, x, y, xscale, yscale, angle, colour, alpha;
};

class ShopDrawing : public KitchenTest {
protected:
    CInstance* shop = nullptr;
    void Enter(std::initializer_list<std::pair<const char*, double>> globals) {
        K().NullDevice(true);
        K().Boot();
        K().Start();
        K().SetGlobal("lang", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Call("room_goto", {asset::room_shop});
        K().Step(5);  // shown from its fourth step
        ASSERT_EQ(K().Instances(asset::obj_shop).size(), 1u);
        shop = K().Instances(asset::obj_shop)[0];
    }
    // The pictures of one drawn frame, by sprite, in drawing order.
    std::vector<Sprite> Frame(int sprite) {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        std::vector<Sprite> out;
        for (const std::string& l : K().Lines(" draw draw_sprite_ext " + std::to_string(sprite) + " ")) {
            const RecordLine r = ParseRecordLine(l);
            if (r.args.size() >= 10)
                out.push_back({r.args[1], r.args[2], r.args[3], r.args[4], r.args[5], r.args[6], r.args[7], r.args[8], r.args[9]});
        }
        return out;
    }
    std::vector<double> Angles(std::initializer_list<int> sprites) {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        std::vector<double> angles;
        for (int sprite : sprites)
            for (const std::string& l : K().Lines(" draw draw_sprite_ext " + std::to_string(sprite) + " "))
                angles.push_back(ParseRecordLine(l).args.at(7));
        return angles;
    }
};

// A language outside the fourteen (none chosen yet) leaves no text without a font: the shop's
// labels and a card are drawn in the English one, with no runtime error (the fixture's check).
TEST_F(ShopDrawing, WithoutALanguageTheTextsTakeTheEnglishFont) {
    Enter({{"lang", -1}, {"up_thief", -1}, {"up_sh7ad", -1}, {"day", 3}});
    EXPECT_EQ(K().Var(shop, "font"), asset::fnt_latin);
    K().Press(0, 1221, 560);  // the cola machine's card
    K().Step();
    K().Release(0);
    K().Step(30);
    const std::vector<CInstance*> cards = K().Instances(asset::obj_shop_box);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(K().Var(cards[0], "font"), asset::fnt_latin);
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    EXPECT_FALSE(K().Lines(" draw draw_set_font " + std::to_string(asset::fnt_latin)).empty());
}

TEST_F(ShopDrawing, PressedPicturesTiltAndSlide) {
    Enter({{"up_dont", 1}});
    const std::initializer_list<int> potato = {asset::spr_shop_patata_1, asset::spr_shop_patata_2, asset::spr_shop_patata_3};
    EXPECT_EQ(Angles(potato), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(Angles({asset::spr_shop_dont_2}), (std::vector<double>{65, 110}));
    EXPECT_EQ(Angles({asset::spr_shop_man_1, asset::spr_shop_man_2, asset::spr_shop_man_3, asset::spr_shop_man_4}),
              (std::vector<double>{50, 50, 50, 70}));
    // Held pressed against the Step's relaxing by setting the scale just before the drawn frame.
    K().SetVar(shop, "scale_patata", 0.87);  // Step adds 0.03 before the draw: 0.9
    const std::vector<double> tilted = Angles(potato);
    ASSERT_EQ(tilted.size(), 3u);
    EXPECT_NEAR(tilted[0], -19, 1e-9);
    EXPECT_NEAR(tilted[1], 21, 1e-9);
    EXPECT_NEAR(tilted[2], -19, 1e-9);
    K().SetVar(shop, "scale_bg", 0.87);  // 0.9 after the Step
    const std::vector<Sprite> bg = Frame(asset::spr_shop_bg);
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_NEAR(bg[0].x, 1460, 1e-9);
    EXPECT_NEAR(bg[0].angle, 10, 1e-9);
    EXPECT_NEAR(bg[0].xscale, 0.9, 1e-9);
}

TEST_F(ShopDrawing, EachLevelShowsItsPictures) {
    struct Case {
        const char* level;
        double value;
        std::vector<int> drawn, hidden;
    };
    const Case cases[] = {
        {"up_heater", -1, {asset::spr_shop_heater_1, asset::spr_shop_heater_2}, {asset::spr_shop_heater_3, asset::spr_shop_heater_4}},
        {"up_heater", 0, {asset::spr_shop_heater_1, asset::spr_shop_heater_3}, {asset::spr_shop_heater_2, asset::spr_shop_heater_4}},
        {"up_heater", 1, {asset::spr_shop_heater_4}, {asset::spr_shop_heater_1, asset::spr_shop_heater_2, asset::spr_shop_heater_3}},
        {"up_knife", 0, {asset::spr_shop_knife_1}, {asset::spr_shop_knife_2, asset::spr_shop_knife_3}},
        {"up_knife", 1, {asset::spr_shop_knife_2, asset::spr_shop_knife_3}, {asset::spr_shop_knife_1}},
        {"day", 4, {}, {asset::spr_shop_youtube}},
        {"day", 5, {asset::spr_shop_youtube}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.value));
        Enter({{c.level, c.value}});
        for (int sprite : c.drawn) {
            const std::vector<Sprite> drawn = Frame(sprite);
            ASSERT_EQ(drawn.size(), 1u) << sprite;
            // The video button is opaque whatever the others' opacity.
            if (sprite == asset::spr_shop_youtube) {
                EXPECT_EQ(drawn[0].alpha, 1);
            }
        }
        for (int sprite : c.hidden) EXPECT_TRUE(Frame(sprite).empty()) << sprite;
        Restart();
    }
}

TEST_F(ShopDrawing, TheBeggarIsMirroredAndTheLockedLabelsFollow) {
    Enter({});
    for (int sprite : {asset::spr_shop_head2_1, asset::spr_shop_head2_2}) {
        const std::vector<Sprite> drawn = Frame(sprite);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].xscale, -1);
        EXPECT_EQ(drawn[0].x, 336);
    }
    K().ClearRecord();
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    const std::vector<std::string> labels = K().Lines(" draw draw_text_transformed ");
    ASSERT_EQ(labels.size(), 2u);  // both items locked in a new game
    for (const std::string& l : labels) EXPECT_EQ(l.substr(l.size() - 6), " 0.9 0") << l;  // level
}

}  // namespace
}  // namespace VH_UNITY_ID
