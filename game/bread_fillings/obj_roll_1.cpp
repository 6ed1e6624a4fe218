// obj_roll_1: a filled roll on its way to, or lying on, a counter place, waiting for its paper. It
// claims its place in Create (below grill level 2 the first free one; at level 2 the one the toss
// reserved, passed as `to`), flies there and lands with a sound. Lying, it swells and shows its
// wrapped sprite while a dragged paper has chosen it, and a tap makes it bounce through the resolver.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/bread_fillings/rolls.h"
#include "game/sandwich_station/station.h"

namespace {
// Runs a roll through two phases split by `done`. Create aims it at a place and starts the flight,
// Step_0 watches the distance until Land sets `done` to 1, and from then on Step_0 runs Lie
// instead. Step_1 accepts taps only in the second phase and passes the finger to a single
// obj_roll_clicked. The globals place1 to place3 are shared with obj_roll_2, which reserves one
// before a toss, so a claim has to be written as soon as it is decided.
int32_t v_placed = -1, v_xx = -1, v_yy = -1, v_to = -1, v_spd = -1, v_done = -1, v_scale = -1, v_y_chosen = -1,
        v_sprite = -1, v_chosen = -1, v_clicked = -1, v_toasted = -1, v_dont1 = -1, v_dont2 = -1, v_x = -1,
        v_y = -1, v_depth = -1, v_speed = -1, v_image_angle = -1, v_image_index = -1, v_image_speed = -1,
        v_id = -1, v_visible = -1, v_mode = -1, v_pakets_needed = -1;
int32_t v_up_heater = -1, v_up_paket = -1, v_up_kibbeh = -1, v_up_dont = -1;
// A place is taken from the moment a roll aims at it, while its ready flag waits for the landing.
int32_t v_place[3] = {-1, -1, -1}, v_ready[3] = {-1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"placed", &v_placed},       {"xx", &v_xx},
    {"yy", &v_yy},               {"to", &v_to},
    {"spd", &v_spd},             {"done", &v_done},
    {"scale", &v_scale},         {"y_chosen", &v_y_chosen},
    {"sprite", &v_sprite},       {"chosen", &v_chosen},
    {"clicked", &v_clicked},     {"toasted", &v_toasted},
    {"dont1", &v_dont1},         {"dont2", &v_dont2},
    {"x", &v_x},                 {"y", &v_y},
    {"depth", &v_depth},         {"speed", &v_speed},
    {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"image_speed", &v_image_speed}, {"id", &v_id},
    {"visible", &v_visible},     {"mode", &v_mode},
    {"pakets_needed", &v_pakets_needed},
    {"up_heater", &v_up_heater}, {"up_paket", &v_up_paket},
    {"up_kibbeh", &v_up_kibbeh}, {"up_dont", &v_up_dont},
    {"place1", &v_place[0]},     {"place2", &v_place[1]},
    {"place3", &v_place[2]},     {"roll_1_ready", &v_ready[0]},
    {"roll_2_ready", &v_ready[1]}, {"roll_3_ready", &v_ready[2]}};
using namespace game::builtins;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
// Names the constructor in the trace, in NewStruct and in kFunctions, which all have to agree.
constexpr const char* kResolverStruct = "vhl_Script____struct___0@vhl_Object_obj_roll_1_Step_1";

// Swelling and lifting take five steps each: 0.1 of scale at 0.02 a step, 10 pixels at 2 a step.
constexpr double kStep = 0.02, kLift = 2, kLiftTop = -10, kKibbehTrayY = 634, kWhite = 16777215;

using game::self_values::R;
void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, R(self, id) + by); }
using game::self_values::Is;
// The sprite itself holds the roll's state: raw or toasted, each with and without paper.
bool Unwrapped(double sprite) { return game::Eq(sprite, kRawRollSprite) || game::Eq(sprite, kToastedRollSprite); }
bool Wrapped(double sprite) { return game::Eq(sprite, kWrappedRawSprite) || game::Eq(sprite, kWrappedToastedSprite); }
// From -5 at place 1 to -7 at place 3; the lower depth is drawn in front.
double RestingDepth(QBObjectBase* self) { return -4 - R(self, v_placed); }

