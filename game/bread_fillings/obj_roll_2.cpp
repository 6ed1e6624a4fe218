// obj_roll_2: a filled roll toasting on a grill place. It takes the first free place, flies there and
// heats with its place's sizzle until toasted (and at level 0 on until burnt). The grill resolves
// presses on it and picks it up; released over the counter with a place free it becomes a counter
// roll, anywhere else it flies back. At level 2 a toasted roll tosses itself onto the counter.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/bread_fillings/rolls.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

// Drives a roll by its `mode`: 0 flies to the grill place, 1 heats there, 2 chases the finger, 3
// is held at it, 4 is burnt and 5 is tossed. Step_0 does the moving and heating, Step_1 passes
// presses to the grill, and Step_2 ends a hold. The grill place claimed in Create stays claimed
// through every flight and hold until FreeGrillPlace, just before the roll is destroyed. Both ways
// to the counter, release and toss, create an obj_roll_1 first and then fill it in through
// HandOver and MarkToasted.
GAME_SCRIPT(vhl_Script_scr_dont);

namespace {
// `mo_i` is the finger on the roll, 0 to 2, or -1 for none. `red` measures the way to toasted and
// `black`, at level 0, the way from there to burnt; both run from 0 to 59.
int32_t v_mode = -1, v_placed = -1, v_xx = -1, v_yy = -1, v_spd = -1, v_mo_i = -1, v_clicked = -1, v_yhold = -1,
        v_red = -1, v_red_add = -1, v_toasted = -1, v_black = -1, v_black_add = -1, v_onhold = -1, v_to = -1,
        v_inst = -1, v_dont1 = -1, v_dont2 = -1, v_x = -1, v_y = -1, v_depth = -1, v_speed = -1, v_vspeed = -1,
        v_direction = -1, v_image_angle = -1, v_image_speed = -1, v_image_index = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_sprite_index = -1, v_sprite = -1, v_id = -1, v_visible = -1, v_a_place = -1,
        v_b_place = -1, v_dis_1 = -1, v_dis_2 = -1, v_dis_3 = -1;
int32_t v_up_heater = -1, v_up_dont = -1, v_thisisos = -1, v_day = -1, v_heater_day = -1;
// The first flap has no row in kVariables and its id stays -1, so place 1 must go through
// image_angle.
int32_t v_fill[5] = {-1, -1, -1, -1, -1}, v_place[3] = {-1, -1, -1}, v_place_heat[3] = {-1, -1, -1},
        v_light[3] = {-1, -1, -1}, v_heat[3] = {-1, -1, -1}, v_flap[3] = {-1, -1, -1};  // flap 1: image_angle
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode}, {"placed", &v_placed}, {"xx", &v_xx}, {"yy", &v_yy}, {"spd", &v_spd}, {"mo_i", &v_mo_i},
    {"clicked", &v_clicked}, {"yhold", &v_yhold}, {"red", &v_red}, {"red_add", &v_red_add},
    {"toasted", &v_toasted}, {"black", &v_black}, {"black_add", &v_black_add}, {"onhold", &v_onhold},
    {"to", &v_to}, {"inst", &v_inst}, {"dont1", &v_dont1}, {"dont2", &v_dont2}, {"x", &v_x}, {"y", &v_y},
    {"depth", &v_depth}, {"speed", &v_speed}, {"vspeed", &v_vspeed}, {"direction", &v_direction},
    {"image_angle", &v_image_angle}, {"image_speed", &v_image_speed}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"sprite_index", &v_sprite_index},
    {"sprite", &v_sprite}, {"id", &v_id}, {"visible", &v_visible}, {"a_place", &v_a_place},
    {"b_place", &v_b_place}, {"dis_1", &v_dis_1}, {"dis_2", &v_dis_2}, {"dis_3", &v_dis_3},
    {"up_heater", &v_up_heater}, {"up_dont", &v_up_dont}, {"thisisos", &v_thisisos}, {"day", &v_day},
    {"heater_day", &v_heater_day}, {"fill_1", &v_fill[0]}, {"fill_2", &v_fill[1]}, {"fill_3", &v_fill[2]},
    {"fill_4", &v_fill[3]}, {"fill_5", &v_fill[4]}, {"place1", &v_place[0]}, {"place2", &v_place[1]},
    {"place3", &v_place[2]}, {"place_heat_1", &v_place_heat[0]}, {"place_heat_2", &v_place_heat[1]},
    {"place_heat_3", &v_place_heat[2]}, {"light1", &v_light[0]}, {"light2", &v_light[1]},
    {"light3", &v_light[2]}, {"heat1", &v_heat[0]}, {"heat2", &v_heat[1]}, {"heat3", &v_heat[2]},
    {"angle2", &v_flap[1]}, {"angle3", &v_flap[2]}};
