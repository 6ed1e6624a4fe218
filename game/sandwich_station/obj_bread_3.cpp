// obj_bread_3: the bread feeder. A throw swings it out and back, sends a roll flying and makes the
// new bread, hidden until the roll lands. At level 0 the player taps it, and it refuses while a bread
// is still being made (and, on day 1 at two minutes, while a bread or a counter roll waits); at level
// 1 it throws by itself after each hand-over, blinks its light, and refuses every tap.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/sandwich_station/station.h"

namespace {
// Everything turns on mode: 0 at rest, 1 swinging out, 2 swinging back, -1 recovering from a
// refusal. A throw comes from Alarm_0 when up_bread is 1 and from a tap in Step_1 otherwise; both
// reset the scale and angle, set mode 1 and call Throw, and Step_0 then plays the swing. Create,
// Step_1 and Draw_0 each check up_bread, while Alarm_1 blinks the light that is drawn only at that
// level.
int32_t v_mode = -1, v_depth = -1, v_light = -1, v_light_times = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_angle = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_id = -1, v_roll = -1,
        v_minutes = -1, v_up_bread = -1, v_day = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode}, {"depth", &v_depth}, {"light", &v_light}, {"light_times", &v_light_times},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_angle", &v_image_angle},
    {"x", &v_x}, {"y", &v_y}, {"xstart", &v_xstart}, {"ystart", &v_ystart}, {"id", &v_id}, {"roll", &v_roll},
    {"minutes", &v_minutes}, {"up_bread", &v_up_bread}, {"day", &v_day}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;

// Each name is used twice, by Throw's caller for the struct and in kFunctions for the routine, so
// the two must stay the same.
constexpr const char* kTimedBread = "vhl_Script____struct___10@vhl_Object_obj_bread_3_Alarm_0";
constexpr const char* kTappedBread = "vhl_Script____struct___11@vhl_Object_obj_bread_3_Step_1";
constexpr double kFirstThrowSteps = 30, kBlinkSteps = 13, kRefusedLightSteps = 10;
// The scale loses 0.05 a step, so 1 to 0.7 takes six steps, in which the feeder moves 54 right and
// 42 up and turns by -42 degrees. Changing kSwingScale or kSwingFar changes the length of the
// swing and so all of these.
constexpr double kSwingX = 9, kSwingY = 7, kSwingScale = 0.05, kSwingAngle = 7, kSwingFar = 0.7;
constexpr double kRefusedScale = 0.8, kRecover = 0.03;
constexpr double kBehind = 88, kFront = 89, kLight = 90;

using game::self_values::Eq;
void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
using game::self_values::Scale;
bool Exists(QBObjectBase* self, QBObjectBase* other, double object) {
    return game::CallBool(b_instance_exists, self, other, {object});
}
// Depth -10 puts the ring in front of the feeder, which is at -9.
void Ring(QBObjectBase* self, QBObjectBase* other, double x, double y) {
    game::Call(b_instance_create_depth, self, other, {x, y, -10, asset::obj_circle_hint});
}

// {visible: false}: the new bread stays hidden until the flying roll lands.
RValue* HiddenBread(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    // self is the struct being filled here, not the feeder.
    game::SetMember(self, "visible", vhl::Arg(argc, args, 0));
    return result;
}

// The swing out, the flying roll and the hidden bread.
void Throw(QBObjectBase* self, QBObjectBase* other, const char* name, CompiledRoutine hidden) {
    // One deeper than the feeder, so the roll comes out from behind it.
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x) + 8, game::Real(self, v_y) - 2, game::Real(self, v_depth) + 1, asset::obj_bread_add});
    LocalValue bread = game::NewStruct(name, hidden, self, {false});
    // The struct's members are set on the new instance before its Create event runs, so the bread
    // is hidden from the start.
    game::Call(b_instance_create_depth, self, other, {0, 0, -4, asset::obj_bread, bread});
}

// Shrinks the feeder at once and leaves it to Step_0 to grow it back. Mode -1 still accepts taps,
// so a quick second tap is judged afresh.
void Refuse(QBObjectBase* self) {
    Station_PlaySound(self, asset::snd_feeder_buzz, 0.9, Station_Random(self, 1.15, 1.25));
    vhl::SetReal(self, v_mode, -1);
    Scale(self, kRefusedScale);
}
}  // namespace

