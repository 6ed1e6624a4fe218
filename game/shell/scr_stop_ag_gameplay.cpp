// scr_stop_ag_gameplay: stops the common gameplay group, the four sounds that may run on their own,
// then the gameplay group of the language in force.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"
#include "game/shell/language_groups.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_stop_ag_gameplay) {
    VHL_TRACE("vhl_Script_scr_stop_ag_gameplay");
    (void)argc, (void)args;
    game::Call(b_audio_group_stop_all, self, other, {asset::ag_gameplay});
    for (double sound : {asset::snd_fryer, asset::snd_stop_1, asset::snd_stop_2, asset::snd_stop_3})
        game::Call(b_audio_stop_sound, self, other, {sound});
    Shell_LanguageGroup(b_audio_group_stop_all, self, other, asset::ag_gameplay_arabic);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_stop_ag_gameplay)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_stop_ag_gameplay);
