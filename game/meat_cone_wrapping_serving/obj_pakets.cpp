// obj_pakets: the paper stack. At wrapping level 0 a tap slides a sheet out into the tapping finger;
// at level 1 a tap turns the first ready roll into a sandwich and sends it a sheet; at level 2 the
// landing rolls are wrapped by alarm 1, one every 20 steps, and taps are refused.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"

namespace {
// Each slot stays -1 until it is filled through its row in kVariables, so a new variable needs
// both the slot here and a row there.
int32_t v_mo_i = -1, v_xx1 = -1, v_yy1 = -1, v_mode = -1, v_scale = -1, v_depth = -1, v_xx2 = -1, v_yy2 = -1,
        v_paket_out = -1, v_paket_angle = -1, v_trash = -1, v_pakets_needed = -1, v_light = -1, v_three_greens = -1,
        v_count = -1, v_to = -1, v_x = -1, v_y = -1, v_placed = -1, v_done = -1, v_inst = -1, v_toasted = -1,
        v_sprite_index = -1, v_image_index = -1, v_up_paket = -1, v_up_heater = -1;
// Zero-based, while places run 1 to 3: place k is read and cleared at index k - 1.
int32_t v_ready[3] = {-1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},         {"xx1", &v_xx1},
    {"yy1", &v_yy1},           {"mode", &v_mode},
    {"scale", &v_scale},       {"depth", &v_depth},
    {"xx2", &v_xx2},           {"yy2", &v_yy2},
    {"paket_out", &v_paket_out}, {"paket_angle", &v_paket_angle},
    {"trash", &v_trash},       {"pakets_needed", &v_pakets_needed},
    {"light", &v_light},       {"three_greens", &v_three_greens},
    {"count", &v_count},       {"to", &v_to},
    {"x", &v_x},               {"y", &v_y},
    {"placed", &v_placed},     {"done", &v_done},
    {"inst", &v_inst},         {"toasted", &v_toasted},
    {"sprite_index", &v_sprite_index}, {"image_index", &v_image_index},
    {"up_paket", &v_up_paket}, {"up_heater", &v_up_heater},
    {"roll_1_ready", &v_ready[0]}, {"roll_2_ready", &v_ready[1]}, {"roll_3_ready", &v_ready[2]}};
using namespace game::builtins;

constexpr double kWhite = 16777215;
constexpr double kSlideSteps = 10, kSlideRise = 4;  // per step, out to x + 100, y - 46

// {placed: k}, built by the tap (Begin Step) and by the automatic wrapping (alarm 1).
constexpr const char* kTapPlaced[3] = {"vhl_Script____struct___68@vhl_Object_obj_pakets_Step_1",
                                       "vhl_Script____struct___69@vhl_Object_obj_pakets_Step_1",
                                       "vhl_Script____struct___70@vhl_Object_obj_pakets_Step_1"};
constexpr const char* kAutoPlaced[3] = {"vhl_Script____struct___65@vhl_Object_obj_pakets_Alarm_1",
                                        "vhl_Script____struct___66@vhl_Object_obj_pakets_Alarm_1",
                                        "vhl_Script____struct___67@vhl_Object_obj_pakets_Alarm_1"};
constexpr const char* kPaperStruct = "vhl_Script____struct___71@vhl_Object_obj_pakets_Step_0";
constexpr const char* kAutoStruct = "vhl_Script____struct___72@vhl_Object_obj_pakets_Step_0";

// One filler serves the six placed structs, because they differ in name and not in content.
RValue* PlacedMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "placed", vhl::Arg(argc, args, 0));
    return result;
}
// The argument order, trash then mo_i, has to match the list given to NewStruct in the Step event.
RValue* PaperMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "trash", vhl::Arg(argc, args, 0));
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 1));
    return result;
}
RValue* AutoMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    return result;
}

using game::self_values::R;
using game::self_values::Set;

