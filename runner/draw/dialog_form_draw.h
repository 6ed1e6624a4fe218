#pragma once
// The open in-window form drawn over the finished frame, in window pixels, with the runner's own
// shapes and text; the game's draw state is left as it was.

void Draw_DialogForm(int windowWidth, int windowHeight);

struct DialogPrompt;
// The open form's prompt as it was last laid out and drawn; null when no form has been drawn since
// the last one closed.
const DialogPrompt* Draw_DialogFormPrompt();
