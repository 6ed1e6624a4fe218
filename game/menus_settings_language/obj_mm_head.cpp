// obj_mm_head: the cook's head on the menu art. It changes frames now and then (frame 3, the blink,
// for 6 to 10 steps), and after each rest tilts slowly to 25 degrees, holds, tilts back and settles
// at a new place near the menu's anchor. The menu draws it between its layers.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/menus_scripts.h"

namespace {
// Ids start at -1, and kVariables hands their addresses to the registrar under the variable names,
// so a new variable needs both an id here and a row there.
int32_t v_image_speed = -1, v_image_index = -1, v_index_was = -1, v_mode = -1, v_angle_spd = -1;
int32_t v_image_angle = -1, v_image_xscale = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"image_index", &v_image_index},
                                      {"index_was", &v_index_was},     {"mode", &v_mode},
                                      {"angle_spd", &v_angle_spd},     {"image_angle", &v_image_angle},
                                      {"image_xscale", &v_image_xscale}, {"x", &v_x},
                                      {"y", &v_y}};
using namespace game::builtins;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double d) { vhl::SetReal(self, id, R(self, id) + d); }
// Picks one of the three open frames with equal chance; frame 3 is left out because Alarm_0 uses
// it to tell a blink from a rest.
double Frame(QBObjectBase* self, QBObjectBase* other) { return game::CallReal(b_choose, self, other, {0, 1, 2}); }
}  // namespace

GAME_EVENT(vhl_Object_obj_mm_head_Create_0) {
    VHL_TRACE("vhl_Object_obj_mm_head_Create_0");
    // Stops the engine's own animation, so image_index changes through Alarm_0 alone.
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_index_was, 0);
    vhl::SetReal(self, v_mode, 0);
    game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {90, 280}));
    vhl::SetReal(self, v_angle_spd, 0.3);
}

GAME_EVENT(vhl_Object_obj_mm_head_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_mm_head_Alarm_0");
    // A frame below 3 means the head is at rest, so this alarm starts the blink; on frame 3 it
    // ends it and waits 20 to 200 steps.
    if (game::Lt(R(self, v_image_index), 3)) {
        game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {6, 10}));
        // Saved before frame 3 overwrites it, so the end of the blink can tell which frame was
        // shown last.
        vhl::SetReal(self, v_index_was, R(self, v_image_index));
        vhl::SetReal(self, v_image_index, 3);
        return;
    }
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {20, 200}));
    vhl::SetReal(self, v_image_index, Frame(self, other));
    // One second draw makes a return to the same frame rarer, 1 in 9 instead of 1 in 3, without
    // ruling it out.
    if (game::Eq(R(self, v_image_index), R(self, v_index_was))) vhl::SetReal(self, v_image_index, Frame(self, other));
}

GAME_EVENT(vhl_Object_obj_mm_head_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_mm_head_Alarm_1");
    (void)other;
    // Ends the rest (0 to 1) or the hold (2 to 3). Step_0 makes the other two changes, 1 to 2 and
    // 3 to 0, and arms this alarm again each time. Setting 1 here cannot satisfy the next test, so
    // one alarm moves one stage.
    if (game::Eq(R(self, v_mode), 0)) vhl::SetReal(self, v_mode, 1);
    if (game::Eq(R(self, v_mode), 2)) vhl::SetReal(self, v_mode, 3);
}

GAME_EVENT(vhl_Object_obj_mm_head_Step_0) {
    VHL_TRACE("vhl_Object_obj_mm_head_Step_0");
    if (game::Eq(R(self, v_mode), 1)) {
        Add(self, v_image_angle, R(self, v_angle_spd));
        // Slows the tilt from 0.3 to about 0.07 degrees a step over some 115 steps, which cover
        // about 21 of the 25 degrees; the rest goes at the low speed.
        if (game::Gt(R(self, v_angle_spd), 0.07)) Add(self, v_angle_spd, -0.002);
        // Uses the speed just lowered, so the sinking eases off together with the turn.
        Add(self, v_y, R(self, v_angle_spd) * 4);
        Add(self, v_x, 0.4);
        if (game::Ge(R(self, v_image_angle), 25)) {
            vhl::SetReal(self, v_mode, 2);
            game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {240, 500}));
        }
    }
    if (game::Eq(R(self, v_mode), 3)) {
        Add(self, v_image_angle, -R(self, v_angle_spd));
        // The way back starts at the low speed left by the tilt and gathers pace up to 0.3, so it
        // takes fewer steps than the way out and does not retrace the shift in x exactly.
        if (game::Lt(R(self, v_angle_spd), 0.3)) Add(self, v_angle_spd, 0.002);
        Add(self, v_y, -R(self, v_angle_spd) * 4);
        Add(self, v_x, -0.4);
        if (game::Le(R(self, v_image_angle), 0)) {
            const double mx = game::ObjReal(asset::obj_mm, v_x), my = game::ObjReal(asset::obj_mm, v_y);
            // An xscale of 1.11 puts the base on the menu's own x; a smaller head starts further
            // left, for example 2 pixels at 1.01.
            const double base = mx - (1.11 - R(self, v_image_xscale)) * 20;
            vhl::SetReal(self, v_x, game::CallReal(b_irandom_range, self, other, {base, base + 12}));
            vhl::SetReal(self, v_y, game::CallReal(b_irandom_range, self, other, {my - 40, my + 30}));
            vhl::SetReal(self, v_mode, 0);
            game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {300, 1100}));
            // Puts back the exact starting speed, so rounding in the 0.002 steps does not build up
            // from one tilt to the next.
            vhl::SetReal(self, v_angle_spd, 0.3);
        }
    }
}

// The menu draws the head between its layers.
GAME_EVENT(vhl_Object_obj_mm_head_Draw_0) {
    // An object with a Draw event is not drawn by default, so this empty one keeps the engine from
    // drawing the head a second time.
    VHL_TRACE("vhl_Object_obj_mm_head_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mm_head_Create_0), VHL_FN(vhl_Object_obj_mm_head_Alarm_0),
                                  VHL_FN(vhl_Object_obj_mm_head_Alarm_1), VHL_FN(vhl_Object_obj_mm_head_Step_0),
                                  VHL_FN(vhl_Object_obj_mm_head_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
