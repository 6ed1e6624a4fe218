// obj_kbsh_m5lal: a scoop of pickles the cook throws into the pickles box.
#include "game/base/builtins.h"
#include "game/bread_fillings/refill_scoop.h"
#include "game/sandwich_station/station.h"

namespace {
// Sends one scoop along an arc: Create gives it a random look and a push up and to the right, Step
// leaves the flight to scoops::Fly and adds two sounds on a step where Fly returns true. Alarm 0
// and Draw pass straight on to the scoops helpers. The ids below stay -1 until they are filled
// through the pointers in kVariables, so a variable used here needs its row there.
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_hspeed = -1, v_vspeed = -1, v_lived_time = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"image_index", &v_image_index},
                                      {"image_angle", &v_image_angle}, {"hspeed", &v_hspeed},
                                      {"vspeed", &v_vspeed},           {"lived_time", &v_lived_time}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_kbsh_m5lal_Create_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_m5lal_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    // irandom includes its bound, so this picks frame 0 or 1.
    vhl::SetReal(self, v_image_index, game::CallReal(b_irandom, self, other, {1}));
    vhl::SetReal(self, v_image_angle, game::CallReal(b_irandom_range, self, other, {0, 360}));
    vhl::SetReal(self, v_hspeed, 7.5);
    // Negative is upwards, since y grows downwards.
    vhl::SetReal(self, v_vspeed, -26);
    // Has to be the alarm whose number Alarm_0 gives CountLife.
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_lived_time, 0);
}

GAME_EVENT(vhl_Object_obj_kbsh_m5lal_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_m5lal_Alarm_0");
    (void)other;
    scoops::CountLife(self, 0);
}

GAME_EVENT(vhl_Object_obj_kbsh_m5lal_Step_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_m5lal_Step_0");
    if (!scoops::Fly(self, other, 5, 576, scoops::Cap(2), vhl_Script_scr_cap2, asset::obj_table_box_2)) return;
    // Two separate draws, so the two sounds vary in pitch independently.
    const double boxPitch = Station_Random(self, 0.85, 1.15);
    Station_PlaySound(self, asset::snd_box, 0.4, boxPitch);
    const double landPitch = Station_Random(self, 0.95, 1.05);
    Station_PlaySound(self, asset::snd_pickles_land, 1, landPitch);
}

GAME_EVENT(vhl_Object_obj_kbsh_m5lal_Draw_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_m5lal_Draw_0");
    scoops::Draw(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_kbsh_m5lal_Create_0), VHL_FN(vhl_Object_obj_kbsh_m5lal_Alarm_0),
                                  VHL_FN(vhl_Object_obj_kbsh_m5lal_Step_0), VHL_FN(vhl_Object_obj_kbsh_m5lal_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
