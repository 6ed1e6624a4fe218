// obj_loading: the loading room's object. It maps global.loading_to (the code of scr_fade_in) to its
// room, asks for that room's texture groups and goes there in the next step.
#include <string>
#include <vector>

#include "game/shell/shell_scripts.h"

namespace {
int32_t v_loading_to = -1, v_up_bg = -1;
const VhlVariableLink kVariables[] = {{"loading_to", &v_loading_to}, {"up_bg", &v_up_bg}};
game::Builtin b_texturegroup_load{"texturegroup_load"};
game::Builtin b_room_goto{"room_goto"};
const VhlVariableLink kBuiltins[] = {b_texturegroup_load.link(), b_room_goto.link()};

constexpr double kRoomOfCode[] = {asset::room_flags, asset::room_logo, asset::room_mm,
                                  asset::room_board, asset::room_game, asset::room_shop};
}  // namespace

GAME_EVENT(vhl_Object_obj_loading_Create_0) {
    VHL_TRACE("vhl_Object_obj_loading_Create_0");
    const double code = game::GReal(v_loading_to);
    std::vector<std::string> groups;
    if (game::Eq(code, 1)) groups = {"tg_logo"};
    if (game::Eq(code, 2)) groups = {"tg_mm"};
    if (game::Eq(code, 3)) groups = {"tg_board"};
    if (game::Eq(code, 4)) groups = {"tg_zbon", "tg_kavrasto", "tg_bg_" + std::to_string(int(game::GReal(v_up_bg)))};
    if (game::Eq(code, 5)) groups = {"tg_shop"};
    for (const std::string& g : groups) game::Call(b_texturegroup_load, self, other, {g.c_str()});
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_loading_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_loading_Alarm_0");
    const double code = game::GReal(v_loading_to);
    for (int c = 0; c < int(std::size(kRoomOfCode)); ++c)
        if (game::Eq(code, c)) game::Call(b_room_goto, self, other, {kRoomOfCode[c]});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_loading_Create_0), VHL_FN(vhl_Object_obj_loading_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
