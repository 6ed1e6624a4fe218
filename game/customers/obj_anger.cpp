// obj_anger: a waiting customer's patience bar. It jumps out of him and lands beside his balloon
// (the order may be paid from then on), counts his patience down through nine faces with a heart
// that beats faster as he grows angrier, and sends him off unserved when the last face runs out.
// Paid, it calms, fades and lets the heart float up, throwing the coins of his place on the way
// (and giving the thief his chance). A dessert steps the anger back down a face at a time.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_to = -1, v_mode = -1, v_anger_time = -1, v_add_block = -1, v_heart_index = -1, v_heart_scale = -1;
int32_t v_y_bar = -1, v_paid = -1, v_taking_basbousa = -1, v_y_start = -1, v_heart_alpha = -1, v_heart_yy = -1;
int32_t v_image_index = -1, v_image_speed = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_angle = -1;
int32_t v_image_alpha = -1, v_hspeed = -1, v_vspeed = -1, v_depth = -1, v_x = -1, v_y = -1;
int32_t v_can_leave = -1, v_head_scale = -1, v_zbon_id = -1, v_coins = -1, v_thief_chance = -1;
int32_t v_day = -1, v_up_wasa3 = -1, v_up_dont = -1, v_up_basbousa = -1, v_up_thief = -1, v_width = -1, v_vol1 = -1;
const VhlVariableLink kVariables[] = {
    {"to", &v_to}, {"mode", &v_mode}, {"anger_time", &v_anger_time}, {"add_block", &v_add_block},
    {"heart_index", &v_heart_index}, {"heart_scale", &v_heart_scale}, {"y_bar", &v_y_bar}, {"paid", &v_paid},
    {"taking_basbousa", &v_taking_basbousa}, {"y_start", &v_y_start}, {"heart_alpha", &v_heart_alpha},
    {"heart_yy", &v_heart_yy}, {"image_index", &v_image_index}, {"image_speed", &v_image_speed},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_angle", &v_image_angle},
    {"image_alpha", &v_image_alpha}, {"hspeed", &v_hspeed}, {"vspeed", &v_vspeed}, {"depth", &v_depth},
    {"x", &v_x}, {"y", &v_y}, {"can_leave", &v_can_leave}, {"head_scale", &v_head_scale},
    {"zbon_id", &v_zbon_id}, {"coins", &v_coins}, {"thief_chance", &v_thief_chance}, {"day", &v_day},
    {"up_wasa3", &v_up_wasa3}, {"up_dont", &v_up_dont}, {"up_basbousa", &v_up_basbousa},
    {"up_thief", &v_up_thief}, {"width", &v_width}, {"vol1", &v_vol1}};
using namespace game::builtins;

constexpr double kStormOffSound = 157, kCalmingTick = 430;
constexpr double kFaces = 19, kHeart = 20;
// A larger depth is drawn further back: the bar settles behind nearer things once landed and comes
// to the front when it leaves.
constexpr double kLandedDepth = 275, kExitDepth = -10;
// Faces count from 0, so 8 is the ninth.
constexpr double kLastStage = 8;
constexpr double kBeggar = 37;
constexpr double kWhite = 16777215;

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double delta) { Set(self, id, R(self, id) + delta); }
// Lowers a value by `step`, stopping exactly at `floor`.
void Ease(QBObjectBase* self, int32_t id, double step, double floor) {
    // With a step of 0.02 and a floor of 1, 1.01 goes to exactly 1 and not to 0.99, so later tests
    // against the floor hold.
    const double v = R(self, id) - step;
    Set(self, id, game::Le(v, floor) ? floor : v);
}

// False (the event must end) while the order of this place has its payment pending.
bool Running(QBObjectBase*& self, QBObjectBase*& other) {
    // Taken before the block, where self becomes the order.
    const double to = R(self, v_to);
    return game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        // An alarm above -1 is running. FinishItem in order_delivery.cpp sets alarm 0 to 8 when a
        // balloon is complete, and from then on this answers false for the bar of the same place.
        return !(game::Eq(R(order, v_to), to) && game::Gt(game::Alarm(order, 0), -1));
    });
}

