// obj_board_shop: opens the upgrade shop. Before the first purchase, once the cheapest upgrade is
// affordable, rings invite a press; the shop's sounds are loaded once the fade to it has begun.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/board/board_button.h"
#include "game/shell/language_groups.h"
#include "game/shell/shell_scripts.h"

namespace {
// Handles the button's press, release and leave, with clicked carrying the state between the three
// mouse events and yy the vertical offset that Draw passes on. A press that isn't refused sets
// both; release and leave clear both, and only release can go on to the shop. Create sets up the
// glow and may arm alarm 1, which then repeats by itself, while alarm 0 drives the glow pulse.
int32_t v_clicked = -1, v_yy = -1, v_yy_clicked = -1, v_scale_start = -1, v_upgrades = -1, v_coins = -1,
        v_thisisos = -1, v_lang = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"clicked", &v_clicked},   {"yy", &v_yy},         {"yy_clicked", &v_yy_clicked},
                                      {"scale_start", &v_scale_start}, {"upgrades", &v_upgrades},
                                      {"coins", &v_coins},       {"thisisos", &v_thisisos}, {"lang", &v_lang},
                                      {"x", &v_x},               {"y", &v_y}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
constexpr double kShop = 5;  // scr_fade_in's code of the shop
// The cheapest upgrades' price here and where prices are half as high again.
constexpr double kCheapest = 150, kCheapestElsewhere = 225;
}  // namespace

GAME_EVENT(vhl_Object_obj_board_shop_Create_0) {
    VHL_TRACE("vhl_Object_obj_board_shop_Create_0");
    // The price limit depends on thisisos: 0 asks for 150 coins, above 0 for 225, and a negative
    // value never arms the alarm. With 200 coins the hint comes at 0 but not at 1.
    if (game::Eq(game::GReal(v_upgrades), 0)) {
        const double os = game::GReal(v_thisisos), coins = game::GReal(v_coins);
        if ((game::Gt(os, 0) && game::Ge(coins, kCheapestElsewhere)) || (game::Eq(os, 0) && game::Ge(coins, kCheapest)))
            game::SetAlarm(self, 1, 40);
    }
    board::GlowSetUp(self, other, "spr_board_t2_");
    Set(self, v_yy, 0);
    // The pressed offset grows with the starting scale: 8 at 0.88, 8.96 at 1.
    Set(self, v_yy_clicked, 8 + (R(self, v_scale_start) - 0.88) * 8);
}

GAME_EVENT(vhl_Object_obj_board_shop_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_board_shop_Alarm_0");
    (void)other;
    board::GlowPulse(self);
}

GAME_EVENT(vhl_Object_obj_board_shop_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_board_shop_Alarm_1");
    game::Call(b_instance_create_depth, self, other, {R(self, v_x), R(self, v_y), -20, asset::obj_circle_hint});
    // Re-arming here repeats the ring every 45 steps, without testing coins or upgrades again.
    game::SetAlarm(self, 1, 45);
}

GAME_EVENT(vhl_Object_obj_board_shop_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_board_shop_Mouse_4");
    // A refused press leaves clicked alone, so the release that follows does not open the shop.
    if (board::PressRefused(self, other, board::Button::kShop)) return;
    Set(self, v_clicked, 1);
    Set(self, v_yy, R(self, v_yy_clicked));
    game::Run(vhl_Script_c1, self, other);
}

GAME_EVENT(vhl_Object_obj_board_shop_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_board_shop_Mouse_7");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    game::Run(vhl_Script_c2, self, other);
    // The button is put back before the save-reset check, so it doesn't stay down when the release
    // goes no further.
    Set(self, v_clicked, 0);
    Set(self, v_yy, 0);
    if (board::SaveResetShowing()) return;
    board::CloseSettings(self, other);
    board::LeaveBoard(self, other, {"tg_shop"}, 1000);
    game::Run(vhl_Script_scr_fade_in, self, other, {kShop});
    game::Call(b_audio_group_load, self, other, {asset::ag_shop});
    Shell_ReadingGroup(b_audio_group_load, self, other);
}

GAME_EVENT(vhl_Object_obj_board_shop_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_board_shop_Mouse_11");
    if (!game::Eq(R(self, v_clicked), 1)) return;
    game::Run(vhl_Script_c3, self, other);
    // Dropping clicked here means that letting go after sliding off, or after coming back without
    // a new press, does nothing.
    Set(self, v_clicked, 0);
    Set(self, v_yy, 0);
}

GAME_EVENT(vhl_Object_obj_board_shop_Draw_0) {
    VHL_TRACE("vhl_Object_obj_board_shop_Draw_0");
    board::DrawGlowButton(self, other, asset::spr_board_shop_glow, asset::spr_board_shop, 0.88, R(self, v_yy));
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_board_shop_Create_0), VHL_FN(vhl_Object_obj_board_shop_Alarm_0),
    VHL_FN(vhl_Object_obj_board_shop_Alarm_1),  VHL_FN(vhl_Object_obj_board_shop_Mouse_4),
    VHL_FN(vhl_Object_obj_board_shop_Mouse_7),  VHL_FN(vhl_Object_obj_board_shop_Mouse_11),
    VHL_FN(vhl_Object_obj_board_shop_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
