// scr_stop_reading: silences every spoken upgrade description of the language in force, whichever
// card started it, by stopping the language's whole read-out sound group.
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/global_script.h"
#include "game/shell/language_groups.h"
#include "game/shop/scr_stop_reading.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_stop_reading) {
    VHL_TRACE("vhl_Script_scr_stop_reading");
    (void)argc, (void)args;
    Shell_ReadingGroup(b_audio_group_stop_all, self, other);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_stop_reading)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_stop_reading);
