// obj_cola_machine: the drinks machine with two taps and a cup place under each. A press above its y
// works a tap, below it a cup: a full cup under a closed tap is taken out, a cup flying back is caught
// again, any other cup only bounces. The stream it opens starts the fill count of the place.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
// A place is 0 when empty, 1 with a cup standing, 2 with its cup taken out and 3 with the cup
// flying back. The fill of a side, mirinda or pepsi, counts from 0 to 20.
int32_t v_a_place = -1, v_b_place = -1, v_a_tap = -1, v_b_tap = -1, v_mirinda = -1, v_pepsi = -1, v_a_grow = -1,
        v_b_grow = -1, v_add = -1, v_mo_i = -1, v_image_speed = -1, v_image_index = -1, v_x = -1, v_y = -1,
        v_depth = -1, v_visible = -1, v_placed = -1, v_mode = -1, v_scale = -1, v_is = -1, v_speed = -1,
        v_spd = -1, v_sprite_index = -1, v_up_cola = -1, v_up_heater = -1;
const VhlVariableLink kVariables[] = {
    {"a_place", &v_a_place}, {"b_place", &v_b_place}, {"a_tap", &v_a_tap},       {"b_tap", &v_b_tap},
    {"mirinda", &v_mirinda}, {"pepsi", &v_pepsi},     {"a_grow", &v_a_grow},     {"b_grow", &v_b_grow},
    {"add", &v_add},         {"mo_i", &v_mo_i},       {"image_speed", &v_image_speed}, {"image_index", &v_image_index},
    {"x", &v_x},             {"y", &v_y},             {"depth", &v_depth},
    {"visible", &v_visible}, {"placed", &v_placed},   {"mode", &v_mode},         {"scale", &v_scale},
    {"is", &v_is},           {"speed", &v_speed},     {"spd", &v_spd},           {"sprite_index", &v_sprite_index},
    {"up_cola", &v_up_cola}, {"up_heater", &v_up_heater}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;

// NewStruct gets these names and kFunctions registers the functions under them, so both must go on
// using the same constants.
constexpr char kStreamA[] = "vhl_Script____struct___44@vhl_Object_obj_cola_machine_Other_10";
constexpr char kStreamB[] = "vhl_Script____struct___45@vhl_Object_obj_cola_machine_Other_11";
constexpr char kTakenCup[] = "vhl_Script____struct___43@vhl_Object_obj_cola_machine_Step_1";

// Steps between two fill units for up_cola 0, 1 and 2. From the first unit to the twentieth there
// are 19 waits: 19 * 14 = 266 steps at level 0, and 19 * 2 = 38 at level 2.
constexpr double kAddByLevel[3] = {14, 8, 2};
constexpr double kFull = 20, kStreamEnds = 19, kBounceSteps = 4, kEmptyPressSteps = 4, kWaitForCup = 2;
constexpr double kDividerShift = 30, kTakenY = 56, kTakenDepth = -20, kCarriedBubbles = -21;
constexpr double kStackPulse = 1.24;
constexpr int kEmptyPressAlarm = 4;

// One side of the machine: its variables, events, alarms and pieces.
struct Side {
    int is;
    // Pointers to the id slots and not the ids themselves: the ids are still -1 when the table is
    // written, and going through the pointer reads the value they have at the time of use.
    int32_t *place, *tap, *fill, *grow;
    // fillAlarm and bounceAlarm have to agree with the Alarm events below: 0 and 1 fill, 2 and 3
    // end a bounce.
    int userEvent, fillAlarm, bounceAlarm;
    double streamDx, streamSprite;
};
// Entry 0 is a blank, so that the number of a side is also its index.
const Side kSides[3] = {
    {},
    {1, &v_a_place, &v_a_tap, &v_mirinda, &v_a_grow, 0, 0, 2, -38, asset::spr_cola_stream_a},
    {2, &v_b_place, &v_b_tap, &v_pepsi, &v_b_grow, 1, 1, 3, 33, asset::spr_cola_stream_b}};

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;

RValue* SpriteMember(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    vhl::Set(self, v_sprite_index, vhl::Arg(argc, args, 0));
    return result;
}
// {sprite_index: spr_cola_stream_a} and {sprite_index: spr_cola_stream_b}
RValue* vhl_Script____struct___44_obj_cola_machine_Other_10(QBObjectBase* self, QBObjectBase*, RValue* result,
                                                            int argc, RValue** args) {
    VHL_TRACE(kStreamA);
    return SpriteMember(self, result, argc, args);
}
RValue* vhl_Script____struct___45_obj_cola_machine_Other_11(QBObjectBase* self, QBObjectBase*, RValue* result,
                                                            int argc, RValue** args) {
    VHL_TRACE(kStreamB);
    return SpriteMember(self, result, argc, args);
}
// {is: is, mo_i: mo_i}
RValue* vhl_Script____struct___43_obj_cola_machine_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result,
                                                           int argc, RValue** args) {
    VHL_TRACE(kTakenCup);
    // The order of the arguments is fixed by the list given to NewStruct in PressCup: first the
    // side, then the pointer.
    vhl::Set(self, v_is, vhl::Arg(argc, args, 0));
    vhl::Set(self, v_mo_i, vhl::Arg(argc, args, 1));
    return result;
}

