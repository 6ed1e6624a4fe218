// obj_paket: a sheet of wrapping paper pulled off the stack. It flies to the finger, hangs under it
// choosing the landed roll beneath, and let go over that roll turns it into a sandwich and flies to
// wrap it; let go anywhere else it becomes falling trash, thrown the way its marker measured.
#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"

namespace {
// Drives one sheet through `mode`: 0 flies to the finger, 1 hangs from it, 2 flies to a new
// sandwich. The begin-step event watches for the release and either calls WrapRoll, which sets
// mode 2, or sets `trash`; the step event acts on that afterwards. Hover writes the `chosen` flag
// on the rolls, and the release reads it to decide between the two. The sheet and its throw marker
// are matched by `paper_id`, drawn in Create and handed to the marker when the sheet reaches the
// finger.
int32_t v_mo_i = -1, v_trash = -1, v_image_speed = -1, v_image_angle = -1, v_mode = -1, v_yhold = -1, v_xx = -1,
        v_yy = -1, v_spd = -1, v_paper_id = -1, v_to_x = -1, v_to_y = -1, v_to = -1, v_inst = -1, v_x = -1, v_y = -1,
        v_depth = -1, v_speed = -1, v_direction = -1, v_chosen = -1, v_done = -1, v_sprite = -1, v_placed = -1,
        v_toasted = -1, v_sprite_index = -1, v_thisisos = -1, v_up_heater = -1;
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},       {"trash", &v_trash},     {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle},
    {"mode", &v_mode},       {"yhold", &v_yhold},     {"xx", &v_xx},                   {"yy", &v_yy},
    {"spd", &v_spd},         {"paper_id", &v_paper_id}, {"to_x", &v_to_x},             {"to_y", &v_to_y},
    {"to", &v_to},           {"inst", &v_inst},       {"x", &v_x},                     {"y", &v_y},
    {"depth", &v_depth},     {"speed", &v_speed},     {"direction", &v_direction},     {"chosen", &v_chosen},
    {"done", &v_done},       {"sprite", &v_sprite},   {"placed", &v_placed},           {"toasted", &v_toasted},
    {"sprite_index", &v_sprite_index}, {"thisisos", &v_thisisos}, {"up_heater", &v_up_heater}};
using namespace game::builtins;

constexpr const char* kDotStruct = "vhl_Script____struct___64@vhl_Object_obj_paket_Step_0";
// Fills the struct given to instance_create_depth for the marker, so that the marker carries its
// sheet's paper_id. Mine here and the marker's own step both compare that number.
RValue* DotMembers(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "paper_id", vhl::Arg(argc, args, 0));
    return result;
}

constexpr double kMaxTrashSpeed = 13;

using game::self_values::R;
using game::self_values::Set;
using game::motion::Distance;
// The point the sheet hangs at: yhold above the finger.
double TargetX(QBObjectBase* self, QBObjectBase* other) { return wrapping::MouseX(self, other, R(self, v_mo_i)); }
double TargetY(QBObjectBase* self, QBObjectBase* other) {
    return wrapping::MouseY(self, other, R(self, v_mo_i)) - R(self, v_yhold);
}
bool Mine(QBObjectBase* dot, QBObjectBase* sheet) { return game::Eq(R(dot, v_paper_id), R(sheet, v_paper_id)); }

