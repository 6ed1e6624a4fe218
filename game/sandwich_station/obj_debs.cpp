// obj_debs: the molasses bottle. Dragged (level 0) or sent by a tap (level 1) to the open bread, it
// tilts, pours a line of molasses while it wobbles along the bread, and flies home to rest upright.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/sandwich_station/station.h"

namespace {
// Moves the bottle through the states in `mode`: 0 at rest, 1 flying to the finger, 2 held, 3
// flying to the pour point, 3.1 or 3.2 pouring, 4 going home. obj_debs_click starts a trip by
// setting 1 or 3, Step_1 handles the release of a drag, and Step_0 does the rest. Step_0 tests the
// states in ascending order and reads `mode` afresh each time, so a state reached in one test is
// already acted on by a later one in the same step. The bread's `fill_5` is shared with its Draw
// and holds the length poured so far.
int32_t v_mode = -1, v_mo_i = -1, v_xhold = -1, v_yhold = -1, v_angle = -1, v_spd = -1, v_xx = -1, v_yy = -1,
        v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_speed = -1, v_direction = -1, v_image_angle = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_depth = -1, v_fill_5 = -1, v_roll = -1, v_scale = -1,
        v_up_debs = -1, v_thisisos = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},         {"mo_i", &v_mo_i},         {"xhold", &v_xhold},
    {"yhold", &v_yhold},       {"angle", &v_angle},       {"spd", &v_spd},
    {"xx", &v_xx},             {"yy", &v_yy},             {"x", &v_x},
    {"y", &v_y},               {"xstart", &v_xstart},     {"ystart", &v_ystart},
    {"speed", &v_speed},       {"direction", &v_direction}, {"image_angle", &v_image_angle},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"depth", &v_depth},
    {"fill_5", &v_fill_5},     {"roll", &v_roll},         {"scale", &v_scale},
    {"up_debs", &v_up_debs},   {"thisisos", &v_thisisos}, {"vol1", &v_vol1}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

constexpr double kPourX = 663, kPourY = 673, kRolled = 3, kFull = 169, kPourEndX = 832, kMaxTilt = -140;
constexpr double kDropLeft = 600, kDropRight = 885, kDropTop = 565, kDropBottom = 780;
constexpr double kPouring = 3.1, kPouringFast = 3.2;

// The wobble while pouring by distance poured: the limits of each stretch and its move (slow, fast);
// at a limit itself the bottle does not move.
struct Wobble {
    double from, to, slow, fast;
};
// Distances grow by 4 or 8 a step, so 80 is the one inner limit that is met exactly, and there the
// bottle keeps its height for a step.
constexpr Wobble kWobble[] = {{-1e9, 30, -1, -2}, {30, 55, 1, 2},   {55, 80, -1, -2},  {80, 110, 1, 2},
                              {110, 130, -1, -2}, {130, 147, 1, 1}, {147, 1e9, -1, -1}};

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double by) { Set(self, id, R(self, id) + by); }
using game::self_values::Is;

double Distance(QBObjectBase* self, double x, double y) {
    return game::CallReal(b_point_distance, self, self, {R(self, v_x), R(self, v_y), x, y});
}
bool BreadThere(QBObjectBase* self) { return game::CallBool(b_instance_exists, self, self, {asset::obj_bread}); }
void EveryBread(int32_t id, double value) { game::ObjSetQuiet(asset::obj_bread, id, *game::Num(value).get()); }

// Where the finger holds the bottle.
void Target(QBObjectBase* self, double* tx, double* ty) {
    // Needs a real device in `mo_i`. That holds in modes 1 and 2, because Step_1 clears `mo_i` and
    // leaves those modes in the same event.
    const LocalValue device = game::Value(self, v_mo_i);
    *tx = game::CallReal(b_mouse_x, self, self, {device}) - R(self, v_xhold);
    *ty = game::CallReal(b_mouse_y, self, self, {device}) - R(self, v_yhold);
}

// Sets speed and direction once and does not stop at the point; the caller's mode must watch for
// the arrival. It leaves `mode` alone.
void FlyTo(QBObjectBase* self, double x, double y, double spd) {
    Set(self, v_spd, spd);
    game::Call(b_move_towards_point, self, self, {x, y, spd});
}

// Home at a speed from the distance, kept within 5..40.
void GoHome(QBObjectBase* self) {
    Set(self, v_mode, 4);
    const double xs = R(self, v_xstart), ys = R(self, v_ystart);
    // About 18 steps home from a middling distance: 360 away gives 20 a step, while 36 would give
    // 2 and is raised to 5, and 900 would give 50 and is held to 40.
    double spd = Distance(self, xs, ys) / 18;
    if (game::Lt(spd, 5)) spd = 5;
    if (game::Gt(spd, 40)) spd = 40;
    FlyTo(self, xs, ys, spd);
}

void PourEndSound(QBObjectBase* self) {
    game::Call(b_audio_play_sound, self, self, {asset::snd_molasses_end, 2, false, game::GReal(v_vol1) * 0.95});
}

