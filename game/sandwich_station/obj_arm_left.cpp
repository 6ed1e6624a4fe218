// obj_arm_left: the worker's left arm. Brought out by a press on him, it waits until he has turned to
// the station, swings in to its working place and unfolds its task signs (and at worker level 0 the
// hit area over them); folded, it swings back and is gone. The signs' state lives here; the body
// draws arm and signs.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/cook_orders/cook_figure.h"

namespace {
// Each id is tied to its variable name in kVariables below, so a new field needs an entry in both
// places.
int32_t v_image_speed = -1, v_image_angle = -1, v_image_index = -1, v_visible = -1, v_lang = -1, v_up_juice = -1,
        v_up_kibbeh = -1, v_up_man = -1, v_day = -1, v_vol1 = -1, v_signs = -1, v_index_juice = -1, v_xx = -1,
        v_yy = -1, v_activated = -1, v_mode = -1, v_angle = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1,
        v_speed = -1, v_hide = -1;
// How far signs 2 to 4 are out, from 0 (folded) to kOut. Index 0 belongs to sign 2, which is why
// the helpers use n - 2; sign 1 has no such offset.
int32_t v_signy[3] = {-1, -1, -1};  // sign2y .. sign4y
int32_t v_scale[4] = {-1, -1, -1, -1};
int32_t v_col[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"visible", &v_visible}, {"lang", &v_lang}, {"up_juice", &v_up_juice}, {"up_kibbeh", &v_up_kibbeh},
    {"up_man", &v_up_man}, {"day", &v_day}, {"vol1", &v_vol1}, {"signs", &v_signs}, {"index_juice", &v_index_juice},
    {"xx", &v_xx}, {"yy", &v_yy}, {"activated", &v_activated}, {"mode", &v_mode}, {"angle", &v_angle},
    {"x", &v_x}, {"y", &v_y}, {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"speed", &v_speed},
    {"hide", &v_hide}, {"sign2y", &v_signy[0]}, {"sign3y", &v_signy[1]}, {"sign4y", &v_signy[2]},
    {"s1scale", &v_scale[0]}, {"s2scale", &v_scale[1]}, {"s3scale", &v_scale[2]}, {"s4scale", &v_scale[3]},
    {"col1", &v_col[0]}, {"col2", &v_col[1]}, {"col3", &v_col[2]}, {"col4", &v_col[3]}};
using namespace game::builtins;

// {image_xscale: 22, image_yscale: h}: the hit area over two, three or four signs.
constexpr const char* kArea2 = "vhl_Script____struct___3@vhl_Object_obj_arm_left_Create_0";
constexpr const char* kArea3 = "vhl_Script____struct___4@vhl_Object_obj_arm_left_Create_0";
constexpr const char* kArea4 = "vhl_Script____struct___5@vhl_Object_obj_arm_left_Create_0";
constexpr const char* kScales[] = {"image_xscale", "image_yscale"};
// One hit area per sign count: the struct's name and constructor, the y it is created at and its
// vertical scale. kAreas is indexed by signs - 2, so its order matters.
struct Area {
    const char* name;
    CompiledRoutine ctor;
    double y, yscale;
};
const Area kAreas[] = {{kArea2, &cook::StructOf<&kArea2, kScales, 2>, 332, 26},
                       {kArea3, &cook::StructOf<&kArea3, kScales, 2>, 332, 37},
                       {kArea4, &cook::StructOf<&kArea4, kScales, 2>, 333, 48}};
constexpr double kOut = 90;

using game::self_values::R;

// The gain is multiplied by the global volume, and a random pitch within 10 percent keeps repeated
// sounds from being identical.
void Play(QBObjectBase* self, QBObjectBase* other, double sound, double gain) {
    game::Call(b_audio_play_sound, self, other,
               {sound, 1, false, game::GReal(v_vol1) * gain, 0,
                game::CallReal(b_random_range, self, other, {0.9, 1.1})});
}

// The hint ring appears on day 1 only: once when the arm arrives, and again when sign 2 is fully
// out.
void Ring(QBObjectBase* self, QBObjectBase* other, double y) {
    if (game::Eq(game::GReal(v_day), 1))
        game::Call(b_instance_create_depth, self, other, {262, y, -10, asset::obj_circle_hint});
}