// Released over the chosen roll: the roll becomes a sandwich 10 px above it and the sheet flies to
// where the sandwich's paper starts.
void WrapRoll(QBObjectBase* sheet, QBObjectBase* roll, QBObjectBase* other) {
    const double rx = R(roll, v_x), ry = R(roll, v_y);
    Set(sheet, v_mode, 2);
    Set(sheet, v_to_x, rx - 153), Set(sheet, v_to_y, ry);
    // A fifteenth of the way per step, so the flight takes about 15 steps whatever its length: 300
    // px gives 20 px a step. The floor of 1 keeps a sheet released almost on the spot moving.
    double spd = Distance(sheet, R(sheet, v_x), R(sheet, v_y), rx - 153, ry) / 15;
    if (game::Lt(spd, 1)) spd = 1;
    Set(sheet, v_spd, spd);
    game::Call(b_move_towards_point, sheet, roll, {rx - 153, ry, spd});
    LocalValue made = game::Call(b_instance_create_depth, roll, other, {rx, ry - 10, R(roll, v_depth), asset::obj_sandwich});
    // Stored before HandOverFillings, which receives the roll but not the sandwich's id.
    vhl::Set(roll, v_inst, *made.get());
    const int32_t sandwich = RValue_ToInt32(made.get());
    wrapping::HandOverFillings(roll, other);
    LocalValue placed = game::Value(roll, v_placed);
    game::ObjSetQuiet(sandwich, v_placed, *placed.get());
    if (game::Gt(game::GReal(v_up_heater), -1) && game::Eq(R(roll, v_toasted), 1)) {
        game::ObjSetQuiet(sandwich, v_toasted, *game::Num(1));
        game::ObjSetQuiet(sandwich, v_sprite_index, *game::Num(asset::spr_roll_wrapped_toasted));
    }
    // Last, because the place, the fillings and the toasted flag are all taken from the roll
    // above.
    game::Call(b_instance_destroy, roll, other);
}

// The hover test, run only when the sheet has moved: the nearest landed roll under it that is not
// already showing its chosen look becomes the only chosen one.
void Hover(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = R(self, v_x), y = R(self, v_y);
    // Touching no roll clears every choice, which is what makes a release away from the rolls end
    // as trash.
    if (!game::CallBool(b_place_meeting, self, other, {x, y, asset::obj_roll_1})) {
        game::With(self, other, asset::obj_roll_1, [](QBObjectBase* roll) {
            if (!game::Eq(R(roll, v_chosen), 0)) Set(roll, v_chosen, 0);
        });
        return;
    }
    LocalValue nearest = game::Call(b_instance_nearest, self, other, {x, y, asset::obj_roll_1});
    vhl::Set(self, v_inst, *nearest.get());
    QBObjectBase* sheet = self;
    bool takes = false;
    // Only a finished roll without a wrapped look is taken. Its place is copied to the sheet's
    // `to`, which the second loop uses to tell it from the others.
    game::With(self, other, RValue_ToReal(nearest.get()), [&](QBObjectBase* roll) {
        const double look = R(roll, v_sprite);
        takes = game::Eq(R(roll, v_done), 1) && !game::Eq(look, asset::spr_roll_wrapped_raw) &&
                !game::Eq(look, asset::spr_roll_wrapped_toasted);
        if (!takes) return;
        Set(roll, v_chosen, 1);
        LocalValue placed = game::Value(roll, v_placed);
        vhl::Set(sheet, v_to, *placed.get());
    });
    // Leaves all the flags as they were, so a chosen roll that already shows the wrapped look is
    // not cleared while the sheet moves about over it.
    if (!takes) return;
    game::With(self, other, asset::obj_roll_1, [&](QBObjectBase* roll) {
        if (!game::Eq(R(roll, v_placed), R(sheet, v_to)) && !game::Eq(R(roll, v_chosen), 0)) Set(roll, v_chosen, 0);
    });
}

