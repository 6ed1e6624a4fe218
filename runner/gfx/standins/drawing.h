#pragma once
// Draw colour of the drawing code, set by the game options. The null version only stores it.
#include <cstdint>

void Draw_SetColour(uint32_t colour);
void Draw_SetInitialColour(uint32_t colour);
uint32_t Draw_GetColour();
uint32_t Draw_GetInitialColour();

// The frame drawing's GUI pass. Nothing draws a GUI pass here: the in-GUI-pass flag is only what a
// caller sets, and Draw_UpdateGUIView only counts its calls (no view matrix or culling rectangle).
bool Draw_InGUIPass();
void Draw_SetInGUIPass(bool on);
void Draw_UpdateGUIView();
int Draw_GUIViewUpdateCount();
// The application surface's current size; no surface is made here, so it is the window's base size.
void Draw_GetAppSurfaceSize(int* width, int* height);
