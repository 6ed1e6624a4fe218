// The language room's creation code and the creation codes of its 14 placed flags (their languages
// in the room's instance order).
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/shell/room_view.h"
#include "game/shell/screen_fit.h"

namespace {
int32_t v_flags_after_goto = -1, v_flag = -1, v_x = -1, v_y = -1, v_y_height = -1, v_width = -1, v_height = -1;
const VhlVariableLink kVariables[] = {{"flags_after_goto", &v_flags_after_goto}, {"flag", &v_flag}, {"x", &v_x},
                                      {"y", &v_y}, {"y_height", &v_y_height}, {"width", &v_width},
                                      {"height", &v_height}};
using namespace game::builtins;

// How far the continue button and the language's line stand off their places on a view this size.
double Wider(QBObjectBase* self, double width, double share) {
    return game::Gt(width, 1600) ? game::CallReal(b_round, self, self, {(width - 1600) * share}) : 0;
}
double Taller(QBObjectBase* self, double height, double share) {
    return game::Gt(height, 780) ? game::CallReal(b_round, self, self, {(height - 780) * share}) : 0;
}

// After the window changed size: the continue button and the language's line move as the room's
// start placed them for a view of this size; the flags stand in the layout's middle.
void Refit(QBObjectBase* self, QBObjectBase* other) {
    const ScreenFit_View& before = ScreenFit_Before();
    const double w = game::GReal(v_width), h = game::GReal(v_height);
    game::With(self, other, asset::obj_flag_next, [&](QBObjectBase* next) {
        vhl::SetReal(next, v_x, game::Real(next, v_x) + Wider(next, w, 0.4) - Wider(next, before.width, 0.4));
        vhl::SetReal(next, v_y, game::Real(next, v_y) + Taller(next, h, 0.2) - Taller(next, before.height, 0.2));
    });
    game::With(self, other, asset::obj_flag_txt, [&](QBObjectBase* txt) { vhl::SetReal(txt, v_y_height, Taller(txt, h, 0.2)); });
    Shell_WideEdges();
}
[[maybe_unused]] const bool g_refit = ScreenFit_Register(asset::room_flags, Refit);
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
