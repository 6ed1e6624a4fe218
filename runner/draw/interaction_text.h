#pragma once
// The text lines of the interaction built-ins (draw_highscore) drawn with the current font, colour
// and alignment; installed into input from above by its file.
#include "runner/input/interaction_builtins.h"

const InteractionText& Draw_InteractionText();
