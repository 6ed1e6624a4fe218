// The shown virtual keys, white rectangles over the finished frame in window pixels; and the GUI
// inverse the keys' hit test maps pointers through.
#include "runner/draw/virtual_key_draw.h"

#include <cmath>

#include "runner/draw/draw_batch.h"
#include "runner/draw/gui_transform.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/input/virtual_key_table.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

namespace {
constexpr int kTriangleList = 4;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kDepth = 0.5f;

// The view transform is flat, so six of the inverse's terms are enough: 0, 4 and 12 give x, 1, 5
// and 13 give y.
WindowToGui GuiInverse() {
    Matrix inverse;
    Draw_BuildGUIMatrices(nullptr, &inverse);
    const WindowToGui m{inverse.m[0], inverse.m[4], inverse.m[12], inverse.m[1], inverse.m[5], inverse.m[13]};
    // Without a window size the inverse divides by zero; pointers then stay in window pixels.
    for (float v : {m.m00, m.m10, m.m30, m.m01, m.m11, m.m31})
        if (!std::isfinite(v)) return WindowToGui{};
    return m;
}

// Window-pixel drawing for the frame's last touches, and the game's matrices put back after it.
struct ScreenSpace {
    Matrix view, projection;  // the game's, saved on entry
    ScreenSpace() {
        GR_Matrix_Get(0, &view);
        GR_Matrix_Get(1, &projection);
        Draw_SetWindowPixelMatrices();
    }
    ~ScreenSpace() {
        GR_Matrix_Set(0, view);
        GR_Matrix_Set(1, projection);
    }
};

// The comma expression runs both registrations during static initialisation; the flag exists only
// to give them an initialiser to run in.
[[maybe_unused]] const bool g_installed =
    (Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.drawVirtualKeys = Draw_VirtualKeys; }),
     IO_InstallWindowToGui(GuiInverse));
}  // namespace

void Draw_SetWindowPixelMatrices() {
    const int w = Window_ClientWidth(), h = Window_ClientHeight();
    GR_D3D_SetViewport(0, 0, w, h);
    Matrix ortho;
    Matrix_BuildOrtho(&ortho, float(w), -(Surface_RenderTargetSign() * float(h)), 1.0f, 32000.0f);
    GR_Matrix_Set(1, ortho);
    // Window pixels start at a corner while the projection is centred, so half the window is taken
    // off: at 800 x 600, pixel (400, 300) lands on (0, 0) and pixel (0, 0) on (-400, -300).
    Matrix pixels = Matrix_Identity();
    pixels.m[12] = -float(w) / 2;
    pixels.m[13] = -float(h) / 2;
    // Pushes the keys' depth of 0.5 to 16000.5, about midway between the planes at 1 and 32000.
    pixels.m[14] = 16000.0f;
    GR_Matrix_Set(0, pixels);
}

void Draw_VirtualKeys() {
    const VirtualKey* keys = IO_VirtualKeys();
    if (!keys) return;
    const int bound = IO_VirtualKeyBound();
    int shown = 0;
    for (int i = 0; i < bound; ++i) shown += (keys[i].flags & kVirtualKeyShown) ? 1 : 0;
    // Leaving here, before ScreenSpace exists, keeps the viewport and matrices untouched on frames
    // without a shown key.
    if (shown == 0) return;

    const int windowW = Window_ClientWidth(), windowH = Window_ClientHeight();
    const GuiSettings& gui = Draw_GuiSettings();
    const float gw = float(gui.width > 0 ? gui.width : windowW), gh = float(gui.height > 0 ? gui.height : windowH);
    int ox = 0, oy = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&ox, &oy, &right, &bottom);
    // GUI units are scaled to the window less a margin of ox on both sides. With a GUI 320 wide, a
    // window 1000 wide and ox 100, 160 maps to 160 / 320 * 800 + 100 = 500.
    const auto mapX = [&](int v) { return float(v) / gw * float(windowW - 2 * ox) + float(ox); };
    const auto mapY = [&](int v) { return float(v) / gh * float(windowH - 2 * oy) + float(oy); };

    ScreenSpace screen;
    // Room for exactly six vertices per shown key, so the loop below must skip by the same flag as
    // the count above or it would write past the block.
    DrawVertex24* v = DrawBatch_Shape24(kTriangleList, shown * 6);
    if (!v) return;
    for (int i = 0; i < bound; ++i) {
        const VirtualKey& k = keys[i];
        if (!(k.flags & kVirtualKeyShown)) continue;
        const float x1 = mapX(k.left), y1 = mapY(k.top), x2 = mapX(k.right), y2 = mapY(k.bottom);
        // Two triangles in the order tl, tr, br, br, bl, tl, the repeated corners identical, as
        // BatchListsQuads in the batcher expects of a quad.
        const float corners[6][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x2, y2}, {x1, y2}, {x1, y1}};
        for (const auto& c : corners) *v++ = DrawVertex24{0, 0, kWhite, c[0], c[1], kDepth};
    }
}
