#pragma once
// The frame drawing's GUI pass. Nothing draws a GUI pass here: the in-GUI-pass flag is only what a
// caller sets, and Draw_UpdateGUIView only counts its calls (no view matrix or culling rectangle).
bool Draw_InGUIPass();
void Draw_SetInGUIPass(bool on);
void Draw_UpdateGUIView();
int Draw_GUIViewUpdateCount();
// The view being drawn (view_current): 0 until the frame drawing sets it for each view it draws.
int Draw_CurrentView();
void Draw_SetCurrentView(int view);
// The application surface's current size; no surface is made here, so it is the window's base size.
void Draw_GetAppSurfaceSize(int* width, int* height);
