/*
 * Wraps the text drawing and width routines in a constant table and installs it for the
 * interaction built-ins during static initialisation.
 */
#include "runner/draw/interaction_text.h"

#include "runner/draw/text_layout.h"

namespace {
void DrawLine(float x, float y, const char* text) { GR_Text_Draw(x, y, text, -1, -1); }
int LineWidth(const char* text) { return GR_Text_Width(text, -1, -1); }

constexpr InteractionText kText{DrawLine, LineWidth};
[[maybe_unused]] const bool g_installed = InteractionText_Install(kText);
}  // namespace

const InteractionText& Draw_InteractionText() { return kText; }
