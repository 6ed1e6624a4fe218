#pragma once
// The window calls the option and file code make. No window exists yet: the null version keeps the
// colour and caption it is given and shows nothing.
#include <cstdint>

void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
const char* Window_GetCaption();
