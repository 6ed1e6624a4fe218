// The text state: the font index and the alignments, and the faces the font table installed.
#include "runner/core/draw_state.h"
#include "runner/core/game_options_state.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/text_face.h"
#include "runner/draw/text_layout.h"
#include "runner/shell/support.h"
#include "runner/core/core_state.h"

namespace {

TextState& TextRecord() { return DrawArea_State().text; }

// Justify (3) exists only in a text element's own alignment argument, so here it falls back to 0.
int32_t KeptAlign(int32_t align) { return align == 1 || align == 2 ? align : 0; }

// Without an installed `find`, no index names a font and callers go on to the fallback.
TextFace* Found(int32_t index) {
    const TextFaceSource& faces = TextFaces_Installed();
    return faces.find ? faces.find(index) : nullptr;
}

// Game end runs this through the shell's draw-state reset.
const bool g_resetInstalled = (Draw_SetTextReset(GR_Text_Reset), true);

}  // namespace

bool TextFaces_Install(const TextFaceSource& source) {
    DrawArea_State().installed.faces = source;
    return true;
}

const TextFaceSource& TextFaces_Installed() { return DrawArea_State().installed.faces; }

void GR_Text_SetFont(int32_t font) {
    if (Found(font)) {
        TextRecord().font = font;
        return;
    }
    TextRecord().font = -1;
    // The result is dropped: the call only has the default font made now instead of at the first
    // measuring or drawing.
    if (TextFaces_Installed().fallback) TextFaces_Installed().fallback();
}

int32_t GR_Text_GetFont() { return TextRecord().font; }
void GR_Text_SetHAlign(int32_t align) { TextRecord().halign = KeptAlign(align); }
void GR_Text_SetVAlign(int32_t align) { TextRecord().valign = KeptAlign(align); }
int32_t GR_Text_GetHAlign() { return TextRecord().halign; }
int32_t GR_Text_GetVAlign() { return TextRecord().valign; }

// The index is looked up anew on each call, so a font that has since gone gives the default one
// while the stored index stays as set.
TextFace* Text_CurrentFace() {
    TextFace* face = Found(TextRecord().font);
    return face || !TextFaces_Installed().fallback ? face : TextFaces_Installed().fallback();
}

void GR_Text_Reset() {
    TextState& text = TextRecord();
    // Written directly, as GR_Text_SetFont would call the fallback and could make a font at game
    // end.
    text.font = -1;
    text.halign = text.valign = 0;
    // The option's top byte is replaced: 0x00123456 becomes 0xFF123456.
    Core_State().draw.colour = (Core_State().options.game.defaultDrawColour & 0xFFFFFFu) | 0xFF000000u;
}
