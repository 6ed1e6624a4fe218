/*
 * Drops a number plate into place and draws it with its number centred in the space left of the
 * icon. Plate_StartFall arms the fall and stores the font that drawing reads; Plate_Fall then
 * advances it call by call until it reports the landing. Plate_Draw paints the plate, the icon and
 * the digits, in that order.
 */
#include "game/day_clock_end_pause/number_plate.h"

#include "game/base/builtins.h"
#include "game/base/sprite_font.h"

namespace {
int32_t v_mode = -1, v_vspeed = -1, v_speed = -1, v_y = -1, v_ystart = -1, v_x = -1, v_font = -1,
        v_sprite_index = -1;
const VhlVariableLink kVariables[] = {{"mode", &v_mode}, {"vspeed", &v_vspeed}, {"speed", &v_speed},
                                      {"y", &v_y},       {"ystart", &v_ystart}, {"x", &v_x},
                                      {"font", &v_font}, {"sprite_index", &v_sprite_index}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kFall = 0.22;
constexpr double kPlateWidth = 164, kPlateHeight = 58;
constexpr double kCentre = 1;
// The plate's face below its top edge's rim; the digits keep this clear of the icon's left edge.
constexpr double kPlateTop = 25, kGap = 4;
}  // namespace

// How much of the plate's 164 width to hide, less for longer numbers: 7 gives 88 and leaves 76
// showing, 1000 gives 7 and leaves 157.
double PlateCut(double number) {
    if (game::Le(number, 9)) return 88;
    if (game::Le(number, 99)) return 60;
    if (game::Le(number, 999)) return 34;
    return 7;
}

void Plate_StartFall(QBObjectBase* self) {
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_vspeed, kFall);
    vhl::SetReal(self, v_font, game::SpriteFont(self, asset::spr_number_glyphs, '+', false, -4));
}

// True only on the call that finds the plate 90 or more below ystart; mode 2 makes later calls
// return false until the fall is started again.
bool Plate_Fall(QBObjectBase* self) {
    if (!game::Eq(game::Real(self, v_mode), 1)) return false;
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + kFall);
    if (!game::Ge(game::Real(self, v_y), game::Real(self, v_ystart) + 90)) return false;
    vhl::SetReal(self, v_mode, 2);
    // Setting speed to 0 clears vspeed with it, so the gain added above does not carry the plate
    // further.
    vhl::SetReal(self, v_speed, 0);
    return true;
}

void Plate_Draw(QBObjectBase* self, double cut, const RValue& number) {
    // Shifting the left edge by `cut` keeps the right edge at x: with x 500 and cut 60, a piece
    // 104 wide runs from 396 to 500.
    const double x = game::Real(self, v_x), y = game::Real(self, v_y), left = x - kPlateWidth + cut;
    game::Call(b_draw_sprite_part, self, self,
               {asset::spr_number_plate, 0, 0, 0, kPlateWidth - cut, kPlateHeight, left, y - kPlateTop});
    game::Call(b_draw_self, self, self);
    game::Call(b_draw_set_font, self, self, {vhl::Read(self, v_font)});
    Plate_DrawNumber(self, left, number);
}

void Plate_DrawNumber(QBObjectBase* self, double left, const RValue& number) {
    // By the icon's unscaled edge, so the number stays put while the coin turns or pops.
    const double sprite = game::Real(self, v_sprite_index);
    const double iconLeft = game::Real(self, v_x) + game::CallReal(b_sprite_get_bbox_left, self, self, {sprite}) -
                            game::CallReal(b_sprite_get_xoffset, self, self, {sprite});
    game::Call(b_draw_set_halign, self, self, {kCentre});
    game::Call(b_draw_set_valign, self, self, {kCentre});
    // Halfway between the plate's left edge and a point 4 short of the icon: 396 and 470 give 431.
    // The height works out as y + 4, the plate's middle.
    game::Call(b_draw_text, self, self,
               {(left + iconLeft - kGap) / 2, game::Real(self, v_y) - kPlateTop + kPlateHeight / 2, number});
}
