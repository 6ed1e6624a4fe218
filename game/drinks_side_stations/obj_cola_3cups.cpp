// obj_cola_3cups: the stack of empty cups beside the machine. A press sends a cup to the first free
// place (a, then b); with the cup upgrade it sends them by itself and a press only nods. The picture
// swings aside when a cup leaves, nods otherwise, and springs back.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"

namespace {
int32_t v_xx = -1, v_yy = -1, v_scale = -1, v_angle = -1, v_angle_mode = -1, v_image_xscale = -1,
        v_image_yscale = -1, v_x = -1, v_y = -1, v_depth = -1, v_to = -1, v_a_place = -1, v_b_place = -1,
        v_up_cup = -1, v_up_fries = -1;
const VhlVariableLink kVariables[] = {
    {"xx", &v_xx},           {"yy", &v_yy},           {"scale", &v_scale},   {"angle", &v_angle},
    {"angle_mode", &v_angle_mode}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"x", &v_x},             {"y", &v_y},             {"depth", &v_depth},         {"to", &v_to},
    {"a_place", &v_a_place}, {"b_place", &v_b_place}, {"up_cup", &v_up_cup}, {"up_fries", &v_up_fries}};
using namespace game::builtins;

// Each name is used both when the struct is made and in the function table below; the two uses
// must match, which sharing the constant ensures.
constexpr char kTimedCup[] = "vhl_Script____struct___41@vhl_Object_obj_cola_3cups_Alarm_0";
constexpr char kPressedCup[] = "vhl_Script____struct___42@vhl_Object_obj_cola_3cups_Step_1";

constexpr double kWhite = 16777215;
constexpr double kFirstSend = 10, kSecondSend = 30;
// The swell lasts 14 steps (13 bring 1.2 down to 1.005, the next is cut off at 1) and the tilt 17
// (16 bring -50 to -2, the next ends at 0), so the picture is back to size before it is upright.
constexpr double kKick = 1.2, kTilt = -50, kShrink = 0.015, kTiltBack = 3;
// Without the fries station the stack stands further left on the counter edge.
constexpr double kNoFriesPicture = 50, kNoFriesArea = 70, kNoFriesWiden = 1.25;

using game::self_values::R;
using game::self_values::Set;
// Reads the first machine, while the writes below go to every machine; the two agree as long as
// there is one.
double Machine(int32_t id) { return game::ObjReal(asset::obj_cola_machine, id); }

// Fills the struct handed to a new cup: its constructor argument becomes the member `to`. Both
// struct literals do the same and differ only in name.
RValue* ToMember(QBObjectBase* self, RValue* result, int argc, RValue** args) {
    vhl::Set(self, v_to, vhl::Arg(argc, args, 0));
    return result;
}
// {to: place}
RValue* vhl_Script____struct___41_obj_cola_3cups_Alarm_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                         RValue** args) {
    VHL_TRACE(kTimedCup);
    return ToMember(self, result, argc, args);
}
RValue* vhl_Script____struct___42_obj_cola_3cups_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                        RValue** args) {
    VHL_TRACE(kPressedCup);
    return ToMember(self, result, argc, args);
}

// A cup out of the stack, one depth level behind it, to place `to`.
void Launch(QBObjectBase* self, QBObjectBase* other, const char* name, CompiledRoutine literal, double to) {
    // The struct's members are set on the new instance before its Create event, so the cup knows
    // its place from the start.
    LocalValue place = game::NewStruct(name, literal, self, {to});
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_xx) - 22, R(self, v_yy) + 22, R(self, v_depth) + 1, asset::obj_cola_cup_add, place});
}

// Restarts the swing from its far end even if one is still running. Mode 1 swings the picture
// aside for a leaving cup, 0 only nods.
void Kick(QBObjectBase* self, double angleMode) {
    Set(self, v_scale, kKick);
    Set(self, v_angle, kTilt);
    Set(self, v_angle_mode, angleMode);
}

// The pitch varies by up to a tenth either way, so repeated presses do not sound identical.
void Click(QBObjectBase* self) { cola::Sound(self, asset::snd_cup_stack, 1, 0.85, cola::Random(self, 0.9, 1.1)); }
}  // namespace

GAME_EVENT(vhl_Object_obj_cola_3cups_Create_0) {
    VHL_TRACE("vhl_Object_obj_cola_3cups_Create_0");
    (void)other;
    Set(self, v_scale, 1);
    Set(self, v_angle, 0);
    // This stretches only the area that takes presses; the picture is drawn at xx, yy with `scale`
    // and is not affected.
    Set(self, v_image_xscale, 17);
    Set(self, v_image_yscale, 13);
    Set(self, v_xx, R(self, v_x) + 53);
    Set(self, v_yy, R(self, v_y) + 37);
    Set(self, v_angle_mode, 0);
    // Without the upgrade the alarm is not started here, and cups leave on presses alone.
    if (game::Gt(game::GReal(v_up_cup), 0)) game::SetAlarm(self, 0, kFirstSend);
    // xx was worked out from x above, so the picture and the press area are shifted one by one:
    // the picture goes 50 left, the area 70 left and 1.25 wider in scale. Moving x before xx is
    // set would shift the picture by both amounts.
    if (game::Eq(game::GReal(v_up_fries), -1)) {
        Set(self, v_xx, R(self, v_xx) - kNoFriesPicture);
        Set(self, v_x, R(self, v_x) - kNoFriesArea);
        Set(self, v_image_xscale, R(self, v_image_xscale) + kNoFriesWiden);
    }
}

