// obj_shop_rightwall: the kitchen's right wall, drawn over the scene at 70 % opacity. Each expansion
// level moves it: 120 right after the first (more on wide screens, from the next visit on) and gone
// after the second. Bought in the shop, it slides a pixel a step (level 1) or slides while fading
// (level 2); the buying code starts the slide sound and the first alarm.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_x = -1, v_y = -1, v_xstart = -1, v_image_alpha = -1, v_visible = -1, v_sprite_index = -1, g_up_wasa3 = -1,
        g_wh_ratio = -1, g_thisisos = -1, g_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x},           {"y", &v_y},         {"xstart", &v_xstart},         {"image_alpha", &v_image_alpha},
    {"visible", &v_visible}, {"sprite_index", &v_sprite_index}, {"up_wasa3", &g_up_wasa3},
    {"wh_ratio", &g_wh_ratio}, {"thisisos", &g_thisisos}, {"vol1", &g_vol1}};
using namespace game::builtins;

constexpr double kSlide = 120, kNoSprite = -4;

void Thud(QBObjectBase* self, QBObjectBase* other) {
    game::Call(b_audio_play_sound, self, other, {asset::snd_shop_thud, 1, false, game::GReal(g_vol1)});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_rightwall_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_rightwall_Create_0");
    (void)other;
    const double level = game::GReal(g_up_wasa3), ratio = game::GReal(g_wh_ratio), os = game::GReal(g_thisisos);
    vhl::SetReal(self, v_image_alpha, 0.7);
    if (game::Lt(level, 2)) vhl::SetReal(self, v_visible, 1);
    if (game::Lt(ratio, 1.76)) vhl::SetReal(self, v_y, game::Real(self, v_y) - 64);
    if (game::Eq(level, 1)) {
        vhl::SetReal(self, v_x, game::Real(self, v_x) + kSlide);
        if (game::Eq(os, 0) && game::Gt(ratio, 1.7)) vhl::SetReal(self, v_x, game::Real(self, v_x) + 40);
        if (game::Gt(os, 0) && game::Gt(ratio, 2.1))
            vhl::SetReal(self, v_x, game::Real(self, v_x) + (ratio - 2.1) * 150);
    }
    if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_sprite_index, kNoSprite);
        vhl::SetReal(self, v_x, 1900);
        vhl::SetReal(self, v_y, 0);
    }
}

GAME_EVENT(vhl_Object_obj_shop_rightwall_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_rightwall_Alarm_0");
    vhl::SetReal(self, v_x, game::Real(self, v_x) + 1);
    const double level = game::GReal(g_up_wasa3);
    if (game::Eq(level, 1)) {
        const double end = game::Real(self, v_xstart) + kSlide;
        if (game::Lt(game::Real(self, v_x) + 1, end)) {
            game::SetAlarm(self, 0, 1);
        } else {
            vhl::SetReal(self, v_x, end);
            game::Call(b_audio_stop_sound, self, other, {asset::snd_wall_slide});
            Thud(self, other);
        }
    }
    if (game::Eq(level, 2)) {
        vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.005);
        if (game::Le(game::Real(self, v_image_alpha), 0)) {
            game::Run(vhl_Script_scr_vibrate, self, other);
            Thud(self, other);
        } else {
            game::SetAlarm(self, 0, 1);
        }
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_rightwall_Create_0),
                                  VHL_FN(vhl_Object_obj_shop_rightwall_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
