#pragma once
// The live-wallpaper link's service step, the update's last pass in wallpaper mode (after the
// particle systems, while no room change is pending). The wallpaper configuration installs it from
// above, with the link's message handler; unset, the pass does nothing.
bool WallpaperPass_Install(void (*process)());
void WallpaperPass_Run();
