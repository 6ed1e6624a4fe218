// scr_fade_in(code): the room change through a fade and the loading room. The code names the
// destination (0 flags, 1 logo, 2 main menu, 3 board, 4 kitchen, 5 shop), not a room index.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_loading_to = -1;
using namespace game::builtins;
const VhlVariableLink kVariables[] = {{"loading_to", &v_loading_to}};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_fade_in) {
    VHL_TRACE("vhl_Script_scr_fade_in");
    game::SetG(v_loading_to, vhl::Arg(argc, args, 0));
    game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_fade_in});
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_fade_in)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_fade_in);
