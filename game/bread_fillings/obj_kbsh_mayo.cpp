// obj_kbsh_mayo: a scoop of mayonnaise the cook throws into the mayo box; it drips as it flies.
#include "game/bread_fillings/refill_scoop.h"
#include "game/sandwich_station/station.h"

namespace {
// Sends a scoop up and to the right with two alarms running side by side: alarm 0 steps the
// picture through its frames and alarm 1 feeds scoops::CountLife. Create arms both, Step leaves
// the flight to scoops::Fly and adds the sounds on a step where Fly returns true, and Draw is the
// shared one.
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_hspeed = -1, v_vspeed = -1, v_lived_time = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"image_index", &v_image_index},
                                      {"image_angle", &v_image_angle}, {"hspeed", &v_hspeed},
                                      {"vspeed", &v_vspeed},           {"lived_time", &v_lived_time}};
// The first wait, the later waits and the frame to stop on. From frame 0 the last frame comes
// after 5 + 4 * 7 = 33 steps.
constexpr double kFirstFrame = 5, kFrameSteps = 7, kLastFrame = 5;
}  // namespace

GAME_EVENT(vhl_Object_obj_kbsh_mayo_Create_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_mayo_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_angle, 120);
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, kFirstFrame);
    vhl::SetReal(self, v_hspeed, 10.3);
    vhl::SetReal(self, v_vspeed, -26);
    // Alarm 0 is taken by the frames, so the life count runs on alarm 1, the number Alarm_1 hands
    // on.
    game::SetAlarm(self, 1, 1);
    vhl::SetReal(self, v_lived_time, 0);
}

GAME_EVENT(vhl_Object_obj_kbsh_mayo_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_mayo_Alarm_0");
    (void)other;
    vhl::SetReal(self, v_image_index, game::Real(self, v_image_index) + 1);
    // Equality ends the chain, so the frame has to start as a whole number below 5.
    if (!game::Eq(game::Real(self, v_image_index), kLastFrame)) game::SetAlarm(self, 0, kFrameSteps);
}

GAME_EVENT(vhl_Object_obj_kbsh_mayo_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_kbsh_mayo_Alarm_1");
    (void)other;
    scoops::CountLife(self, 1);
}

GAME_EVENT(vhl_Object_obj_kbsh_mayo_Step_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_mayo_Step_0");
    if (!scoops::Fly(self, other, 3, 580, scoops::Cap(3), vhl_Script_scr_cap3, asset::obj_table_box_3)) return;
    // One draw serves both sounds and keeps their ratio: a draw of 1.0 plays the scoop at 1.2 and
    // the box at 1.0.
    const double pitch = Station_Random(self, 0.85, 1.15);
    Station_PlaySound(self, asset::snd_mayo_scoop, 1, pitch * 1.2);
    Station_PlaySound(self, asset::snd_box, 0.4, pitch);
}

GAME_EVENT(vhl_Object_obj_kbsh_mayo_Draw_0) {
    VHL_TRACE("vhl_Object_obj_kbsh_mayo_Draw_0");
    scoops::Draw(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_kbsh_mayo_Create_0), VHL_FN(vhl_Object_obj_kbsh_mayo_Alarm_0),
                                  VHL_FN(vhl_Object_obj_kbsh_mayo_Alarm_1), VHL_FN(vhl_Object_obj_kbsh_mayo_Step_0),
                                  VHL_FN(vhl_Object_obj_kbsh_mayo_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
