#pragma once
// The "Interaction.." built-ins: key and button queries over the frame copy, the calls that act on the
// keyboard directly, the high-score table and the dialogs, registered in their fixed order.

void InteractionFunctions_Register();

// Keys pressed with keyboard_key_press and not released are released (input's shutdown).
void Interaction_ReleaseSyntheticKeys();

// The text drawing draw_highscore uses (installed from above by the drawing area): a line at (x, y)
// in the current font, colour and alignment, and the width of a line.
struct InteractionText {
    void (*draw)(float x, float y, const char* text) = nullptr;
    int (*width)(const char* text) = nullptr;
};
// Returns true so that an installer can run from a static initialiser. Without it draw_highscore
// draws nothing.
bool InteractionText_Install(const InteractionText& text);