// Runs body on the partners of this place among the instances of `object`.
template <class Fn>
void WithPartner(QBObjectBase*& self, QBObjectBase*& other, int object, Fn&& body) {
    const double to = R(self, v_to);
    game::With(self, other, object, [&](QBObjectBase* partner) {
        if (game::Eq(R(partner, v_to), to)) body(partner);
    });
}

void StormOff(QBObjectBase*& self, QBObjectBase*& other) {
    WithPartner(self, other, asset::obj_zbon, [&](QBObjectBase* customer) {
        // The beggar's coins are cleared before his event runs, so the event already sees 0.
        if (game::Eq(R(customer, v_zbon_id), kBeggar)) Set(customer, v_coins, 0);
        game::Call(b_event_user, customer, other, {1});
    });
    WithPartner(self, other, asset::obj_order, [&](QBObjectBase* order) { Set(order, v_mode, 2); });
    // The heartbeat was armed again at the top of Alarm 1, before this was called; without the
    // stop it would go on beating during the exit.
    game::SetAlarm(self, 1, -1);
    Set(self, v_depth, kExitDepth);
    // Upwards first; Step adds 0.5 a step, so the bar climbs for about 20 steps and then falls off
    // the screen.
    Set(self, v_vspeed, -10);
    Set(self, v_mode, 2);
    const double pitch = game::CallReal(b_random_range, self, other, {1, 1.1});
    game::Call(b_audio_play_sound, self, other, {kStormOffSound, 1, 0, game::GReal(v_vol1) * 0.7, 0, pitch});
    game::Run(vhl_Script_scr_vibrate, self, other);
}

void FlyIn(QBObjectBase*& self, QBObjectBase*& other) {
    if (game::Lt(R(self, v_hspeed), 0)) {
        Add(self, v_image_angle, 2.5);
        Add(self, v_hspeed, 0.6);
    } else {
        Ease(self, v_image_angle, 2.5, 0);
        Add(self, v_hspeed, 0.05);
    }
    Add(self, v_vspeed, game::Lt(R(self, v_vspeed), 0) ? 0.28 : 1);
    if (!game::Eq(R(self, v_depth), kLandedDepth) && game::Gt(R(self, v_vspeed), 4)) Set(self, v_depth, kLandedDepth);
    // Landing is decided by the falling speed and not by a height, so a change to any speed or
    // increment here also moves the place where the bar comes to rest.
    if (!game::Ge(R(self, v_vspeed), 14)) return;
    Set(self, v_hspeed, 0);
    // A small downward speed that starts the bobbing in Wait.
    Set(self, v_vspeed, 0.15);
    // Patience starts at the landing, not at creation: alarm 0 times the first face and alarm 1
    // the first heartbeat.
    game::SetAlarm(self, 0, R(self, v_anger_time));
    game::SetAlarm(self, 1, 60);
    Set(self, v_y_start, R(self, v_y));
    Set(self, v_mode, 1);
    WithPartner(self, other, asset::obj_order, [&](QBObjectBase* order) { Set(order, v_can_leave, 1); });
}

void Wait(QBObjectBase* self) {
    const double y = R(self, v_y), start = R(self, v_y_start);
    // Bobs within about 6 pixels of the landing height. The sign of the speed is tested as well,
    // so a bar still outside the limit after turning is not turned again.
    if (game::Gt(R(self, v_vspeed), 0) && game::Gt(y, start + 6)) Set(self, v_vspeed, -R(self, v_vspeed));
    if (game::Lt(R(self, v_vspeed), 0) && game::Lt(y, start - 6)) Set(self, v_vspeed, -R(self, v_vspeed));
    if (game::Gt(R(self, v_image_xscale), 1)) {
        Add(self, v_image_xscale, -0.02);
        // From 1.2 and 1.3 both axes come back to 1 in about ten steps. Just the x scale is
        // tested, so the two steps must keep matching the start sizes set in Alarm 1.
        Add(self, v_image_yscale, -0.03);
    }
    // The swollen heart shrinks by 0.02 a step at face 0 and by 0.052 at face 8, keeping up with
    // the faster beat.
    if (game::Gt(R(self, v_heart_scale), 1)) Ease(self, v_heart_scale, 0.02 + R(self, v_image_index) * 0.004, 1);
    if (game::Gt(R(self, v_y_bar), 0)) Ease(self, v_y_bar, 2, 0);
}

