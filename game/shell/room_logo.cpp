// The logo room's creation code: the view from the screen fit and the platform-2 edge copy. The
// logo's eyes lead on to the main menu.
#include "game/shell/room_view.h"
#include "game/shell/shell_scripts.h"

GAME_EVENT(vhl_Room_room_logo_Create) {
    VHL_TRACE("vhl_Room_room_logo_Create");
    Shell_ApplyView(self, other);
    Shell_WideEdges();
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Room_room_logo_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
