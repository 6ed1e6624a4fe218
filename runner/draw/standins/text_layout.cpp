// Null text layout: the font is a plain value; no lines, nothing drawn.
#include "runner/draw/standins/text_layout.h"

namespace {
int32_t g_font = -1;
}  // namespace

void GR_Text_SetFont(int32_t font) { g_font = font; }
int32_t GR_Text_GetFont() { return g_font; }
CFontVH* GR_Text_EnsureFont() { return nullptr; }

void GR_Text_LayoutElement(const char*, TextLineList* list, float, float, int32_t, bool, float, float, float,
                           float* widest, float* totalHeight) {
    if (list) list->count = 0;
    if (widest) *widest = 0;
    if (totalHeight) *totalHeight = 0;
}

void GR_Text_DrawElementLines(float, float, TextLineList*, float, const FontEffects*, bool) {}
