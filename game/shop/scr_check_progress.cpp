// scr_check_progress: the upgrade levels bought into global.upgrades and the caller's `progress` in
// percent. Every level and both unlocks are a step of 2.5; once all are in, the last five points come
// from the coin balance, and reaching 100 sets off the celebration.
#include "game/base/builtins.h"
#include "game/board/board_scripts.h"

namespace {
int32_t v_upgrades = -1, v_progress = -1, v_up_thief = -1, v_up_sh7ad = -1, v_thisisos = -1, v_coins = -1;
int32_t v_levels[18] = {};
const VhlVariableLink kVariables[] = {
    {"upgrades", &v_upgrades},   {"progress", &v_progress},      {"up_thief", &v_up_thief},
    {"up_sh7ad", &v_up_sh7ad},   {"thisisos", &v_thisisos},      {"coins", &v_coins},
    {"up_cola", &v_levels[0]},   {"up_kibbeh", &v_levels[1]},    {"up_fryer", &v_levels[2]},
    {"up_patata", &v_levels[3]}, {"up_heater", &v_levels[4]},    {"up_fries", &v_levels[5]},
    {"up_debs", &v_levels[6]},   {"up_bread", &v_levels[7]},     {"up_juice", &v_levels[8]},
    {"up_paket", &v_levels[9]},  {"up_fill", &v_levels[10]},     {"up_cup", &v_levels[11]},
    {"up_dont", &v_levels[12]},  {"up_man", &v_levels[13]},      {"up_wasa3", &v_levels[14]},
    {"up_bg", &v_levels[15]},    {"up_basbousa", &v_levels[16]}, {"up_knife", &v_levels[17]}};
using namespace game::builtins;
// Seven of the levels start at -1 in a new game.
constexpr double kStartBelow = 7;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_check_progress) {
    VHL_TRACE("vhl_Script_scr_check_progress");
    (void)argc, (void)args;
    double upgrades = kStartBelow;
    for (int32_t level : v_levels) upgrades += game::GReal(level);
    game::SetG(v_upgrades, upgrades);
    double progress = game::CallReal(
        b_round, self, other, {(upgrades + 2 + game::GReal(v_up_thief) + game::GReal(v_up_sh7ad)) * 2.5});
    if (game::Eq(progress, 95)) {
        progress += game::GReal(v_coins) / (game::Eq(game::GReal(v_thisisos), 0) ? 5000 : 10000);
        if (game::Ge(progress, 100)) {
            vhl::SetReal(self, v_progress, 100);
            game::Call(b_instance_create_depth, self, other, {0, 0, -17, asset::obj_firework});
            game::Call(b_instance_create_depth, self, other, {0, 0, -17, asset::obj_you_are});
            game::Call(b_audio_group_load, self, other, {asset::ag_celebration});
            game::With(self, other, asset::obj_board, [&](QBObjectBase* board) { game::SetAlarm(board, 4, -1); });
            return result;
        }
    }
    vhl::SetReal(self, v_progress, progress);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_check_progress)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_check_progress);
