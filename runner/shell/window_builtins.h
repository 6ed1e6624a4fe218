#pragma once
// The cores of the window_* built-ins (their handlers belong to the drawing built-ins).
#include <cstdint>
#include <vector>

bool WindowCore_GetFullscreen();
void WindowCore_SetFullscreen(bool on);
void WindowCore_EnableBorderlessFullscreen(bool on);
bool WindowCore_GetBorderlessFullscreen();
void WindowCore_SetShowBorder(bool show);
bool WindowCore_GetShowBorder();
void WindowCore_SetPosition(int x, int y);
// Nothing for w or h <= 0; no resize when equal to the client size or in fullscreen.
void WindowCore_SetSize(int width, int height);
void WindowCore_SetRectangle(int x, int y, int width, int height);
void WindowCore_Center();
int WindowCore_GetX();
int WindowCore_GetY();
int WindowCore_GetWidth();
int WindowCore_GetHeight();
void WindowCore_SetMinWidth(int v);
void WindowCore_SetMaxWidth(int v);
void WindowCore_SetMinHeight(int v);
void WindowCore_SetMaxHeight(int v);
uint32_t WindowCore_GetColour();  // without alpha
void WindowCore_SetColour(uint32_t colour);
int WindowCore_GetCursor();
// Kinds 0/-2 arrow, -1/-5 none, -3 cross, -4 I-beam, -6..-9 sizing, -10 up arrow, -11 wait,
// -12/-21 hand, -13..-18 no, -19 app-starting, -22 size all; other kinds change nothing.
void WindowCore_SetCursor(int kind);
void WindowCore_MouseSetLocked(bool on);
bool WindowCore_MouseGetLocked();
int WindowCore_MouseGetX();
int WindowCore_MouseGetY();
void WindowCore_MouseSet(int x, int y);
// For each display: the intersection of the rectangle with it (zeros when apart) and its bounds,
// eight numbers per display; gives the display count.
int WindowCore_GetVisibleRects(int x1, int y1, int x2, int y2, std::vector<int>* out);
// Moves the window onto the display it overlaps most (or the nearest) so that it fits.
void Window_KeepOnScreen();

// The cursor table index of a cursor kind, or -1 when the kind is not one.
int WindowCore_CursorIndexForKind(int kind);
