// Pictures of the rooms between days in each of the 14 languages, for a person to look at, written
// into the build's between-days-shots/<language>/ folder by the GL device: the flags after a press,
// the logo, the menu with a lyric line up, the board with its settings panel open, the save-reset
// question open, the shop with the cola's card open, the kitchen paused with the settings panel
// open, and the board's notice and rate button with the platform flag forced to 1. Each picture is
// read back: it has the window's size, its drawn pixels reach the right and top edges, a green
// button is found where it stands (board, shop card, pause), and no letter drawn since the picture
// before lacked its glyph. Only the pictured frames are drawn, with the ones the pause freezes.
#include <cmath>
#include <string>

#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

constexpr int kWidth = 800, kHeight = 390;
const char* const kLanguages[14] = {"arabic", "english", "spanish", "french",  "portuguese", "german", "italian",
                                    "turkish", "hindi",  "russian", "chinese", "japanese",   "korean", "indonesian"};

class between_days_screenshots : public KitchenTest, public ::testing::WithParamInterface<int> {
protected:
    // The picture of the last frame, checked; the letters drawn since the last one have their glyphs.
    // With a green button named, the picture shows green where that button stands.
    void Shot(const std::string& name, int greenButton = -1) {
        CInstance* button = greenButton >= 0 ? Only(greenButton) : nullptr;
        EXPECT_TRUE(greenButton < 0 || button) << name << ": no button " << greenButton;
        if (button) ShotWithGreenAt(name, K().Var(button, "x"), K().Var(button, "y"));
        else ShotWithGreenAt(name, std::nan(""), std::nan(""));
    }
    // The same, with green looked for around the room point (x, y) unless it is NaN.
    void ShotWithGreenAt(const std::string& name, double roomX, double roomY) {
        const std::filesystem::path file = K().Shot(name);
        ShotFile shot;
        ASSERT_TRUE(shot.Read(file)) << file;
        EXPECT_EQ(shot.width, kWidth) << name;
        EXPECT_EQ(shot.height, kHeight) << name;
        auto lit = [&](int x, int y) {
            const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
            return p[0] > 8 || p[1] > 8 || p[2] > 8;
        };
        bool right = false, top = false;
        for (int y = 0; y < shot.height && !right; ++y) right = lit(shot.width - 1, y);
        for (int x = 0; x < shot.width && !top; ++x) top = lit(x, 0);
        EXPECT_TRUE(right) << name << ": nothing drawn at the right edge";
        EXPECT_TRUE(top) << name << ": nothing drawn at the top edge";
        if (!std::isnan(roomX)) {
            int wx = 0, wy = 0;
            K().RoomToWindow(roomX, roomY, &wx, &wy);
            int green = 0;
            // Around its centre, where its word or sign is white.
            for (int dy = -14; dy <= 14; ++dy)
                for (int dx = -14; dx <= 14; ++dx) {
                    const int x = wx + dx, y = wy + dy;
                    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                    const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
                    green += p[1] > p[0] + 20 && p[1] > p[2] + 10 ? 1 : 0;
                }
            EXPECT_GT(green, 200) << name << ": the green button is not at (" << wx << ", " << wy << ")";
        }
        const std::vector<std::string> misses = K().Glyphs();
        EXPECT_TRUE(misses.empty()) << name << ": " << misses.size() << " letters without a glyph, first " << misses[0];
    }
    // The settings panel opened as replay::SettingsOpen opens it, its last step alone drawn: the gear
    // tapped (at room points on multiples of 10) once the board is calm, then 20 steps with the
    // panel up.
    void OpenSettingsAtTheBoard() {
        auto snap = [](double v) { return 10 * std::round(v / 10); };
        Until([&] { return K().Room() == asset::room_board; }, 900);
        CInstance* gear = nullptr;
        Until([&] {
            gear = First(asset::obj_settings_gear);
            return gear && K().Instances(asset::obj_fade_in).empty() && K().Instances(asset::obj_fade_out).empty() &&
                   K().Instances(asset::obj_rate_coins).empty();
        }, 900);
        K().Step(20);
        K().Press(0, snap(K().Var(gear, "x") + 20), snap(K().Var(gear, "y") + 20));
        K().Step();
        K().Release(0);
        K().Step();
        Until([&] { return !K().Instances(asset::obj_settings_sound).empty(); }, 60);
        K().StepToPicture(20);
    }
    CInstance* First(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        return all.empty() ? nullptr : all.front();
    }
    CInstance* Only(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
};

TEST_P(between_days_screenshots, EveryRoomInTheLanguage) {
    const int lang = GetParam();
    K().Window(kWidth, kHeight);
    K().NullDevice(false);
    K().DrawFrames(false);  // the pictured frames are drawn, and those the pause freezes
    K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "between-days-shots" / kLanguages[lang]);
    K().Seed(3);
    K().Boot();
    K().AwaitAnswers();
    K().Network(true);

