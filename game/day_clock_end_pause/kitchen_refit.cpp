// The kitchen after the window changed size: the pause button with the coin counter beside it and
// the clock move as the kitchen's start placed them for a view of this size, and the pause overlay's
// settings gear keeps to the view's corner (its buttons' row, the view's middle, is the layout's
// middle at every size). The frozen picture stays where the view stood when it was taken
// (frozen_kitchen.h); the clock and the counter, put to sleep by the pause, move all the same, so the
// resumed kitchen has them in their places.
#include <utility>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/menus_settings_language/settings_panel.h"
#include "game/shell/screen_fit.h"

namespace {
int32_t v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_draw_coins_timeout = -1, v_paused = -1, g_width = -1,
        g_height = -1, g_thisisos = -1, g_x1 = -1, g_y1 = -1;
const VhlVariableLink kVariables[] = {{"x", &v_x},           {"y", &v_y},           {"xstart", &v_xstart},
                                      {"paused", &v_paused},
                                      {"ystart", &v_ystart}, {"draw_coins_timeout", &v_draw_coins_timeout},
                                      {"width", &g_width},   {"height", &g_height}, {"thisisos", &g_thisisos},
                                      {"x1", &g_x1},         {"y1", &g_y1}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Add;
double Round(QBObjectBase* self, double v) { return game::CallReal(b_round, self, self, {v}); }

// The pause button's offset from its room place on a view this size, as its Create works it out.
void PauseOffset(QBObjectBase* self, double width, double height, double* dx, double* dy) {
    const double os = game::GReal(g_thisisos);
    *dx = 0, *dy = 0;
    if (game::Gt(width, 1600)) *dx = Round(self, (width - 1600) * 0.6) - (game::Eq(os, 0) ? 18 : 0);
    if (game::Eq(os, 2) && game::Eq(height, 780)) *dx -= 35;
    if (game::Gt(height, 780)) *dy = -Round(self, (height - 780) * 0.5);
}
// The clock's, likewise.
void ClockOffset(QBObjectBase* self, double width, double height, double* dx, double* dy) {
    *dx = game::Gt(width, 1600) ? -Round(self, (width - 1600) * 0.14) : 0;
    *dy = game::Gt(height, 780) ? -Round(self, (height - 780) * 0.5) : 0;
}

using Offset = void (*)(QBObjectBase*, double, double, double*, double*);

// Moves `i` by the change of its offset from the old view's size to the new one's; the change.
std::pair<double, double> Follow(QBObjectBase* i, Offset offset, const ScreenFit_View& before) {
    double wx, wy, nx, ny;
    offset(i, before.width, before.height, &wx, &wy);
    offset(i, game::GReal(g_width), game::GReal(g_height), &nx, &ny);
    Add(i, v_x, nx - wx);
    Add(i, v_y, ny - wy);
    return {nx - wx, ny - wy};
}

// The pause deactivates every instance but its button, and `with` passes deactivated instances by:
// for the move the clock and the counter are woken, then put back to sleep.
bool Paused(QBObjectBase* self, QBObjectBase* other) {
    bool paused = false;
    game::With(self, other, asset::obj_pause, [&](QBObjectBase* pause) {
        paused = paused || RValue_ToBool(vhl::Read(pause, v_paused).get());
    });
    return paused;
}

void Refit(QBObjectBase* self, QBObjectBase* other) {
    const ScreenFit_View& before = ScreenFit_Before();
    const bool paused = Paused(self, other);
    const double asleep[] = {asset::obj_oclock, asset::obj_coin_icon};
    if (paused)
        for (double object : asleep) game::Call(b_instance_activate_object, self, other, {object});
    game::With(self, other, asset::obj_pause, [&](QBObjectBase* pause) {
        // Named members, not a structured binding: clang 14 cannot capture one in the lambda below.
        const auto moved = Follow(pause, PauseOffset, before);
        // The counter beside it, unless the end of the day has sent it to its own place.
        game::With(pause, other, asset::obj_coin_icon, [&](QBObjectBase* coin) {
            if (!game::Eq(R(coin, v_draw_coins_timeout), 0)) return;
            Add(coin, v_x, moved.first);
            Add(coin, v_y, moved.second);
        });
    });
    game::With(self, other, asset::obj_oclock, [&](QBObjectBase* clock) { Follow(clock, ClockOffset, before); });
    if (paused)
        for (double object : asleep) game::Call(b_instance_deactivate_object, self, other, {object});
    Settings_FollowView(self, other, game::GReal(g_x1) - before.x1, game::GReal(g_y1) - before.y1);
}

[[maybe_unused]] const bool g_registered = ScreenFit_Register(asset::room_game, Refit);
}  // namespace
