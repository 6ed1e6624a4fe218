// Stand-in scr_dont (until the wrapping issue): the bread's hand-over calls it; it sets no "without"
// marks, so the roll keeps those its Create gave it.
#include "game/base/game_code.h"

GAME_SCRIPT(vhl_Script_scr_dont) {
    VHL_TRACE("vhl_Script_scr_dont");
    (void)self, (void)other, (void)argc, (void)args;
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_dont)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
