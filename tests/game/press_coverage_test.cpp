// Presses on what a player sees: for each station at the upgrade levels that change the kitchen's
// layout, presses on a grid over the station's picture (every 12 room pixels, 6 in from its edges, the
// points that lie on the art itself) reach that station's press
// area and no other station's, and in the running game each gives that station's own reaction (its
// sounds and creations) and none of another station's.
#include <cmath>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Globals = std::vector<std::pair<const char*, double>>;

// A station: the object that takes its presses, the picture a player presses on (a sprite drawn at
// the instance's point moved by dx, dy, or at the point of `at`), and the record text of the first
// reaction to a press.
struct Station {
    const char* name;
    int object;
    int picture;
    int at;  // the object whose point the picture is drawn at (-1: the station's own)
    double dx, dy;
    std::string reaction;
};

std::string Sound(int sound) { return " sound " + std::to_string(sound) + " "; }
std::string Creates(const char* object) { return std::string(" create ") + object + " "; }

// A layout: the levels that make it, and its stations.
struct Layout {
    const char* name;
    Globals globals;
    std::vector<Station> stations;
};

const Globals kEverythingBought = {{"up_heater", 0}, {"up_fries", 0}, {"up_fryer", 0}, {"up_patata", 0},
                                   {"up_cola", 0},   {"up_cup", 0},   {"up_debs", 0},  {"up_paket", 0},
                                   {"up_knife", 0},  {"up_fill", 0},  {"up_juice", 0}, {"up_kibbeh", 0},
                                   {"up_wasa3", 0},  {"up_man", 0}};

Globals With(Globals base, const Globals& more) {
    for (const auto& [name, value] : more) {
        bool set = false;
        for (auto& [n, v] : base)
            if (std::string(n) == name) v = value, set = true;
        if (!set) base.emplace_back(name, value);
    }
    return base;
}

// Stations whose picture is drawn by another object, or is many pictures (the filling boxes, the bag
// and cup stacks, the fries slots, the potato cutter, the juice rack, the cook), are pressed over their
// own area. An empty reaction: a press at rest does nothing a record shows.
constexpr int kOwnArea = -1;
std::vector<Station> Stations(int knifeRest) {
    return {
        {"knife holder", asset::obj_knife_click, knifeRest, -1, 0, 0, Creates("obj_knife")},
        {"paper stack", asset::obj_pakets, asset::spr_paper_stack, -1, 0, 0, Sound(asset::snd_paper_taken)},
        {"molasses bottle", asset::obj_debs_click, asset::spr_debs, asset::obj_debs, 0, 0, Sound(asset::snd_bottle_lift)},
        {"filling box 1", asset::obj_table_box_1, kOwnArea, -1, 0, 0, Sound(asset::snd_box)},
        {"filling box 2", asset::obj_table_box_2, kOwnArea, -1, 0, 0, Sound(asset::snd_box)},
        {"filling box 3", asset::obj_table_box_3, kOwnArea, -1, 0, 0, Sound(asset::snd_box)},
        {"filling box 4", asset::obj_table_box_4, kOwnArea, -1, 0, 0, Sound(asset::snd_box)},
        {"bread feeder", asset::obj_bread_3, asset::spr_bread_feeder, -1, 0, 0, Sound(asset::snd_feeder_throw)},
        {"grill", asset::obj_heater, asset::spr_heater_0, -1, 0, 0, ""},
        {"fryer", asset::obj_fryer, asset::spr_fryer, -1, 0, 0, Sound(asset::snd_fryer_click)},
        {"fries slots", asset::obj_fries_main, kOwnArea, -1, 0, 0, ""},
        {"bag stack", asset::obj_fries_3bags, kOwnArea, -1, 0, 0, Sound(asset::snd_bag_throw)},
        {"cola machine", asset::obj_cola_machine, asset::spr_cola_machine, -1, 0, 0, Sound(asset::snd_tap_press)},
        {"cup stack", asset::obj_cola_3cups, kOwnArea, -1, 0, 0, Sound(asset::snd_cup_throw)},
        {"kibbeh tray", asset::obj_pyrex, asset::spr_pyrex, -1, 0, 0, Sound(asset::snd_kibbeh_empty)},
        {"potato cutter", asset::obj_patata_click, kOwnArea, -1, 0, 0, ""},
        {"juice rack", asset::obj_juice, kOwnArea, -1, 0, 0, ""},
        {"cook", asset::obj_man_click, kOwnArea, -1, 0, 0, Creates("obj_arm_left")},
    };
}

std::vector<Layout> Layouts() {
    return {
        {"level 0", kEverythingBought, Stations(asset::spr_knife_rest_0)},
        {"knife level 1", With(kEverythingBought, {{"up_knife", 1}}), Stations(asset::spr_knife_rest_1)},
        // Without the cola machine the bag stack moves right; without the fries station the cup stack
        // moves left and the potato cutter grows.
        {"no cola machine", With(kEverythingBought, {{"up_cola", -1}}), Stations(asset::spr_knife_rest_0)},
        {"no fries station", With(kEverythingBought, {{"up_fries", -1}}), Stations(asset::spr_knife_rest_0)},
    };
}

struct Box {
    double left, top, right, bottom;
};

