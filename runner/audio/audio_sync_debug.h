#pragma once
// The sync-group display the debug overlay draws each frame while bit 0x20 of the debug-flags word
// is set: the group under debug, its queued buffers and one line per track. The overlay passes its
// outlined screen-space text, its rectangles and its line height (audio sits below the overlay).
#include <cstdint>

struct SyncDebugCanvas {
    float lineHeight;
    void (*text)(void* user, float x, float y, const char* text, uint32_t colour, uint32_t outline);
    void (*rect)(void* user, float x, float y, float w, float h, uint32_t colour);
    void* user;
};

// Nothing without audio.
void Audio_DrawSyncGroupDebug(const SyncDebugCanvas& canvas);
