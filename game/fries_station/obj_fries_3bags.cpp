// obj_fries_3bags: the stack of empty fries bags. A press (fries levels 0 and 1) or its own alarm (level
// 2, while a slot is free and the box holds fries) sends one bag into the first free slot; the stack
// wobbles after each press or send. Unlike the slots it takes presses during the pause.
#include "game/base/builtins.h"
#include "game/fries_station/fries.h"

namespace {
int32_t v_scale = -1, v_angle = -1, v_xx = -1, v_yy = -1, v_spd = -1, v_angle_mode = -1, v_image_speed = -1,
        v_image_xscale = -1, v_image_yscale = -1, v_x = -1, v_y = -1, v_depth = -1, v_cap4 = -1, v_cap4minus = -1,
        v_up_fries = -1, v_up_cola = -1;
const VhlVariableLink kVariables[] = {
    {"scale", &v_scale},           {"angle", &v_angle},             {"xx", &v_xx},
    {"yy", &v_yy},                 {"spd", &v_spd},                 {"angle_mode", &v_angle_mode},
    {"image_speed", &v_image_speed}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
    {"x", &v_x},                   {"y", &v_y},                     {"depth", &v_depth},
    {"cap4", &v_cap4},             {"cap4minus", &v_cap4minus},     {"up_fries", &v_up_fries},
    {"up_cola", &v_up_cola}};
using namespace game::builtins;

constexpr const char* kTimedBags[3] = {"vhl_Script____struct___25@vhl_Object_obj_fries_3bags_Alarm_1",
                                       "vhl_Script____struct___26@vhl_Object_obj_fries_3bags_Alarm_1",
                                       "vhl_Script____struct___27@vhl_Object_obj_fries_3bags_Alarm_1"};
constexpr const char* kPressedBags[3] = {"vhl_Script____struct___28@vhl_Object_obj_fries_3bags_Step_1",
                                         "vhl_Script____struct___29@vhl_Object_obj_fries_3bags_Step_1",
                                         "vhl_Script____struct___30@vhl_Object_obj_fries_3bags_Step_1"};
constexpr double kFree = -2, kOnItsWay = -1, kWobble = -30, kPop = 1.2, kWhite = 16777215;

// {to: <slot>, spd: argument 0}
template <int Slot, bool Timed>
RValue* SentBag(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE((Timed ? kTimedBags : kPressedBags)[Slot - 1]);
    game::SetMember(self, "to", *game::Num(Slot).get());
    game::SetMember(self, "spd", vhl::Arg(argc, args, 0));
    return result;
}
constexpr CompiledRoutine kTimed[3] = {&SentBag<1, true>, &SentBag<2, true>, &SentBag<3, true>};
constexpr CompiledRoutine kPressed[3] = {&SentBag<1, false>, &SentBag<2, false>, &SentBag<3, false>};

void Sound(QBObjectBase* self) { Station_PlaySound(self, asset::snd_bag_stack, 0.7, Station_Random(self, 1, 1.2)); }
void Wobble(QBObjectBase* self, double mode) {
    vhl::SetReal(self, v_scale, kPop);
    vhl::SetReal(self, v_angle, kWobble);
    vhl::SetReal(self, v_angle_mode, mode);
}
int FirstFreeSlot() {
    for (int k = 1; k <= 3; ++k)
        if (game::Eq(fries::Slot(k), kFree)) return k;
    return 0;
}
void Send(QBObjectBase* self, QBObjectBase* other, int k, double depth, bool timed) {
    fries::SetSlot(k, kOnItsWay);
    LocalValue bag = timed ? game::NewStruct(kTimedBags[k - 1], kTimed[k - 1], self, {game::Value(self, v_spd)})
                           : game::NewStruct(kPressedBags[k - 1], kPressed[k - 1], self, {game::Value(self, v_spd)});
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_xx), game::Real(self, v_yy), depth, asset::obj_fries_bag_add, bag});
    vhl::SetReal(self, v_spd, game::Real(self, v_spd) - 2);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_fries_3bags_Create_0) {
    VHL_TRACE("vhl_Object_obj_fries_3bags_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_image_xscale, 14.5);
    vhl::SetReal(self, v_image_yscale, 13);
    vhl::SetReal(self, v_scale, 1);
    vhl::SetReal(self, v_angle, 0);
    vhl::SetReal(self, v_xx, game::Real(self, v_x) + 51);
    vhl::SetReal(self, v_yy, game::Real(self, v_y) + 36);
    vhl::SetReal(self, v_spd, 18);
    vhl::SetReal(self, v_angle_mode, 0);
    // Without a cola machine its place beside the stack is free.
    if (game::Eq(game::GReal(v_up_cola), -1)) {
        vhl::SetReal(self, v_x, game::Real(self, v_x) + 40);
        vhl::SetReal(self, v_xx, game::Real(self, v_xx) + 60);
        vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) + 4);
    }
}

