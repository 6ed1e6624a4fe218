// The shop's item card: which description and buy button each item's level gives, its opening,
// switching and close-out animations with the mute button, the spoken description and the mute, and
// what the card draws while its buy button is pressed and let go.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopCard : public ShopTest {};

TEST_F(ShopCard, OpensAtItsPlaceWithItsMuteButtonAndTakesTenSteps) {
    Enter();
    TapItem(0);
    CInstance* card = One(asset::obj_shop_box);
    CInstance* mute = One(asset::obj_shop_mute);
    ASSERT_TRUE(card && mute);
    EXPECT_EQ(K().Lines(" create obj_shop_box ").size(), 1u);
    const RecordLine made = ParseRecordLine(K().Lines(" create obj_shop_box ")[0]);
    ASSERT_EQ(made.args.size(), 5u);  // name, id, x, y, depth
    EXPECT_EQ(made.args[2], 870);
    EXPECT_EQ(made.args[4], -60);
    EXPECT_EQ(K().Var(card, "y"), 308);
    EXPECT_EQ(K().Var(card, "button_y"), 410);
    EXPECT_EQ(Text(card, "t"), "t_0_1");
    EXPECT_EQ(K().Var(card, "image_index"), 0);
    EXPECT_EQ(K().Var(card, "y1"), -42);
    EXPECT_EQ(K().Var(card, "y2"), 18);
    EXPECT_EQ(K().Var(card, "price"), 350);  // the cola tag's
    EXPECT_EQ(K().Var(mute, "depth"), -61);
    EXPECT_EQ(K().Var(mute, "y"), 198);  // above the first line
    // The tap's press made the card a step before its release: one opening step has run.
    const int opened = K().Steps() - 1;
    Until([&] { return K().Var(card, "first_show") == 0; }, 20);
    EXPECT_EQ(K().Steps() - opened, 10);
    EXPECT_NEAR(K().Var(card, "image_alpha"), 1, 1e-5);
    EXPECT_NEAR(K().Var(card, "image_xscale"), 1, 1e-5);
    // The mute button slid in by itself, 50 to the left of x 1286.
    EXPECT_EQ(K().Var(mute, "x"), 1236);
    EXPECT_NEAR(K().Var(mute, "image_alpha"), 1, 1e-5);
}

TEST_F(ShopCard, TallViewsLiftTheCard) {
    Enter();
    for (const auto& [height, y] : {std::pair{780.0, 308.0}, {1000, 286}, {785, 308}, {795, 306}}) {
        SCOPED_TRACE("view height " + std::to_string(height));
        ClearCards();
        K().SetGlobal("height", height);
        TapItem(2);
        CInstance* card = One(asset::obj_shop_box);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(K().Var(card, "y"), y);
        EXPECT_EQ(K().Var(card, "button_y"), y + 102);
        EXPECT_EQ(K().Var(One(asset::obj_shop_mute), "y"), y - 110);
    }
}

