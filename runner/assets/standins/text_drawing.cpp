// Null text drawing: the text state is a plain record; drawing is refused once, aloud.
#include "runner/assets/standins/text_drawing.h"

#include "runner/core/base/console.h"

namespace {

// Both alignments start at 0, which the getters return until a setter runs.
struct TextState {
    int32_t halign = 0;
    int32_t valign = 0;
};
TextState g_text;

// The flag lives in this one function, so all the draw calls share it: whichever runs first logs
// the line and later ones stay silent.
void SayNotDrawn() {
    static bool said = false;
    if (said) return;
    said = true;
    Console_PrintfDebug("Text drawing is not in this runner yet: nothing drawn\n");
}

}  // namespace

// The value is stored unchecked, so setting 7 makes the getter return 7; the draw calls here
// ignore it.
void GR_Text_SetHAlign(int32_t align) { g_text.halign = align; }
void GR_Text_SetVAlign(int32_t align) { g_text.valign = align; }
int32_t GR_Text_GetHAlign() { return g_text.halign; }
int32_t GR_Text_GetVAlign() { return g_text.valign; }

void GR_Text_Draw(float, float, const char*, int32_t, int32_t) { SayNotDrawn(); }
void GR_Text_DrawColour(float, float, const char*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, float) {
    SayNotDrawn();
}
void GR_Text_DrawTransformed(float, float, const char*, int32_t, int32_t, float, float, float) { SayNotDrawn(); }
void GR_Text_DrawTransformedColour(float, float, const char*, int32_t, int32_t, float, float, float, uint32_t,
                                   uint32_t, uint32_t, uint32_t, float) {
    SayNotDrawn();
}
