#pragma once
// Draw colour of the drawing code, set by the game options. The null version only stores it.
#include <cstdint>

void Draw_SetColour(uint32_t colour);
void Draw_SetInitialColour(uint32_t colour);
uint32_t Draw_GetColour();
uint32_t Draw_GetInitialColour();