using namespace game::builtins;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
game::Builtin& b_released = b_device_mouse_check_button_released;
constexpr const char* kTossStruct = "vhl_Script____struct___0@vhl_Object_obj_roll_2_Alarm_1";

constexpr double kThrowSound = 1100, kBurntSound = 20, kTossSound1 = 105, kTossSound2 = 104;
// Shared end of `red` and `black`. Heat compares `red` with it for equality, which works because
// `red` is set to exactly this value on toasting.
constexpr double kToastedAt = 59, kWhite = 16777215, kBlack = 0;
// Heating sound pitch factor by level 0, 1, 2.
constexpr double kPitchFactor[3] = {1.0, 1.1, 1.2};

using game::self_values::R;
using game::self_values::Set;
void Add(QBObjectBase* self, int32_t id, double by) { Set(self, id, R(self, id) + by); }
using game::self_values::Is;
double Level() { return game::GReal(v_up_heater); }
// Any level other than 1 and 2 counts as 0, so the result can index kPitchFactor.
int LevelIndex() { return game::Eq(Level(), 2) ? 2 : game::Eq(Level(), 1) ? 1 : 0; }
int Place(QBObjectBase* self) { return Rolls_Place(R(self, v_placed)); }
// From -8 at place 1 to -10 at place 3, so a later place is drawn in front.
double GrillDepth(QBObjectBase* self) { return -7 - R(self, v_placed); }
bool AllCounterPlacesTaken() {
    return game::Eq(game::GReal(v_place[0]), 1) && game::Eq(game::GReal(v_place[1]), 1) &&
           game::Eq(game::GReal(v_place[2]), 1);
}
using game::self_values::Scale;
void SetGrill(int32_t const (&ids)[3], int place, double value) {
    // Place 0 means no grill place and would index before the array.
    if (!place) return;
    LocalValue v = game::Num(value);
    game::ObjSet(asset::obj_heater, ids[place - 1], *v.get());
}
// The flap of place 1 is the grill's own sprite, turned by its image_angle.
void TipFlap(int place) {
    if (!place) return;
    // The same 16 degrees by which Alarm_0 tilts the roll it throws.
    LocalValue angle = game::Num(16);
    game::ObjSet(asset::obj_heater, place == 1 ? v_image_angle : v_flap[place - 1], *angle.get());
}
double HeatingSound(QBObjectBase* self) { return Rolls_HeatingSound(self, R(self, v_placed)); }
// Stops the sound and puts its gain back to 1 at once. Toasting at levels 1 and 2 fades the gain
// to 0, and without the reset the next roll on this place would heat unheard.
void Silence(QBObjectBase* self, QBObjectBase* other, double sound) {
    game::Call(b_audio_stop_sound, self, other, {sound});
    game::Call(b_audio_sound_gain, self, other, {sound, 1, 0});
}
void FreeGrillPlace(QBObjectBase* self) {
    if (const int place = Place(self)) game::SetG(v_place_heat[place - 1], 0);
}

// The new counter roll takes this roll's fillings and, when the creator would, its leave-out marks.
QBObjectBase* HandOver(QBObjectBase* self, QBObjectBase* other, LocalValue& made) {
    // Stored before scr_dont, which runs with this roll as its self.
    vhl::Set(self, v_inst, *made.get());
    const int32_t target = RValue_ToInt32(made.get());
    // The five fillings go over one by one under the same variable ids, so the new roll holds what
    // this one held.
    for (int32_t id : v_fill) {
        LocalValue fill = game::Value(self, id);
        game::ObjSetQuiet(target, id, *fill.get());
    }
    // The marks are worked out only when leave-outs are in play and the roll has some of the first
    // filling.
    if (game::Gt(game::GReal(v_up_dont), 0) && game::Gt(R(self, v_fill[0]), 0))
        game::Run(vhl_Script_scr_dont, self, other);
    return Instance_FindById(target);
}
void MarkToasted(QBObjectBase* roll) {
    // HandOver's lookup may give null, and the mark is then skipped.
    if (!roll) return;
    // Has to come after the creation: obj_roll_1's Create sets `toasted` to 0 and the raw sprite,
    // and this overwrites both.
    Set(roll, v_toasted, 1);
    Set(roll, v_sprite, kToastedRollSprite);
    Set(roll, v_image_speed, 0);
    Set(roll, v_image_index, 0);
}