// A pour step: squeeze, wobble, molasses; true once the bottle has reached the end of the bread.
bool Pour(QBObjectBase* self, bool fast) {
    const double squeeze = fast ? 0.02 : 0.01;
    if (game::Gt(R(self, v_image_xscale), 0.78)) Add(self, v_image_xscale, -squeeze);
    // `xx` is the x where pouring began, so this is the distance poured.
    const double d = R(self, v_x) - R(self, v_xx);
    for (const Wobble& w : kWobble)
        if (game::Gt(d, w.from) && game::Lt(d, w.to)) Add(self, v_y, fast ? w.fast : w.slow);
    const double molasses = game::ObjReal(asset::obj_bread, v_fill_5);
    // The line runs slightly ahead of the bottle: ToPourPoint starts it at 4 and the first pour
    // step adds to it at distance 0, so it is the distance plus 8 when slow and plus 12 when fast.
    // It is therefore full at 169 before the bottle reaches x 832.
    if (game::Lt(molasses, kFull)) {
        double more = molasses + (fast ? 8 : 4);
        if (game::Gt(more, kFull)) more = kFull;
        EveryBread(v_fill_5, more);
    }
    return game::Ge(R(self, v_x), kPourEndX);
}

void Tilt(QBObjectBase* self) {
    // Mode 4 is left out because Homeward turns the bottle back up. At 10 a step the full tilt
    // takes 14 steps; at 8 it takes 18, the last cut from -144 to -140.
    if (Is(self, v_mode, 4) || !game::Gt(R(self, v_image_angle), kMaxTilt)) return;
    double angle = R(self, v_image_angle) - R(self, v_angle);
    if (game::Lt(angle, kMaxTilt)) angle = kMaxTilt;
    Set(self, v_image_angle, angle);
}

void ToFinger(QBObjectBase* self) {
    double tx, ty;
    Target(self, &tx, &ty);
    // The speed builds up by a twentieth of the remaining distance each step, so the bottle
    // catches a moving finger: from 2, at 200 away, it becomes 12.
    Add(self, v_spd, Distance(self, tx, ty) / 20);
    game::Call(b_move_towards_point, self, self, {tx, ty, R(self, v_spd)});
    if (game::Le(Distance(self, tx, ty), R(self, v_speed))) {
        Set(self, v_mode, 2);
        // Without this the bottle would keep its flight speed on top of being placed at the
        // finger.
        Set(self, v_speed, 0);
    }
}

void Held(QBObjectBase* self) {
    double tx, ty;
    Target(self, &tx, &ty);
    Set(self, v_x, tx);
    Set(self, v_y, ty);
}

void ToPourPoint(QBObjectBase* self) {
    const double speed = R(self, v_speed), xx = R(self, v_xx), yy = R(self, v_yy);
    // Arrived once less than one step's travel is left; waiting for the exact point could miss it.
    if (game::Eq(speed, 0) || !game::Lt(Distance(self, xx, yy), speed)) return;
    // Any value above 0 also marks the bread as taken, since both a drop and a tap require
    // `fill_5` to be 0.
    EveryBread(v_fill_5, 4);
    game::Call(b_audio_play_sound, self, self, {asset::snd_molasses_pour, 2, false, game::G(v_vol1)});
    const double level = game::GReal(v_up_debs);
    if (game::Eq(level, 0)) {
        Set(self, v_mode, kPouring);
        Set(self, v_speed, 4);
    }
    if (game::Eq(level, 1)) {
        Set(self, v_mode, kPouringFast);
        Set(self, v_speed, 8);
    }
    // Direction 0 is to the right, along the bread; until here it still points along the flight.
    Set(self, v_direction, 0);
    Set(self, v_x, xx);
    Set(self, v_y, yy);
}

void Homeward(QBObjectBase* self) {
    if (game::Lt(R(self, v_image_xscale), 1)) Add(self, v_image_xscale, 0.02);
    const double xs = R(self, v_xstart), ys = R(self, v_ystart), speed = R(self, v_speed);
    // The test for a speed of 0 makes the landing happen once, as the speed is cleared below. The
    // sound uses the speed read before that, so a faster return lands louder: 5 gives half of
    // `vol1`, 30 three times it.
    if (!game::Eq(speed, 0) && game::Le(Distance(self, xs, ys), speed)) {
        const double pitch = Station_Random(self, 1, 1.1);
        game::Call(b_audio_play_sound, self, self,
                   {asset::snd_bottle_lift, 1, false, game::GReal(v_vol1) * speed / 10, 0, pitch});
        Set(self, v_speed, 0);
        Set(self, v_x, xs);
        Set(self, v_y, ys);
    }
    if (game::Lt(R(self, v_image_angle), 0)) {
        double angle = R(self, v_image_angle) + 10;
        if (game::Gt(angle, 0)) angle = 0;
        Set(self, v_image_angle, angle);
    }
    // Landing, regaining size and standing upright finish at different times, and the bottle is at
    // rest only when all three are done.
    if (Is(self, v_speed, 0) && Is(self, v_image_xscale, 1) && Is(self, v_image_angle, 0)) {
        Set(self, v_mode, 0);
        Set(self, v_depth, -8);
    }
}
}  // namespace

