#pragma once
// The draw state's behaviour over its record (runner/core/draw_state.h): the colour and alpha
// setters with their clamps, the drawing depth with its clamp, and the corner-id switch. Installs
// the colour-quad maker with its white-quad cache into the record's hook.
#include <cstdint>

// Added to the coordinates of every shape routine (not to sprites or surfaces).
constexpr float kDrawPixelOffsetX = 1.0f, kDrawPixelOffsetY = 1.0f;

// The low 24 bits replace the colour; the alpha byte stays.
void GR_Draw_SetColour(int32_t colour);
// Alpha clamped to 0..1 becomes the alpha byte (truncated).
void GR_Draw_SetAlpha(float alpha);
// The colour word, alpha byte included.
uint32_t GR_Draw_GetColour();
float GR_Draw_GetAlpha();
// The colour's low 24 bits under the current alpha byte.
uint32_t GR_Draw_WithAlpha(uint32_t colour);

// The current drawing depth, clamped by Graphics_ClampDepth.
void Graphics_SetDepth(float depth);

void GR_Draw_SetCornerIdMode(bool on);
bool GR_Draw_GetCornerIdMode();