// `place` must be 1 to 3, as it indexes the table directly; callers sift out 0 first.
void Aim(QBObjectBase* self, int place) {
    vhl::SetReal(self, v_xx, kCounterPlaces[place - 1].x);
    vhl::SetReal(self, v_yy, kCounterPlaces[place - 1].y);
    vhl::SetReal(self, v_placed, place);
}

void Land(QBObjectBase*& self, QBObjectBase*& other) {
    const double paket = game::GReal(v_up_paket);
    const int place = Rolls_Place(R(self, v_placed));
    // The ready flag is raised only at paper levels above 0, and a `placed` outside the counter
    // has no flag to raise.
    if (game::Gt(paket, 0) && place) game::SetG(v_ready[place - 1], 1);
    vhl::SetReal(self, v_done, 1);
    Station_PlaySound(self, kRollLandSound, 0.55, Station_Random(self, 0.75, 0.9));
    // The roll stops within one step's move of its target, so the speed is cleared and the last
    // bit closed by hand.
    vhl::SetReal(self, v_speed, 0);
    vhl::SetReal(self, v_x, R(self, v_xx));
    vhl::SetReal(self, v_y, R(self, v_yy));
    if (!Is(self, v_depth, RestingDepth(self))) vhl::SetReal(self, v_depth, RestingDepth(self));
    if (game::Eq(paket, 0)) {
        // The dragged paper looks for a roll again on its next step and can find this one.
        game::With(self, other, asset::obj_paket, [](QBObjectBase* paper) {
            if (!game::Eq(game::Real(paper, v_mode), 1)) return;
            vhl::SetReal(paper, v_xx, 0);
            vhl::SetReal(paper, v_yy, 0);
        });
    }
    if (game::Eq(paket, 2)) {
        game::With(self, other, asset::obj_pakets, [](QBObjectBase* stack) {
            Add(stack, v_pakets_needed, 1);
            // A running alarm is left alone, so further landings raise the count without putting
            // the stack's alarm off.
            if (game::Lt(game::Alarm(stack, 1), 1)) game::SetAlarm(stack, 1, 1);
        });
    }
}

// Lying on the place: the paper's hover, its end, or the way back from the resolver's bounce.
void Lie(QBObjectBase* self) {
    // Both paper branches need paper level 0; at any other level only the growth back to full size
    // at the end can run.
    const bool byHand = game::Eq(game::GReal(v_up_paket), 0);
    const double sprite = R(self, v_sprite);
    // Under a chosen paper the scale climbs from 1 to 1.1, then drops to 1 with the wrapped
    // sprite. That sprite fails Unwrapped, so the swelling happens once per choice.
    if (byHand && Is(self, v_chosen, 1) && Unwrapped(sprite)) {
        Add(self, v_scale, kStep);
        if (game::Gt(R(self, v_y_chosen), kLiftTop)) Add(self, v_y_chosen, -kLift);
        if (game::Ge(R(self, v_scale), 1.1)) {
            vhl::SetReal(self, v_scale, 1);
            vhl::SetReal(self, v_sprite, game::Eq(sprite, kRawRollSprite) ? kWrappedRawSprite : kWrappedToastedSprite);
        }
        return;
    }
    // The way back. A wrapped roll shrinks from 1 to 0.9 and then gets its bare sprite at scale 1.
    // A roll left halfway, say at scale 1.04 and lift -4, has no paper to lose and just settles to
    // 1 and 0 in two steps.
    if (byHand && Is(self, v_chosen, 0) && (Wrapped(sprite) || game::Gt(R(self, v_scale), 1))) {
        Add(self, v_scale, -kStep);
        if (game::Lt(R(self, v_y_chosen), 0)) Add(self, v_y_chosen, kLift);
        if (game::Le(R(self, v_scale), 0.9)) {
            vhl::SetReal(self, v_scale, 1);
            if (game::Eq(sprite, kWrappedRawSprite)) vhl::SetReal(self, v_sprite, kRawRollSprite);
            if (game::Eq(sprite, kWrappedToastedSprite)) vhl::SetReal(self, v_sprite, kToastedRollSprite);
        }
        return;
    }
    if (game::Lt(R(self, v_scale), 1)) Add(self, v_scale, kStep);
}
}  // namespace

