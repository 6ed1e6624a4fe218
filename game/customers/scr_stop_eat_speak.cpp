// scr_stop_eat_speak: cuts the cook short, from any instance: no more chewing, the voice stopped and
// the mouth closed for good (its alarms off). The chewing sound plays out.
#include "game/base/builtins.h"
#include "game/base/global_script.h"
#include "game/customers/cook_scripts.h"

namespace {
int32_t v_eating_mode = -1, v_open_times = -1, v_snd = -1, v_image_index = -1;
const VhlVariableLink kVariables[] = {{"eating_mode", &v_eating_mode},
                                      {"open_times", &v_open_times},
                                      {"snd", &v_snd},
                                      {"image_index", &v_image_index}};
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_stop_eat_speak) {
    VHL_TRACE("vhl_Script_scr_stop_eat_speak");
    (void)argc, (void)args;
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        vhl::SetReal(head, v_eating_mode, -1);
        vhl::SetReal(head, v_open_times, 0);
        game::SetAlarm(head, 6, -1);
        game::Call(b_audio_stop_sound, head, other, {game::Real(head, v_snd)});
        vhl::SetReal(head, v_image_index, 0);
        game::SetAlarm(head, 7, -1);
        game::SetAlarm(head, 8, -1);
    });
    return result;
}

GAME_GLOBAL_SCRIPT(scr_stop_eat_speak);

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_stop_eat_speak)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
