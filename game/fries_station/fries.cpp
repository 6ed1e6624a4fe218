#include "game/fries_station/fries.h"

#include "game/base/builtins.h"

namespace {
int32_t v_bag[3] = {-1, -1, -1};
int32_t v_x = -1, v_y = -1, v_id = -1;
const VhlVariableLink kVariables[] = {{"bag1", &v_bag[0]}, {"bag2", &v_bag[1]}, {"bag3", &v_bag[2]},
                                      {"x", &v_x},         {"y", &v_y},         {"id", &v_id}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kSlotDx[3] = {53, 132, 211};

// Slot numbers are whole numbers 1..3 everywhere they are carried.
int Index(double slot) { return slot < 1.5 ? 0 : slot < 2.5 ? 1 : 2; }
}  // namespace

namespace fries {
double SlotDx(double slot) { return kSlotDx[Index(slot)]; }
double Slot(double slot) { return game::ObjReal(asset::obj_fries_main, v_bag[Index(slot)]); }
void SetSlot(double slot, double value) {
    game::ObjSetQuiet(asset::obj_fries_main, v_bag[Index(slot)], *game::Num(value).get());
}
double StationX() { return game::ObjReal(asset::obj_fries_main, v_x); }
double StationY() { return game::ObjReal(asset::obj_fries_main, v_y); }

bool PressedOnSelf(QBObjectBase* self, QBObjectBase* other, int device) {
    if (!game::CallBool(b_pressed, self, other, {device, 1})) return false;
    const double mx = game::CallReal(b_mouse_x, self, other, {device});
    const double my = game::CallReal(b_mouse_y, self, other, {device});
    return game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)});
}
}  // namespace fries