// {mo_i: device}
RValue* vhl_Script____struct___0_obj_roll_1_Step_1(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                   RValue** args) {
    VHL_TRACE(kResolverStruct);
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 0));
    return result;
}

GAME_EVENT(vhl_Object_obj_roll_1_Create_0) {
    VHL_TRACE("vhl_Object_obj_roll_1_Create_0");
    (void)other;
    for (int32_t id : {v_placed, v_done, v_chosen, v_clicked}) vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_dont1, -1);
    vhl::SetReal(self, v_dont2, -1);
    const double heater = game::GReal(v_up_heater);
    if (game::Lt(heater, 2)) {
        // The place is claimed at once, so a second roll made in the same step takes the next one.
        for (int k = 1; k <= 3; ++k) {
            // Aim makes `placed` nonzero, which skips the remaining passes, so one roll takes one
            // place.
            if (!Is(self, v_placed, 0) || !game::Eq(game::GReal(v_place[k - 1]), 0)) continue;
            if (game::Eq(heater, -1)) Add(self, v_depth, -(k - 1));
            game::SetG(v_place[k - 1], 1);
            Aim(self, k);
        }
    }
    if (game::Eq(heater, 2)) {
        // The toss claimed the place before the roll was made.
        const int place = Rolls_Place(R(self, v_to));
        if (place) Aim(self, place);
        else vhl::SetReal(self, v_placed, R(self, v_to));
    }
    vhl::SetReal(self, v_image_angle, 90);
    // At level -1 the roll animates in flight until Step_0 stops it on frame 5; at the other
    // levels it starts on that frame.
    if (game::Eq(heater, -1)) {
        vhl::SetReal(self, v_image_speed, 0.5);
    } else {
        vhl::SetReal(self, v_image_speed, 0);
        vhl::SetReal(self, v_image_index, 5);
    }
    vhl::SetReal(self, v_sprite, kRawRollSprite);
    // Step_0 shrinks the 1.1 back to 1 during the flight, in five steps.
    vhl::SetReal(self, v_scale, game::Lt(heater, 2) ? 1.1 : 1);
    vhl::SetReal(self, v_y_chosen, 0);
    // Divisor and limits by level: 14, 3, 40 at -1; 10, 4, 50 at 0 and 1; 12, 3, 40 at 2.
    const double divisor = game::Eq(heater, -1) ? 14 : game::Eq(heater, 2) ? 12 : 10;
    const double lo = (game::Eq(heater, 0) || game::Eq(heater, 1)) ? 4 : 3;
    const double hi = (game::Eq(heater, 0) || game::Eq(heater, 1)) ? 50 : 40;
    const double distance = Rolls_Distance(self, R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy));
    vhl::SetReal(self, v_spd, Rolls_FlightSpeed(distance, divisor, lo, hi));
    // Needs the target set above. It also sets the built-in speed, which the landing test in
    // Step_0 compares with the distance left.
    game::Call(b_move_towards_point, self, self, {R(self, v_xx), R(self, v_yy), R(self, v_spd)});
    vhl::SetReal(self, v_toasted, 0);
}

