// The shop's right wall: where it stands for each expansion level and screen shape, and how it
// slides or fades when the expansion is bought (the purchase arms its alarm and starts the slide
// sound, as here).
#include <string>

#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopRightWall : public ShopTest {
protected:
    CInstance* EnterWith(double level, double ratio, double platform = 0) {
        if (!Enter({{"up_wasa3", level}, {"wh_ratio", ratio}, {"thisisos", platform}, {"vol1", 0.75}, {"rjaj", 1}}))
            return nullptr;
        return One(asset::obj_shop_rightwall);
    }
    // What buying an expansion level does to the wall.
    void Buy(CInstance* wall) {
        K().SetGlobal("up_wasa3", K().Global("up_wasa3") + 1);
        game::SetAlarm(wall, 0, 1);
        K().Call("audio_play_sound", {asset::snd_wall_slide, 1, false, 0.75});
        K().ClearRecord();
    }
    size_t Thuds() { return K().Lines(" sound " + std::to_string(asset::snd_shop_thud) + " 1 0 0.75").size(); }
    size_t SlideStops() { return K().Lines(" stop " + std::to_string(asset::snd_wall_slide)).size(); }
};

TEST_F(ShopRightWall, StandsWhereTheLevelAndScreenPutIt) {
    struct Case {
        double level, ratio, platform, dx, dy;
    };
    for (const Case& c : {Case{0, 1.76, 0, 0, 0}, Case{0, 1.75, 0, 0, -64}, Case{1, 1.7, 0, 120, -64},
                          Case{1, 1.78, 0, 160, 0}, Case{1, 2.1, 1, 120, 0}, Case{1, 2.2, 1, 135, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", ratio " + std::to_string(c.ratio) + ", platform " +
                     std::to_string(c.platform));
        CInstance* wall = EnterWith(c.level, c.ratio, c.platform);
        ASSERT_NE(wall, nullptr);
        EXPECT_NEAR(K().Var(wall, "x"), K().Var(wall, "xstart") + c.dx, 1e-9);
        EXPECT_EQ(K().Var(wall, "y"), K().Var(wall, "ystart") + c.dy);
        EXPECT_NEAR(K().Var(wall, "image_alpha"), 0.7, 1e-6);
        EXPECT_EQ(K().Var(wall, "visible"), 1);
        EXPECT_EQ(K().Var(wall, "sprite_index"), asset::spr_shop_rightwall);
        Restart();
    }
    CInstance* gone = EnterWith(2, 1.5);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(K().Var(gone, "sprite_index"), -4);
    EXPECT_EQ(K().Var(gone, "x"), 1900);
    EXPECT_EQ(K().Var(gone, "y"), 0);
}

TEST_F(ShopRightWall, TheFirstExpansionSlidesItToItsNewPlaceOnTheHundredNineteenthStep) {
    // On a wide screen too: the extra width applies from the next visit.
    CInstance* wall = EnterWith(0, 1.78);
    ASSERT_NE(wall, nullptr);
    const double start = K().Var(wall, "xstart");
    Buy(wall);
    K().Step(118);
    EXPECT_EQ(K().Var(wall, "x"), start + 118);
    EXPECT_EQ(Thuds(), 0u);
    EXPECT_EQ(SlideStops(), 0u);
    K().Step();
    EXPECT_EQ(K().Var(wall, "x"), start + 120);
    EXPECT_EQ(Thuds(), 1u);
    EXPECT_EQ(SlideStops(), 1u);
    K().Step(5);
    EXPECT_EQ(K().Var(wall, "x"), start + 120);
    EXPECT_EQ(Thuds(), 1u);
}

TEST_F(ShopRightWall, TheSecondExpansionFadesItOutOverAHundredFortySteps) {
    // It entered at level 1 on a wide screen: the fade starts from that shifted place.
    CInstance* wall = EnterWith(1, 1.78);
    ASSERT_NE(wall, nullptr);
    const double start = K().Var(wall, "x");
    Buy(wall);
    K().Step(139);
    EXPECT_EQ(K().Var(wall, "x"), start + 139);
    EXPECT_NEAR(K().Var(wall, "image_alpha"), 0.005, 1e-5);
    EXPECT_EQ(Thuds(), 0u);
    EXPECT_TRUE(K().Lines(" haptics").empty());
    K().Step();
    EXPECT_EQ(K().Var(wall, "x"), start + 140);
    EXPECT_LE(K().Var(wall, "image_alpha"), 1e-5);
    EXPECT_EQ(Thuds(), 1u);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    EXPECT_EQ(SlideStops(), 0u) << "the fade leaves the slide sound to end by itself";
    K().Step(5);
    EXPECT_EQ(Thuds(), 1u);
}

}  // namespace
}  // namespace VH_UNITY_ID
