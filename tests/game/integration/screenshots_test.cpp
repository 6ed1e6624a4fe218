// Pictures of the kitchen for a person to look at, written into the build's kitchen-shots folder:
// a first day's counter, the shop at its end, wide and tall windows, the pause overlay and the end of
// the day in three scripts. Each picture is read back: the window's size, and more than one colour.
// A software-rendered frame at these sizes is dear, so each case steps only as far as its picture
// needs (customers come as fast as a shop full of upgrades sends them) and draws only the frames
// that are read: the pictured one and those the game freezes the kitchen with.
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Globals = std::vector<std::pair<const char*, double>>;

// Every station bought and at its top level, the counter at five places, the best wall.
const Globals kTopLevels = {{"up_wasa3", 2},  {"up_heater", 2}, {"up_fill", 2},   {"up_knife", 2},  {"up_paket", 2},
                            {"up_fryer", 2},  {"up_patata", 2}, {"up_fries", 2},  {"up_cola", 2},   {"up_cup", 2},
                            {"up_juice", 2},  {"up_kibbeh", 2}, {"up_debs", 1},   {"up_man", 1},    {"up_dont", 2},
                            {"up_bread", 2},  {"up_thief", 2},  {"up_bg", 2},     {"up_basbousa", 0}, {"basbousas", 5}};

constexpr double kEnglish = 1, kArabic = 0, kHindi = 8;

std::string LanguageName(double lang) { return lang == kArabic ? "arabic" : lang == kHindi ? "hindi" : "english"; }

class kitchen_screenshots : public KitchenTest {
protected:
    // A day-2 kitchen in a window of this size, its pictures loaded first as the loading room loads
    // them on the way in.
    void Open(int width, int height, const Globals& globals, double lang = kEnglish) {
        m_width = width, m_height = height;
        K().Window(width, height);
        K().NullDevice(false);
        K().DrawFrames(false);  // each picture's frame is drawn, and the frames the game reads back
        K().ShotFolder(VH_KITCHEN_SHOTS);
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("coins", 100);
        K().SetGlobal("lang", lang);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        const std::string wall = "tg_bg_" + std::to_string(int(K().Global("up_bg")));
        for (const std::string& group : {std::string("tg_zbon"), std::string("tg_kavrasto"), wall}) {
            K().Call("texturegroup_load", {group.c_str()});
            for (int n = 0; n < 600 && K().CallReal("texturegroup_get_status", {group.c_str()}) < 2; ++n) K().Step();
            ASSERT_GE(K().CallReal("texturegroup_get_status", {group.c_str()}), 2) << group;
        }
        // The spawner's pace falls with every upgrade bought: this many sends a newcomer each step.
        K().SetGlobal("upgrades", 200);
        K().Start();
    }
    // Steps until `count` customers stand at the counter with their balloons up, then a few more,
    // the last of them drawn. The walk in is long and its frames are not rasterised.
    void WaitForCustomers(size_t count, int limit = 2000) {
        for (int n = 0; n < limit && K().Instances(asset::obj_zbon).size() < count; ++n) K().Step();
        for (int n = 0; n < 200 && K().Instances(asset::obj_order).size() < count; ++n) K().Step();
        ASSERT_GE(K().Instances(asset::obj_zbon).size(), count) << "customers did not arrive";
        ASSERT_GE(K().Instances(asset::obj_order).size(), count) << "balloons did not come up";
        K().StepToPicture(3);
    }
    // A press and release on the worker, as a player brings his arm and signs out.
    void PressTheWorker() {
        CInstance* area = One(asset::obj_man_click);
        ASSERT_NE(area, nullptr);
        K().Press(0, K().Var(area, "x"), K().Var(area, "y"));
        K().Step();
        K().Release(0);
        K().Step();
        ASSERT_FALSE(K().Instances(asset::obj_arm_left).empty()) << "the arm did not come out";
    }
    // Steps until the arm holds its signs fully out.
    void WaitForSigns(int limit = 300) {
        auto out = [&] {
            const std::vector<CInstance*> arms = K().Instances(asset::obj_arm_left);
            return !arms.empty() && K().Var(arms[0], "mode") >= 1 && K().Var(arms[0], "sign2y") == 90;
        };
        K().DrawFrames(true);  // the step they land in is pictured
        for (int n = 0; n < limit && !out(); ++n) K().Step();
        K().DrawFrames(false);
        ASSERT_TRUE(out()) << "the signs did not come out";
    }
    // The picture, read back: the window's size and not one colour.
    void Shot(const std::string& name) {
        const std::filesystem::path file = K().Shot(name);
        ShotFile png;
        ASSERT_TRUE(png.Read(file)) << file;
        EXPECT_EQ(png.width, m_width) << file;
        EXPECT_EQ(png.height, m_height) << file;
        bool colours = false;
        for (size_t i = 4, n = png.rgba.size(); i < n && !colours; i += 4)
            colours = std::memcmp(png.rgba.data(), png.rgba.data() + i, 3) != 0;
        EXPECT_TRUE(colours) << file << " is one colour";
    }
    // A day of three seconds run out, and on until the leave button has landed. The end of the day
    // keeps a picture of the kitchen: its frames are rasterised where that picture and this one are
    // taken.
    void EndTheDay() {
        K().Step(120);
        // The day ends on the clock's whole tick at its last second and freezes the kitchen as the
        // frame before showed it: the frames are drawn from the half tick before on (the clock's
        // dots turned off), until the kitchen is frozen.
        CInstance* clock = One(asset::obj_oclock);
        ASSERT_NE(clock, nullptr);
        const size_t seen = K().Record().size();
        for (int n = 0; n < 600 && !(K().Var(clock, "seconds") <= 1 && K().Var(clock, "dots") == -1); ++n) K().Step();
        for (size_t i = seen; i < K().Record().size(); ++i)
            ASSERT_EQ(K().Record()[i].find("create obj_timeout "), std::string::npos) << "the day ended early";
        K().DrawFrames(true);
        ASSERT_TRUE(K().Until("create obj_timeout ", 600)) << "the day did not end";
        CInstance* timeout = One(asset::obj_timeout);
        ASSERT_NE(timeout, nullptr);
        for (int n = 0; n < 600 && K().Var(timeout, "paused") != 1; ++n) K().Step();
        K().DrawFrames(false);
        ASSERT_TRUE(K().Until("create obj_timeout_leave ", 1500)) << "the leave button did not come";
        // The leave button slows as it lands: its last steps are drawn, the one it lands in pictured.
        CInstance* leave = One(asset::obj_timeout_leave);
        ASSERT_NE(leave, nullptr);
        for (int n = 0; n < 200 && !(K().Var(leave, "mode") == 0 && K().Var(leave, "add") < 1); ++n) K().Step();
        K().DrawFrames(true);
        for (int n = 0; n < 200 && K().Var(leave, "mode") != 1; ++n) K().Step();
        K().DrawFrames(false);
        ASSERT_EQ(K().Var(leave, "mode"), 1) << "the leave button did not land";
    }

