// obj_board_play: starts the next working day. Its user event 0 raises the board's no-connection notice
// (the rate button asks for it), and its release hides the notice again on the way out.
#include <string>

#include "game/base/builtins.h"
#include "game/base/game_report.h"
#include "game/base/self_values.h"
#include "game/board/board_button.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_clicked = -1, v_draw_wifi = -1, v_wifi_alpha = -1, v_wifi_scale = -1, v_wifi_scale_extra = -1,
        v_wifi_scale_times = -1, v_thisisos = -1, v_vol1 = -1, v_coins = -1, v_day = -1;
const VhlVariableLink kVariables[] = {
    {"clicked", &v_clicked},         {"draw_wifi", &v_draw_wifi},     {"wifi_alpha", &v_wifi_alpha},
    {"wifi_scale", &v_wifi_scale},   {"wifi_scale_extra", &v_wifi_scale_extra},
    {"wifi_scale_times", &v_wifi_scale_times}, {"thisisos", &v_thisisos}, {"vol1", &v_vol1},
    {"coins", &v_coins},             {"day", &v_day}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kKitchen = 4;  // scr_fade_in's code of the working day
// No day pays more than this (a full day of the dearest sandwiches stays well below it).
constexpr double kMostCoinsPerDay = 5000;
}  // namespace

GAME_EVENT(vhl_Object_obj_board_play_Create_0) {
    VHL_TRACE("vhl_Object_obj_board_play_Create_0");
    board::GlowSetUp(self, other, "spr_board_t1_");
    // A balance out of line with the days played points at an edited save: it is reported, never
    // changed, as a guess would take a player's coins.
    const double coins = game::GReal(v_coins), played = game::GReal(v_day) - 1;
    if (game::Gt(coins, kMostCoinsPerDay * (played > 0 ? played : 0)))
        Game_Report("debug", "balance " + std::to_string(coins) + " is above what " + std::to_string(int(played)) +
                                 " days can pay");
}

GAME_EVENT(vhl_Object_obj_board_play_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_board_play_Alarm_0");
    (void)other;
    board::GlowPulse(self);
}

GAME_EVENT(vhl_Object_obj_board_play_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_board_play_Mouse_4");
    if (board::PressRefused(self, other, board::Button::kPlay)) return;
    Set(self, v_clicked, 1);
    game::Run(vhl_Script_c1, self, other);
}

GAME_EVENT(vhl_Object_obj_board_play_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_board_play_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    Set(self, v_clicked, 0);
    game::Run(vhl_Script_c2, self, other);
    if (board::SaveResetShowing()) return;
    game::With(self, other, asset::obj_board, [&](QBObjectBase* b) {
        if (!game::Eq(R(b, v_draw_wifi), 1)) return;
        Set(b, v_draw_wifi, 0);
        for (int a : {0, 1, 2}) game::SetAlarm(b, a, -1);
        game::SetAlarm(b, 3, 1);
    });
    board::CloseSettings(self, other);
    if (!game::Eq(game::GReal(v_thisisos), 0)) game::Call(b_audio_group_unload, self, other, {asset::ag_startup});
    board::LeaveBoard(self, other, {"tg_zbon", "tg_kavrasto"}, 2000);
    game::Run(vhl_Script_scr_fade_in, self, other, {kKitchen});
}

GAME_EVENT(vhl_Object_obj_board_play_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_board_play_Mouse_11");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    game::Run(vhl_Script_c3, self, other);
    Set(self, v_clicked, 0);
}

// Raises the no-connection notice, or restarts its sign's pulse while it is shown.
GAME_EVENT(vhl_Object_obj_board_play_Other_10) {
    VHL_TRACE("vhl_Object_obj_board_play_Other_10");
    game::Call(b_audio_play_sound, self, other, {asset::snd_notice, 1, false, game::GReal(v_vol1) * 0.4});
    game::With(self, other, asset::obj_board, [&](QBObjectBase* b) {
        if (game::Eq(R(b, v_draw_wifi), 0)) {
            Set(b, v_draw_wifi, 1);
            game::SetAlarm(b, 0, 1);
            return;
        }
        Set(b, v_wifi_scale_extra, 0);
        Set(b, v_wifi_scale_times, 0);
        game::SetAlarm(b, 0, -1);
        game::SetAlarm(b, 1, 1);
        game::SetAlarm(b, 2, -1);
        game::SetAlarm(b, 3, -1);
        Set(b, v_wifi_alpha, 1);
        Set(b, v_wifi_scale, 1);
    });
}

GAME_EVENT(vhl_Object_obj_board_play_Draw_0) {
    VHL_TRACE("vhl_Object_obj_board_play_Draw_0");
    board::DrawGlowButton(self, other, asset::spr_board_play_glow, asset::spr_board_play, 0.9, 0);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_board_play_Create_0), VHL_FN(vhl_Object_obj_board_play_Alarm_0),
    VHL_FN(vhl_Object_obj_board_play_Mouse_4),  VHL_FN(vhl_Object_obj_board_play_Mouse_7),
    VHL_FN(vhl_Object_obj_board_play_Mouse_11), VHL_FN(vhl_Object_obj_board_play_Other_10),
    VHL_FN(vhl_Object_obj_board_play_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
