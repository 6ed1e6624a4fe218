// Null drawing state: the colours are kept, nothing is drawn with them.
#include "runner/core/neighbours/drawing.h"

namespace {
uint32_t g_colour = 0xFF000000u;
uint32_t g_initial = 0xFF000000u;
}  // namespace

void Draw_SetColour(uint32_t colour) { g_colour = colour; }
void Draw_SetInitialColour(uint32_t colour) { g_initial = colour; }
uint32_t Draw_GetColour() { return g_colour; }
uint32_t Draw_GetInitialColour() { return g_initial; }
