#include "runner/gfx/frame_facts.h"

namespace {
struct FrameFacts {
    bool inGUIPass = false;
    int currentView = 0;
    bool keepAspect = true, appSurface = true;
    float scaleX = 1.0f, scaleY = 1.0f;
    int32_t surfaceWidth = 0, surfaceHeight = 0;  // 0: not known
    int32_t cursorSprite = -1;
};
FrameFacts g_frame;
}  // namespace

bool Draw_InGUIPass() { return g_frame.inGUIPass; }
void Draw_SetInGUIPass(bool on) { g_frame.inGUIPass = on; }
int Draw_CurrentView() { return g_frame.currentView; }
void Draw_SetCurrentView(int view) { g_frame.currentView = view; }

bool Draw_KeepAspect() { return g_frame.keepAspect; }
bool Draw_AppSurfaceEnabled() { return g_frame.appSurface; }
void Draw_GetDisplayScale(float* x, float* y) {
    *x = g_frame.scaleX;
    *y = g_frame.scaleY;
}
void Draw_SetAppSurfaceLayout(const AppSurfaceLayout& layout) {
    g_frame.keepAspect = layout.keepAspect;
    g_frame.appSurface = layout.enabled;
    g_frame.scaleX = layout.scaleX;
    g_frame.scaleY = layout.scaleY;
}

bool Draw_GetAppSurfaceFactSize(int32_t* width, int32_t* height) {
    if (g_frame.surfaceWidth <= 0 || g_frame.surfaceHeight <= 0) return false;
    *width = g_frame.surfaceWidth;
    *height = g_frame.surfaceHeight;
    return true;
}
void Draw_SetAppSurfaceFactSize(int32_t width, int32_t height) {
    g_frame.surfaceWidth = width;
    g_frame.surfaceHeight = height;
}

int32_t Draw_CursorSprite() { return g_frame.cursorSprite; }
void Draw_SetCursorSprite(int32_t sprite) { g_frame.cursorSprite = sprite; }

void Draw_ResetFrameFacts() { g_frame = FrameFacts{}; }
