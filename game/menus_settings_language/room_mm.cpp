// The main menu room's creation code: the view from the screen fit, the gameplay sounds let go (the
// player may come from the board) and the platform-2 edge copy.
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/room_view.h"

GAME_EVENT(vhl_Room_room_mm_Create) {
    VHL_TRACE("vhl_Room_room_mm_Create");
    Shell_ApplyView(self, other);
    game::Run(vhl_Script_scr_unload_ag_gameplay, self, other);
    Shell_WideEdges();
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Room_room_mm_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