// Presses of pointer devices 0, 1 and 2: at most one cup leaves per step.
GAME_EVENT(vhl_Object_obj_cola_3cups_Step_1) {
    VHL_TRACE("vhl_Object_obj_cola_3cups_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!cola::PressedOn(self, i)) continue;
        Set(self, v_scale, kKick);
        Set(self, v_angle, kTilt);
        // With the upgrade the places are left to Alarm_0, and returning here keeps a second
        // finger from clicking again in the same step.
        if (game::Gt(game::GReal(v_up_cup), 0)) {
            Set(self, v_angle_mode, 0);
            Click(self);
            return;
        }
        // Mode 1 is set in advance for both sending branches; if neither place is free, it is put
        // back to 0 at the end of the loop.
        Set(self, v_angle_mode, 1);
        if (game::Eq(Machine(v_a_place), 0)) {
            // The place is booked with 3 before the cup is made, so it no longer counts as free
            // while the cup is on its way. With both places at 0, the first press books a, and the
            // next finds a at 3 and takes b.
            game::ObjSetQuiet(asset::obj_cola_machine, v_a_place, *game::Num(3));
            Launch(self, other, kPressedCup, vhl_Script____struct___42_obj_cola_3cups_Step_1, 1);
            return;
        }
        if (game::Eq(Machine(v_b_place), 0)) {
            game::ObjSetQuiet(asset::obj_cola_machine, v_b_place, *game::Num(3));
            Launch(self, other, kPressedCup, vhl_Script____struct___42_obj_cola_3cups_Step_1, 2);
            return;
        }
        // Both places are in use, so the press is answered with the click and a nod.
        Click(self);
        Set(self, v_angle_mode, 0);
    }
}

// Sending by itself (cup upgrade): place a first, then b 30 steps later when both were free.
GAME_EVENT(vhl_Object_obj_cola_3cups_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_cola_3cups_Alarm_0");
    if (game::Eq(Machine(v_a_place), 0)) {
        game::ObjSetQuiet(asset::obj_cola_machine, v_a_place, *game::Num(3));
        // When the alarm runs again, a is normally still booked and the other branch fills b. If a
        // has been freed by then, a gets the second cup too, and the alarm is set once more for b.
        if (game::Eq(Machine(v_b_place), 0)) game::SetAlarm(self, 0, kSecondSend);
        Kick(self, 1);
        Launch(self, other, kTimedCup, vhl_Script____struct___41_obj_cola_3cups_Alarm_0, 1);
    } else if (game::Eq(Machine(v_b_place), 0)) {
        game::ObjSetQuiet(asset::obj_cola_machine, v_b_place, *game::Num(3));
        Kick(self, 1);
        // The alarm is not set again here: after this send both places are in use.
        Launch(self, other, kTimedCup, vhl_Script____struct___41_obj_cola_3cups_Alarm_0, 2);
    }
}

GAME_EVENT(vhl_Object_obj_cola_3cups_Step_0) {
    VHL_TRACE("vhl_Object_obj_cola_3cups_Step_0");
    (void)other;
    if (game::Gt(R(self, v_scale), 1)) {
        Set(self, v_scale, R(self, v_scale) - kShrink);
        // Cuts off the overshoot, as 0.2 is not a whole multiple of the shrink step.
        if (game::Lt(R(self, v_scale), 1)) Set(self, v_scale, 1);
    }
    const double angle = R(self, v_angle);
    if (game::Lt(angle, 0)) {
        // Testing the next angle stops the swing at exactly 0. The mode is cleared only now
        // because Draw_0 chooses the path by it; clearing it mid-swing would make the picture
        // jump.
        if (game::Ge(angle + kTiltBack, 0)) {
            Set(self, v_angle, 0);
            Set(self, v_angle_mode, 0);
        } else {
            Set(self, v_angle, angle + kTiltBack);
        }
    }
}

GAME_EVENT(vhl_Object_obj_cola_3cups_Draw_0) {
    VHL_TRACE("vhl_Object_obj_cola_3cups_Draw_0");
    const double xx = R(self, v_xx), yy = R(self, v_yy), scale = R(self, v_scale), angle = R(self, v_angle);
    const bool leaving = game::Eq(R(self, v_angle_mode), 1);
    // The angle runs from -50 to 0, so the signs are reversed from what they seem. At -50 a
    // leaving swing draws the picture 35 left, 25 down and turned by 55; a nod draws it 25 up and
    // turned by 25. At 0 both give the resting position, so changing the mode at rest does not
    // show.
    const double x = leaving ? xx + 0.7 * angle : xx;
    const double y = leaving ? yy - 0.5 * angle : yy + 0.5 * angle;
    const double turn = leaving ? -1.1 * angle : -0.5 * angle;
    game::Call(b_draw_sprite_ext, self, other, {asset::spr_cup_stack, 0, x, y, scale, scale, turn, kWhite, 1});
}

namespace {
// The struct constructors are listed by hand because their registered names contain an @ and
// cannot be C++ function names.
const VhlFunction kFunctions[] = {
    VhlFunction{kTimedCup, reinterpret_cast<void*>(&vhl_Script____struct___41_obj_cola_3cups_Alarm_0)},
    VhlFunction{kPressedCup, reinterpret_cast<void*>(&vhl_Script____struct___42_obj_cola_3cups_Step_1)},
    VHL_FN(vhl_Object_obj_cola_3cups_Create_0),
    VHL_FN(vhl_Object_obj_cola_3cups_Step_1),
    VHL_FN(vhl_Object_obj_cola_3cups_Alarm_0),
    VHL_FN(vhl_Object_obj_cola_3cups_Step_0),
    VHL_FN(vhl_Object_obj_cola_3cups_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
