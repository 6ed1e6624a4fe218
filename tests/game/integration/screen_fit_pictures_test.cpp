// Pictures through the GL device of what a player sees at the common window shapes, from 4:3 to
// 21:9: the board and the shop in proportion (their round buttons as wide as they are high) with
// every control inside the window, at the places the running game gives them; the board's calendar
// showing its day; and the kitchen's picture after a pause and resume the same as before it.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/base/game_code.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1024, 768}, {1366, 768}, {1600, 900}, {2560, 1080}};

class ScreenFitPictures : public KitchenTest, public ::testing::WithParamInterface<Size> {
protected:
    void Open(const Size& s) {
        K().Window(s.width, s.height);
        K().NullDevice(false);
        K().DrawFrames(false);
        K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "screen-fit-shots");
        K().Boot();
        K().Step(30);
        K().SetGlobal("lang", 1);
        K().SetGlobal("day", 7);
    }
    // The room's picture as the window shows it, after the room's entrance has settled.
    ShotFile Picture(const std::string& name) {
        for (int n = 0; n < 600 && !(K().Instances(asset::obj_fade_in).empty() && K().Instances(asset::obj_fade_out).empty());
             ++n)
            K().Step();
        K().Step(60);
        K().StepToPicture(1);
        ShotFile shot;
        EXPECT_TRUE(shot.Read(K().Shot(name)));
        return shot;
    }
    CInstance* Only(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        EXPECT_EQ(all.size(), 1u) << "object " << object;
        return all.size() == 1 ? all[0] : nullptr;
    }
    // The middle of the control's box (its collision box, where a press reaches it) lies inside the
    // window, a finger's width from its edges.
    void ExpectInside(const char* what, CInstance* i) {
        ASSERT_NE(i, nullptr) << what;
        int x = 0, y = 0;
        K().RoomToWindow((K().Var(i, "bbox_left") + K().Var(i, "bbox_right")) / 2,
                         (K().Var(i, "bbox_top") + K().Var(i, "bbox_bottom")) / 2, &x, &y);
        const Size s = GetParam();
        EXPECT_TRUE(x >= 10 && y >= 10 && x < s.width - 10 && y < s.height - 10) << what << " at window (" << x << ", " << y << ")";
    }
    // The drawn width and height of a round button: the box of the pixels of its fill colour within
    // its collision box (a little widened), where nothing else of that colour is drawn.
    enum Fill { kGreen, kOrange, kBlue };
    static bool Is(Fill fill, const uint8_t* p) {
        const int r = p[0], g = p[1], b = p[2];
        if (fill == kGreen) return g > r + 30 && g > b + 20;
        if (fill == kOrange) return r > g + 50 && r > b + 100;
        return r < 100 && g < 150 && b > r + 70;  // deep blue, not the light blue of the wall
    }
    std::pair<int, int> RoundSize(const ShotFile& shot, CInstance* button, Fill fill) {
        int left = 0, top = 0, right = 0, bottom = 0;
        K().RoomToWindow(K().Var(button, "bbox_left"), K().Var(button, "bbox_top"), &left, &top);
        K().RoomToWindow(K().Var(button, "bbox_right"), K().Var(button, "bbox_bottom"), &right, &bottom);
        const int mx = (right - left) / 10, my = (bottom - top) / 10;
        int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
        for (int y = std::max(0, top - my); y <= std::min(shot.height - 1, bottom + my); ++y)
            for (int x = std::max(0, left - mx); x <= std::min(shot.width - 1, right + mx); ++x)
                if (Is(fill, &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4]))
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        return {x1 - x0 + 1, y1 - y0 + 1};
    }
};

