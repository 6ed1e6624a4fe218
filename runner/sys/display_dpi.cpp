/*
 * Reports the DPI of the display showing the window, or of display 0 while there is no window;
 * each axis falls back to 96 when SDL gives no positive value.
 */
#include "runner/sys/display_dpi.h"

#include <SDL2/SDL.h>

#include "runner/shell/window.h"

namespace {
constexpr float kDefaultDpi = 96.0f;

void Dpi(float* x, float* y) {
    *x = *y = kDefaultDpi;
    int display = 0;
    if (auto* window = static_cast<SDL_Window*>(Window_Handle())) display = SDL_GetWindowDisplayIndex(window);
    float h = 0, v = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &h, &v) != 0) return;
    if (h > 0) *x = h;
    if (v > 0) *y = v;
}
}  // namespace

float Display_GetDpiX() {
    float x, y;
    Dpi(&x, &y);
    return x;
}
float Display_GetDpiY() {
    float x, y;
    Dpi(&x, &y);
    return y;
}
