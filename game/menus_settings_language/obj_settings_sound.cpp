// obj_settings_sound: the sound-effects volume (global.vol1), with a test sound at each change of 0.02.
#include "game/menus_settings_language/settings_slider.h"

GAME_EVENT(vhl_Object_obj_settings_sound_Create_0) { (void)other, SettingsSlider_Create(self, SettingsSlider::Sound); }
// While held, this compares the volume with last_vol, which Create seeds from vol1, so a press
// that hardly moves the volume plays no test sound.
GAME_EVENT(vhl_Object_obj_settings_sound_Step_0) { SettingsSlider_Step(self, other, SettingsSlider::Sound); }
// The press fades out the menu songs or the board's voice so that the test sound stands alone; the
// release brings them back to vol3.
GAME_EVENT(vhl_Object_obj_settings_sound_Mouse_4) { SettingsSlider_Press(self, other, SettingsSlider::Sound); }
GAME_EVENT(vhl_Object_obj_settings_sound_Mouse_56) { SettingsSlider_Release(self, other, SettingsSlider::Sound); }
GAME_EVENT(vhl_Object_obj_settings_sound_Draw_0) { SettingsSlider_Draw(self, other, SettingsSlider::Sound); }

namespace {
// The global release, Mouse_56, must stay in this table: without it clicked would remain 1 and the
// volume would go on following the cursor.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_settings_sound_Create_0), VHL_FN(vhl_Object_obj_settings_sound_Step_0),
    VHL_FN(vhl_Object_obj_settings_sound_Mouse_4), VHL_FN(vhl_Object_obj_settings_sound_Mouse_56),
    VHL_FN(vhl_Object_obj_settings_sound_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
