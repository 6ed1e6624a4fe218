// scr_smart_view: fits the view to the window. The layouts are made for 1600 x 780: a wider window
// keeps 780 high and widens the view, a taller one keeps 1600 wide and heightens it; the extra
// room is shared evenly on both sides, so (0, 0)-(1600, 780) stays centred.
#include "game/base/builtins.h"
#include "game/shell/room_view.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_width = -1, v_height = -1, v_x1 = -1, v_y1 = -1, v_x2 = -1, v_y2 = -1, v_xx1 = -1, v_xx2 = -1;
int32_t v_wh_ratio = -1, v_display_w = -1, v_display_h = -1, v_application_surface = -1;
const VhlVariableLink kVariables[] = {
    {"width", &v_width},         {"height", &v_height},       {"x1", &v_x1},
    {"y1", &v_y1},               {"x2", &v_x2},               {"y2", &v_y2},
    {"xx1", &v_xx1},             {"xx2", &v_xx2},             {"wh_ratio", &v_wh_ratio},
    {"display_w", &v_display_w}, {"display_h", &v_display_h}, {"application_surface", &v_application_surface}};
using namespace game::builtins;
constexpr double kLayoutWidth = 1600, kLayoutHeight = 780;
}  // namespace

GAME_SCRIPT(vhl_Script_scr_smart_view) {
    VHL_TRACE("vhl_Script_scr_smart_view");
    (void)argc, (void)args;
    double w = game::CallReal(b_window_get_width, self, other);
    double h = game::CallReal(b_window_get_height, self, other);
    // Without a window (or its size) the layout's own size stands, so the edges are always known.
    if (!(w > 0 && h > 0)) w = kLayoutWidth, h = kLayoutHeight;
    const double ratio = w / h;
    double width = kLayoutWidth, height = kLayoutHeight;
    // Multiplied out rather than through the ratio, so a window of the layout's proportions gives
    // the layout's size exactly and the edges stay whole.
    if (w * kLayoutHeight > h * kLayoutWidth)
        width = kLayoutHeight * w / h;
    else
        height = kLayoutWidth * h / w;
    const double x1 = (kLayoutWidth - width) / 2, y1 = (kLayoutHeight - height) / 2;
    game::SetG(v_width, width);
    game::SetG(v_height, height);
    game::SetG(v_x1, x1);
    game::SetG(v_y1, y1);
    game::SetG(v_x2, x1 + width);
    game::SetG(v_y2, y1 + height);
    game::SetG(v_xx1, x1);
    game::SetG(v_xx2, x1 + width);
    game::SetG(v_wh_ratio, ratio);
    game::SetG(v_display_w, w);
    game::SetG(v_display_h, h);
    // The picture is drawn at the window's size, so the port maps onto it at one scale on both axes
    // (a surface of another shape would be stretched or letterboxed unevenly).
    game::Call(b_surface_resize, self, other, {game::Value(self, v_application_surface), w, h});
    Shell_ApplyView(self, other);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_smart_view)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_smart_view);