// One thief roll per payout present; no roll without a spawner to hold the chance.
void ThiefRoll(QBObjectBase*& self, QBObjectBase*& other) {
    // The chance lives on the spawner, so its existence is checked before the chance is read.
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_zbayen})) return;
    const double r = game::CallReal(b_random, self, other, {1});
    if (game::Lt(r, game::ObjReal(asset::obj_zbayen, v_thief_chance))) {
        // A hit leaves the chance as it is and arms the spawner's alarm 1; a miss adds 0.015, up
        // to 1.
        game::With(self, other, asset::obj_zbayen, [&](QBObjectBase* spawner) { game::SetAlarm(spawner, 1, 70); });
        return;
    }
    game::With(self, other, asset::obj_zbayen, [&](QBObjectBase* spawner) {
        const double chance = R(spawner, v_thief_chance) + 0.015;
        Set(spawner, v_thief_chance, game::Gt(chance, 1) ? 1 : chance);
    });
}

// Runs once a step in mode 3, in two stages. First the face and heart run back to 0, and the early
// return holds everything else up; from face 8 that takes about 40 steps. Then the bar fades, the
// heart rises and the coins are released halfway through the heart's fade.
void Served(QBObjectBase*& self, QBObjectBase*& other) {
    if (!game::Eq(R(self, v_image_index), 0)) {
        if (game::Gt(R(self, v_heart_scale), 1)) Ease(self, v_heart_scale, 0.02, 1);
        Ease(self, v_image_index, 0.2, 0);
        Ease(self, v_heart_index, 0.2, 0);
        return;
    }
    Add(self, v_image_alpha, -0.05);
    Add(self, v_heart_yy, 0.5);
    Add(self, v_heart_scale, 0.01);
    Add(self, v_heart_alpha, -0.025);
    // The heart's alpha stays below 0.5 for many steps, so paid makes sure the coins are thrown
    // once.
    if (game::Eq(R(self, v_paid), 0) && game::Le(R(self, v_heart_alpha), 0.5)) {
        Set(self, v_paid, 1);
        // Both values are read before the block, in which self is the payout.
        const double to = R(self, v_to);
        const bool rolls = game::Eq(game::GReal(v_up_thief), 0) || game::Eq(game::GReal(v_up_thief), 1);
        game::With(self, other, asset::obj_coins_control, [&](QBObjectBase* payout) {
            if (game::Eq(R(payout, v_to), to)) game::Call(b_event_user, payout, other, {0});
            // Outside the test of the place, so payouts of other places bring a roll as well.
            if (rolls) ThiefRoll(self, other);
        });
    }
    if (game::Le(R(self, v_heart_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

}  // namespace

GAME_EVENT(vhl_Object_obj_anger_Create_0) {
    VHL_TRACE("vhl_Object_obj_anger_Create_0");
    (void)other;
    Set(self, v_image_speed, 0);
    // Thrown up and to the left; FlyIn bends this into the arc.
    Set(self, v_vspeed, -9.5);
    Set(self, v_hspeed, -11);
    Set(self, v_mode, 0);
    Set(self, v_heart_scale, 1);
    for (int32_t id : {v_heart_index, v_add_block, v_y_bar, v_paid}) Set(self, id, 0);
    // With five places and the leave-out marks shown the balloons sit further right.
    if (game::Eq(game::GReal(v_up_wasa3), 2) && game::Gt(game::GReal(v_up_dont), 0)) {
        Add(self, v_x, 10);
        const double width = game::GReal(v_width);
        // Screens wider than 1600 take back part of the 10 pixels: a width of 1660 takes 4 and
        // leaves 6, and from 1720 on 8 are taken and 2 left.
        if (game::Gt(width, 1600)) {
            const double s = (width - 1600) / 15;
            Add(self, v_x, -(game::Gt(s, 8) ? 8 : s));
        }
    }
    if (game::Eq(game::GReal(v_up_basbousa), 0)) Set(self, v_taking_basbousa, 0);
    static const double kBonus[] = {100, 80, 60, 40, 20, 10};
    // Steps for each face: 490 on day 1, 450 on day 3, 400 on day 6 and 390 from day 7 on.
    double time = 390;
    const double day = game::GReal(v_day);
    for (int d = 1; d <= 6; ++d)
        if (game::Eq(day, d)) time += kBonus[d - 1];
    Set(self, v_anger_time, time);
}

// The next stage is due; it comes with the next heartbeat.
GAME_EVENT(vhl_Object_obj_anger_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_anger_Alarm_0");
    if (!Running(self, other)) return;
    Set(self, v_add_block, 1);
}

GAME_EVENT(vhl_Object_obj_anger_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_anger_Alarm_1");
    // Returning before the alarm is armed again ends the heartbeat, so an order being paid cannot
    // grow angrier.
    if (!Running(self, other)) return;
    const double stage = R(self, v_image_index);
    // The beat quickens with the face, from 120 steps at face 0 to 20 at face 8.
    game::SetAlarm(self, 1, 120 - stage * 12.5);
    // An ordinary beat swells the heart and changes nothing else.
    if (!game::Eq(R(self, v_add_block), 1)) {
        Set(self, v_heart_scale, 1.3 + stage * 0.015);
        return;
    }
    Set(self, v_add_block, 0);
    // The stage is still the old one here, so the customer reacts as the bar goes from face 2 to 3
    // and from 5 to 6.
    if (game::Eq(stage, 2) || game::Eq(stage, 5)) {
        WithPartner(self, other, asset::obj_zbon, [&](QBObjectBase* customer) {
            if (game::Eq(stage, 5)) Set(customer, v_head_scale, 1.05);
            game::Call(b_event_user, customer, other, {0});
        });
    }
    // Face 8 has had its full time as well before this is reached, so at 390 a face the customer
    // waits at least 3510 steps, and longer if he is given a dessert.
    if (game::Eq(stage, kLastStage)) {
        StormOff(self, other);
        return;
    }
    const double next = stage + 1;
    Set(self, v_image_index, next);
    Set(self, v_y_bar, 20);
    // Counted from this beat and not from the moment the stage fell due, so each stage is
    // stretched by the wait for its beat.
    game::SetAlarm(self, 0, R(self, v_anger_time));
    Add(self, v_heart_index, 1);
    Set(self, v_image_xscale, 1.2);
    Set(self, v_image_yscale, 1.3);
    // A bigger jump than the ordinary 1.3, so a change of face stands out from a plain beat.
    Set(self, v_heart_scale, 1.5 + next * 0.015);
}

// One tick of a landed dessert: a face down, until he is calm and the wait starts over.
GAME_EVENT(vhl_Object_obj_anger_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_anger_Alarm_2");
    // Taken before the face drops: 0.5 at face 8 up to 1.2 at face 1, so the ticks climb as he
    // calms down.
    const double pitch = 1.3 - R(self, v_image_index) / 10;
    game::Call(b_audio_play_sound, self, other, {kCalmingTick, 1, 0, game::GReal(v_vol1), 0, pitch});
    Add(self, v_image_index, -1);
    Add(self, v_heart_index, -1);
    Add(self, v_heart_scale, 0.4);
    // From face 3 this makes three ticks, ten steps apart.
    if (game::Gt(R(self, v_image_index), 0)) {
        game::SetAlarm(self, 2, 10);
        return;
    }
    // Calm again, he gets the full time for face 0 and a fresh heartbeat, as after landing.
    game::SetAlarm(self, 0, R(self, v_anger_time));
    game::SetAlarm(self, 1, 60);
    Set(self, v_taking_basbousa, 0);
}

GAME_EVENT(vhl_Object_obj_anger_Step_0) {
    VHL_TRACE("vhl_Object_obj_anger_Step_0");
    // Mode 0 flies in, 1 waits, 2 storms off and 3 is served. A bar that lands in this step starts
    // its waiting moves in the next.
    const double mode = R(self, v_mode);
    if (game::Eq(mode, 0)) {
        FlyIn(self, other);
    } else if (game::Eq(mode, 1)) {
        Wait(self);
    } else {
        if (game::Eq(mode, 2)) {
            Add(self, v_vspeed, 0.5);
            Add(self, v_image_alpha, -0.04);
            Add(self, v_image_angle, 1);
            // The end of the exit is a height and not the fade: alpha is used up after about 25
            // steps, while the heart is drawn until the bar is gone.
            if (game::Gt(R(self, v_y), 1300)) {
                game::Call(b_instance_destroy, self, other);
                return;
            }
        }
        if (game::Eq(R(self, v_mode), 3)) Served(self, other);
    }
}

GAME_EVENT(vhl_Object_obj_anger_Draw_0) {
    VHL_TRACE("vhl_Object_obj_anger_Draw_0");
    const double mode = R(self, v_mode), x = R(self, v_x), y = R(self, v_y);
    const double angle = R(self, v_image_angle), heart = R(self, v_heart_index);
    auto sprite = [&](double sprite, double frame, double px, double py, double xs, double ys, double rot, double a) {
        game::Call(b_draw_sprite_ext, self, other, {sprite, frame, px, py, xs, ys, rot, kWhite, a});
    };
    const bool shown = game::Gt(R(self, v_image_alpha), 0);
    if (game::Eq(mode, 0)) {
        game::Call(b_draw_self, self, other);
        // The heart's offset follows the tilt: at 47.5 it hangs 18.5 below the bar and 14.25 to
        // the left. At tilt 0 it is straight below at 66, where mode 1 draws it, so the landing
        // shows no jump.
        sprite(kHeart, 0, x - angle * 0.3, y + 66 - angle, 1, 1, angle * 2, 1);
    } else if (game::Eq(mode, 1)) {
        // Drawn by hand instead of with draw_self, so that y_bar can lift the face for a moment
        // without touching y, which the bobbing depends on.
        sprite(kFaces, R(self, v_image_index), x, y - R(self, v_y_bar), R(self, v_image_xscale),
               R(self, v_image_yscale), angle * 2, 1);
        const double scale = R(self, v_heart_scale);
        sprite(kHeart, heart, x, y + 66, scale, scale, 0, 1);
    } else if (game::Eq(mode, 2)) {
        if (shown) game::Call(b_draw_self, self, other);
        sprite(kHeart, heart, x + angle * 0.5, y + 66 + angle * 0.5, 1, 1, angle * 2, 1);
    } else if (game::Eq(mode, 3)) {
        if (shown) game::Call(b_draw_self, self, other);
        const double scale = R(self, v_heart_scale);
        // Lifted by heart_yy, so the heart floats up while the bar itself is not raised by it.
        sprite(kHeart, heart, x, y + 66 - R(self, v_heart_yy), scale, scale, 0, R(self, v_heart_alpha));
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_anger_Create_0), VHL_FN(vhl_Object_obj_anger_Alarm_0),
                                  VHL_FN(vhl_Object_obj_anger_Alarm_1), VHL_FN(vhl_Object_obj_anger_Alarm_2),
                                  VHL_FN(vhl_Object_obj_anger_Step_0),  VHL_FN(vhl_Object_obj_anger_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