// Resets the whole lift to rest before starting it, so a tap during a lift restarts it cleanly
// instead of adding to a half-moved offset. The Step event then plays it out over ten steps.
void StartLift(QBObjectBase* self) {
    Set(self, v_xx1, 0), Set(self, v_yy1, 0), Set(self, v_scale, 1), Set(self, v_mode, 1), Set(self, v_count, 0);
}

// A refused tap: the warning frame for 20 steps (one flash however many fingers) and the sound.
void Refuse(QBObjectBase* self) {
    // Adding 10 keeps the idle value inside the warning value, so alarm 0 can restore it: 1
    // becomes 11, then 1 again. The test against 3 stops a second refusal from making it 21, which
    // one subtraction would not undo.
    if (game::Lt(R(self, v_light), 3)) Set(self, v_light, R(self, v_light) + 10);
    game::SetAlarm(self, 0, 20);
    wrapping::Sound(self, asset::snd_paper_refuse, 0.7, 0.96, 1);
}

// The landed roll at place k becomes an unwrapped sandwich; the stack then slides a sheet out to it.
// The place's ready flag is cleared whether a roll is found or not.
void WrapPlace(QBObjectBase*& self, QBObjectBase*& other, int k, bool automatic) {
    game::SetG(v_ready[k - 1], 0);
    // Sheet requests below must land on the stack and not on the roll, so the stack is kept under
    // its own name.
    QBObjectBase* stack = self;
    game::With(self, other, asset::obj_roll_1, [&](QBObjectBase* roll) {
        // The roll must both lie at place k and have finished; rolls at other places are passed
        // over.
        if (!game::Eq(R(roll, v_placed), k) || !game::Eq(R(roll, v_done), 1)) return;
        // User event 0 is the Other_10 event below, which plays the paper sounds on the stack.
        game::With(self, other, asset::obj_pakets, [&](QBObjectBase* s) { game::Call(b_event_user, s, other, {0}); });
        // The sandwich needs its place number later: its resting depth is -4 - placed, so -6 at
        // place 2, and handing it over frees that same place.
        LocalValue placed = game::NewStruct(automatic ? kAutoPlaced[k - 1] : kTapPlaced[k - 1], PlacedMembers, roll, {k});
        LocalValue made = game::Call(b_instance_create_depth, roll, other,
                                     {R(roll, v_x), R(roll, v_y), R(roll, v_depth), asset::obj_sandwich, placed});
        // Stored before the fillings are handed over, since that call receives the roll and not
        // the new sandwich.
        vhl::Set(roll, v_inst, *made.get());
        wrapping::HandOverFillings(roll, other);
        const bool toasted = game::Gt(game::GReal(v_up_heater), -1) && game::Eq(R(roll, v_toasted), 1);
        game::With(self, other, RValue_ToReal(made.get()), [&](QBObjectBase* sandwich) {
            // These are the plain roll sprites, so the sandwich skips its closing animation, which
            // runs just for the hand-wrapped sprites and ends on this same frame 5.
            Set(sandwich, v_sprite_index, toasted ? asset::spr_roll_toasted : asset::spr_roll_raw);
            // Has to follow the creation, because the sandwich's Create event sets toasted to 0.
            if (toasted) Set(sandwich, v_toasted, 1);
            Set(sandwich, v_image_index, 5);
        });
        // Together, to and paket_out = 2 ask the Step event to slide a sheet out and address it to
        // this place; to goes back to 0 once the sheet exists.
        Set(stack, v_to, k);
        Set(stack, v_paket_out, 2);
        // Counted down per roll actually wrapped, so a flagged place without a matching roll
        // leaves the count as it was. Taps do not count, as the number is set up just for level 2.
        if (automatic) Set(stack, v_pakets_needed, R(stack, v_pakets_needed) - 1);
        // Comes last because the position, depth, fillings and toasted state are read from the
        // roll above.
        game::Call(b_instance_destroy, roll, other);
    });
}

