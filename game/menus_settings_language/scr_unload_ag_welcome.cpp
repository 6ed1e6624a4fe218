// scr_unload_ag_welcome: unloads the welcome group of the language in force; outside 0..13 nothing.
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/language_groups.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_unload_ag_welcome) {
    VHL_TRACE("vhl_Script_scr_unload_ag_welcome");
    (void)argc, (void)args;
    Shell_LanguageGroup(b_audio_group_unload, self, other, asset::ag_welcome_arabic);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_unload_ag_welcome)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_unload_ag_welcome);
