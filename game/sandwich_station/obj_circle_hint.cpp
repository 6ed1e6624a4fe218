// obj_circle_hint: the tap ring that points at what to press next. It is the shell's pulse ring (from
// a point it grows and fades, and is gone once fully transparent) that also vibrates once.
#include "game/shell/shell_scripts.h"

GAME_EVENT(vhl_Object_obj_hint_novibrate_Create_0);
GAME_EVENT(vhl_Object_obj_hint_novibrate_Step_0);

GAME_EVENT(vhl_Object_obj_circle_hint_Create_0) {
    VHL_TRACE("vhl_Object_obj_circle_hint_Create_0");
    vhl_Object_obj_hint_novibrate_Create_0(self, other, nullptr, nullptr);
    game::Run(vhl_Script_scr_vibrate, self, other);
}

GAME_EVENT(vhl_Object_obj_circle_hint_Step_0) {
    VHL_TRACE("vhl_Object_obj_circle_hint_Step_0");
    vhl_Object_obj_hint_novibrate_Step_0(self, other, nullptr, nullptr);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_circle_hint_Create_0),
                                  VHL_FN(vhl_Object_obj_circle_hint_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