    replay::ChooseLanguage(K(), lang);
    K().StepToPicture(10);
    Shot("flags");
    replay::ContinueToLogo(K());
    K().StepToPicture(60);
    Shot("logo");
    Until([&] { return K().Room() == asset::room_mm && K().Instances(asset::obj_fade_out).empty(); }, 900);
    // A lyric line risen to its place: the languages with a song of their own sing seconds in. The
    // frames are drawn from its showing on, as the step it has risen in is not known before.
    Until([&] {
        CInstance* lyrics = Only(asset::obj_mm_lyrics);
        return lyrics && K().Var(lyrics, "show") == 1;
    }, 900);
    K().DrawFrames(true);
    Until([&] {
        CInstance* lyrics = Only(asset::obj_mm_lyrics);
        return lyrics && K().Var(lyrics, "show") == 1 && K().Var(lyrics, "yy") <= K().Global("y2") - 60;
    }, 900);
    Shot("menu");
    K().DrawFrames(false);
    replay::MenuToBoard(K());
    OpenSettingsAtTheBoard();
    Shot("board_settings", asset::obj_board_play);

    // The save-reset question, opened by its button beside the gear, waits for its answer.
    CInstance* reset = Only(asset::obj_save_reset);
    ASSERT_NE(reset, nullptr);
    K().Press(0, K().Var(reset, "x") + 20, K().Var(reset, "y") + 20);
    K().Step();
    K().Release(0);
    K().StepToPicture(3);
    EXPECT_EQ(K().Var(reset, "showing_question"), 1);
    Shot("save_reset");
    K().Answer(std::nullopt);
    K().Step(5);
    replay::SettingsClose(K());

    // The shop with the cola's card open: its green buy button where the card draws it.
    K().SetGlobal("coins", 1000);
    ASSERT_TRUE(K().Goto(5));
    Until([&] { return Only(asset::obj_shop_back) && K().Instances(asset::obj_fade_out).empty(); }, 600);
    K().Step(10);
    for (CInstance* spot : K().Instances(asset::obj_shop_click))
        if (K().Var(spot, "is") == 0) {
            K().Press(0, (K().Var(spot, "bbox_left") + K().Var(spot, "bbox_right")) / 2,
                      (K().Var(spot, "bbox_top") + K().Var(spot, "bbox_bottom")) / 2);
            K().Step();
            K().Release(0);
        }
    CInstance* card = nullptr;
    Until([&] { return (card = Only(asset::obj_shop_box)) && K().Var(card, "image_alpha") >= 1; }, 60);
    ASSERT_NE(card, nullptr);
    K().StepToPicture(5);
    ShotWithGreenAt("shop_card", K().Var(card, "x") + 14, K().Var(card, "button_y"));
    ASSERT_TRUE(K().Goto(3));
    Until([&] { return Only(asset::obj_board_play) && K().Instances(asset::obj_fade_out).empty(); }, 600);

    replay::BoardToKitchen(K());
    // The pause freezes the kitchen as the last frame showed it: the frames up to it are drawn.
    K().StepToPicture(60);
    CInstance* pause = Only(asset::obj_pause);
    ASSERT_NE(pause, nullptr);
    K().DrawFrames(true);
    for (int tries = 0; tries < 20 && K().Var(pause, "paused") == 0; ++tries) {
        K().Press(0, K().Var(pause, "x"), K().Var(pause, "y"));
        K().Step();
        K().Release(0);
        K().Step(5);
    }
    K().DrawFrames(false);
    ASSERT_EQ(K().Var(pause, "paused"), 1);
    K().Step(30);
    // The settings panel over the paused kitchen, opened by its gear.
    CInstance* gear = Only(asset::obj_settings_gear);
    ASSERT_NE(gear, nullptr);
    K().Press(0, K().Var(gear, "x") + 20, K().Var(gear, "y") + 20);
    K().Step();
    K().Release(0);
    Until([&] { return !K().Instances(asset::obj_settings_sound).empty(); }, 60);
    K().StepToPicture(20);
    Shot("kitchen_paused", asset::obj_pause_resume);

    // The other platform's board on day 3: the rate button, and the notice raised by the play
    // button's user event as the board raises it.
    K().SetGlobal("thisisos", 1);
    K().SetGlobal("day", 3);
    ASSERT_TRUE(K().Goto(3));
    Until([&] { return Only(asset::obj_board_rate) && K().Instances(asset::obj_fade_out).empty(); }, 600);
    K().Call("event_user", {0}, Only(asset::obj_board_play));
    K().StepToPicture(40);
    Shot("board_platform1", asset::obj_board_play);
}

INSTANTIATE_TEST_SUITE_P(Languages, between_days_screenshots, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kLanguages[info.param]); });

}  // namespace
}  // namespace VH_UNITY_ID