TEST_F(ShopCard, EachLevelGivesItsKeyButtonAndLines) {
    // Day 5: the video button is there; the dessert owned: no dessert tag, so its own price stands.
    Enter({{"day", 5}, {"up_basbousa", 0}});
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    struct Case {
        const char* what;
        int item;
        std::vector<std::pair<const char*, double>> globals;
        const char* key;
        double index, y1, y2, price;  // price < 0: not checked
    };
    const Case cases[] = {
        {"cola at its top", 0, {{"up_cola", 2}}, "t_0_3", 1, -30, 30, -1},
        {"cups without a cola machine", 11, {{"up_cola", -1}, {"up_cup", 1}}, "t_11_1", 1, -30, 30, -1},
        {"cups with one", 11, {{"up_cola", 0}, {"up_cup", 0}}, "t_11_2", 0, -42, 18, -1},
        {"expansion at its top", 14, {{"up_wasa3", 2}}, "t_14_3", 1, -30, 30, -1},
        {"anti-thief locked", 17, {{"up_thief", -1}}, "t_17_1", 1, -30, 30, -1},
        {"anti-thief offered", 17, {{"up_thief", 0}}, "t_17_2", 0, -42, 18, -1},
        {"the thief", 18, {{"up_thief", 0}}, "t_18_2", 1, -30, 30, -1},
        {"the beggar", 19, {{"up_sh7ad", -1}}, "t_19_1", 1, -30, 30, -1},
        {"kibbeh owned", 1, {{"up_kibbeh", 0}}, "t_1_2", 1, -30, 30, -1},
        {"molasses once", 6, {{"up_debs", 0}}, "t_6_2", 0, -42, 18, -1},
        {"dessert, 5 upgrades", 16, {{"upgrades", 5}}, "t_16_2", 0, -42, 18, 2},
        {"dessert, 6 upgrades", 16, {{"upgrades", 6}}, "t_16_2", 0, -42, 18, 3},
        {"dessert, 30 upgrades", 16, {{"upgrades", 30}}, "t_16_2", 0, -42, 18, 7},
        {"dessert, 31 upgrades", 16, {{"upgrades", 31}}, "t_16_2", 0, -42, 18, 8},
        {"Arabic, cola at its top", 0, {{"lang", 0}, {"up_cola", 2}}, "t_0_3", 1, -25, 35, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.globals) K().SetGlobal(name, value);
        TapItem(c.item);
        ASSERT_EQ(K().Instances(asset::obj_shop_box).size(), 1u);
        EXPECT_EQ(K().Var(card, "is"), c.item);
        EXPECT_EQ(Text(card, "t"), c.key);
        EXPECT_EQ(K().Var(card, "image_index"), c.index);
        EXPECT_EQ(K().Var(card, "y1"), c.y1);
        EXPECT_EQ(K().Var(card, "y2"), c.y2);
        EXPECT_NE(Text(card, "line1"), "");
        if (c.price >= 0) {
            EXPECT_EQ(K().Var(card, "price"), c.price);
            EXPECT_EQ(K().Var(card, "price_scale"), 1);
        }
    }
    // The video button's entry sets its third line and its own offsets; the first two still sink 12.
    K().SetGlobal("lang", 1);
    TapItem(21);
    EXPECT_EQ(Text(card, "t"), "t_21_1");
    EXPECT_EQ(K().Var(card, "image_index"), 1);
    EXPECT_NE(Text(card, "line3"), "");
}

// Every item of the shop opens its card in each language: a key the language's table holds, its
// lines, and the voice of that key spoken.
TEST_F(ShopCard, EveryItemOpensItsCardInEveryLanguage) {
    Enter({{"day", 5}});
    for (int lang = 0; lang < 14; ++lang) {
        SCOPED_TRACE("language " + std::to_string(lang));
        K().SetGlobal("lang", lang);
        ClearCards();
        ASSERT_NE(OpenCard(0), nullptr);
        for (int item = 0; item <= 21; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            const int from = K().Steps() + 1;
            TapItem(item);
            CInstance* card = One(asset::obj_shop_box);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(K().Var(card, "is"), item);
            // The key is "t_<item>_<level>".
            const std::string t = Text(card, "t");
            const std::string head = "t_" + std::to_string(item) + "_";
            ASSERT_EQ(t.rfind(head, 0), 0u) << t;
            const std::string level = t.substr(head.size());
            ASSERT_TRUE(!level.empty() && level.find_first_not_of("0123456789") == std::string::npos) << t;
            EXPECT_NE(Text(card, "line1"), "") << t;
            EXPECT_NE(Text(card, "line2"), "") << t;
            const double voice = Sound("snd_read_" + std::to_string(lang) + "_" + std::to_string(item) + "_" + level);
            ASSERT_GE(voice, 0) << t;
            const std::vector<RecordLine> spoken = Lines("sound", voice, from);
            ASSERT_EQ(spoken.size(), 1u) << t;
            EXPECT_EQ(spoken[0].args[1], 2);
        }
        K().Step();  // drawn once with the last card's lines
    }
}

TEST_F(ShopCard, SwitchingClosesInFiveStepsAndReopensInFiveWithTheMuteButton) {
    Enter();
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    CInstance* mute = One(asset::obj_shop_mute);
    const double x = K().Var(mute, "x");
    K().Press(0, Place(2).first, Place(2).second);
    K().Step();
    K().Release(0);
    EXPECT_EQ(Text(card, "t"), "t_2_1");  // refreshed at the press, before the closing starts
    std::vector<double> alphas, xs;
    for (int n = 0; n < 10; ++n) {
        K().Step();
        alphas.push_back(K().Var(card, "image_alpha"));
        xs.push_back(K().Var(mute, "x"));
    }
    const std::vector<double> wantAlpha = {0.8, 0.6, 0.4, 0.2, 0, 0.2, 0.4, 0.6, 0.8, 1};
    for (size_t n = 0; n < wantAlpha.size(); ++n) {
        EXPECT_NEAR(alphas[n], wantAlpha[n], 1e-5) << "step " << n;
        EXPECT_EQ(xs[n], x - 6 * (n < 5 ? n + 1 : 9 - n)) << "step " << n;
    }
    EXPECT_NEAR(K().Var(card, "image_xscale"), 1, 1e-5);
    K().Step(3);
    EXPECT_NEAR(K().Var(card, "image_alpha"), 1, 1e-5);  // and stays open
}