// The touch test, before the alarm pass in which the resolver decides.
GAME_EVENT(vhl_Object_obj_roll_1_Step_1) {
    VHL_TRACE("vhl_Object_obj_roll_1_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = Rolls_PointerX(self, i), my = Rolls_PointerY(self, i);
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        // From here a `return` drops the presses of the remaining fingers too, while `continue`
        // goes on to the next finger.
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        if (game::Eq(game::GReal(v_up_paket), 2)) return;
        // With up_kibbeh at 0 the upper part of the roll at place 1 does not take taps: one at y
        // 600 is dropped, one at 640 counts.
        if (game::Eq(game::GReal(v_up_kibbeh), 0) && Is(self, v_placed, 1) && game::Lt(my, kKibbehTrayY)) return;
        if (!Is(self, v_done, 1) || !Unwrapped(R(self, v_sprite))) continue;
        // Marked before the resolver check, so a second roll tapped in the same step is still
        // noted although only one resolver is made.
        vhl::SetReal(self, v_clicked, 1);
        if (game::CallBool(b_instance_exists, self, other, {asset::obj_roll_clicked})) continue;
        // The struct's mo_i becomes a variable of the new resolver, telling it which finger
        // pressed.
        LocalValue pointer = game::NewStruct(kResolverStruct, vhl_Script____struct___0_obj_roll_1_Step_1, self, {i});
        game::Call(b_instance_create_depth, self, other, {0, 0, 0, asset::obj_roll_clicked, pointer});
    }
}

GAME_EVENT(vhl_Object_obj_roll_1_Step_0) {
    VHL_TRACE("vhl_Object_obj_roll_1_Step_0");
    // A tossed roll gets the grill roll's tilt after its Create and straightens by a degree a
    // step.
    if (game::Eq(game::GReal(v_up_heater), 2) && game::Gt(R(self, v_image_angle), 90)) Add(self, v_image_angle, -1);
    if (Is(self, v_done, 0)) {
        if (game::Gt(R(self, v_scale), 1)) Add(self, v_scale, -kStep);
        if (Is(self, v_image_index, 5)) vhl::SetReal(self, v_image_speed, 0);
        const double x = R(self, v_x), y = R(self, v_y), xx = R(self, v_xx), yy = R(self, v_yy);
        const double distance = Rolls_Distance(self, x, y, xx, yy);
        // A roll coming down from above takes its resting depth just before it lands.
        if (!Is(self, v_depth, RestingDepth(self)) && game::Lt(distance, 50) && game::Lt(y, yy) && game::Lt(yy - y, 20))
            vhl::SetReal(self, v_depth, RestingDepth(self));
        // Lands when less than one step's move is left: at speed 20 a distance of 15 lands, 25
        // flies on.
        if (game::Lt(distance, R(self, v_speed))) Land(self, other);
        return;
    }
    if (!game::Eq(game::GReal(v_up_paket), 2)) Lie(self);
}

GAME_EVENT(vhl_Object_obj_roll_1_Draw_0) {
    VHL_TRACE("vhl_Object_obj_roll_1_Draw_0");
    (void)other;
    const double x = R(self, v_x), y = R(self, v_y), scale = R(self, v_scale);
    // y_chosen lifts only the picture; the roll's own y stays on the place.
    game::Call(b_draw_sprite_ext, self, self,
               {R(self, v_sprite), R(self, v_image_index), x, y + R(self, v_y_chosen), scale, scale,
                R(self, v_image_angle), kWhite, 1});
    if (!game::Gt(game::GReal(v_up_dont), 0)) return;
    // At grill levels 0 and 1 a landed roll's marks are drawn by obj_draw_dont.
    const double heater = game::GReal(v_up_heater);
    // Resting depths are -5 to -7, so at levels 0 and 1 this lets through a roll still in flight
    // from the grill, which is made at depth -14.
    if (game::Eq(heater, -1) || game::Eq(heater, 2) || game::Lt(R(self, v_depth), -13))
        Rolls_DrawDontMarks(self, x, y, R(self, v_dont1), R(self, v_dont2));
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kResolverStruct, reinterpret_cast<void*>(&vhl_Script____struct___0_obj_roll_1_Step_1)},
    VHL_FN(vhl_Object_obj_roll_1_Create_0), VHL_FN(vhl_Object_obj_roll_1_Step_1), VHL_FN(vhl_Object_obj_roll_1_Step_0),
    VHL_FN(vhl_Object_obj_roll_1_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
