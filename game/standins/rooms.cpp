// Stand-in creation code of the rooms whose subsystems are not built yet (logo, shop, language
// choice, main menu): each goes on to the kitchen, so the game reaches a working day.
#include "game/shell/shell_scripts.h"

namespace {
void GoToKitchen(QBObjectBase* self, QBObjectBase* other) {
    game::Run(vhl_Script_scr_fade_in, self, other, {4});
}
}  // namespace

GAME_EVENT(vhl_RoomCC_room_logo_0_Create) { GoToKitchen(self, other); }
GAME_EVENT(vhl_RoomCC_room_shop_0_Create) { GoToKitchen(self, other); }
GAME_EVENT(vhl_RoomCC_room_flags_0_Create) { GoToKitchen(self, other); }
GAME_EVENT(vhl_RoomCC_room_mm_0_Create) { GoToKitchen(self, other); }

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_RoomCC_room_logo_0_Create), VHL_FN(vhl_RoomCC_room_shop_0_Create),
                                  VHL_FN(vhl_RoomCC_room_flags_0_Create), VHL_FN(vhl_RoomCC_room_mm_0_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