GAME_EVENT(vhl_Object_obj_debs_Create_0) {
    VHL_TRACE("vhl_Object_obj_debs_Create_0");
    const double level = game::GReal(v_up_debs);
    if (game::Eq(level, -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    if (game::Eq(level, 0)) {
        // Only a dragged bottle needs the hold offset; at level 1 Target is not called.
        Set(self, v_xhold, game::Eq(game::GReal(v_thisisos), 0) ? -10 : -72);
        Set(self, v_yhold, 26);
    }
    Set(self, v_mo_i, -1);
    Set(self, v_mode, 0);
    Set(self, v_angle, game::Eq(level, 0) ? 10 : 8);
}

// Letting go: over the bread it pours, anywhere else it goes home.
GAME_EVENT(vhl_Object_obj_debs_Step_1) {
    VHL_TRACE("vhl_Object_obj_debs_Step_1");
    (void)other;
    const double mode = R(self, v_mode);
    if (Is(self, v_mo_i, -1) || !game::Eq(game::GReal(v_up_debs), 0) || !(game::Eq(mode, 1) || game::Eq(mode, 2)))
        return;
    if (!game::CallBool(b_released, self, self, {game::Value(self, v_mo_i), 1})) return;
    Set(self, v_mo_i, -1);
    const double x = R(self, v_x), y = R(self, v_y);
    // Mode 2 is required, so a bottle let go before it reached the finger goes home even over the
    // bread. BreadThere comes before the reads of the bread's values.
    if (game::Eq(mode, 2) && BreadThere(self) && game::Eq(game::ObjReal(asset::obj_bread, v_fill_5), 0) &&
        game::Gt(x, kDropLeft) && game::Lt(x, kDropRight) && game::Gt(y, kDropTop) && game::Lt(y, kDropBottom)) {
        if (game::Lt(game::ObjReal(asset::obj_bread, v_roll), kRolled)) {
            Set(self, v_depth, -12);
            Set(self, v_mode, 3);
            Set(self, v_xx, kPourX);
            Set(self, v_yy, kPourY);
            double spd = Distance(self, kPourX, kPourY) / 18;
            // The floor also covers a drop right on the pour point, where the distance gives 0:
            // ToPourPoint ignores a bottle with speed 0.
            if (game::Lt(spd, 2)) spd = 2;
            FlyTo(self, kPourX, kPourY, spd);
            return;
        }
        // Too far rolled to take molasses: the bread pops, and the bottle goes home.
        EveryBread(v_scale, 0.12);
    }
    Set(self, v_depth, -18);
    GoHome(self);
}

// The bump's recovery, ended once the bottle is back at full size.
GAME_EVENT(vhl_Object_obj_debs_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_debs_Alarm_0");
    (void)other;
    Add(self, v_image_xscale, 0.02);
    Add(self, v_image_yscale, 0.02);
    // Runs again every step until full size; from the bump's 0.8 that is about ten rounds.
    if (game::Ge(R(self, v_image_xscale), 1)) {
        Set(self, v_image_xscale, 1);
        Set(self, v_image_yscale, 1);
        return;
    }
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_debs_Step_0) {
    VHL_TRACE("vhl_Object_obj_debs_Step_0");
    (void)other;
    if (Is(self, v_mode, 0)) return;
    Tilt(self);
    if (Is(self, v_mode, 1)) ToFinger(self);
    if (Is(self, v_mode, 2)) Held(self);
    // A bread gone while the bottle is on its way or pouring leaves nothing to pour on.
    const bool pouring = Is(self, v_mode, kPouring) || Is(self, v_mode, kPouringFast);
    // GoHome sets mode 4, so the pour tests below no longer match and Homeward takes over in this
    // same step.
    if ((Is(self, v_mode, 3) || pouring) && !BreadThere(self)) {
        if (pouring) PourEndSound(self);
        GoHome(self);
    }
    if (Is(self, v_mode, 3)) ToPourPoint(self);
    if (Is(self, v_mode, kPouring) && Pour(self, false)) {
        PourEndSound(self);
        GoHome(self);
    }
    if (Is(self, v_mode, kPouringFast) && Pour(self, true)) {
        PourEndSound(self);
        // The fast bottle returns at a fixed 30 instead of GoHome's speed by distance, so mode 4
        // has to be set here.
        FlyTo(self, R(self, v_xstart), R(self, v_ystart), 30);
        Set(self, v_mode, 4);
    }
    if (Is(self, v_mode, 4)) Homeward(self);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_debs_Create_0), VHL_FN(vhl_Object_obj_debs_Step_1),
                                  VHL_FN(vhl_Object_obj_debs_Alarm_0), VHL_FN(vhl_Object_obj_debs_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
