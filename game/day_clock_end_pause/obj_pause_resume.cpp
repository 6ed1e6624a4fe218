// obj_pause_resume: back to the day. It moves the overlay's three buttons as one (fly-in, then the
// fall-away after any release) and, released, brings the sound and the music back and has obj_pause
// unfreeze the kitchen once it has grown back.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/music.h"
#include "game/day_clock_end_pause/pause_buttons.h"
#include "game/day_clock_end_pause/press_button.h"
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_mode = -1, v_add = -1, v_speed = -1, v_vspeed = -1, v_alpha = -1, v_pressed = -1, v_alarm = -1;
int32_t v_vol2 = -1, v_ten_sec_left = -1, v_day = -1, v_gained_music = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},   {"add", &v_add},   {"speed", &v_speed},       {"vspeed", &v_vspeed},
    {"alpha", &v_alpha}, {"pressed", &v_pressed}, {"alarm", &v_alarm}, 
    {"vol2", &v_vol2},   {"ten_sec_left", &v_ten_sec_left}, {"day", &v_day}, {"gained_music", &v_gained_music}};
using namespace game::builtins;

// Brakes the fly-in with a shrinking deceleration: add goes 8, 7.8, 7.6 and so on down to 1.8, and
// each new value is taken off the speed. That is about 31 steps and some 149 of speed in all, so
// the starting speed and the 8 from Create belong together.
void FlyIn(QBObjectBase*& self, QBObjectBase*& other) {
    const double add = game::Real(self, v_add);
    if (game::Gt(add, 1.8)) {
        vhl::SetReal(self, v_add, add - 0.2);
        vhl::SetReal(self, v_speed, game::Real(self, v_speed) - (add - 0.2));
    } else {
        // Stops the button outright, whatever speed is left. Mode 1 then keeps Step from calling
        // this again.
        vhl::SetReal(self, v_add, 0);
        vhl::SetReal(self, v_speed, 0);
        PauseButton_SetMode(1);
    }
    PauseButton_Follow(self, other, false);
}

// False once the set is gone (the event ends there).
bool FallAway(QBObjectBase*& self, QBObjectBase*& other) {
    // Tested before the fade, so the set is destroyed one step after it has become invisible. An
    // alpha of 1 lasts 17 steps at 0.06.
    if (game::Le(game::Real(self, v_alpha), 0)) {
        game::Call(b_instance_destroy, self, other);
        game::Call(b_instance_destroy, self, other, {asset::obj_pause_restart});
        game::Call(b_instance_destroy, self, other, {asset::obj_pause_leave});
        return false;
    }
    vhl::SetReal(self, v_alpha, game::Real(self, v_alpha) - 0.06);
    // The fall speeds up more each step: from rest, vspeed goes 0.5, 1.5, 3, 5.
    const double add = game::Real(self, v_add) + 0.5;
    vhl::SetReal(self, v_add, add);
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + add);
    PauseButton_Follow(self, other, true);
    return true;
}

// The music comes back quieter in the day's last ten seconds and while the day-1 welcome holds it.
double MusicTarget() {
    const double vol2 = game::GReal(v_vol2);
    // Either reason alone is enough, and both together lower the music no further: a vol2 of 0.8
    // gives 0.2.
    const bool low = game::Eq(game::GReal(v_ten_sec_left), 1) ||
                     (game::Eq(game::GReal(v_day), 1) && game::Eq(game::GReal(v_gained_music), 1));
    return low ? vol2 * 0.25 : vol2;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_pause_resume_Create_0) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Create_0");
    (void)other;
    PauseButton_Create(self);
    // The first braking value for FlyIn.
    vhl::SetReal(self, v_add, 8);
    vhl::SetReal(self, v_pressed, 0);
}

GAME_EVENT(vhl_Object_obj_pause_resume_Step_0) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Step_0");
    // Read once, so a mode change made by FlyIn takes effect in the next step.
    const double mode = game::Real(self, v_mode);
    if (game::Eq(mode, 0) && !game::Eq(game::Real(self, v_speed), 0)) FlyIn(self, other);
    // Once the set is destroyed the event must end here, before the button's own growth is
    // handled.
    if (game::Eq(mode, 2) && !FallAway(self, other)) return;
    // Arms obj_pause's alarm 2 for the next step. That alarm runs scr_pause again to unfreeze the
    // kitchen and creates the veil that fades out.
    if (PauseButton_GrowBack(self)) game::ObjSetQuiet(asset::obj_pause, v_alarm, *game::Num(1), 2);
}

GAME_EVENT(vhl_Object_obj_pause_resume_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Mouse_4");
    PressButton_Press(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_resume_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Mouse_11");
    PressButton_Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_resume_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Mouse_7");
    if (!PressButton_Held(self)) return;
    Shell_PlaySfx(self, asset::snd_resume);
    vhl::SetReal(self, v_pressed, 2);
    PauseButton_CloseSettings(self, other);
    // The sounds have to run again before the music's gain is changed. It is first cut to almost
    // nothing at once and then raised to its target, so the music swells in instead of returning
    // at full volume.
    game::Call(b_audio_resume_all, self, other);
    Music_Gain(self, 0.001, 0);
    Music_Gain(self, MusicTarget(), 800);
}

GAME_EVENT(vhl_Object_obj_pause_resume_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pause_resume_Draw_0");
    (void)other;
    PauseButton_Draw(self);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_pause_resume_Create_0),  VHL_FN(vhl_Object_obj_pause_resume_Step_0),
    VHL_FN(vhl_Object_obj_pause_resume_Mouse_4),   VHL_FN(vhl_Object_obj_pause_resume_Mouse_11),
    VHL_FN(vhl_Object_obj_pause_resume_Mouse_7),   VHL_FN(vhl_Object_obj_pause_resume_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
