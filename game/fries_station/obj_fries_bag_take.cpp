// obj_fries_bag_take: a fries bag out of its slot. Held, it follows its pointer and lights the customer
// under it; let go over a customer still waiting for fries it is served, on the fries box (fries level
// 0, empty) it is filled, anywhere else it flies back to its slot. At fries levels 1 and 2 an empty
// bag flies to the box and fills itself.
#include <algorithm>

#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/cook_orders/order_delivery.h"
#include "game/customers/customer_under.h"
#include "game/customers/unserved_return.h"
#include "game/fries_station/fries.h"

namespace {
// Each v_ number starts at -1, and nothing here assigns it directly. kVariables pairs its address
// with a name, and kRegistrar hands the table over, so a new number needs a row there. mode picks
// the phase: -1 flies to the box by itself, 0 chases the pointer, 1 is held, 2 rights itself on
// the box, 3 flies back, 4 has been served.
int32_t v_is = -1, v_mo_i = -1, v_mode = -1, v_spd = -1, v_yhold = -1, v_xauto = -1, v_yauto = -1, v_to_zbon = -1,
        v_xlast = -1, v_ylast = -1, v_zbonx = -1, v_zbony = -1, v_xx = -1, v_yy = -1, v_image_speed = -1,
        v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_image_angle = -1, v_image_alpha = -1,
        v_depth = -1, v_x = -1, v_y = -1, v_speed = -1, v_vspeed = -1, v_to = -1, v_glow = -1, v_o2n = -1,
        v_o2got = -1, v_o2index_1 = -1, v_o2index_2 = -1, v_o2_1_scale = -1, v_o2_2_scale = -1, v_tick2 = -1,
        v_ticks = -1, v_balloon = -1, v_cap4 = -1, v_cap4minus = -1, v_up_fries = -1, v_vol1 = -1, v_thisisos = -1;
const VhlVariableLink kVariables[] = {
    {"is", &v_is},                   {"mo_i", &v_mo_i},               {"mode", &v_mode},
    {"spd", &v_spd},                 {"yhold", &v_yhold},             {"xauto", &v_xauto},
    {"yauto", &v_yauto},             {"to_zbon", &v_to_zbon},         {"xlast", &v_xlast},
    {"ylast", &v_ylast},             {"zbonx", &v_zbonx},             {"zbony", &v_zbony},
    {"xx", &v_xx},                   {"yy", &v_yy},                   {"image_speed", &v_image_speed},
    {"image_index", &v_image_index}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"image_angle", &v_image_angle}, {"image_alpha", &v_image_alpha}, {"depth", &v_depth},
    {"x", &v_x},                     {"y", &v_y},                     {"speed", &v_speed},
    {"vspeed", &v_vspeed},           {"to", &v_to},                   {"glow", &v_glow},
    {"o2n", &v_o2n},                 {"o2got", &v_o2got},             {"o2index_1", &v_o2index_1},
    {"o2index_2", &v_o2index_2},     {"o2_1_scale", &v_o2_1_scale},   {"o2_2_scale", &v_o2_2_scale},
    {"tick2", &v_tick2},             {"ticks", &v_ticks},             {"balloon", &v_balloon},
    {"cap4", &v_cap4},               {"cap4minus", &v_cap4minus},     {"up_fries", &v_up_fries},
    {"vol1", &v_vol1},               {"thisisos", &v_thisisos}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

// kBoxX and kBoxY are the point a landing bag slides towards, kPortion is what one filling takes
// from the table's cap4, and kSettle is the scale a bag tends to when it is not held.
constexpr double kBoxX = 820, kBoxY = 570, kPortion = 5, kSettle = 0.8;

using game::self_values::R;
using game::self_values::Is;
using game::self_values::Add;
using game::self_values::Scale;
double Distance(QBObjectBase* self, double x, double y) {
    return game::motion::Distance(self, R(self, v_x), R(self, v_y), x, y);
}
using game::motion::MoveTowards;
// Reads the device stored in mo_i, so it must be called before a release sets mo_i to -1.
double PointerX(QBObjectBase* self) { return game::CallReal(b_mouse_x, self, self, {game::Value(self, v_mo_i)}); }
double PointerY(QBObjectBase* self) { return game::CallReal(b_mouse_y, self, self, {game::Value(self, v_mo_i)}); }
void Sound(QBObjectBase* self, double sound, double gain, double pitch) {
    game::Call(b_audio_play_sound, self, self, {sound, 1, false, gain, 0, pitch});
}
// The bag lands on the fries box: it tips over it and slides towards its middle while it rights itself.
void LandOnBox(QBObjectBase* self) {
    // A twentieth of the distance, kept within 1..5: 60 away gives 3, 10 away gives 1 instead of
    // 0.5, 200 away gives 5 instead of 10.
    const double spd = std::clamp(Distance(self, kBoxX, kBoxY) / 20, 1.0, 5.0);
    vhl::SetReal(self, v_spd, spd);
    MoveTowards(self, kBoxX, kBoxY, spd);
    const double vs = R(self, v_vspeed);
    // Both tests use the one vs read after MoveTowards, so at most one applies. A slow vertical
    // drift gets a push in its own direction: 1.5 becomes 2.5, -0.5 becomes -1.5, and exactly 0
    // stays.
    if (game::Gt(vs, 0) && game::Lt(vs, 2)) Add(self, v_vspeed, 1);
    if (game::Gt(vs, -2) && game::Lt(vs, 0)) Add(self, v_vspeed, -1);
    // Step_0 takes over from here and turns the bag upright. The caller still has to set
    // image_angle to 90 or 270; at 0 Step_0 would have nothing to turn.
    vhl::SetReal(self, v_mode, 2);
    const double vol1 = game::GReal(v_vol1);
    Sound(self, asset::snd_bag_land_1, vol1 * 0.3, Station_Random(self, 0.9, 1.1));
    Sound(self, asset::snd_bag_land_2, vol1, Station_Random(self, 1, 1.2));
}

// The slot's position, for the flight back.
void AimAtSlot(QBObjectBase* self) {
    // Stores the target only. The caller starts the motion, and the arrival test of mode 3 in
    // Step_0 measures against the same xx and yy.
    vhl::SetReal(self, v_xx, fries::StationX() + fries::SlotDx(R(self, v_is)));
    vhl::SetReal(self, v_yy, fries::StationY() + fries::kSlotDy);
}

// The order of the customer under a released filled bag takes it when its fries line is still open.
void Serve(QBObjectBase*& self, QBObjectBase*& other, QBObjectBase* customer) {
    // The lambda below runs once per order and needs the bag each time, so it is kept apart from
    // self and other, which are handed to With.
    QBObjectBase* bag = self;
    bool ordered = false;
    game::With(self, other, asset::obj_order, [&](QBObjectBase* order) {
        if (!Is(order, v_to, R(bag, v_to_zbon))) return;
        // Set before the count is checked: an order that refuses the bag has already sent it back,
        // and the fallback after the loop must not do so again.
        ordered = true;
        // With o2n 2 and o2got 1 the bag is taken; with o2got 2, or with o2n 0, it goes back.
        if (!(game::Gt(R(order, v_o2n), 0) && game::Lt(R(order, v_o2got), R(order, v_o2n)))) {
            customers::ReturnUnserved(bag, order, nullptr);
            return;
        }
        order::CountItem(order, 2, bag);
        order::GlideToCustomer(bag, order);
        // Writes the value that obj_fries_main gives its slots at creation. Its press and draw
        // code ignore -2, so the slot stays blank and cannot be picked from.
        fries::SetSlot(R(bag, v_is), -2);
        vhl::SetReal(bag, v_mode, 4);
        if (game::Eq(game::GReal(v_up_fries), 2))
            game::With(bag, order, asset::obj_fries_3bags, [&](QBObjectBase* stack) {
                // Starts the countdown only when none is running, so a second bag served within
                // the 15 steps does not push it back.
                if (game::Le(game::Alarm(stack, 1), 0)) game::SetAlarm(stack, 1, 15);
                return false;  // the first stack decides
            });
    });
    // No order at that place: the bag would stay put with no pointer; it goes home instead.
    if (!ordered) customers::ReturnUnserved(self, other, customer);
}
}  // namespace

