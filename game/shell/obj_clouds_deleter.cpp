// obj_clouds_deleter: a tall unseen strip right of any view (placed by the menu room); a cloud that
// touches it has left the sky and is destroyed.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_clouds_deleter_Collision_obj_clouds) {
    VHL_TRACE("vhl_Object_obj_clouds_deleter_Collision_obj_clouds");
    game::Call(b_instance_destroy, other, self);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_clouds_deleter_Collision_obj_clouds)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