// Sign n (2..4) 10 px further out; true when it has just come fully out.
bool Unfold(QBObjectBase* self, QBObjectBase* other, int n) {
    const int32_t id = v_signy[n - 2];
    // Testing the next value before writing it stops the offset at exactly 90, which SignsOut
    // compares against. From 0 a sign needs nine steps, and the sound plays on the ninth.
    if (game::Ge(R(self, id) + 10, kOut)) {
        vhl::SetReal(self, id, kOut);
        Play(self, other, asset::snd_sign_out, 0.4);
        return true;
    }
    vhl::SetReal(self, id, R(self, id) + 10);
    return false;
}

// The mirror of Unfold: nine steps from 90, landing exactly on 0, the value SignsFold waits for
// before it moves on to the next sign.
void Fold(QBObjectBase* self, QBObjectBase* other, int n) {
    const int32_t id = v_signy[n - 2];
    if (game::Le(R(self, id) - 10, 0)) {
        vhl::SetReal(self, id, 0);
        Play(self, other, asset::snd_sign_fold, 0.4);
        return;
    }
    vhl::SetReal(self, id, R(self, id) - 10);
}

// Moves and turns the arm at once, and goes on to mode 1 only when both have finished, whichever
// takes longer.
void ComeOut(QBObjectBase* self, QBObjectBase* other) {
    const double speed = R(self, v_speed);
    // Once the target is no further than one step away, the arm snaps onto it. Without this it
    // would run past the point and keep going. A speed of 0 means it has already arrived, so the
    // test is skipped.
    if (game::Gt(speed, 0) &&
        game::Le(game::CallReal(b_point_distance, self, other, {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)}),
                 speed)) {
        vhl::SetReal(self, v_speed, 0);
        vhl::SetReal(self, v_x, R(self, v_xx));
        vhl::SetReal(self, v_y, R(self, v_yy));
    }
    const double angle = R(self, v_image_angle);
    // The turn from -50 to 0 takes 20 steps of 2.5 degrees and is capped at 0, so the equality
    // test below can succeed.
    vhl::SetReal(self, v_image_angle, game::Ge(angle + 2.5, 0) ? 0 : angle + 2.5);
    if (!game::Eq(R(self, v_image_angle), 0) || !game::Eq(R(self, v_speed), 0)) return;
    vhl::SetReal(self, v_image_index, 1);
    vhl::SetReal(self, v_mode, 1);
    // Fades the swing sound to silence over 200 ms instead of cutting it off.
    game::Call(b_audio_sound_gain, self, other, {asset::snd_arm_out, 0, 200});
    Ring(self, other, 390);
}

// Back at the start: the worker is idle again and the arm, its box and its sign areas are gone.
bool GoBack(QBObjectBase*& self, QBObjectBase*& other) {
    // Turns back towards -50 while the movement started in SignsFold carries the arm home. Arrival
    // depends on distance alone, not on this angle.
    if (game::Gt(R(self, v_image_angle), -50)) vhl::SetReal(self, v_image_angle, R(self, v_image_angle) - 2.5);
    const double away = game::CallReal(b_point_distance, self, other,
                                       {R(self, v_x), R(self, v_y), R(self, v_xstart), R(self, v_ystart)});
    if (!game::Lt(away, R(self, v_speed))) return true;
    cook::SetMood(0);
    // Restarts three of the head's timers with random delays, so the worker's idle behaviour does
    // not follow a fixed rhythm.
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        game::SetAlarm(head, 1, game::CallReal(b_irandom_range, head, other, {30, 200}));
        game::SetAlarm(head, 2, game::CallReal(b_irandom_range, head, other, {60, 180}));
        game::SetAlarm(head, 11, game::CallReal(b_irandom_range, head, other, {200, 360}));
    });
    // Returns the worker's press area to the x it was created at.
    game::With(self, other, asset::obj_man_click,
               [&](QBObjectBase* area) { vhl::SetReal(area, v_x, R(area, v_xstart)); });
    game::Call(b_instance_destroy, self, other, {asset::obj_arm_box});
    cook::SetOf(asset::obj_arm_right, v_hide, 2);
    // Destroying the arm also runs its Destroy event, which removes the sign areas. The false
    // result then makes Step stop at once for the destroyed instance.
    game::Call(b_instance_destroy, self, other);
    game::Call(b_audio_sound_gain, self, other, {asset::snd_arm_back, 0, 200});
    return false;
}

