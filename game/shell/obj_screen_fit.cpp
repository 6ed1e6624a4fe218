// obj_screen_fit: watches the window's size from the start-up room on (it is persistent). In the
// step that finds the window another size than the view was fitted to, it fits the view again and
// lets the room refit its own layout, so a resized or fullscreen window shows the room whole at once,
// not only from the next kitchen on. A minimised window (no size) changes nothing.
#include "game/base/builtins.h"
#include "game/shell/screen_fit.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_display_w = -1, v_display_h = -1, v_x1 = -1, v_y1 = -1, v_x2 = -1, v_y2 = -1, v_width = -1,
        v_height = -1, v_room = -1;
const VhlVariableLink kVariables[] = {{"display_w", &v_display_w}, {"display_h", &v_display_h}, {"x1", &v_x1},
                                      {"y1", &v_y1},               {"x2", &v_x2},               {"y2", &v_y2},
                                      {"width", &v_width},         {"height", &v_height},       {"room", &v_room}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_screen_fit_Step_1) {
    VHL_TRACE("vhl_Object_obj_screen_fit_Step_1");
    const double w = game::CallReal(b_window_get_width, self, other);
    const double h = game::CallReal(b_window_get_height, self, other);
    if (!(w > 0 && h > 0)) return;
    if (game::Eq(w, game::GReal(v_display_w)) && game::Eq(h, game::GReal(v_display_h))) return;
    const ScreenFit_View before{game::GReal(v_x1),    game::GReal(v_y1),    game::GReal(v_x2),
                                game::GReal(v_y2),    game::GReal(v_width), game::GReal(v_height)};
    game::Run(vhl_Script_scr_smart_view, self, other);
    ScreenFit_RefitRoom(int(game::Real(self, v_room)), before, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_screen_fit_Step_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