// Step_1 looks at the result only for side 2, where Catch ends the event and the other two let the
// loop go on to the next pointer.
enum class CupPress { Catch, Take, Bounce };

CupPress PressCup(QBObjectBase*& self, QBObjectBase*& other, const Side& side) {
    const double place = R(self, *side.place);
    // States 2 and 3 both mean that the cup is away from its place, so no new cup may be made from
    // it.
    if (game::Gt(place, 1)) {
        Set(self, *side.place, 2);
        const double device = R(self, v_mo_i);
        game::With(self, other, asset::obj_cola_cup_take, [&](QBObjectBase* cup) {
            // Only a cup in mode 3, flying home, is caught. One that a pointer still holds keeps
            // its mode and its pointer.
            if (!Is(cup, v_is, side.is) || !Is(cup, v_mode, 3)) return;
            Set(cup, v_speed, 0);
            // Mode 0 makes the cup chase the pointer again. Its spd starts over at 1, and it needs
            // the new device because its release had set mo_i to -1.
            Set(cup, v_mode, 0);
            Set(cup, v_depth, kTakenDepth);
            Set(cup, v_spd, 1);
            Set(cup, v_mo_i, device);
        });
        game::With(self, other, asset::obj_cola_bubbles, [&](QBObjectBase* bubbles) {
            if (!Is(bubbles, v_is, side.is)) return;
            Set(bubbles, v_speed, 0);
            Set(bubbles, v_depth, kCarriedBubbles);
        });
        return CupPress::Catch;
    }
    if (game::Eq(place, 1) && Is(self, *side.tap, 0) && Is(self, *side.fill, kFull)) {
        // Set before the cup is made; from now on a press here goes to the branch above and cannot
        // make a second cup.
        Set(self, *side.place, 2);
        LocalValue literal =
            game::NewStruct(kTakenCup, vhl_Script____struct___43_obj_cola_machine_Step_1, self,
                            {side.is, game::Value(self, v_mo_i)});
        game::Call(b_instance_create_depth, self, other,
                   {R(self, v_x) + cola::kCupOffset[side.is], R(self, v_y) + kTakenY, kTakenDepth,
                    asset::obj_cola_cup_take, literal});
        game::With(self, other, asset::obj_cola_bubbles, [&](QBObjectBase* bubbles) {
            // One less than the depth of the taken cup, and in GameMaker the lower depth is drawn
            // in front, so the bubbles stay visible over it.
            if (Is(bubbles, v_is, side.is)) Set(bubbles, v_depth, kCarriedBubbles);
        });
        return CupPress::Take;
    }
    game::SetAlarm(self, side.bounceAlarm, kBounceSteps);
    // While grow is 1 Step_1 takes no press on this side's tap; the bounce alarm sets it back to 0
    // after 4 steps.
    Set(self, *side.grow, 1);
    if (Is(self, *side.fill, 0))
        cola::Sound(self, asset::snd_cup_place, 1, 1, cola::Random(self, 0.95, 1.05));
    else
        cola::Sound(self, asset::snd_cup_catch, 1, 1, cola::Random(self, 0.9, 1.1));
    return CupPress::Bounce;
}

