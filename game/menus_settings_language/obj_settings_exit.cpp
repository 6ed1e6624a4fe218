// obj_settings_exit: quits the game 10 steps after the release, once the click has sounded (the
// gear saves an open panel's settings at the game's end).
#include "game/base/builtins.h"
#include "game/menus_settings_language/menus_scripts.h"
#include "game/menus_settings_language/settings_toggle.h"

namespace {
using namespace game::builtins;
}  // namespace

// Press, leave, release and drawing are handled by the shared SettingsToggle functions; just the
// action on release and the choice of sprite belong to this button.
GAME_EVENT(vhl_Object_obj_settings_exit_Create_0) { (void)other, SettingsToggle_Create(self); }
GAME_EVENT(vhl_Object_obj_settings_exit_Step_0) { (void)other, SettingsToggle_Step(self, false); }
GAME_EVENT(vhl_Object_obj_settings_exit_Mouse_4) { SettingsToggle_Press(self, other, false); }
GAME_EVENT(vhl_Object_obj_settings_exit_Mouse_11) { SettingsToggle_Leave(self, other); }

GAME_EVENT(vhl_Object_obj_settings_exit_Mouse_7) {
    VHL_TRACE("vhl_Object_obj_settings_exit_Mouse_7");
    // Nothing happens unless the shared release reports true, so the quit alarm is not armed by a
    // refused release.
    if (!SettingsToggle_Release(self)) return;
    // Quitting waits in Alarm_0 instead of happening here, since ending the game at once would cut
    // off what the next line starts.
    game::SetAlarm(self, 0, 10);
    game::Run(vhl_Script_c2, self, other);
}

GAME_EVENT(vhl_Object_obj_settings_exit_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_settings_exit_Alarm_0");
    game::Call(b_game_end, self, other);
}

GAME_EVENT(vhl_Object_obj_settings_exit_Draw_0) {
    // Frame 1 is for a fullscreen window and frame 0 for a windowed one, asked of the window at
    // each draw.
    SettingsToggle_Draw(self, other, asset::spr_settings_exit,
                        game::CallBool(b_window_get_fullscreen, self, other) ? 1 : 0);
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_exit_Create_0), VHL_FN(vhl_Object_obj_settings_exit_Step_0),
    VHL_FN(vhl_Object_obj_settings_exit_Mouse_4),  VHL_FN(vhl_Object_obj_settings_exit_Mouse_7),
    VHL_FN(vhl_Object_obj_settings_exit_Mouse_11), VHL_FN(vhl_Object_obj_settings_exit_Alarm_0),
    VHL_FN(vhl_Object_obj_settings_exit_Draw_0)};
// This code uses no instance variables by id, so the variable table is null with a count of 0.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