// The automatic send of the top fries level; the chain stops when no slot is free or the box is empty.
GAME_EVENT(vhl_Object_obj_fries_3bags_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_fries_3bags_Alarm_1");
    const int k = FirstFreeSlot();
    const double left = game::ObjReal(asset::obj_table, v_cap4) - game::ObjReal(asset::obj_table, v_cap4minus);
    if (k == 0 || game::Le(left, 0)) return;
    game::SetAlarm(self, 1, 30);
    Wobble(self, 1);
    const double promised = game::ObjReal(asset::obj_table, v_cap4minus) + 5;
    game::ObjSetQuiet(asset::obj_table, v_cap4minus, *game::Num(promised).get());
    Send(self, other, k, 7, true);
}

GAME_EVENT(vhl_Object_obj_fries_3bags_Step_1) {
    VHL_TRACE("vhl_Object_obj_fries_3bags_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!fries::PressedOnSelf(self, other, i)) continue;
        if (game::Eq(game::GReal(v_up_fries), 2)) {
            Wobble(self, 0);
            Sound(self);
            return;
        }
        Wobble(self, 1);
        const double onTheirWay = game::CallReal(b_instance_number, self, other, {asset::obj_fries_bag_add});
        if (const int k = FirstFreeSlot()) {
            Send(self, other, k, game::Real(self, v_depth) + 3 - onTheirWay, false);
            return;
        }
        Sound(self);
    }
}

GAME_EVENT(vhl_Object_obj_fries_3bags_Step_0) {
    VHL_TRACE("vhl_Object_obj_fries_3bags_Step_0");
    (void)other;
    if (game::Gt(game::Real(self, v_scale), 1)) vhl::SetReal(self, v_scale, game::Real(self, v_scale) - 0.02);
    if (game::Lt(game::Real(self, v_angle), 0)) {
        vhl::SetReal(self, v_angle, game::Real(self, v_angle) + 2);
        if (game::Eq(game::Real(self, v_angle), 0)) vhl::SetReal(self, v_angle_mode, 0);
    }
}

GAME_EVENT(vhl_Object_obj_fries_3bags_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fries_3bags_Draw_0");
    const double xx = game::Real(self, v_xx), yy = game::Real(self, v_yy), s = game::Real(self, v_scale);
    const double a = game::Real(self, v_angle);
    auto bag = [&](double sprite, double x, double y, double angle) {
        game::Call(b_draw_sprite_ext, self, other, {sprite, 0, x, y, s, s, angle, kWhite, 1});
    };
    if (game::Eq(a, 0)) {
        bag(asset::spr_bag_stack, xx, yy, a);
    } else if (game::Eq(game::Real(self, v_angle_mode), 1)) {
        // Leaving: the fan opens as a bag slips out.
        bag(asset::spr_bag_folded, xx + 18, yy + 5 - a, 0.5 * a - 93);
        bag(asset::spr_bag_folded, xx + 4, yy + 5, a - 80);
        bag(asset::spr_bag_folded, xx - 13, yy + 5 + a, 1.5 * a - 65);
    } else {
        // Nodding.
        bag(asset::spr_bag_folded, xx + 18, yy + 5, -a - 93);
        bag(asset::spr_bag_folded, xx + 4, yy + 5, -1.5 * a - 80);
        bag(asset::spr_bag_folded, xx - 13, yy + 5, -2 * a - 65);
    }
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kTimedBags[0], reinterpret_cast<void*>(kTimed[0])},
    VhlFunction{kTimedBags[1], reinterpret_cast<void*>(kTimed[1])},
    VhlFunction{kTimedBags[2], reinterpret_cast<void*>(kTimed[2])},
    VhlFunction{kPressedBags[0], reinterpret_cast<void*>(kPressed[0])},
    VhlFunction{kPressedBags[1], reinterpret_cast<void*>(kPressed[1])},
    VhlFunction{kPressedBags[2], reinterpret_cast<void*>(kPressed[2])},
    VHL_FN(vhl_Object_obj_fries_3bags_Create_0),
    VHL_FN(vhl_Object_obj_fries_3bags_Alarm_1),
    VHL_FN(vhl_Object_obj_fries_3bags_Step_1),
    VHL_FN(vhl_Object_obj_fries_3bags_Step_0),
    VHL_FN(vhl_Object_obj_fries_3bags_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