void LandOnGrill(QBObjectBase* self, QBObjectBase* other) {
    Station_PlaySound(self, kRollLandSound, 0.55, Station_Random(self, 0.75, 0.9));
    // Runs after the first flight and again after each flight back, so nothing here may reset
    // `red` or `black`: a roll put back goes on heating from where it was.
    Set(self, v_mode, 1);
    const int level = LevelIndex();
    const double sprite = R(self, v_sprite_index);
    // At level 1 the light is 1 while a raw roll heats and 2 for a toasted one; at level 2 a raw
    // roll sets it to 1.
    if (level == 1) {
        if (game::Eq(sprite, kRawRollSprite)) SetGrill(v_light, Place(self), 1);
        if (game::Eq(sprite, kToastedRollSprite)) SetGrill(v_light, Place(self), 2);
    }
    if (level == 2 && game::Eq(sprite, kRawRollSprite)) SetGrill(v_light, Place(self), 1);
    // A toasted roll laid back on the level-1 grill stays quiet: its sound faded out at toasting.
    if (!(level == 1 && Is(self, v_toasted, 1))) {
        const double sound = HeatingSound(self);
        // Below level 2 a paused sound goes on from where it stopped. Otherwise it is silenced,
        // which also restores the gain, and started anew with the level's pitch: a draw of 1.0
        // plays at 1.2 on level 2.
        if (game::CallBool(b_audio_is_paused, self, other, {sound}) && level < 2) {
            game::Call(b_audio_resume_sound, self, other, {sound});
        } else {
            Silence(self, other, sound);
            Rolls_PlayHeating(self, sound, Station_Random(self, 0.9, 1.1) * kPitchFactor[level]);
        }
    }
    // The last move rarely ends on the place, so the roll is stopped and put there exactly.
    Set(self, v_speed, 0);
    Set(self, v_x, R(self, v_xx));
    Set(self, v_y, R(self, v_yy));
    if (!Is(self, v_depth, GrillDepth(self))) Set(self, v_depth, GrillDepth(self));
}

// One heating step; false when the roll burnt and the step ends.
bool Heat(QBObjectBase* self, QBObjectBase* other) {
    const int level = LevelIndex();
    // Burning comes before toasting in the step, so the step that completes `red` adds nothing to
    // `black`. At 0.15 a step burning takes a further 394 steps.
    if (level == 0 && Is(self, v_red, kToastedAt) && game::Lt(R(self, v_black), kToastedAt)) {
        Add(self, v_black, R(self, v_black_add));
        if (game::Ge(R(self, v_black), kToastedAt)) {
            // Mode 4 ends the heating for good, as Step_0 calls this only in mode 1; the roll can
            // still be pressed.
            Set(self, v_mode, 4);
            Scale(self, 1.2);
            Set(self, v_sprite_index, kBurntRollSprite);
            Silence(self, other, HeatingSound(self));
            Station_PlaySound(self, kBurntSound, 0.5, Station_Random(self, 1.2, 1.4));
            game::Run(vhl_Script_scr_vibrate, self, other);
            return false;
        }
    }
    // A toasted roll has nothing left to do here and the step goes on as usual.
    if (!game::Lt(R(self, v_red), kToastedAt)) return true;
    Add(self, v_red, R(self, v_red_add));
    if (!game::Ge(R(self, v_red), kToastedAt)) return true;
    const double sound = HeatingSound(self);
    // At level 0 the roll goes on towards burning, so its sound starts again at a higher pitch. At
    // the other levels heating is over and the sound fades out in 400 milliseconds.
    if (level == 0) {
        Silence(self, other, sound);
        Rolls_PlayHeating(self, sound, Station_Random(self, 1.2, 1.35));
    } else {
        game::Call(b_audio_sound_gain, self, other, {sound, 0, 400});
    }
    if (level == 1) SetGrill(v_light, Place(self), 2);
    // The place's heat and light go off as soon as the roll is done, before the toss.
    if (level == 2) {
        SetGrill(v_heat, Place(self), 0);
        SetGrill(v_light, Place(self), 0);
    }
    // Cuts off the overshoot: 394 steps of 0.15 give 59.1, and the equality tests here and in Draw
    // need 59.
    Set(self, v_red, kToastedAt);
    // Starts the pulse. Step_0 takes it back to 1 in ten steps, and at level 2 its end sets off
    // the toss.
    Scale(self, 1.2);
    Set(self, v_sprite_index, kToastedRollSprite);
    Set(self, v_toasted, 1);
    return true;
}