// Signs come out one after another: 2, then 3, then 4. They are tested in reverse, so a sign that
// reaches 90 in this step does not start the next one until the following step. Four signs
// therefore take 27 steps, as sign 1 needs none.
void SignsOut(QBObjectBase* self, QBObjectBase* other) {
    const double signs = R(self, v_signs);
    if (game::Eq(signs, 4) && game::Eq(R(self, v_signy[1]), kOut) && game::Lt(R(self, v_signy[2]), kOut))
        Unfold(self, other, 4);
    if (game::Gt(signs, 2) && game::Eq(R(self, v_signy[0]), kOut) && game::Lt(R(self, v_signy[1]), kOut))
        Unfold(self, other, 3);
    if (game::Lt(R(self, v_signy[0]), kOut) && Unfold(self, other, 2)) Ring(self, other, 480);
}

// The lowest sign folds first; folded, the arm turns back to the counter with the worker.
void SignsFold(QBObjectBase*& self, QBObjectBase*& other) {
    // At worker level 1 the signs skip the folding and its sounds: all offsets drop to 0 and the
    // arm starts back in the same step.
    if (game::Eq(game::GReal(v_up_man), 1))
        for (int32_t id : v_signy) vhl::SetReal(self, id, 0);
    // Tested from sign 2 upwards, so a sign reaching 0 in this step lets the one before it start
    // only in the next. Signs that never came out are already at 0 and cost no time.
    if (game::Eq(R(self, v_signy[1]), 0) && game::Gt(R(self, v_signy[0]), 0)) Fold(self, other, 2);
    if (game::Eq(R(self, v_signy[2]), 0) && game::Gt(R(self, v_signy[1]), 0)) Fold(self, other, 3);
    if (game::Gt(R(self, v_signy[2]), 0)) Fold(self, other, 4);
    for (int32_t id : v_signy)
        if (!game::Eq(R(self, id), 0)) return;
    game::Call(b_audio_stop_sound, self, other, {asset::snd_arm_out});
    game::Call(b_audio_stop_sound, self, other, {asset::snd_arm_back});
    // GoBack fades this sound to 0 at the end of a return, so its gain must be restored to 1 or
    // the next return would be silent.
    game::Call(b_audio_sound_gain, self, other, {asset::snd_arm_back, 1, 0});
    Play(self, other, asset::snd_arm_back, 0.5);
    vhl::SetReal(self, v_mode, -1);
    vhl::SetReal(self, v_image_index, 0);
    // Starts the trip home at speed 8. Mode -1 has GoBack check for the arrival from the next step
    // on.
    game::Call(b_move_towards_point, self, other, {R(self, v_xstart), R(self, v_ystart), 8});
    // The box starts sliding out together with the arm; GoBack destroys it when the arm is home.
    cook::SetOf(asset::obj_arm_box, v_mode, -1);
    cook::Pose(90, 0.4, 0, 0.83);
}
}  // namespace

// Sets up the arm folded, turned to -50 and inactive, then starts alarm 0 to wait for the worker.
// The number of signs must be known before the hit area is chosen.
GAME_EVENT(vhl_Object_obj_arm_left_Create_0) {
    VHL_TRACE("vhl_Object_obj_arm_left_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_angle, -50);
    vhl::SetReal(self, v_index_juice, game::Eq(game::GReal(v_lang), 0) ? 0 : 1);
    // Two signs are given, and juice and kibbeh add one each when their level is above -1. With
    // up_juice at 0 and up_kibbeh at -1 the arm has three.
    double signs = 2;
    if (game::Gt(game::GReal(v_up_juice), -1)) signs += 1;
    if (game::Gt(game::GReal(v_up_kibbeh), -1)) signs += 1;
    vhl::SetReal(self, v_signs, signs);
    if (game::Eq(game::GReal(v_up_man), 0)) {
        // An area that already exists is kept, so a second one is not laid over it.
        if (!game::CallBool(b_instance_exists, self, other, {asset::obj_signs_click}))
            for (int n = 2; n <= 4; ++n) {
                if (!game::Eq(signs, n)) continue;
                const Area& a = kAreas[n - 2];
                // The values follow the order of kScales: horizontal scale first, then vertical.
                // Three signs give 22 by 37 at y 332.
                LocalValue scale = game::NewStruct(a.name, a.ctor, self, {22, a.yscale});
                game::Call(b_instance_create_depth, self, other, {175, a.y, -10, asset::obj_signs_click, scale});
            }
    } else {
        // Parked off screen: no presses, only the automatic worker's timer.
        game::Call(b_instance_create_depth, self, other, {-300, -300, 0, asset::obj_signs_click});
    }
    for (int32_t id : v_signy) vhl::SetReal(self, id, 0);
    for (int32_t id : v_scale) vhl::SetReal(self, id, 1);
    for (int32_t id : v_col) vhl::SetReal(self, id, 255);
    vhl::SetReal(self, v_xx, 112);
    vhl::SetReal(self, v_yy, 422);
    vhl::SetReal(self, v_activated, 0);
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_mode, 0);
}