TEST_F(ShopCard, ASoldCardSpringsBackClosesOutAndRemovesEveryMuteButton) {
    Enter();
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    K().Create(asset::obj_shop_mute, 1286, 100, -70);  // a stray one goes too
    K().SetVar(card, "sold", 1);  // as a purchase leaves it
    const double y1 = K().Var(card, "y1"), y2 = K().Var(card, "y2");
    // Pressed on the buy button, then the pointer leaves the card: the spring-back.
    K().Press(0, 884, 410);
    K().Step();
    K().Move(0, 884, 20);
    K().Step();
    K().Release(0);
    Until([&] { return K().Var(card, "image_index") == 1; }, 5);
    // Alarm 3 runs after alarm 2 in a step: the close-out's first step is already done.
    EXPECT_EQ(K().Var(card, "y1"), y1 + 6 + 0.25);
    EXPECT_EQ(K().Var(card, "y2"), y2 + 6 - 0.25);
    EXPECT_EQ(K().Var(card, "clicked"), 0);
    K().Step(18);
    ASSERT_TRUE(Alive(card));
    EXPECT_NEAR(K().Var(card, "image_xscale"), 0.81, 1e-5);
    EXPECT_NEAR(K().Var(card, "scale_y"), 0.715, 1e-9);
    EXPECT_NEAR(K().Var(card, "y1"), y1 + 6 + 19 * 0.25, 1e-9);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_shop_box).empty());
    EXPECT_TRUE(K().Instances(asset::obj_shop_mute).empty());
}

TEST_F(ShopCard, ASoldCardIsReplacedByTheNextTap) {
    Enter();
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    K().SetVar(card, "sold", 1);
    K().ClearRecord();
    TapItem(0);
    EXPECT_FALSE(Alive(card));
    CInstance* fresh = One(asset::obj_shop_box);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(K().Var(fresh, "first_show"), 1);
    EXPECT_EQ(K().Var(fresh, "sold"), 0);
    EXPECT_EQ(One(asset::obj_shop_mute) != nullptr, true);
    EXPECT_EQ(K().Lines(" destroy obj_shop_mute ").size(), 1u);
}

TEST_F(ShopCard, TheVoiceDucksTheLoopUntilItEndsAndANewOneStopsIt) {
    Enter({{"vol1", 0.7}, {"vol3", 0.8}});
    LoadVoices(asset::ag_shop_reading_english);
    const int from = K().Steps() + 1;
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    const double first = Sound("snd_read_1_0_1");
    const std::vector<RecordLine> spoken = Lines("sound", first, from);
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].args[1], 2);
    EXPECT_EQ(spoken[0].args[2], 0);
    EXPECT_NEAR(spoken[0].args[3], 0.7, 1e-6);
    std::vector<RecordLine> ducked;  // apart from the loop's own fade-in at the shop's start
    for (const RecordLine& l : Lines("gain", asset::snd_shop_loop, from))
        if (l.args[2] == 250) ducked.push_back(l);
    ASSERT_EQ(ducked.size(), 1u);
    EXPECT_NEAR(ducked[0].args[1], 0.08, 1e-6);
    EXPECT_EQ(ducked[0].args[2], 250);
    EXPECT_EQ(K().Var(card, "snd_read"), first);
    EXPECT_TRUE(K().CallReal("audio_is_playing", {first}) > 0.5);

    TapItem(2);
    EXPECT_FALSE(K().CallReal("audio_is_playing", {first}) > 0.5);
    const double second = Sound("snd_read_1_2_1");
    EXPECT_TRUE(K().CallReal("audio_is_playing", {second}) > 0.5);
    EXPECT_EQ(Alarm(m_shop, 0), 1);  // set to 2 at the press, one step gone
    // Once the voice has ended the loop comes back up.
    const int spoken2 = K().Steps();
    ASSERT_TRUE(K().Until(" gain " + std::to_string(asset::snd_shop_loop) + " ", 600));
    EXPECT_FALSE(K().CallReal("audio_is_playing", {second}) > 0.5);
    const std::vector<RecordLine> back = Lines("gain", asset::snd_shop_loop, spoken2);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].args[1], 0.4, 1e-6);
    EXPECT_EQ(back[0].args[2], 500);
}

