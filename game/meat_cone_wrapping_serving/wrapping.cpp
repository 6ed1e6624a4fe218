/*
 * Gives the wrapping objects their common pointer checks, sound call and sheet drawing, and moves
 * a roll's contents onto its sandwich. The pointer helpers take a device number, so each caller
 * follows its own finger. Nothing is kept here between calls except the linked variable ids; state
 * lives on the instances passed in.
 */
#include "game/meat_cone_wrapping_serving/wrapping.h"

#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"

GAME_SCRIPT(vhl_Script_scr_dont);

namespace {
int32_t v_visible = -1, v_image_angle = -1, v_x = -1, v_y = -1, v_sprite_index = -1, v_inst = -1, v_up_dont = -1;
// Counted from 0 here: v_fill[0] is fill_1, the meat, while the sandwich's own ids start at
// fill[1].
int32_t v_fill[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"visible", &v_visible}, {"image_angle", &v_image_angle}, {"x", &v_x},           {"y", &v_y},
    {"sprite_index", &v_sprite_index}, {"inst", &v_inst},      {"up_dont", &v_up_dont}, {"fill_1", &v_fill[0]},
    {"fill_2", &v_fill[1]},  {"fill_3", &v_fill[2]},           {"fill_4", &v_fill[3]}, {"fill_5", &v_fill[4]}};
using namespace game::builtins;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
game::Builtin& b_released = b_device_mouse_check_button_released;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kLeftButton = 1;
constexpr double kWhite = 16777215;
}  // namespace

namespace wrapping {

double MouseX(QBObjectBase* self, QBObjectBase* other, double device) {
    return game::CallReal(b_device_mouse_x, self, other, {device});
}

double MouseY(QBObjectBase* self, QBObjectBase* other, double device) {
    return game::CallReal(b_device_mouse_y, self, other, {device});
}

bool PressedOn(QBObjectBase* self, QBObjectBase* other, double device) {
    if (!game::CallBool(b_pressed, self, other, {device, kLeftButton})) return false;
    // Testing against self's own instance id, not its object, keeps a press on another sheet of
    // the same kind from counting. The cast means self must be an instance.
    return game::CallBool(b_position_meeting, self, other,
                          {MouseX(self, other, device), MouseY(self, other, device), double(static_cast<CInstance*>(self)->id)});
}

bool Released(QBObjectBase* self, QBObjectBase* other, double device) {
    return game::CallBool(b_released, self, other, {device, kLeftButton});
}

bool Paused() {
    LocalValue visible = game::ObjRead(asset::obj_pause, v_visible);
    return !RValue_ToBool(visible.get());
}

void Sound(QBObjectBase* self, double sound, double factor, double lo, double hi) {
    Station_PlaySound(self, sound, factor, Station_Random(self, lo, hi));
}

void DrawSheet(QBObjectBase* self, QBObjectBase* other) {
    // Drawn first so that draw_self lands on top. This lower frame uses scale 1, no tint and full
    // opacity whatever self has set; only place and angle follow self.
    game::Call(b_draw_sprite_ext, self, other,
               {game::Real(self, v_sprite_index), 1, game::Real(self, v_x), game::Real(self, v_y), 1, 1,
                game::Real(self, v_image_angle), kWhite, 1});
    game::Call(b_draw_self, self, other);
}

void HandOverFillings(QBObjectBase* roll, QBObjectBase* other) {
    // The roll's `inst` must already hold the new sandwich before this is called.
    const int32_t sandwich = RValue_ToInt32(game::Value(roll, v_inst).get());
    for (int32_t id : v_fill) {
        LocalValue fill = game::Value(roll, id);
        game::ObjSetQuiet(sandwich, id, *fill.get());
    }
    // The script runs with the roll as self, after all five fillings are on the sandwich.
    if (game::Gt(game::GReal(v_up_dont), 0) && game::Gt(game::Real(roll, v_fill[0]), 0))
        game::Run(vhl_Script_scr_dont, roll, other);
}

}  // namespace wrapping
