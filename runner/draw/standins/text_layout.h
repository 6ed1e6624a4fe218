#pragma once
// Text layout and line drawing for text elements, until text drawing lands: the font index is a
// plain value, a layout gives no lines and measures 0 x 0, and drawing lines draws nothing.
#include <cstdint>

class CFontVH;
struct FontEffects;
// The laid-out lines of one block; owns its buffer.
struct TextLineList {
    TextLineList() = default;
    ~TextLineList() = default;
    TextLineList(const TextLineList&) = delete;
    TextLineList& operator=(const TextLineList&) = delete;
    int32_t count = 0;
};

void GR_Text_SetFont(int32_t font);
int32_t GR_Text_GetFont();
// The current font ready to draw with; null here.
CFontVH* GR_Text_EnsureFont();
void GR_Text_LayoutElement(const char* text, TextLineList* list, float frameWidth, float frameHeight,
                           int32_t alignment, bool wrap, float charSpacing, float lineSpacing,
                           float paragraphSpacing, float* widest, float* totalHeight);
void GR_Text_DrawElementLines(float x, float y, TextLineList* list, float charSpacing, const FontEffects* effects,
                              bool baseline);
