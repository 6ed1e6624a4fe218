// scr_reset_save: a new game's progress, saved at once, then the way back to the main menu. The
// settings stay as the player left them.
#include "game/base/builtins.h"
#include "game/shell/saved_globals.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/variable_names.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_reset_save) {
    VHL_TRACE("vhl_Script_scr_reset_save");
    (void)argc, (void)args;
    for (const SavedGlobal& g : SavedGlobals())
        if (!g.setting) game::SetG(Code_Variable_Find(g.name), g.newGame);
    game::Run(vhl_Script_scr_game_save, self, other);
    game::Run(vhl_Script_c1, self, other);
    game::Call(b_texturegroup_load, self, other, {"tg_mm"});
    game::Run(vhl_Script_scr_fade_in, self, other, {2});
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_reset_save)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_reset_save);