// Both read `mo_i`, so they are for a roll with a finger on it. The height `yhold` keeps the roll
// above the finger: with 55, a finger at y 700 holds it at 645.
double PointerX(QBObjectBase* self) { return Rolls_PointerX(self, R(self, v_mo_i)); }
double PointerY(QBObjectBase* self) { return Rolls_PointerY(self, R(self, v_mo_i)) - R(self, v_yhold); }

// At level 2 the roll of place 1 lies under the cola machine's cup places: a press on a side whose
// cup place holds a cup is the cup's.
bool OverACup(QBObjectBase*& self, QBObjectBase*& other) {
    // The bare finger position, without `yhold`, since this asks what was pressed and not where
    // the roll hangs. The caller must have set `mo_i` first.
    const double mx = Rolls_PointerX(self, R(self, v_mo_i)), my = Rolls_PointerY(self, R(self, v_mo_i));
    if (!game::CallBool(b_position_meeting, self, other, {mx, my, asset::obj_cola_machine})) return false;
    bool cup = false;
    game::With(self, other, asset::obj_cola_machine, [&](QBObjectBase* cola) {
        const double cx = R(cola, v_x);
        // The machine's x splits it in two: its left side, x itself included, belongs to a_place
        // and its right side to b_place.
        if ((game::Le(mx, cx) && !game::Eq(R(cola, v_a_place), 0)) || (game::Gt(mx, cx) && !game::Eq(R(cola, v_b_place), 0))) {
            cup = true;
            return false;
        }
        return true;
    });
    return cup;
}
}  // namespace

// {to: place}
RValue* vhl_Script____struct___0_obj_roll_2_Alarm_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                    RValue** args) {
    VHL_TRACE(kTossStruct);
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_roll_2_Create_0) {
    VHL_TRACE("vhl_Object_obj_roll_2_Create_0");
    (void)other;
    // No finger yet; Step_1 takes presses only while this is -1.
    Set(self, v_mo_i, -1);
    Station_PlaySound(self, kThrowSound, 0.4, Station_Random(self, 0.7, 0.8));
    for (int32_t id : {v_placed, v_mode, v_clicked}) Set(self, id, 0);
    Set(self, v_dont1, -1);
    Set(self, v_dont2, -1);
    for (int k = 1; k <= 3; ++k) {
        // Takes the first free grill place. Once `placed` is set the later passes are skipped, so
        // the claim is made once.
        if (!Is(self, v_placed, 0) || !game::Eq(game::GReal(v_place_heat[k - 1]), 0)) continue;
        Add(self, v_depth, -(k - 1));
        game::SetG(v_place_heat[k - 1], 1);
        Set(self, v_xx, kGrillPlaces[k - 1].x);
        Set(self, v_yy, kGrillPlaces[k - 1].y);
        Set(self, v_placed, k);
    }
    Set(self, v_image_angle, 90);
    Set(self, v_image_speed, 0.5);
    Scale(self, 1.1);
    // How far the roll hangs above the finger while it is held.
    Set(self, v_yhold, game::Eq(game::GReal(v_thisisos), 0) ? 15 : 55);
    const double distance = Rolls_Distance(self, R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy));
    Set(self, v_spd, Rolls_FlightSpeed(distance, 17, 3, 40));
    // Needs the target from the loop above. The built-in speed it sets is what Step_0 compares
    // with the distance to find the landing.
    game::Call(b_move_towards_point, self, self, {R(self, v_xx), R(self, v_yy), R(self, v_spd)});
    Set(self, v_red, 0);
    Set(self, v_toasted, 0);
    // Steps from raw to 59: 394 at 0.15, 197 at 0.3 and 118 at 0.5. Only level 0 has `black`, so
    // only there can a roll burn, and `onhold` belongs to the toss of level 2.
    switch (LevelIndex()) {
        case 0:
            Set(self, v_red_add, 0.15);
            Set(self, v_black, 0);
            Set(self, v_black_add, 0.15);
            break;
        case 1: Set(self, v_red_add, 0.3); break;
        default:
            Set(self, v_red_add, 0.5);
            Set(self, v_onhold, 0);
    }
}

