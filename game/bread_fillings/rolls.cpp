/*
 * Gives the rolls and the grill their common arithmetic, pointer reads, sound and drawing. No
 * state is kept here: positions and scales come from the instance passed in, and the volume from a
 * global. Rolls_HeatingSound finds the sound that Rolls_PlayHeating can then start.
 */
#include "game/bread_fillings/rolls.h"

#include <string>

#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_vol1 = -1, v_x = -1, v_y = -1, v_image_xscale = -1, v_image_yscale = -1;
const VhlVariableLink kVariables[] = {{"vol1", &v_vol1},
                                      {"x", &v_x},
                                      {"y", &v_y},
                                      {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr double kHeatingPriority = 3, kHeatingGain = 0.3, kHeatFill = 237, kHeatEdge = 236, kHeatWidth = 186;
}  // namespace

// With divisor 10 and bounds 12 and 25, a distance of 50 gives 12 and 300 gives 25. The divisor
// must not be zero, and hi wins if the bounds cross.
double Rolls_FlightSpeed(double distance, double divisor, double lo, double hi) {
    double spd = distance / divisor;
    if (game::Lt(spd, lo)) spd = lo;
    if (game::Gt(spd, hi)) spd = hi;
    return spd;
}

double Rolls_Distance(QBObjectBase* self, double x1, double y1, double x2, double y2) {
    return game::CallReal(b_point_distance, self, self, {x1, y1, x2, y2});
}

// Callers must rule out 0 before using place - 1 as an index; 2.5, for example, gives 0.
int Rolls_Place(double placed) {
    for (int k = 1; k <= 3; ++k)
        if (game::Eq(placed, k)) return k;
    return 0;
}

double Rolls_PointerX(QBObjectBase* self, double device) { return game::CallReal(b_mouse_x, self, self, {device}); }
double Rolls_PointerY(QBObjectBase* self, double device) { return game::CallReal(b_mouse_y, self, self, {device}); }

double Rolls_HeatingSound(QBObjectBase* self, double placed) {
    // Place numbers are whole, so the number's text is its digit.
    const std::string name = kHeatingSoundPrefix + std::to_string(int(placed));
    // `name` must outlive this call, which gets only a pointer to its text. An unknown name gives
    // -1.
    return game::CallReal(b_asset_get_index, self, self, {name.c_str()});
}

void Rolls_PlayHeating(QBObjectBase* self, double sound, double pitch) {
    game::Call(b_audio_play_sound, self, self,
               {sound, kHeatingPriority, false, game::GReal(v_vol1) * kHeatingGain, 0, pitch});
}

void Rolls_DrawDontMarks(QBObjectBase* self, double x, double y, double dont1, double dont2) {
    // The value is also the frame to draw, so 0 is a real mark and only -1 means none.
    if (!game::Eq(dont1, -1)) game::Call(b_draw_sprite, self, self, {kDontSprite1, dont1, x + 73, y + 2});
    if (!game::Eq(dont2, -1)) game::Call(b_draw_sprite, self, self, {kDontSprite2, dont2, x + 63, y + 2});
}

void Rolls_DrawHeat(QBObjectBase* roll, double amount, double colour, double fillAlpha, double edgeAlpha) {
    const double x = game::Real(roll, v_x), y = game::Real(roll, v_y);
    const double xs = game::Real(roll, v_image_xscale), ys = game::Real(roll, v_image_yscale);
    // No heat yet is no fill: the runtime refuses a part without rows with an error line.
    if (game::Gt(amount, 0))
        game::Call(b_draw_sprite_part_ext, roll, roll,
                   {kHeatFill, 0, 0, 0, kHeatWidth, amount, x - 93, y + 30, xs, -ys, colour, fillAlpha});
    // The source row and the target row move together, so at scale 1 the edge picture stands still
    // while a 3 px window climbs it. For amount 20 it shows rows 38 to 40 at y + 9, right at the
    // top of the fill. It is drawn even when the amount is 0.
    game::Call(b_draw_sprite_part_ext, roll, roll,
               {kHeatEdge, 0, 0, 58 - amount, kHeatWidth, 3, x - 93, y + 29 - amount, xs, ys, colour, edgeAlpha});
}
