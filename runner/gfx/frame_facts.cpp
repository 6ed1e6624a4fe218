/*
 * Plain getters and setters over the one FrameFacts record inside the graphics state, so what the
 * frame drawing stores is what later readers see, with no copy held here.
 */
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/gfx_state.h"

namespace {
FrameFacts& Facts() { return Gfx_State().frame; }
}  // namespace

bool Draw_InGUIPass() { return Facts().inGUIPass; }
void Draw_SetInGUIPass(bool on) { Facts().inGUIPass = on; }
int Draw_CurrentView() { return Facts().currentView; }
void Draw_SetCurrentView(int view) { Facts().currentView = view; }

bool Draw_KeepAspect() { return Facts().keepAspect; }
bool Draw_AppSurfaceEnabled() { return Facts().appSurface; }
void Draw_GetDisplayScale(float* x, float* y) {
    *x = Facts().scaleX;
    *y = Facts().scaleY;
}
void Draw_SetAppSurfaceLayout(const AppSurfaceLayout& layout) {
    Facts().keepAspect = layout.keepAspect;
    Facts().appSurface = layout.enabled;
    Facts().scaleX = layout.scaleX;
    Facts().scaleY = layout.scaleY;
}

// Both sides must be positive for the size to count as known; storing 0 or less in either makes it
// unknown again. On false the caller's variables are left untouched.
bool Draw_GetAppSurfaceFactSize(int32_t* width, int32_t* height) {
    if (Facts().surfaceWidth <= 0 || Facts().surfaceHeight <= 0) return false;
    *width = Facts().surfaceWidth;
    *height = Facts().surfaceHeight;
    return true;
}
void Draw_SetAppSurfaceFactSize(int32_t width, int32_t height) {
    Facts().surfaceWidth = width;
    Facts().surfaceHeight = height;
}

int32_t Draw_CursorSprite() { return Facts().cursorSprite; }
void Draw_SetCursorSprite(int32_t sprite) { Facts().cursorSprite = sprite; }

// Assigning a fresh record resets every field at once, so a field added to FrameFacts needs no
// line here.
void Draw_ResetFrameFacts() { Facts() = FrameFacts{}; }
