// obj_thief_black: the alarm band of the anti-thief upgrade. It starts the looping alarm, closes in as
// two mirrored half-transparent copies, holds, and slides away as it fades when the thief is done.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_mode = -1, v_image_xscale = -1, v_image_alpha = -1, v_vspeed = -1, v_y = -1, v_ystart = -1,
        v_sprite_index = -1, v_alarm = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {{"mode", &v_mode},     {"image_xscale", &v_image_xscale},
                                      {"image_alpha", &v_image_alpha}, {"vspeed", &v_vspeed},
                                      {"y", &v_y},           {"ystart", &v_ystart},
                                      {"sprite_index", &v_sprite_index}, {"alarm", &v_alarm},
                                      {"vol1", &v_vol1}};
using namespace game::builtins;
constexpr double kAlpha = 0.55, kStopAboveY = 430, kWhite = 16777215;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_thief_black_Create_0) {
    VHL_TRACE("vhl_Object_obj_thief_black_Create_0");
    Set(self, v_image_xscale, 250);
    Set(self, v_image_alpha, 0);
    Set(self, v_mode, 0);
    Set(self, v_vspeed, -10);
    // A fade-out still pending from an earlier thief is called off before the alarm starts again.
    game::ObjSetQuiet(asset::obj_zbayen, v_alarm, *game::Num(-1).get(), 4);
    game::Call(b_audio_stop_sound, self, other, {asset::snd_thief_alarm});
    game::Call(b_audio_sound_gain, self, other, {asset::snd_thief_alarm, 1, 0});
    game::Call(b_audio_play_sound, self, other, {asset::snd_thief_alarm, 3, true, game::GReal(v_vol1) * 0.3});
    game::Run(vhl_Script_scr_vibrate, self, other);
}

GAME_EVENT(vhl_Object_obj_thief_black_Step_0) {
    VHL_TRACE("vhl_Object_obj_thief_black_Step_0");
    const double mode = R(self, v_mode);
    if (game::Eq(mode, 0)) {
        if (game::Lt(R(self, v_image_alpha), kAlpha)) Add(self, v_image_alpha, 0.05);
        if (game::Lt(R(self, v_y), kStopAboveY)) Set(self, v_vspeed, 0);
        if (game::Eq(R(self, v_vspeed), 0) && game::Eq(R(self, v_image_alpha), kAlpha)) Set(self, v_mode, 1);
    } else if (game::Eq(mode, 2)) {
        Add(self, v_image_alpha, -0.05);
        if (game::Le(R(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
    }
}

// The band and its mirror image, moving the other way.
GAME_EVENT(vhl_Object_obj_thief_black_Draw_0) {
    VHL_TRACE("vhl_Object_obj_thief_black_Draw_0");
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), 0, 800, R(self, v_ystart) + 100 - R(self, v_y), 250, -1, 0, kWhite,
                R(self, v_image_alpha)});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_thief_black_Create_0), VHL_FN(vhl_Object_obj_thief_black_Step_0),
                                  VHL_FN(vhl_Object_obj_thief_black_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
