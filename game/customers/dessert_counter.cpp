/*
 * Runs a dessert stock counter whose picture has two independent animations. A pulse raises the
 * image scale and Step lets it sink back to rest, while a squash runs through grow and scale,
 * which are added to the picture's width at drawing. The stock is a global read afresh at each
 * draw, but the bar's cut is measured on Create and Pulse, so a change of stock needs a pulse to
 * refit the bar.
 */
#include "game/customers/dessert_counter.h"

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/base/sprite_font.h"

namespace {
int32_t v_size = -1, v_font = -1, v_scale = -1, v_grow = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_image_speed = -1, v_sprite_index = -1, v_x = -1, v_y = -1, g_basbousas = -1;
const VhlVariableLink kVariables[] = {
    {"size", &v_size},   {"font", &v_font},       {"scale", &v_scale}, {"grow", &v_grow},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_speed", &v_image_speed},
    {"sprite_index", &v_sprite_index}, {"x", &v_x}, {"y", &v_y}, {"basbousas", &g_basbousas}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
constexpr double kRest = 0.5, kRelax = 0.01, kSquashStep = 0.005, kSquashed = -0.125, kBar = 210, kWhite = 16777215;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Scale;
// The bar's cut by the stock's length.
void Measure(QBObjectBase* self) {
    const double stock = game::GReal(g_basbousas);
    // The cut is taken off the bar's 210, so longer numbers get a longer bar: 122 for 5, 150 for
    // 42 and 176 for 120, before the pulse is added.
    Set(self, v_size, game::Le(stock, 9) ? 88 : game::Le(stock, 99) ? 60 : 34);
}
}  // namespace

void DessertCounter_Create(QBObjectBase* self, double digits) {
    Scale(self, kRest);
    Set(self, v_image_speed, 0);
    Measure(self);
    Set(self, v_font, game::SpriteFont(self, digits, '+', false, -4));
    Set(self, v_scale, 0);
    Set(self, v_grow, 0);
}

void DessertCounter_Pulse(QBObjectBase* self, double scale) {
    Scale(self, scale);
    Measure(self);
}

// Sets the direction and leaves scale alone, so a call while the picture is widening turns it back
// from its present width.
void DessertCounter_Squash(QBObjectBase* self) { Set(self, v_grow, -1); }

void DessertCounter_Step(QBObjectBase* self) {
    if (game::Gt(R(self, v_image_xscale), kRest)) Scale(self, R(self, v_image_xscale) - kRelax);
    const double scale = R(self, v_scale), grow = R(self, v_grow);
    if (game::Eq(grow, -1)) {
        // Tests the next value, not the present one, so the turn happens at exactly -0.125, about
        // 25 steps after the start; the way back takes as long.
        if (game::Le(scale - kSquashStep, kSquashed)) {
            Set(self, v_scale, kSquashed);
            Set(self, v_grow, 1);
        } else {
            Set(self, v_scale, scale - kSquashStep);
        }
    } else if (game::Eq(grow, 1)) {
        if (game::Ge(scale + kSquashStep, 0)) {
            Set(self, v_scale, 0);
            Set(self, v_grow, 0);
        } else {
            Set(self, v_scale, scale + kSquashStep);
        }
    }
}

// The bar ends at x whatever the stock's length and the pulse; the number moves left with the pulse.
void DessertCounter_Draw(QBObjectBase* self, QBObjectBase* other, double bar) {
    // k is -0.5 at rest. With a one-digit stock the bar is then 210 - 88 - 30 = 92 wide and the
    // number sits at x - 38; at a scale of 0.7 these become 104 and x - 44.
    const double x = R(self, v_x), y = R(self, v_y), k = R(self, v_image_xscale) - 1;
    const double w = kBar - R(self, v_size) + 60 * k;
    game::Call(b_draw_sprite_part, self, other, {bar, 0, 0, 0, w, 58, x - w, y - 25});
    // The squash goes into the x scale alone: at its narrowest a resting picture is 0.375 wide and
    // 0.5 high.
    game::Call(b_draw_sprite_ext, self, other,
               {game::Value(self, v_sprite_index), 0, x, y, R(self, v_image_xscale) + R(self, v_scale),
                R(self, v_image_yscale), 0, kWhite, 1});
    game::Call(b_draw_set_halign, self, other, {2});
    game::Call(b_draw_set_font, self, other, {game::Value(self, v_font)});
    game::Call(b_draw_text, self, other, {x - 53 - 30 * k, y + 17, game::G(g_basbousas)});
    // Leaves the shared alignment centred for the next drawer.
    game::Call(b_draw_set_halign, self, other, {1});
}