    int m_width = 0, m_height = 0;
};

TEST_F(kitchen_screenshots, LevelZeroWithCustomers) {
    Open(1600, 780, {});
    WaitForCustomers(3);
    Shot("level0_customers");
}

TEST_F(kitchen_screenshots, TopLevelsWithFiveCustomersAndTheSignsOut) {
    Open(1600, 780, kTopLevels);
    WaitForCustomers(5);
    PressTheWorker();
    WaitForSigns();
    Shot("top_levels");
}

struct Size {
    int width, height;
    const char* name;
};
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

class kitchen_screenshots_window : public kitchen_screenshots, public ::testing::WithParamInterface<Size> {};

TEST_P(kitchen_screenshots_window, TopLevelsFitTheWindow) {
    Open(GetParam().width, GetParam().height, kTopLevels);
    WaitForCustomers(5);
    Shot(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Windows, kitchen_screenshots_window,
                         ::testing::Values(Size{2560, 1080, "window_2560x1080"}, Size{1600, 1000, "window_1600x1000"},
                                           Size{1600, 900, "window_1600x900"}, Size{1024, 768, "window_1024x768"}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(kitchen_screenshots, PauseOverlay) {
    Open(1600, 780, kTopLevels);
    WaitForCustomers(2);
    CInstance* pause = One(asset::obj_pause);
    ASSERT_NE(pause, nullptr);
    // The pause freezes the kitchen as the last frame showed it: the frames are drawn until then.
    K().DrawFrames(true);
    K().Press(0, K().Var(pause, "x"), K().Var(pause, "y"));
    K().Step();
    K().Release(0);
    int steps = 0;
    for (; steps < 40 && K().Var(pause, "paused") != 1; ++steps) K().Step();
    K().DrawFrames(false);
    ASSERT_LT(steps, 40) << "the kitchen did not pause";
    K().StepToPicture(40 - steps);  // the buttons have flown in
    ASSERT_FALSE(K().Instances(asset::obj_pause_resume).empty());
    Shot("pause");
}

class kitchen_screenshots_end : public kitchen_screenshots, public ::testing::WithParamInterface<double> {};

TEST_P(kitchen_screenshots_end, EndOfTheDay) {
    Open(1600, 780, {{"time", 3}}, GetParam());
    K().SetGlobal("coins_today", 57);
    EndTheDay();
    Shot("end_of_day_" + LanguageName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, kitchen_screenshots_end, ::testing::Values(kEnglish, kArabic, kHindi),
                         [](const ::testing::TestParamInfo<double>& info) { return LanguageName(info.param); });

}  // namespace
}  // namespace VH_UNITY_ID
