// obj_fries_bag_add: an empty bag on its way from the stack to its slot. It tumbles out, is caught and
// glides onto the counter, squashes, springs open and flies into its slot; at the top fries level it
// turns on the spot into a bag that fills itself at the box.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/fries_station/fries.h"

namespace {
int32_t v_to = -1, v_spd = -1, v_mode = -1, v_xx = -1, v_yy = -1, v_image_speed = -1, v_image_angle = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_sprite_index = -1, v_depth = -1, v_x = -1, v_y = -1,
        v_hspeed = -1, v_speed = -1, v_up_fries = -1, v_up_cola = -1;
const VhlVariableLink kVariables[] = {
    {"to", &v_to},                 {"spd", &v_spd},                 {"mode", &v_mode},
    {"xx", &v_xx},                 {"yy", &v_yy},                   {"image_speed", &v_image_speed},
    {"image_angle", &v_image_angle}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"sprite_index", &v_sprite_index}, {"depth", &v_depth},         {"x", &v_x},
    {"y", &v_y},                   {"hspeed", &v_hspeed},           {"speed", &v_speed},
    {"up_fries", &v_up_fries},     {"up_cola", &v_up_cola}};
using namespace game::builtins;

constexpr const char* kHandOver = "vhl_Script____struct___31@vhl_Object_obj_fries_bag_add_Step_0";
constexpr double kCatchX = 1360, kFrontY = 800, kFrontShift = 220;

using game::self_values::R;
using game::self_values::Add;
using game::self_values::Scale;
}  // namespace

// {is: argument 0, mo_i: argument 1}
RValue* vhl_Script____struct___31_obj_fries_bag_add_Step_0(QBObjectBase* self, QBObjectBase*, RValue* result, int argc,
                                                           RValue** args) {
    VHL_TRACE(kHandOver);
    game::SetMember(self, "is", vhl::Arg(argc, args, 0));
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 1));
    return result;
}

GAME_EVENT(vhl_Object_obj_fries_bag_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_fries_bag_add_Create_0");
    vhl::SetReal(self, v_mode, -1);
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_angle, -85);
    const double to = R(self, v_to);
    if (game::Eq(to, 1) || game::Eq(to, 2) || game::Eq(to, 3)) vhl::SetReal(self, v_xx, fries::StationX() + fries::SlotDx(to));
    vhl::SetReal(self, v_yy, fries::StationY() + fries::kSlotDy);
    game::Call(b_motion_set, self, other, {290, 11});
    Station_PlaySound(self, asset::snd_bag_throw, 0.75, Station_Random(self, 1, 1.2));
}

GAME_EVENT(vhl_Object_obj_fries_bag_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_fries_bag_add_Step_0");
    const double mode = R(self, v_mode);
    const double level = game::GReal(v_up_fries);
    if (game::Eq(mode, -1)) {
        // Without a cola machine the stack stands further right and the bag drifts left harder.
        if (game::Eq(game::GReal(v_up_cola), -1)) Add(self, v_hspeed, -0.5);
        Add(self, v_hspeed, -1);
        Add(self, v_speed, -1);
        Add(self, v_image_angle, -3);
        if (game::Gt(R(self, v_depth), 0) && game::Gt(R(self, v_y), kFrontY)) Add(self, v_depth, -kFrontShift);
        if (game::Lt(R(self, v_x), kCatchX)) {
            vhl::SetReal(self, v_mode, 0);
            Station_PlaySound(self, asset::snd_bag_catch, 0.6, Station_Random(self, 0.95, 1.05));
            const double spd = R(self, v_spd);
            game::Call(b_move_towards_point, self, other,
                       {R(self, v_x) - 140 + (18 - spd) * 5, R(self, v_y) - 50 - (18 - spd), spd});
            if (game::Eq(level, 1)) Add(self, v_speed, 5);
        }
        return;
    }
    if (game::Lt(R(self, v_image_angle), 0)) {
        const double angle = R(self, v_image_angle) + 10;
        vhl::SetReal(self, v_image_angle, game::Ge(angle, 0) ? 0 : angle);
    }
    if (game::Eq(mode, 0)) {
        if (!game::Gt(R(self, v_speed), 0)) return;
        if (game::Gt(R(self, v_image_xscale), 1)) Scale(self, R(self, v_image_xscale) - 0.01);
        Add(self, v_speed, -0.8);
        if (game::Eq(level, 1)) Add(self, v_speed, -1);
        if (game::Le(R(self, v_speed), 1)) {
            vhl::SetReal(self, v_speed, 0);
            vhl::SetReal(self, v_mode, 1);
            game::With(self, other, asset::obj_fries_3bags, [&](QBObjectBase* stack) { Add(stack, v_spd, 2); });
        }
    } else if (game::Eq(mode, 1)) {
        Scale(self, R(self, v_image_xscale) - 0.1);
        if (game::Eq(R(self, v_image_xscale), 0.7)) vhl::SetReal(self, v_mode, 2);
    } else if (game::Eq(mode, 2)) {
        Scale(self, R(self, v_image_xscale) + 0.1);
        if (game::Eq(R(self, v_image_xscale), 1.3)) {
            Add(self, v_y, -16);
            Scale(self, 1.4);
            vhl::SetReal(self, v_sprite_index, asset::spr_bag_slot);
            vhl::SetReal(self, v_mode, 3);
            Station_PlaySound(self, asset::snd_bag_open, 1, Station_Random(self, 0.9, 1.1));
        }
    } else if (game::Eq(mode, 3)) {
        Scale(self, R(self, v_image_xscale) - 0.05);
        if (!game::Eq(R(self, v_image_xscale), 1)) return;
        if (game::Lt(level, 2)) {
            vhl::SetReal(self, v_mode, 4);
            game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), 12});
            if (game::Eq(level, 1)) Add(self, v_speed, 5);
        }
        if (game::Eq(level, 2)) {
            fries::SetSlot(R(self, v_to), -3);
            LocalValue bag = game::NewStruct(kHandOver, vhl_Script____struct___31_obj_fries_bag_add_Step_0, self,
                                             {game::Value(self, v_to), -1});
            game::Call(b_instance_create_depth, self, other,
                       {R(self, v_x), R(self, v_y), R(self, v_depth), asset::obj_fries_bag_take, bag});
            game::Call(b_instance_destroy, self, other);
        }
    } else if (game::Eq(mode, 4)) {
        const double d = game::CallReal(b_point_distance, self, other, {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)});
        if (game::Lt(d, R(self, v_speed))) {
            fries::SetSlot(R(self, v_to), 0);
            game::Call(b_instance_destroy, self, other);
            Station_PlaySound(self, asset::snd_bag_set, 0.9, Station_Random(self, 0.9, 1.1));
        }
    }
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kHandOver, reinterpret_cast<void*>(&vhl_Script____struct___31_obj_fries_bag_add_Step_0)},
    VHL_FN(vhl_Object_obj_fries_bag_add_Create_0), VHL_FN(vhl_Object_obj_fries_bag_add_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