// The first ready place, 1 to 3, is wrapped; false when none is ready.
bool WrapFirstReady(QBObjectBase*& self, QBObjectBase*& other, bool automatic) {
    // The lowest place wins: with places 2 and 3 ready, this call wraps 2 and leaves the flag of 3
    // for the next one.
    for (int k = 1; k <= 3; ++k)
        if (game::Eq(game::GReal(v_ready[k - 1]), 1)) {
            WrapPlace(self, other, k, automatic);
            return true;
        }
    return false;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_pakets_Create_0) {
    VHL_TRACE("vhl_Object_obj_pakets_Create_0");
    (void)other;
    Set(self, v_mo_i, -1);
    Set(self, v_xx1, 0), Set(self, v_yy1, 0), Set(self, v_mode, 0), Set(self, v_scale, 1), Set(self, v_depth, -6);
    Set(self, v_xx2, R(self, v_x) + 30), Set(self, v_yy2, R(self, v_y) - 18);
    // paket_out is 0 with no sheet moving, 1 while one slides out for a finger and 2 while one
    // slides out for a sandwich. Taps are accepted at 0 alone.
    Set(self, v_paket_out, 0), Set(self, v_paket_angle, 21), Set(self, v_trash, 0);
    const double level = game::GReal(v_up_paket);
    // The lamp state exists from level 1 up; code that reads light has to stay behind the same
    // level test. Alarm 0 starts the idle blinking here and re-arms itself afterwards.
    if (game::Gt(level, 0)) {
        if (game::Eq(level, 2)) Set(self, v_pakets_needed, 0);
        Set(self, v_light, 0);
        Set(self, v_three_greens, 0);
        game::SetAlarm(self, 0, 10);
    }
}

GAME_EVENT(vhl_Object_obj_pakets_Step_1) {
    VHL_TRACE("vhl_Object_obj_pakets_Step_1");
    const double level = game::GReal(v_up_paket);
    if (!game::Eq(R(self, v_mo_i), -1) && wrapping::Released(self, other, R(self, v_mo_i))) {
        Set(self, v_mo_i, -1);
        // A finger lifted while its sheet is still sliding marks that sheet as trash. Once the
        // sheet is out, paket_out is 0 and the release merely clears mo_i.
        if (game::Eq(level, 0) && game::Eq(R(self, v_paket_out), 1)) Set(self, v_trash, 1);
    }
    for (int device = 0; device < 3; ++device) {
        if (!wrapping::PressedOn(self, other, device)) continue;
        // While paused or with a sheet on its way, a tap is dropped silently, without lift, sound
        // or warning.
        if (wrapping::Paused() || !game::Eq(R(self, v_paket_out), 0)) return;
        // The slide takes 7 steps and the lift 10, so at level 0 a tap in the last 3 steps of the
        // lift is ignored until mode is back to 0.
        if (game::Eq(level, 0) && game::Eq(R(self, v_mode), 0)) {
            Set(self, v_mo_i, device);
            StartLift(self);
            Set(self, v_paket_out, 1);
            wrapping::Sound(self, asset::snd_paper_taken, 1, 0.8, 1.2);
            return;
        }
        if (!game::Gt(level, 0)) continue;
        // The lift starts before the outcome is known, so a refused tap moves the stack too.
        StartLift(self);
        if (game::Eq(level, 2)) {
            Refuse(self);
            return;
        }
        if (WrapFirstReady(self, other, false)) return;
        Refuse(self);
    }
}

GAME_EVENT(vhl_Object_obj_pakets_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_pakets_Alarm_0");
    (void)other;
    const double light = R(self, v_light);
    if (game::Gt(light, 2)) {
        // Brings back the idle value from before the refusal. A value of 9 came from -1, the dark
        // lamp after a wrap, and moves on after 15 steps instead of 40.
        Set(self, v_light, light - 10);
        game::SetAlarm(self, 0, game::Eq(light - 10, -1) ? 15 : 40);
        return;
    }
    game::SetAlarm(self, 0, 50);
    // Idle cycle, 50 steps a frame: 0, 1, 2, then 0 again. From -1 it enters at 0.
    Set(self, v_light, game::Eq(light, 2) ? 0 : light + 1);
}

