// scr_unload_ag_gameplay: unloads the common gameplay group, then the gameplay group of the language
// in force, so a language change lets the old language's sounds go before global.lang changes.
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/language_groups.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_unload_ag_gameplay) {
    VHL_TRACE("vhl_Script_scr_unload_ag_gameplay");
    (void)argc, (void)args;
    game::Call(b_audio_group_unload, self, other, {asset::ag_gameplay});
    Shell_LanguageGroup(b_audio_group_unload, self, other, asset::ag_gameplay_arabic);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_unload_ag_gameplay)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_unload_ag_gameplay);