RValue* vhl_Script____struct___10_obj_bread_3_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                      RValue** args) {
    VHL_TRACE(kTimedBread);
    return HiddenBread(self, result, argc, args);
}

RValue* vhl_Script____struct___11_obj_bread_3_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                     RValue** args) {
    VHL_TRACE(kTappedBread);
    return HiddenBread(self, result, argc, args);
}

GAME_EVENT(vhl_Object_obj_bread_3_Create_0) {
    VHL_TRACE("vhl_Object_obj_bread_3_Create_0");
    (void)other;
    vhl::SetReal(self, v_mode, 0);
    vhl::SetReal(self, v_depth, -9);
    if (!game::Eq(game::GReal(v_up_bread), 1)) return;
    // Sets only the first throw; the alarm event doesn't re-arm itself. With up_bread other than 1
    // the timer and the light are left out.
    game::SetAlarm(self, 0, kFirstThrowSteps);
    vhl::SetReal(self, v_light, 0);
    vhl::SetReal(self, v_light_times, 0);
}

// The timed throw (level 1).
GAME_EVENT(vhl_Object_obj_bread_3_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_bread_3_Alarm_0");
    // A throw may cut into a refusal's recovery, so the swing has to start from full scale. From
    // 0.83 it would go 0.78, 0.73, 0.68, miss the 0.7 that Step_0 waits for and never turn back.
    Scale(self, 1);
    vhl::SetReal(self, v_image_angle, 0);
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_light, 1);
    vhl::SetReal(self, v_light_times, 0);
    game::SetAlarm(self, 1, kBlinkSteps);
    Throw(self, other, kTimedBread, vhl_Script____struct___10_obj_bread_3_Alarm_0);
    Station_PlaySound(self, asset::snd_feeder_throw_extra, 0.4, Station_Random(self, 0.95, 1.05));
    Station_PlaySound(self, asset::snd_feeder_throw, 1, Station_Random(self, 0.9, 1));
}

// The light blinks after a throw and stops after its fifth change.
GAME_EVENT(vhl_Object_obj_bread_3_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_bread_3_Alarm_1");
    (void)other;
    // The count is tested before it goes up, so runs with 0 to 3 re-arm and the run with 4 is the
    // last. Starting lit, five changes leave the light off.
    if (game::Lt(game::Real(self, v_light_times), 4)) game::SetAlarm(self, 1, kBlinkSteps);
    Add(self, v_light_times, 1);
    if (Eq(self, v_light, 1))
        vhl::SetReal(self, v_light, 0);
    else if (Eq(self, v_light, 0))
        vhl::SetReal(self, v_light, 1);
}

// Taps; one during a swing is ignored.
GAME_EVENT(vhl_Object_obj_bread_3_Step_1) {
    VHL_TRACE("vhl_Object_obj_bread_3_Step_1");
    // Looks at three touch devices; a finger that wasn't just pressed or isn't on the feeder is
    // passed over.
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i});
        const double my = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        // Modes 1 and 2 are the swing, so no second bread can be thrown before the feeder is back.
        if (!game::Le(game::Real(self, v_mode), 0)) continue;
        if (game::Eq(game::GReal(v_up_bread), 1)) {
            Refuse(self);
            vhl::SetReal(self, v_light, 1);
            // Starting the count at 4 leaves a single change: the light shows for 10 steps and
            // goes out. This also cuts short a blink still running from a throw.
            vhl::SetReal(self, v_light_times, 4);
            game::SetAlarm(self, 1, kRefusedLightSteps);
            return;
        }
        const bool bread = Exists(self, other, asset::obj_bread);
        const bool counterRoll = Exists(self, other, asset::obj_roll_1);
        // Day 1 at two minutes: the lesson's first sandwich is finished before the next bread.
        if (game::Eq(game::GReal(v_day), 1) && game::Eq(game::ObjReal(asset::obj_oclock, v_minutes), 2) &&
            (bread || counterRoll)) {
            Refuse(self);
            // Each ring points at what holds up the next bread, and both show when both are there.
            if (bread) Ring(self, other, 787, 713);
            if (counterRoll) Ring(self, other, 600, 712);
            return;
        }
        // The existence test comes first, so roll is read only when there is a bread. Stage 9 is
        // the fully rolled one, which no longer blocks a new bread.
        if (!bread || game::Eq(game::ObjReal(asset::obj_bread, v_roll), 9)) {
            Scale(self, 1);
            vhl::SetReal(self, v_image_angle, 0);
            vhl::SetReal(self, v_mode, 1);
            Station_PlaySound(self, asset::snd_feeder_throw, 1, Station_Random(self, 0.9, 1));
            Throw(self, other, kTappedBread, vhl_Script____struct___11_obj_bread_3_Step_1);
            return;
        }
        Refuse(self);
        Ring(self, other, 787, 713);
    }
}

