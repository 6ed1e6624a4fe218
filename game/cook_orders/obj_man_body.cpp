// obj_man_body: the worker's torso and the root of his figure. It makes the head, the right arm, the
// hit area and the meat spit, breathes (yy 0 to -4 and back), turns towards angle_new, and after a
// step in which it moved puts the head and the right arm back on their joints.
#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include <cmath>

#include "game/base/global_script.h"

namespace {
int32_t v_x = -1, v_y = -1, v_image_angle = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_angle_new = -1, v_angle_speed = -1, v_yy = -1, v_xx = -1, v_breath_spd = -1, v_breath_full = -1,
        v_breath_mode = -1, v_breath_times = -1, v_glow = -1, v_event_u0 = -1, v_angle = -1, v_hide = -1,
        v_blink = -1, v_struct_52 = -1, v_struct_53 = -1, v_struct_54 = -1;
const VhlVariableLink kVariables[] = {
    {"x", &v_x}, {"y", &v_y}, {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"angle_new", &v_angle_new},
    {"angle_speed", &v_angle_speed}, {"yy", &v_yy}, {"xx", &v_xx}, {"breath_spd", &v_breath_spd},
    {"breath_full", &v_breath_full}, {"breath_mode", &v_breath_mode}, {"breath_times", &v_breath_times},
    {"glow", &v_glow}, {"event_u0", &v_event_u0}, {"angle", &v_angle}, {"hide", &v_hide}, {"blink", &v_blink},
    {"___struct___52", &v_struct_52}, {"___struct___53", &v_struct_53}, {"___struct___54", &v_struct_54}};
using namespace game::builtins;

// Each name is used three times, by the constructor's trace, by NewStruct and in the function
// table, and has to be the same in all of them.
constexpr const char* kMetalStruct = "vhl_Script____struct___52@vhl_Object_obj_man_body_Create_0";
constexpr const char* kHeadStruct = "vhl_Script____struct___53@vhl_Object_obj_man_body_Create_0";
constexpr const char* kArmStruct = "vhl_Script____struct___54@vhl_Object_obj_man_body_Create_0";

// {image_angle: 90}, one literal per piece.
constexpr const char* kUpright[] = {"image_angle"};
constexpr CompiledRoutine kMetalFn = &cook::StructOf<&kMetalStruct, kUpright, 1>;
constexpr CompiledRoutine kHeadFn = &cook::StructOf<&kHeadStruct, kUpright, 1>;
constexpr CompiledRoutine kArmFn = &cook::StructOf<&kArmStruct, kUpright, 1>;

// The struct goes in as the last argument of instance_create_depth, which copies its members to
// the new instance before its Create event. The piece therefore already stands at 90 when its own
// Create runs.
void CreatePiece(QBObjectBase* self, QBObjectBase* other, double depth, int32_t object, const char* name,
                 CompiledRoutine ctor, int32_t global) {
    game::BindScriptName(vhl::Global(), global, ctor);
    LocalValue angle = game::NewStruct(name, ctor, self, {90});
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x), game::Real(self, v_y), depth, object, angle});
}

bool HeavyBreaths(double mood) { return cook::MoodIs(mood, {3.1, 4.1}); }

// The breath runs through four modes: 0 rest, 1 towards full, -1 held full, 2 back to rest. This
// function moves yy in modes 1 and 2 and ends each by setting alarm 0, whose event starts the next
// moving mode.
void Breathe(QBObjectBase* self, QBObjectBase* other) {
    const double spd = game::Real(self, v_breath_spd), full = game::Real(self, v_breath_full);
    if (game::Eq(game::Real(self, v_breath_mode), 1)) {
        const double yy = game::Real(self, v_yy) - spd;
        vhl::SetReal(self, v_yy, yy);
        // Snapped a step early: the next step would reach the full breath.
        if (game::Le(yy - spd, full)) {
            // At 0.07 a step, the 57th step gives -3.99; one more would pass -4, so yy is set to
            // exactly -4 in that same step.
            vhl::SetReal(self, v_yy, full);
            vhl::SetReal(self, v_breath_mode, -1);
            game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {12, 26}));
        }
    }
    if (game::Eq(game::Real(self, v_breath_mode), 2)) {
        const double yy = game::Real(self, v_yy) + spd;
        vhl::SetReal(self, v_yy, yy);
        if (game::Ge(yy + spd, 0)) {
            // Alarm 1 comes after 30 steps at most and alarm 0 after 90 at least, so a heavy
            // breath is counted before the next one can begin.
            if (HeavyBreaths(cook::Mood()))
                game::SetAlarm(self, 1, game::CallReal(b_irandom_range, self, other, {10, 30}));
            vhl::SetReal(self, v_yy, 0);
            vhl::SetReal(self, v_breath_mode, 0);
            game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {90, 180}));
        }
    }
    // Only marks the joints as out of date. Step runs the user event once, even when the body both
    // breathed and turned.
    vhl::SetReal(self, v_event_u0, 1);
    const double yy = game::Real(self, v_yy);
    // The spit is moved and scaled here because the joint event places only the head and the arm.
    // At yy = -4 its scale is 1.02.
    cook::SetOf(asset::obj_metal, v_y, game::Real(self, v_y) + yy);
    cook::SetOf(asset::obj_metal, v_image_xscale, cook::BreathScale(yy));
    cook::SetOf(asset::obj_metal, v_image_yscale, cook::BreathScale(yy));
}