// A press on the roll is handed to the grill, which resolves every press of the step in its alarm.
GAME_EVENT(vhl_Object_obj_roll_2_Step_1) {
    VHL_TRACE("vhl_Object_obj_roll_2_Step_1");
    // A roll that already has a finger ignores further ones until Step_2 clears it.
    if (!Is(self, v_mo_i, -1)) return;
    const bool top = game::Eq(Level(), 2);
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = Rolls_PointerX(self, i), my = Rolls_PointerY(self, i);
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        const double mode = R(self, v_mode);
        // Only a roll lying on the grill, heating or burnt, can be pressed; in flight, in hand or
        // tossed it ends the test.
        if (!game::Eq(mode, 1) && !game::Eq(mode, 4)) return;
        // Set ahead of OverACup, which finds the finger through it, and cleared again when the
        // press belongs to the cup.
        Set(self, v_mo_i, i);
        if (top && Place(self) == 1 && OverACup(self, other)) {
            Set(self, v_mo_i, -1);
            return;
        }
        if (!top || game::Eq(mode, 1)) {
            Set(self, v_clicked, 1);
            const double device = i;
            game::With(self, other, asset::obj_heater, [device](QBObjectBase* grill) {
                // Every roll pressed in this step writes the same distances and the same alarm, so
                // the grill's alarm runs once for all of them. Its `mo_i` is that of the roll that
                // wrote last.
                for (int32_t id : {v_dis_1, v_dis_2, v_dis_3}) Set(grill, id, 1000);
                Set(grill, v_mo_i, device);
                game::SetAlarm(grill, 1, 1);
            });
            return;
        }
        Set(self, v_mo_i, -1);
    }
}

// Level 2: the toss to the counter, or a wait while every counter place is taken.
GAME_EVENT(vhl_Object_obj_roll_2_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_roll_2_Alarm_0");
    // With the counter full the roll stays in mode 1 on its place and sets no new alarm; `onhold`
    // marks the toss as still owed.
    if (AllCounterPlacesTaken()) {
        Set(self, v_onhold, 1);
        return;
    }
    TipFlap(Place(self));
    for (int k = 1; k <= 3; ++k) {
        if (!game::Eq(game::GReal(v_place[k - 1]), 0)) continue;
        // Reserved before the counter roll exists, since the toss takes ten steps and another roll
        // could claim the place meanwhile. obj_roll_1 does not search at level 2 but uses the
        // number kept in `to`.
        game::SetG(v_place[k - 1], 1);
        Set(self, v_to, k);
        break;
    }
    Add(self, v_image_angle, 16);
    Add(self, v_y, -28);
    Add(self, v_x, -15);
    // Up and to the left: at speed 30 this is about 17 pixels left and 25 up a step, before
    // Step_0's pull downwards.
    Set(self, v_direction, 125);
    Set(self, v_speed, 30);
    // Times the flight and also switches the pull on, as Step_0 adds to vspeed only while this
    // alarm is running.
    game::SetAlarm(self, 1, 10);
    Set(self, v_depth, -8);
    // Mode 5 takes the roll out of heating, landing and pressing all at once.
    Set(self, v_mode, 5);
    Station_PlaySound(self, kTossSound1, 0.9, Station_Random(self, 0.9, 1.1));
    Station_PlaySound(self, kTossSound2, 0.9, Station_Random(self, 1.1, 1.2));
    game::Run(vhl_Script_scr_vibrate, self, other);
}