TEST_F(ShopCard, MutingSilencesAtOnceAndUnmutingTakesFiveSteps) {
    Enter();
    LoadVoices(asset::ag_shop_reading_english);
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    CInstance* mute = One(asset::obj_shop_mute);
    const double voice = Sound("snd_read_1_0_1");
    ASSERT_TRUE(K().CallReal("audio_is_playing", {voice}) > 0.5);
    const double mx = K().Var(mute, "x"), my = K().Var(mute, "y");

    const int muted = K().Steps() + 1;
    Tap(mx, my);
    EXPECT_FALSE(K().CallReal("audio_is_playing", {voice}) > 0.5);
    EXPECT_EQ(K().Var(m_shop, "read_mute"), 1);
    EXPECT_EQ(K().Var(mute, "image_index"), 1);
    EXPECT_NEAR(K().Var(mute, "image_xscale"), 0.82, 1e-5);
    K().Step(5);
    ExpectClicks(muted, muted, muted + 6);

    // Muted: a refresh sets the card and speaks nothing, leaving the loop and the controller alone.
    const int quiet = K().Steps() + 1;
    TapItem(2);
    EXPECT_EQ(Text(card, "t"), "t_2_1");
    EXPECT_EQ(Lines("sound", Sound("snd_read_1_2_1"), quiet).size(), 0u);
    EXPECT_EQ(Lines("gain", asset::snd_shop_loop, quiet).size(), 0u);
    EXPECT_EQ(Alarm(m_shop, 0), -1);

    // Unmuting: a higher click now, the release click and the voices 5 steps later.
    K().Step(2);  // the hot-spot's second click
    const int unmuted = K().Steps() + 1;
    Tap(mx, my);
    EXPECT_EQ(K().Var(m_shop, "read_mute"), 1);
    K().Step(3);
    EXPECT_EQ(K().Var(m_shop, "read_mute"), 1);
    K().Step();
    EXPECT_EQ(K().Var(m_shop, "read_mute"), 0);
    EXPECT_EQ(K().Var(mute, "image_index"), 0);
    const std::vector<RecordLine> up = Lines("sound", asset::snd_click_press, unmuted);
    const std::vector<RecordLine> down = Lines("sound", asset::snd_click_release, unmuted);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(up[0].args.size() > 5 ? up[0].args[5] : 0, 1.2);
    EXPECT_EQ(down[0].step, unmuted + 5);
    EXPECT_EQ(down[0].args.size() > 5 ? down[0].args[5] : 0, 1.4);

    // Once the shop is being left the button does nothing.
    K().SetVar(One(asset::obj_shop_back), "pressed", 1);
    const int late = K().Steps() + 1;
    Tap(mx, my);
    EXPECT_EQ(K().Var(m_shop, "read_mute"), 0);
    EXPECT_EQ(Lines("sound", asset::snd_click_press, late).size(), 0u);
}

TEST_F(ShopCard, AVoiceTheDataLacksIsNotPlayedAndSaidOnce) {
    // An edited save: the expansion beyond its top level has no description and no voice.
    Enter({{"up_wasa3", 5}});
    for (int n = 0; n < 2; ++n) {
        ClearCards();
        TapItem(14);
    }
    CInstance* card = One(asset::obj_shop_box);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(card, "t"), "t_14_6");
    EXPECT_EQ(K().Var(card, "snd_read"), -1);
    EXPECT_EQ(Text(card, "line1"), "");
    EXPECT_EQ(Lines("gain", asset::snd_shop_loop).size(), 0u);
    EXPECT_EQ(Alarm(m_shop, 0), -1);
    EXPECT_EQ(K().Lines("voice missing snd_read_1_14_6").size(), 1u);
    K().Step();  // drawn without a line to show
}

