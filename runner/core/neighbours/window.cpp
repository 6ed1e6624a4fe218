// Null window: stores the background colour for whoever reads it; there is no window to paint.
#include "runner/core/neighbours/window.h"

namespace {
uint32_t g_colour = 0xFF000000u;
}

void Window_SetColour(uint32_t colour) { g_colour = colour; }
uint32_t Window_GetColour() { return g_colour; }
const char* Window_GetCaption() { return ""; }