void PressTap(QBObjectBase* self, QBObjectBase* other, const Side& side) {
    Set(self, *side.grow, 1);
    game::SetAlarm(self, side.bounceAlarm, kBounceSteps);
    cola::Sound(self, asset::snd_tap_press, 1, 1, cola::Random(self, 0.95, 1.05));
    const double fill = R(self, *side.fill);
    // A place that has begun to fill gets no second stream. Only a full one also plays the closing
    // sound; in between, the press just bounces.
    if (game::Gt(fill, 0)) {
        if (game::Eq(fill, kFull)) game::SetAlarm(self, kEmptyPressAlarm, kEmptyPressSteps);
        return;
    }
    // Set on the assumption that nothing will pour. If a stream does open, the last line of this
    // function takes the alarm back; over an empty place it stays and the sound is heard.
    if (Is(self, *side.tap, 0)) game::SetAlarm(self, kEmptyPressAlarm, kEmptyPressSteps);
    if (Is(self, *side.place, 0)) {
        // No cup to pour into: the stack is pulsed to 1.24, and the tap stays closed.
        game::ObjSetQuiet(asset::obj_cola_3cups, v_scale, *game::Num(kStackPulse));
        return;
    }
    if (Is(self, *side.tap, 1)) return;
    Set(self, *side.tap, 1);
    // The two sides differ in the registered name and the sprite. The sprite matters later, as
    // FillUnit tells the two streams apart by it.
    LocalValue literal =
        side.is == 1
            ? game::NewStruct(kStreamA, vhl_Script____struct___44_obj_cola_machine_Other_10, self, {side.streamSprite})
            : game::NewStruct(kStreamB, vhl_Script____struct___45_obj_cola_machine_Other_11, self, {side.streamSprite});
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x) + side.streamDx, R(self, v_y), R(self, v_depth), asset::obj_cola_sab, literal});
    // An alarm at -1 is off in GameMaker, so the closing sound is not played over a tap that has
    // just opened.
    game::SetAlarm(self, kEmptyPressAlarm, -1);
}

void FillUnit(QBObjectBase*& self, QBObjectBase*& other, const Side& side) {
    // Without a standing cup nothing is counted; the alarm looks again every 2 steps, so the count
    // goes on from the same value when the cup is there.
    if (!Is(self, *side.place, 1)) {
        game::SetAlarm(self, side.fillAlarm, kWaitForCup);
        return;
    }
    Set(self, *side.fill, R(self, *side.fill) + 1);
    // At 20 the alarm is not set again, which ends the count.
    if (Is(self, *side.fill, kFull)) return;
    // Set before the test for 19, so the last unit still comes after the stream has been told to
    // end.
    game::SetAlarm(self, side.fillAlarm, R(self, v_add));
    if (!Is(self, *side.fill, kStreamEnds)) return;
    game::With(self, other, asset::obj_cola_sab, [&](QBObjectBase* stream) {
        if (Is(stream, v_sprite_index, side.streamSprite)) Set(stream, v_mode, 2);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_machine_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Create_0");
    // At -1 the machine is not owned: it removes itself and returns before the cup stack is made.
    if (game::Eq(game::GReal(v_up_cola), -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_mo_i, -1);
    Set(self, v_image_speed, 0);
    for (int32_t id : {v_a_tap, v_b_tap, v_a_place, v_b_place, v_mirinda, v_pepsi, v_a_grow, v_b_grow}) Set(self, id, 0);
    Set(self, v_image_index, game::GReal(v_up_cola));
    const double level = R(self, v_image_index);
    // Only levels 0, 1 and 2 give `add` a value, and FillUnit uses it as its alarm time. A further
    // level needs both an entry in kAddByLevel and a higher bound here.
    for (int l = 0; l < 3; ++l)
        if (game::Eq(level, l)) Set(self, v_add, kAddByLevel[l]);
    game::Call(b_instance_create_depth, self, other, {1456, 712, 202, asset::obj_cola_3cups});
}

// Presses of pointer devices 0, 1 and 2.
GAME_EVENT(vhl_Object_obj_cola_machine_Step_1) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!cola::PressedOn(self, i)) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;  // paused
        // Kept on the machine because PressCup hands it to the cup, which then follows this
        // pointer and waits for its release.
        Set(self, v_mo_i, i);
        const double px = game::CallReal(b_mouse_x, self, other, {i}), py = game::CallReal(b_mouse_y, self, other, {i});
        // A press that also lies on a roll in use belongs to the rolls.
        const double heater = game::GReal(v_up_heater);
        // The rolls are looked at only at heater levels 0 and 1, and only when the point touches
        // one of them.
        if (game::Gt(heater, -1) && game::Lt(heater, 2) &&
            game::CallBool(b_position_meeting, self, other, {px, py, asset::obj_roll_2})) {
            bool rollInUse = false;
            game::With(self, other, asset::obj_roll_2, [&](QBObjectBase* roll) {
                if (Is(roll, v_placed, 1) && (Is(roll, v_mode, 1) || Is(roll, v_mode, 4))) rollInUse = true;
            });
            if (rollInUse) return;
        }
        const double x = R(self, v_x), y = R(self, v_y);
        if (game::Lt(py, y)) {
            // A tap that is still bouncing is not pressed again. Such a press falls through to the
            // test on y further down, which moves on to the next pointer.
            if (game::Le(px, x) && Is(self, v_a_grow, 0)) {
                game::Call(b_event_user, self, other, {0});
                return;
            }
            if (game::Gt(px, x) && Is(self, v_b_grow, 0)) {
                game::Call(b_event_user, self, other, {1});
                return;
            }
        }
        // The side with the only full cup, or the only cup, reaches 30 px over the middle.
        const double mirinda = R(self, v_mirinda), pepsi = R(self, v_pepsi);
        const double aPlace = R(self, v_a_place), bPlace = R(self, v_b_place);
        double divider = x;
        // With the middle at x and only side A full, the divider is at x + 30, so a press at x +
        // 20 still takes cup A. If both tests hold, the second one decides.
        if ((game::Eq(mirinda, kFull) && !game::Eq(pepsi, kFull)) || (!game::Eq(aPlace, 0) && game::Eq(bPlace, 0)))
            divider = x + kDividerShift;
        if ((!game::Eq(mirinda, kFull) && game::Eq(pepsi, kFull)) || (!game::Eq(bPlace, 0) && game::Eq(aPlace, 0)))
            divider = x - kDividerShift;
        if (game::Lt(py, y)) continue;
        // A place counts as taken for any state but 0, so a cup that is out or flying back can be
        // pressed too.
        if (game::Le(px, divider) && !game::Eq(aPlace, 0)) {
            PressCup(self, other, kSides[1]);
            return;
        }
        if (game::Gt(px, divider) && !game::Eq(bPlace, 0)) {
            if (PressCup(self, other, kSides[2]) == CupPress::Catch) return;
        }
    }
}

