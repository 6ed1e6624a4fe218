// The language room's creation code and the creation codes of its 14 placed flags (their languages
// in the room's instance order).
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/room_view.h"

namespace {
int32_t v_flags_after_goto = -1, v_flag = -1;
const VhlVariableLink kVariables[] = {{"flags_after_goto", &v_flags_after_goto}, {"flag", &v_flag}};
using namespace game::builtins;
}  // namespace

// The view takes the screen fit, the gameplay sounds of the language in force go (the player may
// come from the board), and the pictures of the room the choice leads to start loading.
GAME_EVENT(vhl_Room_room_flags_Create) {
    VHL_TRACE("vhl_Room_room_flags_Create");
    Shell_ApplyView(self, other);
    game::Run(vhl_Script_scr_unload_ag_gameplay, self, other);
    Shell_WideEdges();
    // Only a caller that named where the choice leads has pictures to preload.
    LocalValue destination = game::G(v_flags_after_goto);
    if (RValue_Kind(destination.get()) == KIND_UNSET) return;
    const double after = RValue_ToReal(destination.get());
    if (game::Eq(after, 1)) game::Call(b_texturegroup_load, self, other, {"tg_logo"});
    if (game::Eq(after, 2)) game::Call(b_texturegroup_load, self, other, {"tg_mm"});
    if (game::Eq(after, 3)) game::Call(b_texturegroup_load, self, other, {"tg_board"});
}

#define FLAG_CODE(n, language)                            \
    GAME_EVENT(vhl_RoomCC_room_flags_##n##_Create) {      \
        VHL_TRACE("vhl_RoomCC_room_flags_" #n "_Create"); \
        (void)other;                                      \
        vhl::SetReal(self, v_flag, language);             \
    }
FLAG_CODE(0, 5)
FLAG_CODE(1, 7)
FLAG_CODE(2, 9)
FLAG_CODE(3, 6)
FLAG_CODE(4, 1)
FLAG_CODE(5, 10)
FLAG_CODE(6, 11)
FLAG_CODE(7, 3)
FLAG_CODE(8, 0)
FLAG_CODE(9, 12)
FLAG_CODE(10, 4)
FLAG_CODE(11, 2)
FLAG_CODE(12, 8)
FLAG_CODE(13, 13)
#undef FLAG_CODE

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Room_room_flags_Create),       VHL_FN(vhl_RoomCC_room_flags_0_Create),
    VHL_FN(vhl_RoomCC_room_flags_1_Create),   VHL_FN(vhl_RoomCC_room_flags_2_Create),
    VHL_FN(vhl_RoomCC_room_flags_3_Create),   VHL_FN(vhl_RoomCC_room_flags_4_Create),
    VHL_FN(vhl_RoomCC_room_flags_5_Create),   VHL_FN(vhl_RoomCC_room_flags_6_Create),
    VHL_FN(vhl_RoomCC_room_flags_7_Create),   VHL_FN(vhl_RoomCC_room_flags_8_Create),
    VHL_FN(vhl_RoomCC_room_flags_9_Create),   VHL_FN(vhl_RoomCC_room_flags_10_Create),
    VHL_FN(vhl_RoomCC_room_flags_11_Create),  VHL_FN(vhl_RoomCC_room_flags_12_Create),
    VHL_FN(vhl_RoomCC_room_flags_13_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
