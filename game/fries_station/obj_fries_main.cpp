// obj_fries_main: the fries station's three bag slots. A press on a slot picks up its bag (or, at fries
// level 1, sends an empty bag off to be filled, refused while the box is empty), or catches the bag
// flying back to it; the Draw shows the bags standing in the slots. It also sets up the bag stack.
#include "game/base/builtins.h"
#include "game/fries_station/bags_and_coins.h"
#include "game/fries_station/fries.h"

namespace {
int32_t v_bag[3] = {-1, -1, -1};
int32_t v_mo_i = -1, v_depth = -1, v_x = -1, v_y = -1, v_is = -1, v_mode = -1, v_visible = -1, v_cap4 = -1,
        v_cap4minus = -1, v_up_fries = -1;
const VhlVariableLink kVariables[] = {
    {"bag1", &v_bag[0]}, {"bag2", &v_bag[1]}, {"bag3", &v_bag[2]},       {"mo_i", &v_mo_i},
    {"depth", &v_depth}, {"x", &v_x},         {"y", &v_y},               {"is", &v_is},
    {"mode", &v_mode},   {"visible", &v_visible}, {"cap4", &v_cap4},     {"cap4minus", &v_cap4minus},
    {"up_fries", &v_up_fries}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;

constexpr const char* kSlotStructs[3] = {"vhl_Script____struct___32@vhl_Object_obj_fries_main_Step_1",
                                         "vhl_Script____struct___33@vhl_Object_obj_fries_main_Step_1",
                                         "vhl_Script____struct___34@vhl_Object_obj_fries_main_Step_1"};
constexpr double kRefusedSteps = 4, kRefused = 4, kPortion = 5;
// The standing bags are drawn just behind the coins lying on the counter (depth 100), which would
// otherwise hide behind them, and still in front of the counter's back edge (250).
constexpr double kDepth = 101;

// {is: <slot>, mo_i: argument 0}
template <int Slot>
RValue* TakenBag(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE(kSlotStructs[Slot - 1]);
    game::SetMember(self, "is", *game::Num(Slot).get());
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 0));
    return result;
}
constexpr CompiledRoutine kSlotConstructors[3] = {&TakenBag<1>, &TakenBag<2>, &TakenBag<3>};

double Bag(QBObjectBase* self, int k) { return game::Real(self, v_bag[k - 1]); }
void SetBag(QBObjectBase* self, int k, double value) { vhl::SetReal(self, v_bag[k - 1], value); }

void Refuse(QBObjectBase* self, QBObjectBase* other, int k) {
    game::SetAlarm(self, 0, kRefusedSteps);
    SetBag(self, k, kRefused);
    game::Run(vhl_Script_scr_vibrate, self, other);
    game::Call(b_instance_create_depth, self, other, {819, 591, -10, asset::obj_circle_hint});
    Station_PlaySound(self, asset::snd_bag, 0.6, Station_Random(self, 0.8, 1));
}

