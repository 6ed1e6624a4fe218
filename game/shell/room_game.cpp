// The kitchen's creation code: the view fitted to the window, the four filling-box press areas, in order, then only the wall of the
// decoration level bought (global.up_bg) shows, "bg0_things" only with level 0; the room opens with
// its fade.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_up_bg = -1;
const VhlVariableLink kVariables[] = {{"up_bg", &v_up_bg}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_RoomCC_room_game_0_Create) {
    VHL_TRACE("vhl_RoomCC_room_game_0_Create");
    game::Run(vhl_Script_scr_smart_view, self, other);
    const double boxes[][2] = {{asset::obj_table_box_1, 344}, {asset::obj_table_box_2, 507},
                               {asset::obj_table_box_3, 671}, {asset::obj_table_box_4, 835}};
    for (const auto& [object, x] : boxes) game::Call(b_instance_create_depth, self, other, {x, 590, -2, object});
    const double level = game::GReal(v_up_bg);
    const char* walls[] = {"Backgrounds_0", "Backgrounds_1", "Backgrounds_2"};
    for (int n = 0; n < 3; ++n) {
        LocalValue layer = game::Call(b_layer_get_id, self, other, {walls[n]});
        LocalValue background = game::Call(b_layer_background_get_id, self, other, {layer});
        game::Call(b_layer_background_visible, self, other, {background, game::Eq(level, n)});
    }
    LocalValue things = game::Call(b_layer_get_id, self, other, {"bg0_things"});
    game::Call(b_layer_set_visible, self, other, {things, game::Eq(level, 0)});
    game::Call(b_instance_create_depth, self, other, {0, 0, -100, asset::obj_fade_out});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_RoomCC_room_game_0_Create)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
