// obj_welcome: the first day's welcome. It loads the welcome voice group of the language, holds the
// worker's head still and moves its mouth while it speaks, then hands back the idle moods, leaves the
// making hint and is gone. The voice is said once its group has loaded (a few frames in); a group
// that never loads leaves the welcome silent.
#include <cmath>

#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lang = -1, v_look = -1, v_image_index = -1, v_vol3 = -1, v_said = -1;
const VhlVariableLink kVariables[] = {{"lang", &v_lang},   {"look", &v_look}, {"image_index", &v_image_index},
                                      {"vol3", &v_vol3},   {"said", &v_said}};
using namespace game::builtins;
constexpr double kSpeakSteps = 180;
}  // namespace

GAME_EVENT(vhl_Object_obj_welcome_Create_0) {
    VHL_TRACE("vhl_Object_obj_welcome_Create_0");
    const double lang = game::GReal(v_lang);
    for (int n = 0; n <= 13; ++n)
        if (game::Eq(lang, n)) game::Call(b_audio_group_load, self, other, {asset::ag_welcome_arabic + n});
    vhl::SetReal(self, v_said, 0);
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        game::SetAlarm(head, 1, -1);
        game::SetAlarm(head, 11, -1);
        vhl::SetReal(head, v_look, 0);
        game::Call(b_event_user, head, other, {2});
        game::SetAlarm(head, 7, 1);
    });
    game::SetAlarm(self, 0, kSpeakSteps);
}

GAME_EVENT(vhl_Object_obj_welcome_Step_0) {
    VHL_TRACE("vhl_Object_obj_welcome_Step_0");
    if (!game::Eq(game::Real(self, v_said), 0)) return;
    const double lang = game::GReal(v_lang);
    if (game::Lt(lang, 0) || game::Gt(lang, 13)) return;  // no language chosen: no group, no line
    const int n = int(std::lround(lang));
    if (!game::CallBool(b_audio_group_is_loaded, self, other, {asset::ag_welcome_arabic + n})) return;
    game::Call(b_audio_play_sound, self, other, {asset::snd_welcome_0 + n, 1, false, game::GReal(v_vol3)});
    vhl::SetReal(self, v_said, 1);
}

GAME_EVENT(vhl_Object_obj_welcome_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_welcome_Alarm_0");
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        game::SetAlarm(head, 7, -1);
        vhl::SetReal(head, v_image_index, 0);
        game::SetAlarm(head, 1, 30);
        game::SetAlarm(head, 11, game::CallReal(b_irandom_range, head, other, {45, 120}));
    });
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_hint_make});
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_welcome_Create_0), VHL_FN(vhl_Object_obj_welcome_Step_0),
                                  VHL_FN(vhl_Object_obj_welcome_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
