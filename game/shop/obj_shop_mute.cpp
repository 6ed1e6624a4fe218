// obj_shop_mute: the card's mute button. It slides in beside the card; a press silences the spoken
// descriptions at once for the rest of the visit, and a press while muted lets the next refresh speak
// again, five steps later. The frame follows the shop's `read_mute`.
#include "content/asset_indices.h"
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"
#include "game/shop/scr_stop_reading.h"

namespace {
// Runs the button as short alarm chains on one instance: alarm 0 fades and slides it in, alarm 1
// springs it back after a press, alarm 2 follows a muting press and alarm 3 completes an unmuting
// one. The mouse event starts the last three and picks its branch from obj_shop's read_mute, not
// from the button's own frame. Muting writes that flag within the press itself, while unmuting
// leaves it at 1 until alarm 3 fires.
int32_t v_image_speed = -1, v_image_index = -1, v_image_alpha = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_x = -1, v_read_mute = -1, v_pressed = -1, g_vol1 = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed},   {"image_index", &v_image_index},
                                      {"image_alpha", &v_image_alpha},   {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"x", &v_x},
                                      {"read_mute", &v_read_mute},       {"pressed", &v_pressed},
                                      {"vol1", &g_vol1}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
void Click(QBObjectBase* self, QBObjectBase* other, double sound, double pitch) {
    game::Call(b_audio_play_sound, self, other, {sound, 1, false, game::GReal(g_vol1), 0, pitch});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_shop_mute_Create_0) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Create_0");
    (void)other;
    // With the animation speed at zero the frame stays where code puts it: 0 while descriptions
    // may speak, 1 while muted.
    Set(self, v_image_speed, 0);
    Set(self, v_image_index, 0);
    Set(self, v_image_alpha, 0);
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_shop_mute_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Alarm_0");
    (void)other;
    Set(self, v_image_alpha, R(self, v_image_alpha) + 0.1);
    Set(self, v_x, R(self, v_x) - 5);
    // About ten runs take the opacity from 0 to 1 and move the button some 50 pixels left; the
    // chain ends by not arming itself again.
    if (game::Lt(R(self, v_image_alpha), 1)) game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_shop_mute_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Alarm_1");
    (void)other;
    Set(self, v_image_xscale, R(self, v_image_xscale) + 0.02);
    Set(self, v_image_yscale, R(self, v_image_yscale) + 0.02);
    // A press sets 0.8, so about ten runs of 0.02 bring the scale back to 1.
    if (game::Lt(R(self, v_image_xscale), 1)) game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_shop_mute_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Alarm_2");
    game::Run(vhl_Script_c2, self, other);
}

GAME_EVENT(vhl_Object_obj_shop_mute_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Alarm_3");
    Click(self, other, asset::snd_click_release, 1.4);
    game::ObjSet(asset::obj_shop, v_read_mute, *game::Num(0).get());
    Set(self, v_image_index, 0);
}

GAME_EVENT(vhl_Object_obj_shop_mute_Mouse_4) {
    VHL_TRACE("vhl_Object_obj_shop_mute_Mouse_4");
    // While the back button is pressed the whole press is dropped, before any scale, alarm or flag
    // changes.
    if (game::Eq(game::ObjReal(asset::obj_shop_back, v_pressed), 1)) return;
    // The scale is set, not reduced, so quick repeated presses restart the spring from 0.8 instead
    // of shrinking the button further.
    Set(self, v_image_xscale, 0.8);
    Set(self, v_image_yscale, 0.8);
    game::SetAlarm(self, 1, 1);
    const double mute = game::ObjReal(asset::obj_shop, v_read_mute);
    if (game::Eq(mute, 0)) {
        game::Run(vhl_Script_c1, self, other);
        game::SetAlarm(self, 2, 6);
        game::Run(vhl_Script_scr_stop_reading, self, other);
        game::ObjSet(asset::obj_shop, v_read_mute, *game::Num(1).get());
        Set(self, v_image_index, 1);
    } else if (game::Eq(mute, 1)) {
        Click(self, other, asset::snd_click_press, 1.2);
        // read_mute is still 1 during these five steps, so another press lands here again and
        // restarts the count rather than muting.
        game::SetAlarm(self, 3, 5);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_shop_mute_Create_0), VHL_FN(vhl_Object_obj_shop_mute_Alarm_0),
                                  VHL_FN(vhl_Object_obj_shop_mute_Alarm_1),  VHL_FN(vhl_Object_obj_shop_mute_Alarm_2),
                                  VHL_FN(vhl_Object_obj_shop_mute_Alarm_3),  VHL_FN(vhl_Object_obj_shop_mute_Mouse_4)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