void Turn(QBObjectBase* self) {
    // From 85 to 90 at speed 2 the angle goes 87, 89, 90: the last step is cut to the target, so
    // the second test never undoes the first. Angles are compared as plain numbers, so a turn from
    // 350 to 10 goes the long way down.
    const double target = game::Real(self, v_angle_new), speed = game::Real(self, v_angle_speed);
    double angle = game::Real(self, v_image_angle);
    if (game::Lt(angle, target)) angle = game::Lt(angle + speed, target) ? angle + speed : target;
    if (game::Gt(angle, target)) angle = game::Gt(angle - speed, target) ? angle - speed : target;
    vhl::SetReal(self, v_image_angle, angle);
    // A piece's own `angle` is its offset from the body, so the head keeps its tilt while the
    // torso turns.
    cook::SetOf(asset::obj_man_head, v_image_angle, angle + cook::Of(asset::obj_man_head, v_angle));
    // In mood 6, or while `hide` is not 0, the arm keeps the angle it has.
    if (!game::Eq(cook::Mood(), 6) && game::Eq(cook::Of(asset::obj_arm_right, v_hide), 0))
        cook::SetOf(asset::obj_arm_right, v_image_angle, angle + cook::Of(asset::obj_arm_right, v_angle));
    cook::SetOf(asset::obj_metal, v_image_angle, angle);
    vhl::SetReal(self, v_event_u0, 1);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_man_body_Create_0) {
    VHL_TRACE("vhl_Object_obj_man_body_Create_0");
    // The pieces must exist before the user event at the end, which reads the arm's offsets and
    // writes positions to the arm and the head. A smaller depth lies in front: the arm at -11
    // covers the head at -10, and the spit at 255 is far behind.
    CreatePiece(self, other, 255, asset::obj_metal, kMetalStruct, kMetalFn, v_struct_52);
    CreatePiece(self, other, -10, asset::obj_man_head, kHeadStruct, kHeadFn, v_struct_53);
    CreatePiece(self, other, -11, asset::obj_arm_right, kArmStruct, kArmFn, v_struct_54);
    game::Call(b_instance_create_depth, self, other, {100, 430, -15, asset::obj_man_click});
    vhl::SetReal(self, v_glow, 0);
    // The angle and its target start equal, so Step does not turn the body until something changes
    // angle_new.
    vhl::SetReal(self, v_image_angle, 90);
    vhl::SetReal(self, v_angle_new, 90);
    vhl::SetReal(self, v_yy, 0);
    vhl::SetReal(self, v_breath_spd, 0.07);
    vhl::SetReal(self, v_breath_full, -4);
    vhl::SetReal(self, v_breath_mode, 0);
    game::SetAlarm(self, 0, game::CallReal(b_irandom_range, self, other, {6, 60}));
    // Puts the head and the arm on their joints at once and gives event_u0 its first value, 0. It
    // needs image_angle and yy, so it comes after them.
    game::Call(b_event_user, self, other, {0});
}

GAME_EVENT(vhl_Object_obj_man_body_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_man_body_Alarm_0");
    // The full breath is over and the return begins. Mode 2 does not match the next test, so one
    // alarm makes one change of mode.
    if (game::Eq(game::Real(self, v_breath_mode), -1)) {
        vhl::SetReal(self, v_breath_mode, 2);
        if (game::Eq(cook::Mood(), 0)) cook::SetOf(asset::obj_man_head, v_image_index, 0);
        if (HeavyBreaths(cook::Mood())) cook::SetOf(asset::obj_man_head, v_image_index, 5);
    }
    if (game::Eq(game::Real(self, v_breath_mode), 0)) {
        // Sinking and nodding hold the breath at rest until the head sets alarm 0 again.
        if (cook::MoodIs(cook::Mood(), {2, 2.1})) return;
        vhl::SetReal(self, v_breath_mode, 1);
        // One of three equal choices is 1, so about every third breath in mood 0 changes the
        // head's frame.
        if (game::Eq(cook::Mood(), 0) && game::Eq(game::CallReal(b_choose, self, other, {0, 0, 1}), 1))
            cook::SetOf(asset::obj_man_head, v_image_index, 1);
        if (HeavyBreaths(cook::Mood())) cook::SetOf(asset::obj_man_head, v_image_index, 4);
    }
}

