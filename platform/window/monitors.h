#pragma once
// The displays attached to the desktop, from SDL's display list.
#include <vector>

struct MonitorRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool primary = false;
};

// Every display's bounds; display 0 is the primary one. Empty without video.
std::vector<MonitorRect> Platform_GetMonitors();
// Tests stand a list in for SDL's (null gives SDL's back).
void Platform_SetMonitorsForTest(const std::vector<MonitorRect>* monitors);
// The primary display's size (display 0 of a test list); false (sizes untouched) without one.
bool Platform_GetScreenSize(int* width, int* height);
// The display with the largest overlap with rect (the first on ties); when none overlaps, the
// nearest one; -1 for an empty list.
int Monitor_PickForRect(const std::vector<MonitorRect>& monitors, const MonitorRect& rect);
