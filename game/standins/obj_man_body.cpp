// Stand-in obj_man_body (until the cook issue): the worker's torso makes the meat spit at its pivot,
// lying at angle 90, and carries the `glow` the stations read.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_glow = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"glow", &v_glow}, {"x", &v_x}, {"y", &v_y}};
game::Builtin b_instance_create_depth{"instance_create_depth"};
const VhlVariableLink kBuiltins[] = {b_instance_create_depth.link()};
constexpr const char* kMetalStruct = "vhl_Script____struct___0@vhl_Object_obj_man_body_Create_0";
}  // namespace

// {image_angle: angle}
RValue* vhl_Script____struct___0_obj_man_body_Create_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kMetalStruct);
    game::SetMember(self, "image_angle", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_man_body_Create_0) {
    VHL_TRACE("vhl_Object_obj_man_body_Create_0");
    vhl::SetReal(self, v_glow, 0);
    LocalValue angle = game::NewStruct(kMetalStruct, vhl_Script____struct___0_obj_man_body_Create_0, self, {90});
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), 255, asset::obj_metal, angle});
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kMetalStruct, reinterpret_cast<void*>(&vhl_Script____struct___0_obj_man_body_Create_0)},
    VHL_FN(vhl_Object_obj_man_body_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
