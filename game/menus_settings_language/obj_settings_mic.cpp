// obj_settings_mic: the voice volume (global.vol3), with the menu song or the board's voice while held.
#include "game/menus_settings_language/settings_slider.h"

// The same kind must be passed in all five events, as it picks the global volume that is read and
// written.
GAME_EVENT(vhl_Object_obj_settings_mic_Create_0) { (void)other, SettingsSlider_Create(self, SettingsSlider::Mic); }
GAME_EVENT(vhl_Object_obj_settings_mic_Step_0) { SettingsSlider_Step(self, other, SettingsSlider::Mic); }
GAME_EVENT(vhl_Object_obj_settings_mic_Mouse_4) { SettingsSlider_Press(self, other, SettingsSlider::Mic); }
// Mouse_56 is the global left release, so a drag also ends when the cursor has left the slider.
GAME_EVENT(vhl_Object_obj_settings_mic_Mouse_56) { SettingsSlider_Release(self, other, SettingsSlider::Mic); }
GAME_EVENT(vhl_Object_obj_settings_mic_Draw_0) { SettingsSlider_Draw(self, other, SettingsSlider::Mic); }

namespace {
// An event added above needs its row here to reach the registrar.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_mic_Create_0), VHL_FN(vhl_Object_obj_settings_mic_Step_0),
    VHL_FN(vhl_Object_obj_settings_mic_Mouse_4), VHL_FN(vhl_Object_obj_settings_mic_Mouse_56),
    VHL_FN(vhl_Object_obj_settings_mic_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
