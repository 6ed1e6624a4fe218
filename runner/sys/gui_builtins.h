#pragma once
// display_set_gui_size, display_set_gui_maximise (and its "maximize" spelling),
// application_surface_enable, application_surface_is_enabled, application_surface_draw_enable.
void GuiFunctions_Register();