GAME_EVENT(vhl_Object_obj_pakets_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_pakets_Alarm_1");
    // Returning before the alarm is set again ends the automatic run; alarm 1 must be started anew
    // for the next batch.
    if (game::Eq(R(self, v_pakets_needed), 0)) return;
    // Twenty steps outlast both the 7-step slide and the 10-step lift, so one sheet is out before
    // the next is asked for. If no roll is ready, the next round simply tries again.
    game::SetAlarm(self, 1, 20);
    StartLift(self);
    WrapFirstReady(self, other, true);
}

GAME_EVENT(vhl_Object_obj_pakets_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_pakets_Alarm_2");
    (void)other;
    Set(self, v_three_greens, 0);
}

GAME_EVENT(vhl_Object_obj_pakets_Step_0) {
    VHL_TRACE("vhl_Object_obj_pakets_Step_0");
    const double out = R(self, v_paket_out);
    if (game::Gt(out, 0)) {
        Set(self, v_xx2, R(self, v_xx2) + kSlideSteps);
        Set(self, v_yy2, R(self, v_yy2) - kSlideRise);
        const double x = R(self, v_x), xx2 = R(self, v_xx2), yy2 = R(self, v_yy2);
        // From x + 30 the sixth step reaches x + 90, which is not yet past the limit; the seventh
        // reaches x + 100 and y - 46, and the sheet object takes over there.
        if (game::Gt(xx2, x + 90)) {
            if (game::Eq(out, 1)) {
                // Both values are read at the end of the slide, so a release on the way reaches
                // the sheet as trash = 1 and mo_i = -1.
                LocalValue init = game::NewStruct(kPaperStruct, PaperMembers, self,
                                                  {game::Value(self, v_trash), game::Value(self, v_mo_i)});
                game::Call(b_instance_create_depth, self, other, {xx2, yy2, -20, asset::obj_paket, init});
                Set(self, v_trash, 0);
            }
            if (game::Eq(out, 2)) {
                LocalValue init = game::NewStruct(kAutoStruct, AutoMembers, self, {game::Value(self, v_to)});
                game::Call(b_instance_create_depth, self, other, {xx2, yy2, -20, asset::obj_paket_auto, init});
                Set(self, v_to, 0);
                // Also cancels a pending warning. The green lights last 30 steps, then the lamp is
                // dark until alarm 0 restarts the cycle at step 50.
                Set(self, v_light, -1);
                Set(self, v_three_greens, 1);
                // Automatic wraps follow each other 20 steps apart, which renews this alarm before
                // it runs out and keeps the green lights on between them.
                game::SetAlarm(self, 2, 30);
                game::SetAlarm(self, 0, 50);
            }
            // Puts the sheet back at its starting offset, the same as in Create, and opens the
            // stack to taps again.
            Set(self, v_xx2, x + 30), Set(self, v_yy2, R(self, v_y) - 18), Set(self, v_paket_out, 0);
        }
    }
    // The lift: five steps up and larger, five back; ten additions leave drift, so rest is set exactly.
    const double mode = R(self, v_mode);
    if (game::Gt(mode, 0)) Set(self, v_count, R(self, v_count) + 1);
    if (game::Eq(mode, 1)) {
        // Peaks after five steps at scale 1.2, 30 px right and 10 px up; the second half takes the
        // same amounts off.
        Set(self, v_scale, R(self, v_scale) + 0.04), Set(self, v_xx1, R(self, v_xx1) + 6), Set(self, v_yy1, R(self, v_yy1) - 2);
        if (game::Eq(R(self, v_count), 5)) Set(self, v_count, 0), Set(self, v_mode, 2);
        return;
    }
    if (game::Eq(mode, 2)) {
        Set(self, v_scale, R(self, v_scale) - 0.04), Set(self, v_xx1, R(self, v_xx1) - 6), Set(self, v_yy1, R(self, v_yy1) + 2);
        if (game::Eq(R(self, v_count), 5)) {
            Set(self, v_count, 0), Set(self, v_mode, 0);
            Set(self, v_xx1, 0), Set(self, v_yy1, 0), Set(self, v_scale, 1);
        }
    }
}

