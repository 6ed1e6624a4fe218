// obj_loading: the loading room's object. It maps global.loading_to (the code of scr_fade_in) to its
// room, lets go of the texture groups that room does not draw (the room left behind is gone, and its
// pictures would stay beside the next room's), asks for that room's groups and goes there once they
// have loaded (after one frame of its own at the earliest), so the room's first frames draw its
// pictures. The language room draws every language's font: their pages are fetched too.
#include <algorithm>
#include <string>
#include <vector>

#include "game/base/builtins.h"
#include "game/shell/language_font_pages.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_loading_to = -1, v_up_bg = -1, v_font_waits = -1, v_flags_after_goto = -1;
const VhlVariableLink kVariables[] = {{"loading_to", &v_loading_to},
                                      {"up_bg", &v_up_bg},
                                      {"font_waits", &v_font_waits},
                                      {"flags_after_goto", &v_flags_after_goto}};
using namespace game::builtins;
constexpr double kGroupLoading = 1;
constexpr int kLastLook = 2;
// Steps the way to the language room waits for the fonts' pages at most: a page that cannot load
// holds it no longer.
constexpr double kFontWaits = 60;

// The game's groups loaded from files (the default group stays).
constexpr const char* kDynamicGroups[] = {"tg_mm",   "tg_zbon", "tg_kavrasto", "tg_shop", "tg_logo",
                                          "tg_board", "tg_bg_0", "tg_bg_1",     "tg_bg_2"};

constexpr double kRoomOfCode[] = {asset::room_flags, asset::room_logo, asset::room_mm,
                                  asset::room_board, asset::room_game, asset::room_shop};
}  // namespace

namespace {
// The texture groups the room of a loading code draws from.
std::vector<std::string> GroupsOf(double code) {
    if (game::Eq(code, 1)) return {"tg_logo"};
    if (game::Eq(code, 2)) return {"tg_mm"};
    if (game::Eq(code, 3)) return {"tg_board"};
    if (game::Eq(code, 4)) return {"tg_zbon", "tg_kavrasto", "tg_bg_" + std::to_string(int(game::GReal(v_up_bg)))};
    // The shop's wall shows the bought look and may keep the next one on its layer, transparent, to
    // show it at once when bought: both are drawn from the first frame. The wall's switcher lets go
    // of a next look the player cannot afford.
    if (game::Eq(code, 5)) {
        const int look = int(game::GReal(v_up_bg));
        std::vector<std::string> groups = {"tg_shop", "tg_bg_" + std::to_string(look)};
        if (look < kLastLook) groups.push_back("tg_bg_" + std::to_string(look + 1));
        return groups;
    }
    return {};
}

std::vector<std::string> Groups() { return GroupsOf(game::GReal(v_loading_to)); }

// The groups that stay: the destination's, and on the way to the language room those of the room the
// choice leads to (the language room loads them ahead: a player coming from there keeps them).
std::vector<std::string> Kept() {
    std::vector<std::string> kept = Groups();
    LocalValue after = game::G(v_flags_after_goto);
    if (game::Eq(game::GReal(v_loading_to), 0) && RValue_Kind(after.get()) != KIND_UNSET) {
        const std::vector<std::string> next = GroupsOf(RValue_ToReal(after.get()));
        kept.insert(kept.end(), next.begin(), next.end());
    }
    return kept;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_loading_Create_0) {
    VHL_TRACE("vhl_Object_obj_loading_Create_0");
    const std::vector<std::string> kept = Kept();
    for (const char* g : kDynamicGroups)
        if (std::find(kept.begin(), kept.end(), g) == kept.end() &&
            game::Gt(game::CallReal(b_texturegroup_get_status, self, other, {g}), 0))
            game::Call(b_texturegroup_unload, self, other, {g});
    for (const std::string& g : Groups()) game::Call(b_texturegroup_load, self, other, {g.c_str()});
    vhl::SetReal(self, v_font_waits, 0);
    if (game::Eq(game::GReal(v_loading_to), 0)) Shell_FetchLanguageFonts(self, other);
    // The room shows one frame before it goes on: the step that leaves a room draws nothing, and two
    // room changes in a row (the start room's, then this one's) left the window without a new picture
    // for three steps.
    game::SetAlarm(self, 0, 2);
}

GAME_EVENT(vhl_Object_obj_loading_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_loading_Alarm_0");
    // A group still on its way holds the room back a step; one that failed to load does not.
    for (const std::string& g : Groups())
        if (game::Eq(game::CallReal(b_texturegroup_get_status, self, other, {g.c_str()}), kGroupLoading)) {
            game::SetAlarm(self, 0, 1);
            return;
        }
    const double code = game::GReal(v_loading_to);
    if (game::Eq(code, 0) && game::Lt(game::Real(self, v_font_waits), kFontWaits) &&
        !Shell_FetchLanguageFonts(self, other)) {
        vhl::SetReal(self, v_font_waits, game::Real(self, v_font_waits) + 1);
        game::SetAlarm(self, 0, 1);
        return;
    }
    // The kitchen draws pictures of the default group from its first frame: their pages are made
    // here, so that frame does not wait for them.
    if (game::Eq(code, 4)) game::Call(b_texture_prefetch, self, other, {"Default"});
    for (int c = 0; c < int(std::size(kRoomOfCode)); ++c)
        if (game::Eq(code, c)) game::Call(b_room_goto, self, other, {kRoomOfCode[c]});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_loading_Create_0), VHL_FN(vhl_Object_obj_loading_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
