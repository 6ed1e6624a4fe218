// Null drawing state: the colours are kept, nothing is drawn with them; the GUI pass flag is a plain
// value and a GUI view rebuild is only counted.
#include "runner/gfx/standins/drawing.h"

#include "runner/core/base/host_window.h"

namespace {
uint32_t g_colour = 0xFF000000u;
uint32_t g_initial = 0xFF000000u;
bool g_inGUIPass = false;
int g_guiViewUpdates = 0;
}  // namespace

void Draw_SetColour(uint32_t colour) { g_colour = colour; }
void Draw_SetInitialColour(uint32_t colour) { g_initial = colour; }
uint32_t Draw_GetColour() { return g_colour; }
uint32_t Draw_GetInitialColour() { return g_initial; }

bool Draw_InGUIPass() { return g_inGUIPass; }
void Draw_SetInGUIPass(bool on) { g_inGUIPass = on; }
void Draw_UpdateGUIView() { ++g_guiViewUpdates; }
int Draw_GUIViewUpdateCount() { return g_guiViewUpdates; }
void Draw_GetAppSurfaceSize(int* width, int* height) {
    *width = HostWindow_BaseWidth();
    *height = HostWindow_BaseHeight();
}