// Waits, a step at a time, for the worker to face the station.
GAME_EVENT(vhl_Object_obj_arm_left_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_arm_left_Alarm_0");
    // Head and body must both have finished turning. Until then the alarm sets itself again and
    // the arm stays where it is.
    if (game::Eq(cook::Of(asset::obj_man_head, v_angle), -25) &&
        game::Eq(cook::Of(asset::obj_man_body, v_image_angle), 102)) {
        // Set together with the movement below: if Step ran ComeOut earlier, the arm would turn
        // without moving.
        vhl::SetReal(self, v_activated, 1);
        if (game::Eq(game::GReal(v_up_man), 0)) vhl::SetReal(self, v_visible, 1);
        game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), 8});
        return;
    }
    game::SetAlarm(self, 0, 1);
}

// Runs the arm by mode: 0 swinging in, 1 signs coming out, 2 signs folding, -1 swinging back.
// Nothing happens until alarm 0 has activated it.
GAME_EVENT(vhl_Object_obj_arm_left_Step_0) {
    VHL_TRACE("vhl_Object_obj_arm_left_Step_0");
    if (game::Eq(R(self, v_activated), 0)) return;
    const double signs = R(self, v_signs);
    for (int n = 0; n < 4; ++n) {
        // Colours of signs the arm does not have are left alone: the third needs more than two
        // signs, the fourth needs four.
        if ((n == 2 && !game::Gt(signs, 2)) || (n == 3 && !game::Eq(signs, 4))) continue;
        // A darkened sign returns to 255 in steps of 17, which takes 15 steps from 0.
        if (game::Lt(R(self, v_col[n]), 255)) vhl::SetReal(self, v_col[n], R(self, v_col[n]) + 17);
    }
    if (game::Gt(R(self, v_mode), 0))
        for (int32_t id : v_scale)
            if (game::Lt(R(self, id), 1)) vhl::SetReal(self, id, R(self, id) + 0.02);
    if (game::Eq(R(self, v_mode), 0)) {
        ComeOut(self, other);
        return;
    }
    // GoBack returns false only after destroying the arm, so nothing below may touch it then.
    if (game::Eq(R(self, v_mode), -1) && !GoBack(self, other)) return;
    if (game::Eq(R(self, v_mode), 1)) SignsOut(self, other);
    if (game::Eq(R(self, v_mode), 2)) SignsFold(self, other);
}

GAME_EVENT(vhl_Object_obj_arm_left_Destroy_0) {
    VHL_TRACE("vhl_Object_obj_arm_left_Destroy_0");
    game::Call(b_instance_destroy, self, other, {asset::obj_signs_click});
}

// Drawn by the body, with its signs.
GAME_EVENT(vhl_Object_obj_arm_left_Draw_0) {
    VHL_TRACE("vhl_Object_obj_arm_left_Draw_0");
    (void)self, (void)other;
}

namespace {
// The three struct constructors are registered under the same names that Create passes to
// NewStruct, so both must take them from kAreas and its name constants.
const VhlFunction kFunctions[] = {
    VhlFunction{kArea2, reinterpret_cast<void*>(kAreas[0].ctor)},
    VhlFunction{kArea3, reinterpret_cast<void*>(kAreas[1].ctor)},
    VhlFunction{kArea4, reinterpret_cast<void*>(kAreas[2].ctor)},
    VHL_FN(vhl_Object_obj_arm_left_Create_0),
    VHL_FN(vhl_Object_obj_arm_left_Alarm_0),
    VHL_FN(vhl_Object_obj_arm_left_Step_0),
    VHL_FN(vhl_Object_obj_arm_left_Destroy_0),
    VHL_FN(vhl_Object_obj_arm_left_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
