/*
 * Covers the view with a black rectangle at the given opacity, reading the edges afresh on each
 * call.
 */
#include "game/shell/veil.h"

#include "game/base/builtins.h"

namespace {
int32_t v_x1 = -1, v_y1 = -1, v_x2 = -1, v_y2 = -1;
const VhlVariableLink kVariables[] = {{"x1", &v_x1}, {"y1", &v_y1}, {"x2", &v_x2}, {"y2", &v_y2}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

void Shell_DrawVeil(QBObjectBase* self, double alpha) {
    game::Call(b_draw_set_alpha, self, self, {alpha});
    game::Call(b_draw_rectangle_colour, self, self,
               {game::GReal(v_x1), game::GReal(v_y1), game::GReal(v_x2), game::GReal(v_y2), 0, 0, 0, 0, false});
    // Draw alpha persists between calls, so without this later drawing would keep the veil's
    // opacity. A caller using another alpha must set it again.
    game::Call(b_draw_set_alpha, self, self, {1});
}