// The slot number and pointer come in the struct that obj_fries_main passes to
// instance_create_depth, so is and mo_i can already be read here.
GAME_EVENT(vhl_Object_obj_fries_bag_take_Create_0) {
    VHL_TRACE("vhl_Object_obj_fries_bag_take_Create_0");
    vhl::SetReal(self, v_image_speed, 0);
    Scale(self, 0.6);
    const double slot = fries::Slot(R(self, v_is));
    // The station marks the slot before creating the bag: 2 gives frame 0 (empty), 3 gives frame 1
    // (filled). On -3, an empty bag sent off at level 1, the subtraction would give -5, so the
    // frame is left alone.
    if (!game::Eq(slot, -3)) vhl::SetReal(self, v_image_index, slot - 2);
    const double level = game::GReal(v_up_fries), vol1 = game::GReal(v_vol1);
    const bool filled = Is(self, v_image_index, 1);
    if (game::Lt(level, 2) && Is(self, v_image_index, 0)) Sound(self, asset::snd_bag, vol1 * 0.6, Station_Random(self, 0.9, 1.1));
    if (filled) {
        Sound(self, asset::snd_bag, vol1 * 0.4, Station_Random(self, 0.9, 1.1));
        Sound(self, asset::snd_bag_filled_1, vol1 * 0.2, Station_Random(self, 1, 1.2));
    }
    if (game::Eq(level, 0) || filled) {
        vhl::SetReal(self, v_depth, -20);
        vhl::SetReal(self, v_mode, 0);
    }
    if (game::Gt(level, 0) && !filled) {
        vhl::SetReal(self, v_mode, -1);
        // A random spot around the box's middle keeps successive bags from landing on exactly the
        // same point. Step_0 compares the distance to this spot with the speed of 22.
        vhl::SetReal(self, v_xauto, game::CallReal(b_irandom_range, self, other, {770, 860}));
        vhl::SetReal(self, v_yauto, game::CallReal(b_irandom_range, self, other, {550, 620}));
        MoveTowards(self, R(self, v_xauto), R(self, v_yauto), 22);
        // The variables for holding are left unset on this path. At level 1 the slot reads -3,
        // which the station's catch branch does not match, so this bag cannot be put into mode 0
        // from there.
        return;
    }
    // Subtracted from the pointer's y wherever the bag follows it, so the bag hangs 30 or 85 above
    // the pointer.
    vhl::SetReal(self, v_yhold, game::Eq(game::GReal(v_thisisos), 0) ? 30 : 85);
    vhl::SetReal(self, v_spd, 1);
    MoveTowards(self, PointerX(self), PointerY(self) - R(self, v_yhold), 1);
    vhl::SetReal(self, v_to_zbon, 0);
    // With 0, 0 as the last place, the first held step of a filled bag counts as a move and looks
    // for a customer at once.
    vhl::SetReal(self, v_xlast, 0);
    vhl::SetReal(self, v_ylast, 0);
}