// The cook's area reaches down his apron, behind the knife holder and the molasses bottle in front of
// him: a press there goes to them, as the cook lets controls over him keep their presses (the
// reaction test below presses there in the running game).
bool GivesWay(const Station& a, const Station& b) {
    return a.object == asset::obj_man_click && (b.object == asset::obj_knife_click || b.object == asset::obj_debs_click);
}

class PressCoverage : public KitchenTest {
protected:
    void Open(const Globals& globals) {
        K().NullDevice(true);
        K().Window(320, 156);
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("vol1", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
        K().Step(5);  // the stations lay themselves out
    }
    // A station the levels leave out (it removes itself as the kitchen opens) is not pressed.
    bool Present(const Station& s) { return !K().Instances(s.object).empty(); }
    // Where the station's picture lies in the room.
    Box Picture(const Station& s) {
        CInstance* at = One(s.at < 0 ? s.object : s.at);
        if (!at) return {};
        if (s.picture == kOwnArea)
            return {K().Var(at, "bbox_left"), K().Var(at, "bbox_top"), K().Var(at, "bbox_right"), K().Var(at, "bbox_bottom")};
        const double x = K().Var(at, "x") + s.dx, y = K().Var(at, "y") + s.dy;
        const double left = x - K().CallReal("sprite_get_xoffset", {s.picture});
        const double top = y - K().CallReal("sprite_get_yoffset", {s.picture});
        return {left, top, left + K().CallReal("sprite_get_width", {s.picture}),
                top + K().CallReal("sprite_get_height", {s.picture})};
    }
    // The grid over the picture's box, kept to the points on the picture itself: a stand-in instance
    // wearing the picture, whose collision mask is the art's alpha, tells which those are.
    std::vector<std::pair<double, double>> Grid(const Station& s) {
        const Box b = Picture(s);
        CInstance* probe = nullptr;
        if (s.picture != kOwnArea) {
            CInstance* at = One(s.at < 0 ? s.object : s.at);
            probe = K().Create(asset::obj_unused_144, K().Var(at, "x") + s.dx, K().Var(at, "y") + s.dy, 0);
            K().SetVar(probe, "sprite_index", s.picture);
            K().SetVar(probe, "image_index", 0);
            K().SetVar(probe, "visible", 0);
        }
        std::vector<std::pair<double, double>> points;
        for (double y = b.top + 6; y <= b.bottom - 6; y += 12)
            for (double x = b.left + 6; x <= b.right - 6; x += 12)
                if (!probe || K().CallReal("position_meeting", {x, y, double(probe->id)}) > 0.5) points.emplace_back(x, y);
        if (probe) K().Call("instance_destroy", {double(probe->id)});
        return points;
    }
};

TEST_F(PressCoverage, EveryPressOnAStationsPictureMeetsOnlyItsArea) {
    for (const Layout& layout : Layouts()) {
        Restart();
        Open(layout.globals);
        for (const Station& s : layout.stations) {
            if (!Present(s)) continue;
            int misses = 0, shared = 0;
            std::string first;
            for (const auto& [x, y] : Grid(s)) {
                for (const Station& other : layout.stations) {
                    if (!Present(other) || GivesWay(s, other) || GivesWay(other, s)) continue;
                    const bool meets = K().CallReal("position_meeting", {x, y, other.object}) > 0.5;
                    if (&other == &s ? meets : !meets) continue;
                    (&other == &s ? misses : shared)++;
                    if (first.empty())
                        first = " e.g. (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")" +
                                (&other == &s ? " misses it" : " meets the " + std::string(other.name));
                }
            }
            EXPECT_EQ(misses + shared, 0) << layout.name << ", " << s.name << ": " << misses << " presses miss its area, "
                                          << shared << " meet another station's;" << first;
        }
    }
}

TEST_F(PressCoverage, EveryPressOnAStationsPictureGetsOnlyItsReaction) {
    for (const Layout& layout : Layouts())
        for (const Station& s : layout.stations) {
            Restart();
            Open(layout.globals);
            if (!Present(s)) continue;
            const std::vector<std::pair<double, double>> grid = Grid(s);
            ASSERT_FALSE(grid.empty()) << s.name;
            bool reacted = false;
            for (const auto& [x, y] : grid) {
                bool given = false;
                for (const Station& other : layout.stations)
                    given = given || (Present(other) && GivesWay(s, other) &&
                                      K().CallReal("position_meeting", {x, y, other.object}) > 0.5);
                if (given) continue;
                const size_t from = K().Record().size();
                K().Press(0, x, y);
                K().Step();
                K().Release(0);
                K().Step(3);
                std::string lines;
                for (size_t n = from; n < K().Record().size(); ++n) lines += K().Record()[n] + "\n";
                // The first press finds the station at rest; later ones may find it busy.
                if (!reacted && !s.reaction.empty()) {
                    EXPECT_NE(lines.find(s.reaction), std::string::npos)
                        << layout.name << ", " << s.name << ": the press at (" << x << ", " << y << ") gave\n" << lines;
                    reacted = true;
                }
                for (const Station& other : layout.stations) {
                    if (other.reaction.empty() || other.reaction == s.reaction) continue;
                    EXPECT_EQ(lines.find(other.reaction), std::string::npos)
                        << layout.name << ", " << s.name << ": the press at (" << x << ", " << y << ") worked the "
                        << other.name << ":\n" << lines;
                }
            }
        }
}

}  // namespace
}  // namespace VH_UNITY_ID
