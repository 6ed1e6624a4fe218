// obj_rate_coins: the reward for rating the game. A coin rises from the board's button, "+50" slides
// out from under it, and after a pause it flies up and fades; only then are the coins paid and saved.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"
#include "game/shell/shell_scripts.h"

namespace {
// Runs a small animation in two phases, chosen by fly. While fly is 0, Step fades the coin in,
// waits for alarm 0 to stop the rise, then brings out the text and sets alarm 1. That alarm sets
// fly to 1, and Step then speeds the object upward and fades it until it is destroyed and the
// reward is paid. The phases hang together through vspeed and the two alpha values, so changing
// one rate shifts what follows.
int32_t v_fly = -1, v_txt_alpha = -1, v_xx = -1, v_font = -1, v_image_speed = -1, v_image_alpha = -1, v_vspeed = -1,
        v_x = -1, v_y = -1, v_coins = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"fly", &v_fly},         {"txt_alpha", &v_txt_alpha},
                                      {"xx", &v_xx},           {"font", &v_font},
                                      {"image_speed", &v_image_speed}, {"image_alpha", &v_image_alpha},
                                      {"vspeed", &v_vspeed},   {"x", &v_x},
                                      {"y", &v_y},             {"coins", &v_coins},
                                      {"vol1", &v_vol1}};
using namespace game::builtins;
constexpr double kReward = 50, kPause = 60, kWhite = 16777215;

using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_rate_coins_Create_0) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_alpha, 0);
    vhl::SetReal(self, v_txt_alpha, 0);
    vhl::SetReal(self, v_xx, 0);
    // The runner adds vspeed to y each step, so -3 held until alarm 0 at 30 lifts the coin about
    // 90 pixels.
    vhl::SetReal(self, v_vspeed, -3);
    game::SetAlarm(self, 0, 30);
    game::SetAlarm(self, 2, 8);
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_number_glyphs, '+', false, -7));
    vhl::SetReal(self, v_fly, 0);
    (void)other;
}

GAME_EVENT(vhl_Object_obj_rate_coins_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_vspeed, 0);
}

GAME_EVENT(vhl_Object_obj_rate_coins_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Alarm_1");
    (void)other;
    vhl::SetReal(self, v_fly, 1);
}

GAME_EVENT(vhl_Object_obj_rate_coins_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Alarm_2");
    game::Call(b_audio_play_sound, self, other, {asset::snd_reward_coin, 1, false, game::G(v_vol1)});
}

GAME_EVENT(vhl_Object_obj_rate_coins_Step_0) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Step_0");
    if (game::Eq(game::Real(self, v_fly), 0)) {
        if (game::Lt(game::Real(self, v_image_alpha), 1)) Add(self, v_image_alpha, 0.1);
        // Ten adds of 0.1 come to 0.9999999999999999 in doubles, so a plain == in place of
        // game::Eq could keep the text hidden for good.
        if (game::Eq(game::Real(self, v_vspeed), 0) && game::Eq(game::Real(self, v_image_alpha), 1) &&
            game::Lt(game::Real(self, v_txt_alpha), 1)) {
            Add(self, v_txt_alpha, 0.05);
            // The text needs 20 steps of 0.05 to become opaque, so it ends 20 * 3.5 = 70 pixels to
            // the left.
            Add(self, v_xx, -3.5);
            // This is reached only in the step that completes the text, since the test above then
            // fails; the pause is therefore started once and not pushed back.
            if (game::Eq(game::Real(self, v_txt_alpha), 1)) game::SetAlarm(self, 1, kPause);
        }
        return;
    }
    Add(self, v_vspeed, -0.2);
    Add(self, v_image_alpha, -0.02);
    Add(self, v_txt_alpha, -0.02);
    // From 1, steps of 0.02 take about 50 steps to fade out. Testing for zero or below means a
    // rounding remainder costs one more step at most.
    if (game::Le(game::Real(self, v_image_alpha), 0)) {
        game::Call(b_instance_destroy, self, other);
        // Destroying the instance doesn't end the running event, so these lines still run. The
        // coins must be added before the save, or the saved game would lack them.
        game::SetG(v_coins, game::GReal(v_coins) + kReward);
        game::Run(vhl_Script_scr_game_save, self, other);
    }
}

GAME_EVENT(vhl_Object_obj_rate_coins_Draw_0) {
    VHL_TRACE("vhl_Object_obj_rate_coins_Draw_0");
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    // Drawn before the coin itself, so the coin covers the text until xx has moved it aside.
    game::Call(b_draw_text_transformed_color, self, other,
               {game::Real(self, v_x) + game::Real(self, v_xx), game::Real(self, v_y) + 25, "+50", 1.4, 1.4, 0, kWhite,
                kWhite, kWhite, kWhite, game::Real(self, v_txt_alpha)});
    game::Call(b_draw_self, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_rate_coins_Create_0), VHL_FN(vhl_Object_obj_rate_coins_Alarm_0),
                                  VHL_FN(vhl_Object_obj_rate_coins_Alarm_1), VHL_FN(vhl_Object_obj_rate_coins_Alarm_2),
                                  VHL_FN(vhl_Object_obj_rate_coins_Step_0),  VHL_FN(vhl_Object_obj_rate_coins_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
