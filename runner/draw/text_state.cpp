// The text state record: the font index and the alignments. The font is looked up by its index at
// every use, so a font deleted since it was set is never drawn with.
#include "runner/core/draw_state.h"
#include "runner/core/game_options_state.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"
#include "runner/shell/support.h"

namespace {

struct TextState {
    int32_t font = -1;
    int32_t halign = 0;
    int32_t valign = 0;
};
TextState g_text;
TextFaceSource g_faces;

int32_t KeptAlign(int32_t align) { return align == 1 || align == 2 ? align : 0; }

TextFace* Found(int32_t index) { return g_faces.find ? g_faces.find(index) : nullptr; }

// Game end runs this through the shell's draw-state reset.
const bool g_resetInstalled = (Draw_SetTextReset(GR_Text_Reset), true);

}  // namespace

bool TextFaces_Install(const TextFaceSource& source) {
    g_faces = source;
    return true;
}

const TextFaceSource& TextFaces_Installed() { return g_faces; }

void GR_Text_SetFont(int32_t font) {
    if (Found(font)) {
        g_text.font = font;
        return;
    }
    g_text.font = -1;
    if (g_faces.fallback) g_faces.fallback();
}

int32_t GR_Text_GetFont() { return g_text.font; }
void GR_Text_SetHAlign(int32_t align) { g_text.halign = KeptAlign(align); }
void GR_Text_SetVAlign(int32_t align) { g_text.valign = KeptAlign(align); }
int32_t GR_Text_GetHAlign() { return g_text.halign; }
int32_t GR_Text_GetVAlign() { return g_text.valign; }

TextFace* Text_CurrentFace() {
    TextFace* face = Found(g_text.font);
    return face || !g_faces.fallback ? face : g_faces.fallback();
}

void GR_Text_Reset() {
    g_text.font = -1;
    g_text.halign = g_text.valign = 0;
    g_DrawState.colour = (g_GameOptions.defaultDrawColour & 0xFFFFFFu) | 0xFF000000u;
}