// Thrown away: trash with the sheet's flight (capped), or, held, with the marker's measure of the
// throw (uncapped); straight up when the marker was at rest.
void Throw(QBObjectBase*& self, QBObjectBase*& other) {
    const double x = R(self, v_x), y = R(self, v_y);
    LocalValue made = game::Call(b_instance_create_depth, self, other, {x, y, -18, asset::obj_paket_trash});
    vhl::Set(self, v_inst, *made.get());
    QBObjectBase* trash = Instance_FindById(RValue_ToInt32(made.get()));
    QBObjectBase* sheet = self;
    // The lookup may give null, so the trash is touched only behind a check. The sheet's own
    // flight is copied first; for a held sheet the marker's values then replace the direction and
    // speed, since a held sheet has had its speed set to 0 and would give no throw.
    if (trash) {
        Set(trash, v_direction, R(self, v_direction));
        Set(trash, v_speed, R(self, v_speed));
        if (game::Gt(R(trash, v_speed), kMaxTrashSpeed)) Set(trash, v_speed, kMaxTrashSpeed);
        Set(trash, v_image_angle, R(self, v_image_angle));
    }
    if (game::Eq(R(self, v_mode), 1))
        game::With(self, other, asset::obj_paket_throw_dot, [&](QBObjectBase* dot) {
            if (!Mine(dot, sheet)) return;
            vhl::Set(dot, v_inst, *made.get());
            if (!trash) return;
            const double dx = R(dot, v_x), dy = R(dot, v_y);
            // The marker lags behind the sheet, so the line from marker to sheet points the way
            // the finger was moving, and a longer gap means a faster throw: 120 px gives a speed
            // of 12.
            if (!game::Eq(R(dot, v_speed), 0)) {
                Set(trash, v_direction, game::CallReal(b_point_direction, dot, sheet, {dx, dy, x, y}));
                Set(trash, v_speed, Distance(dot, dx, dy, x, y) / 10);
            } else {
                Set(trash, v_direction, 90);
                Set(trash, v_speed, 10);
            }
        });
}

// Has to run after Throw, which still measures from the marker. The paper_id test leaves the
// markers of other sheets alone.
void DestroyMarkers(QBObjectBase*& self, QBObjectBase*& other) {
    QBObjectBase* sheet = self;
    game::With(self, other, asset::obj_paket_throw_dot, [&](QBObjectBase* dot) {
        if (Mine(dot, sheet)) game::Call(b_instance_destroy, dot, sheet);
    });
}
}  // namespace

GAME_EVENT(vhl_Object_obj_paket_Create_0) {
    VHL_TRACE("vhl_Object_obj_paket_Create_0");
    Set(self, v_image_speed, 0);
    Set(self, v_image_angle, 21);
    Set(self, v_mode, 0);
    Set(self, v_yhold, !game::Eq(game::GReal(v_thisisos), 0) ? 55 : 10);
    game::Call(b_motion_set, self, other, {23, game::CallReal(b_random_range, self, other, {5, 9})});
    Set(self, v_xx, 0), Set(self, v_yy, 0);
    // Starting speed for the flight to the finger, at least 2. Step adds a fortieth of the
    // remaining distance each time, so from 600 px away it starts at 40 and the first step makes
    // it 55 if the finger stays still.
    double spd = Distance(self, R(self, v_x), R(self, v_y), TargetX(self, other), TargetY(self, other)) / 15;
    if (game::Lt(spd, 2)) spd = 2;
    Set(self, v_spd, spd);
    Set(self, v_paper_id, game::CallReal(b_irandom_range, self, other, {1, 99999}));
}

GAME_EVENT(vhl_Object_obj_paket_Step_1) {
    VHL_TRACE("vhl_Object_obj_paket_Step_1");
    // A mo_i of -1 means the release has been dealt with, so this event does its work once per
    // sheet.
    if (game::Eq(R(self, v_mo_i), -1) || !wrapping::Released(self, other, R(self, v_mo_i))) return;
    // From here the finger is no longer asked for: mode 2 and `trash` both keep Step away from
    // TargetX and TargetY.
    Set(self, v_mo_i, -1);
    QBObjectBase* sheet = self;
    bool wrapped = false;
    game::With(self, other, asset::obj_roll_1, [&](QBObjectBase* roll) {
        // Rolls that are not chosen let the loop go on; the first chosen one is wrapped and ends
        // it, so one sheet makes one sandwich at most.
        if (!game::Eq(R(roll, v_chosen), 1)) return true;
        WrapRoll(sheet, roll, other);
        wrapped = true;
        return false;
    });
    if (wrapped) return;
    if (!game::Eq(R(self, v_mode), 2)) {
        wrapping::Sound(self, asset::snd_paper_trash, 1, 0.9, 1.1);
        // Only a flag: Step makes the trash, and clears up the marker and the sheet after it.
        Set(self, v_trash, 1);
    }
}

