/*
 * Holds an optional callback in the shell state and runs it when one is set.
 */
#include "runner/shell/wallpaper_pass.h"
#include "runner/shell/shell_state.h"

bool WallpaperPass_Install(WallpaperProcess process) {
    Shell_State().hooks.wallpaperProcess = process;
    return true;
}

void WallpaperPass_Run() {
    if (Shell_State().hooks.wallpaperProcess) Shell_State().hooks.wallpaperProcess();
}