// The release of the holding pointer: serve, fill, or back to the slot.
GAME_EVENT(vhl_Object_obj_fries_bag_take_Step_1) {
    VHL_TRACE("vhl_Object_obj_fries_bag_take_Step_1");
    // The test for -1 comes first, so the release check is not made with a device number that
    // stands for no pointer.
    if (Is(self, v_mo_i, -1) || !game::CallBool(b_released, self, other, {game::Value(self, v_mo_i), 1})) return;
    // Read now because the next line clears mo_i, which PointerX depends on; the landing below
    // needs it to choose the tilt.
    const double releasedX = PointerX(self);
    vhl::SetReal(self, v_mo_i, -1);
    // In the other modes a release only drops the pointer; the flight, filling or fading goes on.
    if (!Is(self, v_mode, 0) && !Is(self, v_mode, 1)) return;
    const double x = R(self, v_x), y = R(self, v_y);
    if (Is(self, v_image_index, 1) && game::CallBool(b_position_meeting, self, other, {x, y, asset::obj_zbon})) {
        QBObjectBase* customer = customers::CustomerUnder(self, other, x, y);
        if (customer) {
            // Serve finds the order by comparing its to with this value, so it has to be stored
            // before the call.
            vhl::SetReal(self, v_to_zbon, R(customer, v_to));
            customers::RestGlow(customer);
        }
        Serve(self, other, customer);
        return;
    }
    // Only an empty bag at level 0 is filled by hand. With cap4 at 5 one more bag is filled and
    // cap4 drops to 0; the next one falls through to the flight home.
    if (game::Eq(game::GReal(v_up_fries), 0) && game::CallBool(b_place_meeting, self, other, {x, y, asset::obj_table_box_4}) &&
        Is(self, v_image_index, 0) && game::Gt(game::ObjReal(asset::obj_table, v_cap4), 0)) {
        vhl::SetReal(self, v_depth, -15);
        game::With(self, other, asset::obj_table_box_4, [&](QBObjectBase* box) { game::Call(b_event_user, box, self, {0}); });
        LandOnBox(self);
        const double boxX = game::ObjReal(asset::obj_table_box_4, v_x);
        // Let go left of the box, the bag starts at 270 and turns up to 360; otherwise it starts
        // at 90 and turns down to 0. Either way takes 18 steps of 5 degrees.
        vhl::SetReal(self, v_image_angle, game::Lt(releasedX, boxX) ? 270 : 90);
        game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
            // Only cap4 changes here: at level 0 the station adds nothing to cap4minus, unlike the
            // level 1 path in Step_0. scr_cap4 runs after the change so that it works with the new
            // amount.
            Add(table, v_cap4, -kPortion);
            game::Run(vhl_Script_scr_cap4, table, self);
        });
        // Replaces the 2 the station wrote at pick-up. Its catch branch wants 2 or 3, so a press
        // cannot grab the bag while it fills or flies back.
        fries::SetSlot(R(self, v_is), -3);
        return;
    }
    // User event 0 is Other_10 below, the flight to the slot.
    game::Call(b_event_user, self, other, {0});
}