GAME_EVENT(vhl_Object_obj_pakets_Other_10) {
    VHL_TRACE("vhl_Object_obj_pakets_Other_10");
    (void)other;
    wrapping::Sound(self, asset::snd_paper_taken, 1, 0.85, 1.15);
    wrapping::Sound(self, asset::snd_paper_wrap_2, 0.25, 0.95, 1.05);
}

GAME_EVENT(vhl_Object_obj_pakets_Draw_0) {
    VHL_TRACE("vhl_Object_obj_pakets_Draw_0");
    const double x = R(self, v_x), y = R(self, v_y), scale = R(self, v_scale);
    game::Call(b_draw_sprite, self, other, {asset::spr_stack_lift, 0, x + R(self, v_xx1) + 42, y + R(self, v_yy1) - 12});
    const double out = R(self, v_paket_out);
    // Frame 1 is drawn before frame 0, the same back-to-front order in which the sandwich draws
    // its paper around itself.
    if (game::Gt(out, 0))
        for (double frame : {1, 0})
            game::Call(b_draw_sprite_ext, self, other,
                       {asset::spr_paper, frame, R(self, v_xx2), R(self, v_yy2), 1, 1, R(self, v_paket_angle), kWhite, 1});
    const double level = game::GReal(v_up_paket);
    // Machine and lights share position and scale, so the lights stay fitted to the machine during
    // the lift.
    auto body = [&](double sprite, double frame) {
        game::Call(b_draw_sprite_ext, self, other, {sprite, frame, x, y, scale, scale, 0, kWhite, 1});
    };
    if (game::Eq(level, 0)) body(asset::spr_paper_stack, 0);
    if (!game::Gt(level, 0)) return;
    if (game::Eq(level, 1)) body(asset::spr_wrap_machine_1, 0);
    if (game::Eq(level, 2)) body(asset::spr_wrap_machine_2, 0);
    // Tested before the slide check below, so green shows even while the next sheet is sliding
    // out; the other lights are hidden then.
    if (game::Eq(R(self, v_three_greens), 1)) {
        body(asset::spr_wrap_lights, 3);
        return;
    }
    if (!game::Eq(out, 0)) return;
    const double light = R(self, v_light);
    // The idle value doubles as the frame number; -1 draws no light, and values above 2 share
    // warning frame 4.
    if (game::Gt(light, -1) && game::Le(light, 2)) body(asset::spr_wrap_lights, light);
    if (game::Gt(light, 2)) body(asset::spr_wrap_lights, 4);
}

namespace {
// The struct names listed here are the same constants passed to NewStruct; a new struct needs a
// row as well.
const VhlFunction kFunctions[] = {
    VhlFunction{kAutoPlaced[0], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kAutoPlaced[1], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kAutoPlaced[2], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kTapPlaced[0], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kTapPlaced[1], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kTapPlaced[2], reinterpret_cast<void*>(&PlacedMembers)},
    VhlFunction{kPaperStruct, reinterpret_cast<void*>(&PaperMembers)},
    VhlFunction{kAutoStruct, reinterpret_cast<void*>(&AutoMembers)},
    VHL_FN(vhl_Object_obj_pakets_Create_0),
    VHL_FN(vhl_Object_obj_pakets_Step_1),
    VHL_FN(vhl_Object_obj_pakets_Alarm_0),
    VHL_FN(vhl_Object_obj_pakets_Alarm_1),
    VHL_FN(vhl_Object_obj_pakets_Alarm_2),
    VHL_FN(vhl_Object_obj_pakets_Step_0),
    VHL_FN(vhl_Object_obj_pakets_Other_10),
    VHL_FN(vhl_Object_obj_pakets_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
