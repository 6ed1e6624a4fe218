// obj_logo_eyes: the logo's eyes. They blink (frame 1 shut for 8 steps, open 60 to 180 steps between)
// and, 150 steps after the logo appeared, Alarm 4 takes the player on to the main menu.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_image_speed = -1, v_image_index = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"image_index", &v_image_index}};
using namespace game::builtins;

void OpenFor(QBObjectBase* self, QBObjectBase* other) {
    vhl::SetReal(self, v_image_index, 0);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {60, 180}));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_logo_eyes_Create_0) {
    VHL_TRACE("vhl_Object_obj_logo_eyes_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    OpenFor(self, other);
    game::SetAlarm(self, 4, 150);
}

GAME_EVENT(vhl_Object_obj_logo_eyes_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_logo_eyes_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_image_index, 1);
    game::SetAlarm(self, 1, 8);
}

GAME_EVENT(vhl_Object_obj_logo_eyes_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_logo_eyes_Alarm_1");
    OpenFor(self, other);
}

GAME_EVENT(vhl_Object_obj_logo_eyes_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_logo_eyes_Alarm_4");
    game::Run(vhl_Script_scr_fade_in, self, other, {2});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_logo_eyes_Create_0), VHL_FN(vhl_Object_obj_logo_eyes_Alarm_0),
                                  VHL_FN(vhl_Object_obj_logo_eyes_Alarm_1), VHL_FN(vhl_Object_obj_logo_eyes_Alarm_4)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
