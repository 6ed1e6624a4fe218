#pragma once
// Text drawing, until it is part of the runner: the alignments are kept as plain values (the font
// is the text layout's), and drawing text draws nothing, saying so once on the debug console.
#include <cstdint>

#include "runner/draw/standins/text_layout.h"

void GR_Text_SetHAlign(int32_t align);
void GR_Text_SetVAlign(int32_t align);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();

// sep and w of -1 take the font's own line separation and no wrapping.
void GR_Text_Draw(float x, float y, const char* text, int32_t sep, int32_t w);
void GR_Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t w, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t w, float xscale, float yscale,
                             float angle);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t w, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);
