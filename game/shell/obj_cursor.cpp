// obj_cursor: the game's pointer on this desktop platform; it follows device 0 at the end of each
// step, so it is drawn where the pointer is in the frame that follows.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_cursor_Step_2) {
    VHL_TRACE("vhl_Object_obj_cursor_Step_2");
    vhl::SetReal(self, v_x, game::CallReal(b_device_mouse_x, self, other, {0}));
    vhl::SetReal(self, v_y, game::CallReal(b_device_mouse_y, self, other, {0}));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_cursor_Step_2)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