// The swing out and back, and the recovery from a refused tap.
GAME_EVENT(vhl_Object_obj_bread_3_Step_0) {
    // Taps and alarms are handled earlier in the same step, so a throw makes its first move in the
    // step that starts it.
    VHL_TRACE("vhl_Object_obj_bread_3_Step_0");
    (void)other;
    const double mode = game::Real(self, v_mode);
    if (game::Eq(mode, 1) || game::Eq(mode, 2)) {
        // One sign serves both directions, so the way back undoes the way out exactly and the
        // feeder ends where it began.
        const double way = game::Eq(mode, 1) ? 1 : -1;
        Add(self, v_x, way * kSwingX);
        Add(self, v_y, -way * kSwingY);
        Add(self, v_image_xscale, -way * kSwingScale);
        Add(self, v_image_yscale, -way * kSwingScale);
        Add(self, v_image_angle, -way * kSwingAngle);
        const double scale = game::Real(self, v_image_xscale);
        if (way > 0 && game::Eq(scale, kSwingFar)) vhl::SetReal(self, v_mode, 2);
        if (way < 0 && game::Eq(scale, 1)) vhl::SetReal(self, v_mode, 0);
    } else if (game::Eq(mode, -1)) {
        const double scale = game::Real(self, v_image_xscale);
        // Grows from 0.8 by 0.03 a step to 0.98; the seventh step would pass 1, so the scale is
        // set to exactly 1 and the feeder rests.
        if (game::Lt(scale + kRecover, 1)) {
            Add(self, v_image_xscale, kRecover);
            Add(self, v_image_yscale, kRecover);
        } else {
            Scale(self, 1);
            vhl::SetReal(self, v_mode, 0);
        }
    }
}

GAME_EVENT(vhl_Object_obj_bread_3_Draw_0) {
    VHL_TRACE("vhl_Object_obj_bread_3_Draw_0");
    if (!game::Eq(game::GReal(v_up_bread), 1)) {
        game::Call(b_draw_self, self, other);
        return;
    }
    // The level-1 parts stay at the feeder's place while it swings.
    const double x = game::Real(self, v_xstart) - 37, y = game::Real(self, v_ystart) + 53;
    // Drawn back to front: the rear part, the moving feeder, the front part, then the light, whose
    // frame is the 0 or 1 kept in light.
    game::Call(b_draw_sprite, self, other, {kBehind, 0, x, y});
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite, self, other, {kFront, 0, x, y});
    game::Call(b_draw_sprite, self, other, {kLight, game::Real(self, v_light), x, y});
}

namespace {
// The two struct routines are listed by hand because their registered names contain an @ and
// differ from the C++ function names.
const VhlFunction kFunctions[] = {
    VhlFunction{kTimedBread, reinterpret_cast<void*>(&vhl_Script____struct___10_obj_bread_3_Alarm_0)},
    VhlFunction{kTappedBread, reinterpret_cast<void*>(&vhl_Script____struct___11_obj_bread_3_Step_1)},
    VHL_FN(vhl_Object_obj_bread_3_Create_0),
    VHL_FN(vhl_Object_obj_bread_3_Alarm_0),
    VHL_FN(vhl_Object_obj_bread_3_Alarm_1),
    VHL_FN(vhl_Object_obj_bread_3_Step_1),
    VHL_FN(vhl_Object_obj_bread_3_Step_0),
    VHL_FN(vhl_Object_obj_bread_3_Draw_0)};
// The last pair is empty because the built-ins used here come from builtins.h, so this file has
// none of its own to link.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
