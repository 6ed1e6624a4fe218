/*
 * Carries the window fit that scr_smart_view leaves in globals over to camera 0 and view port 0 of
 * a room. scr_smart_view calls Shell_ApplyView right after storing those globals, while a room's
 * creation code can call it to reuse the last fit. Shell_WideEdges changes only the edge globals,
 * so a camera already placed stays where it was.
 */
#include "game/shell/room_view.h"

#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_thisisos = -1, v_width = -1, v_height = -1, v_x1 = -1, v_y1 = -1, v_x2 = -1, v_xx1 = -1, v_xx2 = -1;
int32_t v_display_w = -1, v_display_h = -1;
const VhlVariableLink kVariables[] = {{"thisisos", &v_thisisos}, {"width", &v_width},         {"height", &v_height},
                                      {"x1", &v_x1},             {"y1", &v_y1},               {"x2", &v_x2},
                                      {"xx1", &v_xx1},           {"xx2", &v_xx2},             {"display_w", &v_display_w},
                                      {"display_h", &v_display_h}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

void Shell_ApplyView(QBObjectBase* self, QBObjectBase* other) {
    const double width = game::GReal(v_width), height = game::GReal(v_height);
    const double w = game::GReal(v_display_w), h = game::GReal(v_display_h);
    // Before the first fit (a room entered without the start-up room) the room's own view stands.
    if (!(width > 0 && height > 0 && w > 0 && h > 0)) return;
    LocalValue camera = game::Call(b_view_get_camera, self, other, {0});
    if (RValue_Kind(camera.get()) == KIND_UNDEFINED || RValue_ToReal(camera.get()) < 0) return;
    // A 1920 x 780 window gives width 1920 and x1 = (1600 - 1920) / 2 = -160, so the camera starts
    // 160 left of the layout.
    game::Call(b_camera_set_view_size, self, other, {camera, width, height});
    game::Call(b_camera_set_view_pos, self, other, {camera, game::GReal(v_x1), game::GReal(v_y1)});
    game::Call(b_view_set_wport, self, other, {0, w});
    game::Call(b_view_set_hport, self, other, {0, h});
}

void Shell_WideEdges() {
    if (!game::Eq(game::GReal(v_thisisos), 2) || !game::Gt(game::GReal(v_width), 1600)) return;
    game::SetG(v_x1, *game::G(v_xx1));
    game::SetG(v_x2, *game::G(v_xx2));
}
