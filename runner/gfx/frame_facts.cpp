#include "runner/gfx/frame_facts.h"

namespace {
struct FrameFacts {
    bool inGUIPass = false;
    int currentView = 0;
    bool keepAspect = true, appSurface = true;
    float scaleX = 1.0f, scaleY = 1.0f;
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
void Draw_SetAppSurfaceLayout(bool keepAspect, bool appSurfaceEnabled, float scaleX, float scaleY) {
    g_frame.keepAspect = keepAspect;
    g_frame.appSurface = appSurfaceEnabled;
    g_frame.scaleX = scaleX;
    g_frame.scaleY = scaleY;
}

int32_t Draw_CursorSprite() { return g_frame.cursorSprite; }
void Draw_SetCursorSprite(int32_t sprite) { g_frame.cursorSprite = sprite; }

void Draw_ResetFrameFacts() { g_frame = FrameFacts{}; }
