// obj_pause_restart: gives up the day's coins and starts the day again; its veil restarts the room.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/pause_buttons.h"
#include "game/day_clock_end_pause/press_button.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_pressed = -1, v_coins_today = -1;
const VhlVariableLink kVariables[] = {{"pressed", &v_pressed}, {"coins_today", &v_coins_today}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_pause_restart_Create_0) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Create_0");
    (void)other;
    PauseButton_Create(self);
    // Set here because obj_pause creates this button without a struct, so nothing else in its
    // creation call supplies the value.
    vhl::SetReal(self, v_pressed, 0);
}

GAME_EVENT(vhl_Object_obj_pause_restart_Step_0) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Step_0");
    (void)other;
    // The result is ignored; only the resume button acts on having grown back.
    PauseButton_GrowBack(self);
}

GAME_EVENT(vhl_Object_obj_pause_restart_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Mouse_4");
    PressButton_Press(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_restart_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Mouse_11");
    PressButton_Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_restart_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Mouse_7");
    if (!PressButton_Held(self)) return;
    PauseButton_CloseSettings(self, other);
    vhl::SetReal(self, v_pressed, 2);
    // The veil's depth of -12 puts it behind the buttons, which obj_pause creates at -14, so they
    // stay visible while it darkens the kitchen. It restarts the room only after obj_pause_resume
    // is gone, so this button relies on the resume button's fall-away running to its end.
    game::Call(b_instance_create_depth, self, other, {0, 0, -12, asset::obj_restart_fade_in});
    // Without this the restarted day would begin with the coins of the abandoned one.
    game::SetG(v_coins_today, 0);
    // The pause only suspended the sounds; stopping them keeps them from carrying over into the
    // restarted room.
    game::Call(b_audio_stop_all, self, other);
    game::Run(vhl_Script_scr_show_int, self, other);
    game::Run(vhl_Script_c2, self, other);
}

GAME_EVENT(vhl_Object_obj_pause_restart_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pause_restart_Draw_0");
    (void)other;
    PauseButton_Draw(self);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_pause_restart_Create_0), VHL_FN(vhl_Object_obj_pause_restart_Step_0),
    VHL_FN(vhl_Object_obj_pause_restart_Mouse_4),  VHL_FN(vhl_Object_obj_pause_restart_Mouse_11),
    VHL_FN(vhl_Object_obj_pause_restart_Mouse_7),  VHL_FN(vhl_Object_obj_pause_restart_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