// Back to the slot, at a speed that grows with the distance within 3..40.
GAME_EVENT(vhl_Object_obj_fries_bag_take_Other_10) {
    VHL_TRACE("vhl_Object_obj_fries_bag_take_Other_10");
    (void)other;
    vhl::SetReal(self, v_depth, -18);
    // While mode is 3 and the slot holds 2 or 3, a press on the slot can catch the bag:
    // obj_fries_main then sets a new pointer and mode 0.
    vhl::SetReal(self, v_mode, 3);
    AimAtSlot(self);
    order::FlyHome(self, R(self, v_xx), R(self, v_yy));
}

// Each phase tests mode afresh, so a change made earlier in the step acts later in it.
GAME_EVENT(vhl_Object_obj_fries_bag_take_Step_0) {
    VHL_TRACE("vhl_Object_obj_fries_bag_take_Step_0");
    if (Is(self, v_mode, 0)) {
        const double px = PointerX(self), py = PointerY(self) - R(self, v_yhold);
        const double d = Distance(self, px, py);
        // The speed only grows, by a fifteenth of the gap each step, so the bag closes in on a
        // moving pointer. With spd 1 and a gap of 150 it becomes 11. Once the gap is no larger
        // than the speed, the bag is held, and speed goes to 0 because mode 1 writes x and y
        // itself.
        Add(self, v_spd, d / 15);
        MoveTowards(self, px, py, R(self, v_spd));
        if (game::Le(d, R(self, v_speed))) {
            vhl::SetReal(self, v_mode, 1);
            vhl::SetReal(self, v_speed, 0);
        }
    }
    if (Is(self, v_mode, 0) || Is(self, v_mode, 1)) {
        // Snaps to exactly 1 instead of stepping past it. A held bag starting at 0.8 reaches 0.98
        // after six steps and 1 on the seventh.
        if (game::Ge(R(self, v_image_xscale) + 0.03, 1)) Scale(self, 1);
        if (game::Lt(R(self, v_image_xscale), 1)) Scale(self, R(self, v_image_xscale) + 0.03);
    }
    if (Is(self, v_mode, 1)) {
        vhl::SetReal(self, v_x, PointerX(self));
        vhl::SetReal(self, v_y, PointerY(self) - R(self, v_yhold));
        // The customer search runs only for a filled bag that has moved since the last search.
        if (Is(self, v_image_index, 1) && game::Gt(Distance(self, R(self, v_xlast), R(self, v_ylast)), 0)) {
            vhl::SetReal(self, v_xlast, R(self, v_x));
            vhl::SetReal(self, v_ylast, R(self, v_y));
            customers::LightCustomerUnder(self, other, R(self, v_x), R(self, v_y));
        }
        return;
    }
    // Two rules in turn, not either-or: a scale that one step carries past the settle size comes back
    // in the same step, so a bag let go off the 0.05 grid holds still instead of flickering.
    if (game::Lt(R(self, v_image_xscale), kSettle)) Scale(self, R(self, v_image_xscale) + 0.05);
    // For example 0.78 goes to 0.83 and back to 0.78. A bag in mode 0 passes through here as well,
    // since only mode 1 has returned.
    if (game::Gt(R(self, v_image_xscale), kSettle)) Scale(self, R(self, v_image_xscale) - 0.05);
    if (Is(self, v_mode, -1) && game::Le(Distance(self, R(self, v_xauto), R(self, v_yauto)), R(self, v_speed))) {
        game::With(self, other, asset::obj_table_box_4, [&](QBObjectBase* box) { game::Call(b_event_user, box, self, {0}); });
        LandOnBox(self);
        Add(self, v_depth, -1);
        vhl::SetReal(self, v_image_angle, 270);
        game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
            // At level 1 the station added this portion to cap4minus when it sent the bag. Taking
            // it off both keeps their difference, which the station tests: 20 and 10 become 15 and
            // 5, still 10 left.
            Add(table, v_cap4minus, -kPortion);
            Add(table, v_cap4, -kPortion);
            game::Run(vhl_Script_scr_cap4, table, self);
        });
        return;
    }
    if (Is(self, v_mode, 2)) {
        const double a = R(self, v_image_angle);
        if (game::Lt(a, 30) || game::Gt(a, 330)) Add(self, v_y, -1);
        if (game::Gt(R(self, v_image_angle), 0)) {
            // Only angles up to 90 or from 270 are turned; anything between would never come
            // upright, so a landing must start at one of those two.
            if (game::Le(R(self, v_image_angle), 90)) Add(self, v_image_angle, -5);
            if (game::Ge(R(self, v_image_angle), 270)) {
                Add(self, v_image_angle, 5);
                // 360 is folded to 0 so that both directions end on the value tested below.
                if (Is(self, v_image_angle, 360)) vhl::SetReal(self, v_image_angle, 0);
            }
        }
        const double turned = R(self, v_image_angle);
        // The bag turns full shortly before it stands: at 15 coming from 90, at 345 coming from
        // 270, the fifteenth step in both cases.
        if (Is(self, v_image_index, 0) && (game::Lt(turned, 20) || game::Gt(turned, 340))) vhl::SetReal(self, v_image_index, 1);
        if (game::Eq(turned, 0) && Is(self, v_image_index, 1)) {
            Add(self, v_depth, -1);
            vhl::SetReal(self, v_mode, 3);
            AimAtSlot(self);
            MoveTowards(self, R(self, v_xx), R(self, v_yy), 22);
        }
    }
    if (Is(self, v_mode, 3) && game::Lt(Distance(self, R(self, v_xx), R(self, v_yy)), R(self, v_speed))) {
        const double frame = R(self, v_image_index);
        // The frame, 0 or 1, becomes the slot's value, which the station draws and accepts as a
        // new pick-up.
        fries::SetSlot(R(self, v_is), frame);
        // The event still runs to its end after this call, so the landing sounds below can read
        // speed and play.
        game::Call(b_instance_destroy, self, other);
        // The faster the landing, the louder.
        const double g = game::GReal(v_vol1) * R(self, v_speed) / 10;
        if (game::Eq(frame, 0)) {
            Sound(self, asset::snd_bag_set, g * 0.9, Station_Random(self, 0.9, 1.1));
        } else {
            Sound(self, asset::snd_bag_set, g * 0.7, Station_Random(self, 0.9, 1.1));
            Sound(self, asset::snd_bag_filled_2, g * 0.85, Station_Random(self, 1.2, 1.5));
        }
    }
    if (Is(self, v_mode, 4)) order::FadeServed(self, other);
}

namespace {
// Each event handler needs its row here to be handed over by kRegistrar.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_fries_bag_take_Create_0), VHL_FN(vhl_Object_obj_fries_bag_take_Step_1),
    VHL_FN(vhl_Object_obj_fries_bag_take_Other_10), VHL_FN(vhl_Object_obj_fries_bag_take_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
