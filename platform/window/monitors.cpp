/*
 * Reports where the displays are and picks the one a rectangle belongs to. The list and the
 * primary size are read afresh from SDL on each call, unless a test list is set, which then stands
 * in for SDL in both. The picker works only on the list it is handed, so it needs no video
 * subsystem.
 */
#include "platform/window/monitors.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>

namespace {
// Borrowed, not copied: the list must stay alive until another pointer or null is set.
const std::vector<MonitorRect>* g_testMonitors = nullptr;
}

void Platform_SetMonitorsForTest(const std::vector<MonitorRect>* monitors) { g_testMonitors = monitors; }

std::vector<MonitorRect> Platform_GetMonitors() {
    if (g_testMonitors) return *g_testMonitors;
    std::vector<MonitorRect> out;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // A display whose bounds cannot be read is left out, so a position in the result can
        // differ from SDL's display index.
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        out.push_back({r.x, r.y, r.x + r.w, r.y + r.h, i == 0});
    }
    return out;
}

bool Platform_GetScreenSize(int* width, int* height) {
    if (g_testMonitors) {
        if (g_testMonitors->empty()) return false;
        const MonitorRect& m = g_testMonitors->front();
        *width = m.right - m.left;
        *height = m.bottom - m.top;
        return *width > 0 && *height > 0;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

int Monitor_PickForRect(const std::vector<MonitorRect>& monitors, const MonitorRect& rect) {
    int best = -1;
    int64_t bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MonitorRect& m = monitors[i];
        const int64_t w = std::min(m.right, rect.right) - std::max(m.left, rect.left);
        const int64_t h = std::min(m.bottom, rect.bottom) - std::max(m.top, rect.top);
        // Rectangles that only touch have a zero width or height and do not count as overlapping.
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) return best;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MonitorRect& m = monitors[i];
        // The gap along each axis, 0 where the spans meet: a monitor spanning 0 to 1920 and a rect
        // spanning 2000 to 2100 give max(0, -2100, 80) = 80. Squared distances order the same as
        // real ones, so no root is taken.
        const int64_t dx = std::max<int64_t>({0, int64_t(m.left) - rect.right, int64_t(rect.left) - m.right});
        const int64_t dy = std::max<int64_t>({0, int64_t(m.top) - rect.bottom, int64_t(rect.top) - m.bottom});
        const int64_t d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}