// The toss lands: a toasted counter roll takes over the reserved place.
GAME_EVENT(vhl_Object_obj_roll_2_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_roll_2_Alarm_1");
    // The place has to travel with the creation, because obj_roll_1's Create already reads `to`.
    LocalValue to = game::NewStruct(kTossStruct, vhl_Script____struct___0_obj_roll_2_Alarm_1, self, {R(self, v_to)});
    LocalValue made = game::Call(b_instance_create_depth, self, other,
                                 {R(self, v_x), R(self, v_y), -11, asset::obj_roll_1, to});
    QBObjectBase* roll = HandOver(self, other, made);
    // Done after the creation, whose Create event sets the angle to 90; the new roll goes on
    // straightening from this tilt.
    if (roll) Set(roll, v_image_angle, R(self, v_image_angle));
    MarkToasted(roll);
    // Only now can another roll take the grill place, not during the toss.
    FreeGrillPlace(self);
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_roll_2_Step_0) {
    VHL_TRACE("vhl_Object_obj_roll_2_Step_0");
    const bool top = game::Eq(Level(), 2);
    if (top) {
        if (game::Gt(R(self, v_image_angle), 90)) Add(self, v_image_angle, -1);
        if (game::Gt(game::Alarm(self, 1), 0)) Add(self, v_vspeed, 1);
        // A roll smaller than full size grows back by 0.02 a step.
        if (game::Lt(R(self, v_image_xscale), 1)) {
            Add(self, v_image_xscale, 0.02);
            Add(self, v_image_yscale, 0.02);
        }
    }
    // Serves the 1.1 of Create, gone in five steps, and the 1.2 of toasting, gone in ten. Only the
    // second can start the toss, as the roll must be toasted by then.
    if (game::Gt(R(self, v_image_xscale), 1)) {
        Add(self, v_image_xscale, -0.02);
        Add(self, v_image_yscale, -0.02);
        // The pulse of a toasted roll is over: it tosses itself 4 steps later.
        if (Is(self, v_image_xscale, 1) && top && Is(self, v_toasted, 1)) game::SetAlarm(self, 0, 4);
    }
    if (Is(self, v_mode, 0)) {
        if (Is(self, v_image_index, 5)) Set(self, v_image_speed, 0);
        const double x = R(self, v_x), y = R(self, v_y), xx = R(self, v_xx), yy = R(self, v_yy);
        const double distance = Rolls_Distance(self, x, y, xx, yy);
        // Only a roll coming down from above changes depth early, within 20 pixels of its place's
        // height; any other waits for LandOnGrill.
        if (game::Lt(distance, 50) && !Is(self, v_depth, GrillDepth(self)) && game::Lt(y, yy) && game::Lt(yy - y, 20))
            Set(self, v_depth, GrillDepth(self));
        // Landing sets mode 1, so the first heating step follows at once in this same step.
        if (game::Lt(distance, R(self, v_speed))) LandOnGrill(self, other);
    }
    // After burning, the rest of the step is skipped.
    if (Is(self, v_mode, 1) && !Heat(self, other)) return;
    if (Is(self, v_mode, 2)) {
        const double px = PointerX(self), py = PointerY(self);
        const double distance = Rolls_Distance(self, R(self, v_x), R(self, v_y), px, py);
        // The speed adds up instead of being set, so the roll gathers pace until it catches the
        // finger: 150 pixels away adds 10 in one step.
        Add(self, v_spd, distance / 15);
        game::Call(b_move_towards_point, self, other, {px, py, R(self, v_spd)});
        if (game::Le(distance, R(self, v_speed))) {
            Set(self, v_mode, 3);
            Set(self, v_speed, 0);
        }
    }
    // Also reached in the step that ends the chase, so the roll is at the finger at once and then
    // follows without lag.
    if (Is(self, v_mode, 3)) {
        Set(self, v_x, PointerX(self));
        Set(self, v_y, PointerY(self));
    }
}