GAME_EVENT(vhl_Object_obj_paket_Step_0) {
    VHL_TRACE("vhl_Object_obj_paket_Step_0");
    // Arrived once less than one step of travel remains, for instance 12 px left at a speed of 20,
    // so the sheet does not overshoot and turn back.
    if (game::Eq(R(self, v_mode), 2) &&
        game::Lt(Distance(self, R(self, v_x), R(self, v_y), R(self, v_to_x), R(self, v_to_y)), R(self, v_speed))) {
        game::With(self, other, asset::obj_sandwich, [](QBObjectBase* sandwich) {
            if (game::Eq(R(sandwich, v_mode), 0)) Set(sandwich, v_mode, 1);
        });
        DestroyMarkers(self, other);
        game::Call(b_instance_destroy, self, other);
        wrapping::Sound(self, asset::snd_wrap_start, 0.75, 1, 1.2);
        return;
    }
    if (game::Eq(R(self, v_trash), 1)) {
        Throw(self, other);
        DestroyMarkers(self, other);
        game::Call(b_instance_destroy, self, other);
        return;
    }
    // Straightens the sheet from the 21 degrees set in Create to 0 in seven steps, in flight or in
    // the hand.
    if (game::Gt(R(self, v_image_angle), 0)) Set(self, v_image_angle, R(self, v_image_angle) - 3);
    if (game::Eq(R(self, v_mode), 0)) {
        // Read anew each step, so the flight follows a finger that keeps moving.
        const double tx = TargetX(self, other), ty = TargetY(self, other);
        Set(self, v_spd, R(self, v_spd) + Distance(self, R(self, v_x), R(self, v_y), tx, ty) / 40);
        game::Call(b_move_towards_point, self, other, {tx, ty, R(self, v_spd)});
        if (game::Le(Distance(self, R(self, v_x), R(self, v_y), tx, ty), R(self, v_speed))) {
            // Without this the sheet would go on drifting by its flight speed while its position
            // is also being set from the finger.
            Set(self, v_speed, 0);
            Set(self, v_mode, 1);
            wrapping::Sound(self, asset::snd_paper_pointer, 1, 0.8, 1.2);
            LocalValue init = game::NewStruct(kDotStruct, DotMembers, self, {game::Value(self, v_paper_id)});
            game::Call(b_instance_create_depth, self, other,
                       {R(self, v_x), R(self, v_y), -100, asset::obj_paket_throw_dot, init});
        }
    }
    // A sheet that reached the finger just above passes this test too, so it is placed exactly on
    // the target in the same step.
    if (!game::Eq(R(self, v_mode), 1)) return;
    Set(self, v_x, TargetX(self, other));
    Set(self, v_y, TargetY(self, other));
    // xx and yy hold the place of the last hover test, so a sheet held still skips the search
    // through the rolls.
    if (game::Eq(R(self, v_yy), R(self, v_y)) && game::Eq(R(self, v_xx), R(self, v_x))) return;
    Set(self, v_yy, R(self, v_y)), Set(self, v_xx, R(self, v_x));
    Hover(self, other);
}

GAME_EVENT(vhl_Object_obj_paket_Draw_0) {
    VHL_TRACE("vhl_Object_obj_paket_Draw_0");
    wrapping::DrawSheet(self, other);
}

namespace {
// Written out by hand because the registered name differs from the name of the C++ function.
const VhlFunction kFunctions[] = {VhlFunction{kDotStruct, reinterpret_cast<void*>(&DotMembers)},
                                  VHL_FN(vhl_Object_obj_paket_Create_0), VHL_FN(vhl_Object_obj_paket_Step_1),
                                  VHL_FN(vhl_Object_obj_paket_Step_0), VHL_FN(vhl_Object_obj_paket_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
