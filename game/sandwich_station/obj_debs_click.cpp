// obj_debs_click: the molasses bottle's tap area. It never moves; a press on it picks the bottle up
// (drag level), sends it to pour by itself (tap level) or is refused with a bump.
#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"
#include "runner/core/instance.h"

namespace {
// Turns a press on a fixed area into the start of a bottle trip. Step_1 finds a touch point on the
// area, stores its device in the area's own `mo_i` and calls Press, which acts on obj_debs
// according to `up_debs`. Press only sets the bottle's mode, target and first speed; the bottle's
// own events carry the trip on from there. Its result tells Step_1 whether to go on to the next
// touch point.
int32_t v_mo_i = -1, v_mode = -1, v_depth = -1, v_spd = -1, v_xx = -1, v_yy = -1, v_angle = -1, v_xhold = -1,
        v_yhold = -1, v_fill_5 = -1, v_roll = -1, v_scale = -1, v_visible = -1, v_image_alpha = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_up_debs = -1;
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},       {"mode", &v_mode},       {"depth", &v_depth},
    {"spd", &v_spd},         {"xx", &v_xx},           {"yy", &v_yy},
    {"angle", &v_angle},     {"xhold", &v_xhold},     {"yhold", &v_yhold},
    {"fill_5", &v_fill_5},   {"roll", &v_roll},       {"scale", &v_scale},
    {"visible", &v_visible}, {"image_alpha", &v_image_alpha}, {"image_xscale", &v_image_xscale},
    {"image_yscale", &v_image_yscale}, {"up_debs", &v_up_debs}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
// These repeat the values in obj_debs and have to match them: the pour there ends at a fixed x of
// 832, which is 663 plus the full length of 169.
constexpr double kPourX = 663, kPourY = 673, kRolled = 3;

void Lift(QBObjectBase* bottle) {
    // One pitch for both sounds, so that they vary together.
    const double pitch = Station_Random(bottle, 0.9, 1);
    Station_PlaySound(bottle, asset::snd_bottle_lift, 0.6, pitch);
    Station_PlaySound(bottle, asset::snd_bottle_handle, 0.45, pitch);
}

bool BreadTakesMolasses(QBObjectBase* self) {
    // Checked first, so that the bread's values are read only when there is a bread. The rest is
    // the same condition a dropped bottle has to meet: no molasses yet and a roll stage below 3.
    if (!game::CallBool(b_instance_exists, self, self, {asset::obj_bread})) return false;
    return game::Eq(game::ObjReal(asset::obj_bread, v_fill_5), 0) &&
           game::Lt(game::ObjReal(asset::obj_bread, v_roll), kRolled);
}

// What a press does to the bottle; false ends the scan of the touch points.
bool Press(QBObjectBase*& self, QBObjectBase*& other) {
    const double level = game::GReal(v_up_debs);
    bool goOn = true;
    game::With(self, other, asset::obj_debs, [&](QBObjectBase* bottle) {
        // Inside With, `other` is the tap area, and that is where Step_1 stored the device.
        QBObjectBase* area = other;
        const double mode = game::Real(bottle, v_mode);
        // Mode 4 is accepted too, so a bottle on its way home can be caught again. A tap at level
        // 1 has to find it at rest.
        if (game::Eq(level, 0) && (game::Eq(mode, 0) || game::Eq(mode, 4))) {
            const LocalValue device = game::Value(area, v_mo_i);
            vhl::Set(bottle, v_mo_i, *device.get());
            vhl::SetReal(bottle, v_depth, -20);
            // The starting speed, which the bottle's ToFinger then raises every step.
            vhl::SetReal(bottle, v_spd, 2);
            const double tx = game::CallReal(b_mouse_x, bottle, area, {device}) - game::Real(bottle, v_xhold);
            const double ty = game::CallReal(b_mouse_y, bottle, area, {device}) - game::Real(bottle, v_yhold);
            game::Call(b_move_towards_point, bottle, area, {tx, ty, 2});
            vhl::SetReal(bottle, v_mode, 1);
            Lift(bottle);
            goOn = false;
            return;
        }
        if (game::Eq(level, 1) && game::Eq(mode, 0) && BreadTakesMolasses(bottle)) {
            Lift(bottle);
            vhl::SetReal(bottle, v_depth, -15);
            // -1 switches the alarm off, so a bump's recovery does not go on changing the size
            // during the trip.
            game::SetAlarm(bottle, 0, -1);
            vhl::SetReal(bottle, v_mode, 3);
            vhl::SetReal(bottle, v_xx, kPourX);
            vhl::SetReal(bottle, v_yy, kPourY);
            vhl::SetReal(bottle, v_angle, 8);
            game::Call(b_move_towards_point, bottle, area, {kPourX, kPourY, 30});
            goOn = false;
            return;
        }
        // Refused: a buzz, a bump of the bottle, and a rolled bread pops.
        Station_PlaySound(bottle, asset::snd_bottle_handle, 0.8, Station_Random(bottle, 0.9, 1));
        // A bread below stage 3 does not pop, even when it was refused for already having
        // molasses.
        game::With(bottle, area, asset::obj_bread, [&](QBObjectBase* bread) {
            if (game::Ge(game::Real(bread, v_roll), kRolled)) vhl::SetReal(bread, v_scale, 0.12);
        });
        vhl::SetReal(bottle, v_image_xscale, 0.8);
        vhl::SetReal(bottle, v_image_yscale, 0.8);
        // Starts the bottle's Alarm 0, which brings the size back from 0.8 in steps of 0.02.
        game::SetAlarm(bottle, 0, 1);
    });
    return goOn;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_debs_click_Create_0) {
    VHL_TRACE("vhl_Object_obj_debs_click_Create_0");
    if (game::Eq(game::GReal(v_up_debs), -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    // An area set to visible is shown half transparent; a hidden one needs nothing.
    if (game::Real(self, v_visible) > 0.5) vhl::SetReal(self, v_image_alpha, 0.5);
}

GAME_EVENT(vhl_Object_obj_debs_click_Step_1) {
    VHL_TRACE("vhl_Object_obj_debs_click_Step_1");
    // The instance's own id, so the position test below is for this area alone.
    const double me = static_cast<CInstance*>(self)->id;
    for (int i = 0; i <= 2; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i}), my = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, me})) continue;
        LocalValue running = game::ObjRead(asset::obj_pause, v_visible);
        // While obj_pause is not visible, a press on the area does nothing, and the remaining
        // touch points are not looked at.
        if (!RValue_ToBool(running.get())) return;
        // Where the two areas overlap, the knife's has priority.
        if (game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_knife_click})) return;
        // Has to be set before Press, which copies it to the bottle when a drag begins.
        vhl::SetReal(self, v_mo_i, i);
        // A refused press returns true, so another finger on the area in the same step still gets
        // its turn.
        if (!Press(self, other)) return;
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_debs_click_Create_0), VHL_FN(vhl_Object_obj_debs_click_Step_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