TEST_P(ScreenFitPictures, TheBoardFitsInProportionWithItsControlsAndCalendar) {
    const Size s = GetParam();
    Open(s);
    ASSERT_TRUE(K().Goto(3));
    const ShotFile shot = Picture("board_" + std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_EQ(shot.width, s.width);
    ExpectInside("the home button", Only(asset::obj_board_home));
    ExpectInside("the gear", Only(asset::obj_settings_gear));
    ExpectInside("the play button", Only(asset::obj_board_play));
    ExpectInside("the shop button", Only(asset::obj_board_shop));
    CInstance* calendar = Only(asset::obj_calendar);
    ASSERT_NE(calendar, nullptr);
    // Play and shop: their colour spans the word's plate across (169 pixels of the art) and runs from
    // the top of the picture's disc to the plate's foot down (128): one scale keeps that shape.
    for (const auto& [object, fill] : {std::pair{asset::obj_board_play, kGreen}, {asset::obj_board_shop, kOrange}}) {
        const auto [w, h] = RoundSize(shot, Only(object), fill);
        EXPECT_GT(w, 40) << "object " << object;
        EXPECT_NEAR(double(w) / h, 169.0 / 128, 0.05) << "object " << object << " drawn " << w << " x " << h;
    }
    // The day number's ink shows where the calendar writes it (the board's paper, lines and buttons
    // have none of its dark blue).
    int nx = 0, ny = 0, dark = 0;
    K().RoomToWindow(K().Var(calendar, "xx"), K().Var(calendar, "yy"), &nx, &ny);
    for (int y = ny - 25; y <= ny + 25; ++y)
        for (int x = nx - 25; x <= nx + 25; ++x) {
            if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
            const uint8_t* p = &shot.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4];
            dark += p[2] > p[0] + 40 && p[0] < 80 ? 1 : 0;  // the digits' ink, dark blue
        }
    EXPECT_GT(dark, 40) << "the calendar's day at window (" << nx << ", " << ny << ")";
}

TEST_P(ScreenFitPictures, TheShopFitsInProportionWithItsWayOutAndCoins) {
    const Size s = GetParam();
    Open(s);
    K().SetGlobal("coins", 5000);
    ASSERT_TRUE(K().Goto(5));
    const ShotFile shot = Picture("shop_" + std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_EQ(shot.width, s.width);
    CInstance* back = Only(asset::obj_shop_back);
    ExpectInside("the back button", back);
    ExpectInside("the coin counter", Only(asset::obj_shop_coin_icon));
    const auto [w, h] = RoundSize(shot, back, kBlue);
    EXPECT_GT(w, 40);
    EXPECT_LE(std::abs(w - h), 2) << "the back button drawn " << w << " x " << h;
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitPictures, ::testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

// The pause puts its buttons up and deactivates the kitchen, and resume brings it back: the worker
// then stands in front of the counter as before, whatever order the activation gave the instances.
class PausedKitchenPicture : public KitchenTest {};

TEST_F(PausedKitchenPicture, ResumeDrawsTheWorkerOverTheCounterAsBefore) {
    K().Window(1600, 780);
    K().NullDevice(false);  // every frame drawn: the pause keeps the last one as its picture
    K().ShotFolder(std::filesystem::path(VH_KITCHEN_SHOTS) / ".." / "screen-fit-shots");
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("lang", 1);
    K().Start();
    // Nobody comes and the worker holds still, so the two pictures can be compared.
    for (int object : {asset::obj_lag, asset::obj_welcome})
        for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
    for (int object : {asset::obj_zbayen, asset::obj_man_body, asset::obj_man_head})
        for (CInstance* i : K().Instances(object))
            for (int a = 0; a < 12; ++a) game::SetAlarm(i, a, -1);
    K().Step(60);
    K().StepToPicture(1);
    ShotFile before, after;
    ASSERT_TRUE(before.Read(K().Shot("kitchen_before_pause")));

    CInstance* pause = K().Instances(asset::obj_pause).at(0);
    K().Press(0, K().Var(pause, "x"), K().Var(pause, "y"));
    K().Step();
    K().Release(0);
    Resume(pause);
    K().StepToPicture(1);
    ASSERT_TRUE(after.Read(K().Shot("kitchen_after_pause")));

    // The worker's apron and the knife holder over the counter's top.
    int left = 0, top = 0, right = 0, bottom = 0, differ = 0, all = 0;
    K().RoomToWindow(60, 500, &left, &top);
    K().RoomToWindow(260, 650, &right, &bottom);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++all) {
            const size_t at = (size_t(y) * size_t(before.width) + size_t(x)) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(before.rgba[at + c] - after.rgba[at + c]);
            differ += d > 30 ? 1 : 0;
        }
    EXPECT_LT(differ, all / 50) << differ << " of " << all << " pixels changed over the pause";
}

}  // namespace
}  // namespace VH_UNITY_ID
