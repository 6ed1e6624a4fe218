// Stand-in creation code of the room whose subsystem is not built yet (results board): it goes on
// to the kitchen, so the game reaches a working day.
#include "game/shell/shell_scripts.h"

namespace {
void GoToKitchen(QBObjectBase* self, QBObjectBase* other) {
    game::Run(vhl_Script_scr_fade_in, self, other, {4});
}
}  // namespace

GAME_EVENT(vhl_RoomCC_room_board_0_Create) { GoToKitchen(self, other); }

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_RoomCC_room_board_0_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