// The release: over the counter with a place free it becomes a counter roll, else it flies back.
GAME_EVENT(vhl_Object_obj_roll_2_Step_2) {
    VHL_TRACE("vhl_Object_obj_roll_2_Step_2");
    const double device = R(self, v_mo_i);
    if (game::Eq(device, -1) || !game::CallBool(b_released, self, other, {device, 1})) return;
    // Cleared before the mode is looked at, so a press that never lifted the roll also frees it
    // for the next finger.
    Set(self, v_mo_i, -1);
    if (!Is(self, v_mode, 2) && !Is(self, v_mode, 3)) return;
    const double x = R(self, v_x), y = R(self, v_y);
    // Tests the roll and not the finger: with `yhold` 55 a held roll whose finger is at y 520
    // stands at 465, above the counter, and flies back.
    if (!AllCounterPlacesTaken() && game::Gt(x, 700) && game::Lt(x, 1135) && game::Gt(y, 480)) {
        LocalValue made = game::Call(b_instance_create_depth, self, other, {x, y, -14, asset::obj_roll_1});
        QBObjectBase* roll = HandOver(self, other, made);
        if (Is(self, v_toasted, 1)) MarkToasted(roll);
        // Worked out from `placed`, so it is read while the roll still exists; the sound is
        // stopped after the roll is gone.
        const double sound = HeatingSound(self);
        FreeGrillPlace(self);
        game::Call(b_instance_destroy, self, other);
        game::Call(b_audio_stop_sound, self, other, {sound});
        return;
    }
    // The grill place was never given up, so the old target still holds and mode 0 lands the roll
    // there again. Depth -18 keeps it in front of the rolls on the grill until it comes down.
    Set(self, v_mode, 0);
    Set(self, v_depth, -18);
    const double distance = Rolls_Distance(self, x, y, R(self, v_xx), R(self, v_yy));
    Set(self, v_spd, Rolls_FlightSpeed(distance, 18, 3, 40));
    game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), R(self, v_spd)});
}

GAME_EVENT(vhl_Object_obj_roll_2_Draw_0) {
    VHL_TRACE("vhl_Object_obj_roll_2_Draw_0");
    const int level = LevelIndex();
    const double mode = R(self, v_mode);
    const bool held = game::Eq(mode, 2) || game::Eq(mode, 3);
    // Where to drop it, on the day the grill was bought and the day after.
    if (level == 0 && game::Lt(game::GReal(v_day), game::GReal(v_heater_day) + 2) && held) {
        // Shows the first free place alone, the same one obj_roll_1's Create would claim at this
        // level.
        for (int k = 1; k <= 3; ++k) {
            if (!game::Eq(game::GReal(v_place[k - 1]), 0)) continue;
            game::Call(b_draw_sprite_ext, self, other,
                       {kRawRollSprite, 5, kCounterPlaces[k - 1].x, kCounterPlaces[k - 1].y, 1, 1, 90, kWhite, 0.35});
            break;
        }
    }
    if (level == 2) {
        // Lying on the level-2 grill it is drawn by the grill, between the flaps.
        if (!game::Eq(mode, 1)) game::Call(b_draw_self, self, other);
    } else {
        game::Call(b_draw_self, self, other);
        if (game::Eq(mode, 1)) {
            // One overlay at a time: `red` draws until it reaches 59, and from then on `black`
            // takes over at level 0.
            const double red = R(self, v_red);
            if (game::Lt(red, kToastedAt)) Rolls_DrawHeat(self, red, kWhite, 0.17, 0.5);
            if (level == 0 && game::Eq(red, kToastedAt) && game::Lt(R(self, v_black), kToastedAt))
                Rolls_DrawHeat(self, R(self, v_black), kBlack, 0.35, 0.6);
        }
    }
    // Drawn last, so the marks lie over the roll and its heat.
    Rolls_DrawDontMarks(self, R(self, v_x), R(self, v_y), R(self, v_dont1), R(self, v_dont2));
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kTossStruct, reinterpret_cast<void*>(&vhl_Script____struct___0_obj_roll_2_Alarm_1)},
    VHL_FN(vhl_Object_obj_roll_2_Create_0), VHL_FN(vhl_Object_obj_roll_2_Step_1),
    VHL_FN(vhl_Object_obj_roll_2_Alarm_0),  VHL_FN(vhl_Object_obj_roll_2_Alarm_1),
    VHL_FN(vhl_Object_obj_roll_2_Step_0),   VHL_FN(vhl_Object_obj_roll_2_Step_2),
    VHL_FN(vhl_Object_obj_roll_2_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
