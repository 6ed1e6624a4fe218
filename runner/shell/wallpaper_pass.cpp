#include "runner/shell/wallpaper_pass.h"

namespace {
void (*g_process)() = nullptr;
}

bool WallpaperPass_Install(void (*process)()) {
    g_process = process;
    return true;
}

void WallpaperPass_Run() {
    if (g_process) g_process();
}