// The buy button and the price while at rest, held and let go, from the draw record.
TEST_F(ShopCard, DrawsTheButtonLinesAndPriceAndShrinksThemWhileHeld) {
    const double button = asset::spr_shop_buy_button;
    // The button's scales in the recorded frame (-1: not drawn).
    auto buttonScale = [&] {
        for (const auto& a : Draws("draw_sprite_ext"))
            if (std::stod(a[0]) == button && std::stod(a[2]) == 884 && std::stod(a[3]) == 410) {
                EXPECT_NEAR(std::stod(a[4]), std::stod(a[5]), 1e-6);
                return std::stod(a[4]);
            }
        return -1.0;
    };
    // A text's call: x, y, x scale, y scale (empty: not drawn).
    auto text = [&](const std::string& what) {
        for (const auto& a : Draws("draw_text_ext_transformed_color"))
            if (a[2] == what) return std::vector<double>{std::stod(a[0]), std::stod(a[1]), std::stod(a[5]), std::stod(a[6])};
        return std::vector<double>();
    };
    for (double lang : {1, 0}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Enter({}, lang);
        CInstance* card = OpenCard(0);
        ASSERT_NE(card, nullptr);
        RecordFrame();
        EXPECT_NEAR(buttonScale(), 1, 1e-5);
        const std::vector<double> line1 = text(Text(card, "line1"));
        ASSERT_EQ(line1.size(), 4u);
        EXPECT_EQ(line1[0], 870);
        EXPECT_EQ(line1[1], 308 - (lang == 0 ? 37 : 42));
        EXPECT_EQ(line1[3], 1);
        EXPECT_EQ(text(Text(card, "line2")).size(), 4u);
        std::vector<double> price = text("$350");
        ASSERT_EQ(price.size(), 4u);
        EXPECT_EQ(price[0], 884);
        EXPECT_EQ(price[1], 420);
        EXPECT_EQ(price[2], 1);
        // The price's font: the description's in language 0, the price font elsewhere.
        bool priceFont = false;
        for (const auto& a : Draws("draw_set_font")) priceFont = priceFont || std::stod(a[0]) == asset::fnt_shop_price;
        EXPECT_EQ(priceFont, lang != 0);

        const int pressed = K().Steps() + 1;
        K().Press(0, 884, 410);
        RecordFrame();
        EXPECT_EQ(Lines("sound", asset::snd_click_press, pressed).size(), 1u);
        EXPECT_NEAR(buttonScale(), 0.7, 1e-5);
        price = text("$350");
        ASSERT_EQ(price.size(), 4u);
        EXPECT_NEAR(price[2], 0.7, 1e-9);
        EXPECT_NEAR(price[3], 0.7, 1e-9);
        // The pointer leaves: the release click, and back at rest in 3 steps; a press meanwhile is refused.
        const int left = K().Steps() + 1;
        K().Move(0, 884, 20);
        K().Step();
        K().Release(0);
        EXPECT_EQ(Lines("sound", asset::snd_click_release, left).size(), 1u);
        Tap(884, 410);
        K().Step();
        EXPECT_EQ(Lines("sound", asset::snd_click_press, left).size(), 0u);
        EXPECT_NEAR(K().Var(card, "scale_button"), 0, 1e-9);
        EXPECT_EQ(K().Var(card, "clicked"), 0);
        // Pressed again once at rest; never once the back button is pressed.
        K().Press(0, 884, 410);
        K().Step();
        EXPECT_EQ(K().Var(card, "clicked"), 1);
        K().Move(0, 884, 20);
        K().Step(4);
        K().Release(0);
        K().SetVar(One(asset::obj_shop_back), "pressed", 1);
        K().Press(0, 884, 410);
        K().Step();
        EXPECT_EQ(K().Var(card, "clicked"), 0);
        K().Release(0);
        Restart();
    }
}

TEST_F(ShopCard, APressWhileTheRoomFadesOutIsIgnored) {
    Enter();
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(K().Create(asset::obj_fade_in, 0, 0, -1000), nullptr);
    const int pressed = K().Steps() + 1;
    K().Press(0, 884, 410);
    K().Step();
    EXPECT_EQ(K().Var(card, "clicked"), 0);
    EXPECT_TRUE(Lines("sound", asset::snd_click_press, pressed).empty());
    K().Release(0);
}

TEST_F(ShopCard, OnlyTheVideoButtonDrawsAThirdLineAndAnInformingCardNoButton) {
    Enter({{"day", 5}});
    CInstance* card = OpenCard(21);
    ASSERT_NE(card, nullptr);
    RecordFrame();
    EXPECT_EQ(Draws("draw_text_ext_transformed_color").size(), 3u);
    EXPECT_EQ(K().Lines(" draw draw_sprite_ext " + std::to_string(asset::spr_shop_buy_button) + " ").size(), 0u);
    // Nor can it be pressed.
    Tap(884, 410);
    EXPECT_EQ(K().Var(card, "clicked"), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