// A press on slot k; true when it ends the event.
bool SlotAction(QBObjectBase*& self, QBObjectBase*& other, int k) {
    const double v = Bag(self, k);
    if (game::Eq(v, 0) || game::Eq(v, 1)) {
        if (game::Eq(v, 0)) {
            const double level = game::GReal(v_up_fries);
            if (game::Eq(level, 0)) SetBag(self, k, 2);
            if (game::Eq(level, 1)) {
                const double left = game::ObjReal(asset::obj_table, v_cap4) - game::ObjReal(asset::obj_table, v_cap4minus);
                if (game::Le(left, 0)) {
                    Refuse(self, other, k);
                    return true;
                }
                const double promised = game::ObjReal(asset::obj_table, v_cap4minus) + kPortion;
                game::ObjSetQuiet(asset::obj_table, v_cap4minus, *game::Num(promised).get());
                SetBag(self, k, -3);
            }
        }
        if (game::Eq(Bag(self, k), 1)) SetBag(self, k, 3);
        LocalValue bag = game::NewStruct(kSlotStructs[k - 1], kSlotConstructors[k - 1], self, {game::Value(self, v_mo_i)});
        game::Call(b_instance_create_depth, self, other,
                   {game::Real(self, v_x) + fries::SlotDx(k), game::Real(self, v_y) + fries::kSlotDy, -14,
                    asset::obj_fries_bag_take, bag});
        return true;
    }
    if (game::Eq(v, 2) || game::Eq(v, 3)) {
        // Catch the slot's bag while it flies back: slots 1 and 2 take the first, slot 3 every one.
        bool caught = false;
        QBObjectBase* station = self;
        game::With(self, other, asset::obj_fries_bag_take, [&](QBObjectBase* bag) {
            if (!game::Eq(game::Real(bag, v_is), k) || !game::Eq(game::Real(bag, v_mode), 3)) return true;
            vhl::SetReal(bag, v_mo_i, game::Real(station, v_mo_i));
            vhl::SetReal(bag, v_depth, -20);
            vhl::SetReal(bag, v_mode, 0);
            caught = true;
            return k == 3;
        });
        return caught && k < 3;
    }
    return false;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_fries_main_Create_0) {
    VHL_TRACE("vhl_Object_obj_fries_main_Create_0");
    vhl::SetReal(self, v_depth, kDepth);
    if (game::Eq(game::GReal(v_up_fries), -1)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    for (int k = 1; k <= 3; ++k) SetBag(self, k, -2);
    game::Call(b_instance_create_depth, self, other, {1340, 712, 204, asset::obj_fries_3bags});
}

GAME_EVENT(vhl_Object_obj_fries_main_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_fries_main_Alarm_0");
    (void)other;
    for (int k = 1; k <= 3; ++k)
        if (game::Eq(Bag(self, k), kRefused)) SetBag(self, k, 0);
}

GAME_EVENT(vhl_Object_obj_fries_main_Step_1) {
    VHL_TRACE("vhl_Object_obj_fries_main_Step_1");
    for (int i = 0; i < 3; ++i) {
        if (!fries::PressedOnSelf(self, other, i)) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        const double mx = game::CallReal(b_mouse_x, self, other, {i});
        // A press on a landed coin collects it (the collecting bar's) and leaves the bags standing.
        if (fries::LandedCoinAt(self, other, mx, game::CallReal(b_mouse_y, self, other, {i}))) continue;
        vhl::SetReal(self, v_mo_i, i);
        for (int k = 1; k <= 3; ++k)
            if (fries::InZone(self, k, mx) && SlotAction(self, other, k)) return;
    }
}

GAME_EVENT(vhl_Object_obj_fries_main_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fries_main_Draw_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    if (game::Eq(game::GReal(v_up_fries), 1))
        for (int k = 1; k <= 3; ++k)
            if (game::Eq(Bag(self, k), kRefused))
                game::Call(b_draw_sprite_ext, self, other,
                           {asset::spr_bag_slot, 0, x + fries::SlotDx(k), y + 34, 0.8, 0.8, 0, 16777215, 1});
    for (int k = 1; k <= 3; ++k) {
        const double v = Bag(self, k);
        if (game::Eq(v, 0) || game::Eq(v, 1))
            game::Call(b_draw_sprite, self, other, {asset::spr_bag_slot, v, x + fries::SlotDx(k), y + fries::kSlotDy});
    }
}

namespace {
const VhlFunction kFunctions[] = {
    VhlFunction{kSlotStructs[0], reinterpret_cast<void*>(kSlotConstructors[0])},
    VhlFunction{kSlotStructs[1], reinterpret_cast<void*>(kSlotConstructors[1])},
    VhlFunction{kSlotStructs[2], reinterpret_cast<void*>(kSlotConstructors[2])},
    VHL_FN(vhl_Object_obj_fries_main_Create_0),
    VHL_FN(vhl_Object_obj_fries_main_Alarm_0),
    VHL_FN(vhl_Object_obj_fries_main_Step_1),
    VHL_FN(vhl_Object_obj_fries_main_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
