#pragma once
// The GUI layer's settings (its canvas size, or an explicit scale and offset when maximised), the
// window-to-GUI transform built from them, and the application-surface switches the frame drawing
// reads. Main thread only.

#include "runner/draw/app_surface_switches.h"
#include "runner/draw/gui_transform.h"

// The one record of the GUI settings; the drawing area's GUI transform reads it.
const GuiSettings& Gui_Settings();
void Gui_ResetSettings();
// Both run Draw_UpdateGUIView while the in-GUI-pass flag is set.
void Gui_SetSize(int width, int height);
// Maximises with scale 1 and no offsets, then stores the given values in the order x scale, y scale,
// x offset, y offset (count of them, 0..4); a pair given as -1, -1 stores nothing.
void Gui_SetMaximise(int count, const double* values);

// Window position to GUI position through the GUI transform's inverse.
float Window_ToGUIX(int windowX, int windowY);
float Window_ToGUIY(int windowX, int windowY);
void Window_ToGUI(int windowX, int windowY, float* guiX, float* guiY);

// What application_surface_enable and application_surface_draw_enable set; the frame drawing
// latches enabled at its next start.
const AppSurfaceSwitches& AppSurface_Switches();
void AppSurface_ResetSwitches();
// While enabled, the surface's current size first becomes the restore size.
void AppSurface_SetEnabled(bool on);
void AppSurface_SetDrawEnabled(bool on);
