// obj_pause_leave: gives up the day's coins and fades over to the results board. Its creator hands
// it `pressed`.
#include "game/base/builtins.h"
#include "game/day_clock_end_pause/pause_buttons.h"
#include "game/day_clock_end_pause/press_button.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_pressed = -1, v_coins_today = -1;
const VhlVariableLink kVariables[] = {{"pressed", &v_pressed}, {"coins_today", &v_coins_today}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_pause_leave_Create_0) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Create_0");
    (void)other;
    // `pressed` is not set here, unlike in the other two buttons: obj_pause passes it as 0 in the
    // creation struct.
    PauseButton_Create(self);
}

GAME_EVENT(vhl_Object_obj_pause_leave_Step_0) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Step_0");
    (void)other;
    PauseButton_GrowBack(self);
}

GAME_EVENT(vhl_Object_obj_pause_leave_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Mouse_4");
    PressButton_Press(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_leave_Mouse_11) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Mouse_11");
    PressButton_Leave(self, other);
}

GAME_EVENT(vhl_Object_obj_pause_leave_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Mouse_7");
    // A release counts only if the button is being held; letting go over it after a press
    // elsewhere does nothing.
    if (!PressButton_Held(self)) return;
    // Ends the sounds that the pause had only suspended, so none of them is left over for the next
    // room.
    game::Call(b_audio_stop_all, self, other);
    game::Run(vhl_Script_c2, self, other);
    PauseButton_CloseSettings(self, other);
    // Requested before the fade starts, so that loading can use the time the fade takes.
    game::Call(b_texturegroup_load, self, other, {"tg_board"});
    // 2 marks the button as released, the same value the restart and resume buttons set.
    vhl::SetReal(self, v_pressed, 2);
    game::Run(vhl_Script_scr_fade_in, self, other, {3});
    // obj_timeout adds coins_today to the saved total only when a day runs out. Clearing it here
    // drops the earnings, while the day number and its length stay as they were.
    game::SetG(v_coins_today, 0);
}

GAME_EVENT(vhl_Object_obj_pause_leave_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pause_leave_Draw_0");
    (void)other;
    PauseButton_Draw(self);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_pause_leave_Create_0), VHL_FN(vhl_Object_obj_pause_leave_Step_0),
    VHL_FN(vhl_Object_obj_pause_leave_Mouse_4),  VHL_FN(vhl_Object_obj_pause_leave_Mouse_11),
    VHL_FN(vhl_Object_obj_pause_leave_Mouse_7),  VHL_FN(vhl_Object_obj_pause_leave_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
