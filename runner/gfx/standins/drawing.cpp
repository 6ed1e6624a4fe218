// Null frame drawing: the GUI pass flag is a plain value and a GUI view rebuild is only counted.
#include "runner/gfx/standins/drawing.h"

#include "runner/core/base/host_window.h"

namespace {
bool g_inGUIPass = false;
int g_guiViewUpdates = 0;
int g_currentView = 0;
}  // namespace

bool Draw_InGUIPass() { return g_inGUIPass; }
void Draw_SetInGUIPass(bool on) { g_inGUIPass = on; }
void Draw_UpdateGUIView() { ++g_guiViewUpdates; }
int Draw_GUIViewUpdateCount() { return g_guiViewUpdates; }
int Draw_CurrentView() { return g_currentView; }
void Draw_SetCurrentView(int view) { g_currentView = view; }
void Draw_GetAppSurfaceSize(int* width, int* height) {
    *width = HostWindow_BaseWidth();
    *height = HostWindow_BaseHeight();
}
