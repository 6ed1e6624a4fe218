#pragma once
// Screen-space debug drawing for other subsystems: rectangles and text in the debug font, in window
// pixels, between a begin and an end of screen drawing.
#include <cstdint>

void DebugOverlay_BeginScreenDraw();
void DebugOverlay_EndScreenDraw();

// An untextured rectangle as a 4-vertex strip.
void Debug_DrawRect(float x, float y, float w, float h, uint32_t colour);
// At most maxChars characters (all when negative); the advance in pixels. Characters from 137 up
// draw nothing; a space advances by its width, a tab to the next multiple of 64 pixels from x.
float Debug_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text, int maxChars);
// The text drawn in the outline colour at the four diagonal offsets, then in its colour; width + 2.
float Debug_DrawTextOutlined(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The sum of the glyph advances.
float Debug_TextWidth(const char* text, int maxChars);
// The font height 13 + 2.
int Debug_LineHeight();

struct DebugGlyph {
    uint8_t x, y, width, height;  // texels of the 256 x 128 font image
};
const DebugGlyph& Debug_Glyph(int character);