GAME_EVENT(vhl_Object_obj_man_body_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_man_body_Alarm_1");
    cook::SetOf(asset::obj_man_head, v_image_index, 0);
    // With breath_times at 3, two runs only reset the head's frame, and the third goes on to end
    // the mood.
    vhl::SetReal(self, v_breath_times, game::Real(self, v_breath_times) - 1);
    if (!game::Eq(game::Real(self, v_breath_times), 0)) return;
    cook::SetMood(0);
    vhl::SetReal(self, v_angle_new, 90);
    // The speed grows with the distance, so a large lean takes about as long to straighten as a
    // small one. From 70 it is 0.2 plus 0.01 to 0.02, under 100 steps. The random part also keeps
    // the speed above zero.
    vhl::SetReal(self, v_angle_speed, game::CallReal(b_random_range, self, other, {0.01, 0.02}) +
                                          std::abs(game::Real(self, v_image_angle) - 90) * 0.01);
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        // The head's target is 0, not 90, because its angle is measured from the body's.
        vhl::SetReal(head, v_angle_new, 0);
        vhl::SetReal(head, v_angle_speed, game::CallReal(b_random_range, head, other, {0.03, 0.07}) +
                                              std::abs(game::Real(head, v_angle)) * 0.01);
        vhl::SetReal(head, v_blink, 0);
        game::SetAlarm(head, 0, game::CallReal(b_irandom_range, head, other, {30, 200}));
        game::SetAlarm(head, 2, game::CallReal(b_irandom_range, head, other, {30, 200}));
        game::SetAlarm(head, 11, game::CallReal(b_irandom_range, head, other, {200, 360}));
    });
}

GAME_EVENT(vhl_Object_obj_man_body_Step_0) {
    VHL_TRACE("vhl_Object_obj_man_body_Step_0");
    // Modes 0 and -1 are waits that alarm 0 ends, so only positive modes move the breath. The
    // joint event comes last, so it sees both the new breath and the new angle.
    if (game::Gt(game::Real(self, v_breath_mode), 0)) Breathe(self, other);
    if (!game::Eq(game::Real(self, v_image_angle), game::Real(self, v_angle_new))) Turn(self);
    if (game::Eq(game::Real(self, v_event_u0), 1)) game::Call(b_event_user, self, other, {0});
}

// The joints: the shoulder 190 px from the pivot at image_angle + 14 (the arm rises by 1.5 times
// the breath), the neck 193 px at image_angle - 2.
GAME_EVENT(vhl_Object_obj_man_body_Other_10) {
    VHL_TRACE("vhl_Object_obj_man_body_Other_10");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), yy = game::Real(self, v_yy);
    const double angle = game::Real(self, v_image_angle);
    // With the body upright at 90, the shoulder lies at 104 degrees, about 46 px left of and 184
    // px above the pivot. The arm's own xx and yy are added as an offset.
    cook::SetOf(asset::obj_arm_right, v_x, cook::Of(asset::obj_arm_right, v_xx) + x +
                                               game::CallReal(b_lengthdir_x, self, other, {190, angle + 14}));
    cook::SetOf(asset::obj_arm_right, v_y, cook::Of(asset::obj_arm_right, v_yy) + y + yy * 1.5 +
                                               game::CallReal(b_lengthdir_y, self, other, {190, angle + 14}));
    // Upright, the neck lies at 88 degrees, about 7 px right of and 193 px above the pivot. The
    // head rises by the plain breath.
    cook::SetOf(asset::obj_man_head, v_x, x + game::CallReal(b_lengthdir_x, self, other, {193, angle - 2}));
    cook::SetOf(asset::obj_man_head, v_y, y + yy + game::CallReal(b_lengthdir_y, self, other, {193, angle - 2}));
    // Cleared only after everything is placed, so a still body skips this work in later steps.
    vhl::SetReal(self, v_event_u0, 0);
}

namespace {
// The three constructors are listed by hand because their names contain @, which a C++ identifier
// cannot.
const VhlFunction kFunctions[] = {
    VhlFunction{kMetalStruct, reinterpret_cast<void*>(kMetalFn)},
    VhlFunction{kHeadStruct, reinterpret_cast<void*>(kHeadFn)},
    VhlFunction{kArmStruct, reinterpret_cast<void*>(kArmFn)},
    VHL_FN(vhl_Object_obj_man_body_Create_0),
    VHL_FN(vhl_Object_obj_man_body_Alarm_0),
    VHL_FN(vhl_Object_obj_man_body_Alarm_1),
    VHL_FN(vhl_Object_obj_man_body_Step_0),
    VHL_FN(vhl_Object_obj_man_body_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
