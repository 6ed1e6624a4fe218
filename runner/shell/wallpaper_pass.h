#pragma once
// The live-wallpaper link's service step, the update's last pass in wallpaper mode (after the
// particle systems, while no room change is pending). The wallpaper configuration installs it from
// above, with the link's message handler; unset, the pass does nothing.
using WallpaperProcess = void (*)();
bool WallpaperPass_Install(WallpaperProcess process);
void WallpaperPass_Run();