// Reached from a press in Step_1 and from a cup that lands at the top cup upgrade. The latter does
// not go through the grow test.
GAME_EVENT(vhl_Object_obj_cola_machine_Other_10) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Other_10");
    PressTap(self, other, kSides[1]);
}

GAME_EVENT(vhl_Object_obj_cola_machine_Other_11) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Other_11");
    PressTap(self, other, kSides[2]);
}

// FillUnit sets this same alarm again, so one start carries the count through to full.
GAME_EVENT(vhl_Object_obj_cola_machine_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Alarm_0");
    FillUnit(self, other, kSides[1]);
}

GAME_EVENT(vhl_Object_obj_cola_machine_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Alarm_1");
    FillUnit(self, other, kSides[2]);
}

// The end of the bounce on side A: from here its tap can be pressed again.
GAME_EVENT(vhl_Object_obj_cola_machine_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Alarm_2");
    (void)other;
    Set(self, v_a_grow, 0);
}

GAME_EVENT(vhl_Object_obj_cola_machine_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Alarm_3");
    (void)other;
    Set(self, v_b_grow, 0);
}

// The press that poured nothing.
GAME_EVENT(vhl_Object_obj_cola_machine_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_cola_machine_Alarm_4");
    (void)other;
    cola::Sound(self, asset::snd_tap_close, 1, 1, cola::Random(self, 0.95, 1.05));
}

namespace {
// The three struct functions are listed by hand because their registered names contain an @, which
// no C++ function name can have.
const VhlFunction kFunctions[] = {
    VhlFunction{kStreamA, reinterpret_cast<void*>(&vhl_Script____struct___44_obj_cola_machine_Other_10)},
    VhlFunction{kStreamB, reinterpret_cast<void*>(&vhl_Script____struct___45_obj_cola_machine_Other_11)},
    VhlFunction{kTakenCup, reinterpret_cast<void*>(&vhl_Script____struct___43_obj_cola_machine_Step_1)},
    VHL_FN(vhl_Object_obj_cola_machine_Create_0),
    VHL_FN(vhl_Object_obj_cola_machine_Step_1),
    VHL_FN(vhl_Object_obj_cola_machine_Other_10),
    VHL_FN(vhl_Object_obj_cola_machine_Other_11),
    VHL_FN(vhl_Object_obj_cola_machine_Alarm_0),
    VHL_FN(vhl_Object_obj_cola_machine_Alarm_1),
    VHL_FN(vhl_Object_obj_cola_machine_Alarm_2),
    VHL_FN(vhl_Object_obj_cola_machine_Alarm_3),
    VHL_FN(vhl_Object_obj_cola_machine_Alarm_4)};
// A static object, so its constructor registers the events and variable ids during start-up with
// no call from elsewhere.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
