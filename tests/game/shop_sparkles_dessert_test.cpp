// The shop's sparkles and dessert stock: the upgrade effect made with its {is} preset through the call
// gate, placed by item and layout and streaming its pieces; the dessert counter's sizes, drawing,
// greeting, pulses and squash; and the refill's "+" flying in through the frame loop.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/instance.h"
#include "runner/core/gc_globals.h"
#include "tests/game/shop_visit_fixture.h"

namespace VH_UNITY_ID {

namespace {

RValue* IsLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    return result;
}

class ShopSparkles : public ShopVisit {
protected:
    void Visit(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        Enter(globals);
        K().ClearRecord();
    }
    // An upgrade effect as the buying code makes it: at (0, 0) with {is: N}.
    CInstance* Effect(double is) {
        LocalValue preset = game::NewStruct("test {is}", IsLiteral, Variable_GlobalObject(), {is});
        LocalValue id = K().Call("instance_create_depth", {0, 0, 0, double(asset::obj_effect_upgrade), preset});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    std::vector<RecordLine> Made(const std::string& object) { return From(0, " create " + object + " "); }
    // The dessert counter's bar width and the number's x in the next frame.
    std::pair<double, double> Bar(CInstance* dessert) {
        const int step = DrawFrame();
        const double x = K().Var(dessert, "x");
        std::pair<double, double> out{-1, -1};
        for (const std::vector<double>& a : Drawn(step, "draw_sprite_part"))
            if (a[0] == asset::spr_counter_bar && std::abs(a[6] + a[4] - x) < 1e-3) out.first = a[4];
        for (const std::vector<double>& a : Drawn(step, "draw_text"))
            if (a.size() == 3 && a[2] == K().Global("basbousas") && a[0] < x) out.second = a[0];
        return out;
    }
};

// Wide and tall: wid 40, wid2 100, hei2 20; the knife layout moves items 16 to 19 by 40.
TEST_F(ShopSparkles, TheEffectStandsAtItsItemByTheLayoutOfTheMoment) {
    Visit({{"width", 2000}, {"height", 880}, {"up_knife", 1}, {"up_basbousa", 0}, {"basbousas", 5}});
    CInstance* shop = One(asset::obj_shop);
    CInstance* dessert = One(asset::obj_shop_basbousa_icon);
    ASSERT_TRUE(shop && dessert);
    ASSERT_EQ(K().Var(shop, "x_knife"), 40);
    struct Case {
        double is, x, y;
    };
    for (const Case& c : {Case{0, 1221, 560}, Case{3, 1582, 575}, Case{13, 105, 470}, Case{14, 1602, 360},
                          Case{15, 1600, 200}, Case{16, 524, 475}, Case{19, 380, 410}, Case{20, 290, 500},
                          Case{21, 827, 550}, Case{16.5, K().Var(dessert, "x"), K().Var(dessert, "y") + 25},
                          Case{7.5, 0, 0}, Case{22, 0, 0}}) {
        SCOPED_TRACE(c.is);
        CInstance* effect = Effect(c.is);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(K().Var(effect, "x"), c.x);
        EXPECT_EQ(K().Var(effect, "y"), c.y);
        EXPECT_EQ(K().Var(effect, "times"), 0);
    }
    // The place is taken once: a later move of the counter is not followed.
    CInstance* effect = Effect(16.5);
    const double x = K().Var(effect, "x");
    K().SetVar(dessert, "x", x - 100);
    K().Step(5);
    EXPECT_EQ(K().Var(effect, "x"), x);
}

TEST_F(ShopSparkles, TheEffectThrowsAPieceAStepThreeHundredInAllThenGoes) {
    Visit();
    const int made = K().Steps();
    CInstance* effect = Effect(0);
    CInstance* second = Effect(21);
    ASSERT_TRUE(effect && second);
    // The pieces start within 25 of their effect's place, at whole offsets (their motion has moved
    // them since: their start is what tells).
    int placed = 0;
    for (int n = 0; n < 299; ++n) {
        K().Step();
        for (CInstance* piece : K().Instances(asset::obj_effect_things)) {
            const double x = K().Var(piece, "xstart"), y = K().Var(piece, "ystart");
            const bool left = x < 1000;  // the video button's stream
            const double dx = x - (left ? 827 : 1221), dy = y - (left ? 550 : 560);
            EXPECT_TRUE(std::abs(dx) <= 25 && std::abs(dy) <= 25 && dx == std::floor(dx) && dy == std::floor(dy))
                << x << ", " << y;
            ++placed;
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(Alive(effect));
    K().Step();
    EXPECT_FALSE(Alive(effect)) << "gone in the step of the 300th";
    EXPECT_FALSE(Alive(second));
    const std::vector<RecordLine> pieces = Made("obj_effect_things");
    ASSERT_EQ(pieces.size(), 600u) << "two streams of 300";
    int first = 0;
    for (const RecordLine& p : pieces) {
        EXPECT_GT(p.step, made) << "none in the step of creation";
        EXPECT_EQ(p.args[4], -85) << "create <object> <id> <x> <y> <depth>";
        if (p.step == made + 1) ++first;
    }
    EXPECT_EQ(first, 2) << "one piece per effect in the first step";
}

// A piece: a random size, frame, speed and direction; it shrinks, rises, fades once rising and goes.
TEST_F(ShopSparkles, APieceFliesRisesFadesAndGoesByItself) {
    Visit();
    for (int n = 0; n < 20; ++n) {
        CInstance* piece = K().Create(asset::obj_effect_things, 800, 400, -85);
        ASSERT_NE(piece, nullptr);
        const double scale = K().Var(piece, "image_xscale");
        EXPECT_TRUE(scale >= 0.9 - 1e-6 && scale <= 1.3 + 1e-6) << scale;
        EXPECT_EQ(K().Var(piece, "image_yscale"), scale);
        const double frame = K().Var(piece, "image_index"), dir = K().Var(piece, "direction");
        EXPECT_TRUE(frame == std::floor(frame) && frame >= 0 && frame <= 7) << frame;
        EXPECT_TRUE(dir == std::floor(dir) && dir >= 0 && dir <= 359) << dir;
        const double speed = K().Var(piece, "speed");
        EXPECT_TRUE(speed >= 5 - 1e-6 && speed <= 20 + 1e-6) << speed;
        EXPECT_EQ(K().Var(piece, "image_speed"), 0);
        K().Step();
        EXPECT_NEAR(K().Var(piece, "image_xscale"), scale - 0.01, 1e-5);
        // It fades only while rising; once faded out it is gone.
        double alpha = 1;
        int steps = 1;
        while (Alive(piece) && steps < 80) {
            const double vspeed = K().Var(piece, "vspeed"), now = K().Var(piece, "image_alpha");
            EXPECT_EQ(now < alpha - 1e-6, vspeed < 0);
            alpha = now;
            K().Step();
            ++steps;
        }
        EXPECT_FALSE(Alive(piece));
        EXPECT_GE(steps, 34) << "1 / 0.03 steps of fading at least";
    }
}

TEST_F(ShopSparkles, TheDessertCounterSizesAndDrawsByTheStock) {
    Visit({{"up_basbousa", 0}, {"basbousas", 9}});
    CInstance* dessert = One(asset::obj_shop_basbousa_icon);
    ASSERT_TRUE(dessert);
    EXPECT_EQ(K().Var(dessert, "image_xscale"), 0.5);
    EXPECT_EQ(K().Var(dessert, "image_speed"), 0);
    const double font = K().Var(dessert, "font");
    struct Case {
        double stock, size;
    };
    for (const Case& c : {Case{9, 88}, Case{10, 60}, Case{99, 60}, Case{100, 34}, Case{2500, 34}}) {
        SCOPED_TRACE(c.stock);
        K().SetGlobal("basbousas", c.stock);
        if (c.stock != 9) K().Call("event_user", {0}, dessert);
        K().Step(25);
        EXPECT_EQ(K().Var(dessert, "size"), c.size);
        EXPECT_EQ(K().Var(dessert, "font"), font) << "the font is made once";
        const auto [bar, number] = Bar(dessert);
        EXPECT_NEAR(bar, 180 - c.size, 1e-3);
        EXPECT_NEAR(number, K().Var(dessert, "x") - 38, 1e-3);
    }
}

TEST_F(ShopSparkles, TheDessertCounterGreetsPulsesAndSquashes) {
    Visit({{"up_basbousa", 0}, {"basbousas", 0}});
    CInstance* dessert = One(asset::obj_shop_basbousa_icon);
    ASSERT_TRUE(dessert);
    // The greeting, as the first purchase asks for it: 0.9 for 40 steps and one effect on itself.
    game::SetAlarm(dessert, 1, 1);
    K().Step();
    EXPECT_NEAR(K().Var(dessert, "image_xscale"), 0.89, 1e-5) << "relaxing from 0.9 in the same step";
    const std::vector<RecordLine> effects = Made("obj_effect_upgrade");
    ASSERT_EQ(effects.size(), 1u);
    CInstance* effect = One(asset::obj_effect_upgrade);
    ASSERT_TRUE(effect);
    EXPECT_EQ(K().Var(effect, "is"), 16.5);
    EXPECT_EQ(K().Var(effect, "x"), K().Var(dessert, "x"));
    EXPECT_EQ(K().Var(effect, "y"), K().Var(dessert, "y") + 25);
    K().Step(38);
    EXPECT_GT(K().Var(dessert, "image_xscale"), 0.505);
    K().Step();
    EXPECT_NEAR(K().Var(dessert, "image_xscale"), 0.5, 1e-5);
    // An arrival: 0.7 for 20 steps.
    K().Call("event_user", {0}, dessert);
    EXPECT_EQ(K().Var(dessert, "image_xscale"), 0.7f);
    K().Step(19);
    EXPECT_GT(K().Var(dessert, "image_xscale"), 0.505);
    K().Step();
    EXPECT_NEAR(K().Var(dessert, "image_xscale"), 0.5, 1e-5);
    // A squash: down to -0.125 in 25 steps and back in 25; asked for again while squashing, nothing.
    game::SetAlarm(dessert, 0, 1);
    K().Step(10);
    game::SetAlarm(dessert, 0, 1);
    K().Step(15);
    EXPECT_NEAR(K().Var(dessert, "scale"), -0.125, 1e-6);
    EXPECT_EQ(K().Var(dessert, "grow"), 1);
    K().Step(24);
    EXPECT_EQ(K().Var(dessert, "grow"), 1);
    K().Step();
    EXPECT_EQ(K().Var(dessert, "scale"), 0);
    EXPECT_EQ(K().Var(dessert, "grow"), 0);
    // Asked for while recovering: it turns back down from where it is.
    game::SetAlarm(dessert, 0, 1);
    K().Step(30);
    EXPECT_EQ(K().Var(dessert, "grow"), 1);
    const double recovering = K().Var(dessert, "scale");
    game::SetAlarm(dessert, 0, 1);
    K().Step();
    EXPECT_EQ(K().Var(dessert, "grow"), -1);
    EXPECT_NEAR(K().Var(dessert, "scale"), recovering - 0.005, 1e-6);
}

// The "+" flies to where the counter stood when it set off, adds the dessert on arrival, pulses the
// counter and has the shop save 45 steps later.
TEST_F(ShopSparkles, ThePlusFliesInAndAddsOneDessertEach) {
    Visit({{"up_basbousa", 0}, {"basbousas", 3}, {"coins", 5}});
    CInstance* dessert = One(asset::obj_shop_basbousa_icon);
    CInstance* shop = One(asset::obj_shop);
    ASSERT_TRUE(dessert && shop);
    const double tx = K().Var(dessert, "x"), ty = K().Var(dessert, "y");
    CInstance* plus = K().Create(asset::obj_shop_basbousa_add, 484, 460, -85);
    CInstance* another = K().Create(asset::obj_shop_basbousa_add, 484, 460, -85);
    ASSERT_TRUE(plus && another);
    EXPECT_EQ(K().Var(plus, "xx"), tx);
    EXPECT_EQ(K().Var(plus, "yy"), ty);
    EXPECT_EQ(K().Var(plus, "image_xscale"), 0.5);
    EXPECT_EQ(K().Var(plus, "speed"), 15);
    // The counter moves with a longer balance; the signs keep their target.
    K().SetGlobal("coins", 10000);
    K().Call("event_user", {0}, One(asset::obj_shop_coin_icon));
    ASSERT_NE(K().Var(dessert, "x"), tx);
    EXPECT_EQ(K().Var(plus, "xx"), tx);
    K().Step();
    EXPECT_NEAR(K().Var(plus, "image_xscale"), 0.54, 1e-5) << "growing on the first 40 %";
    double biggest = 0, lastX = 0, lastY = 0;
    int steps = 1;
    while (Alive(plus) && steps < 100) {
        biggest = std::max(biggest, K().Var(plus, "image_xscale"));
        lastX = K().Var(plus, "x"), lastY = K().Var(plus, "y");
        K().Step();
        ++steps;
    }
    ASSERT_FALSE(Alive(plus));
    EXPECT_FALSE(Alive(another));
    EXPECT_GT(biggest, 0.6);
    EXPECT_LT(std::hypot(lastX - tx, lastY - ty), std::hypot(lastX - K().Var(dessert, "x"), lastY - ty))
        << "last seen nearer the counter's old place than its new one";
    EXPECT_EQ(K().Global("basbousas"), 5) << "one dessert each";
    EXPECT_NEAR(K().Var(dessert, "image_xscale"), 0.69, 1e-5) << "pulsed in the arrival step, then relaxed once";
    EXPECT_EQ(game::Alarm(shop, 2), 45);
    EXPECT_TRUE(K().Lines(" save ").empty());
    K().Step(45);
    EXPECT_EQ(K().Lines(" save ").size(), 1u);

    // A target level with or below the sign's next position: it arrives in its first step.
    CInstance* below = K().Create(asset::obj_shop_basbousa_add, 484, ty - 10, -85);
    ASSERT_NE(below, nullptr);
    K().Step();
    EXPECT_FALSE(Alive(below));
    EXPECT_EQ(K().Global("basbousas"), 6);
}

}  // namespace
}  // namespace VH_UNITY_ID
