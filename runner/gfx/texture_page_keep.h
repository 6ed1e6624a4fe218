#pragma once
// Decoded texture pages kept for the life of the process, found by their encoded bytes. A process
// that starts the same game again and again (the game tests' harness) makes each later game's
// textures from these without decoding a page twice. Off unless turned on: a player's game decodes
// each page once and keeps no second copy.
#include <cstdint>

struct KeptPage {
    const uint8_t* pixels = nullptr;  // owned by the store; lives until TexturePageKeep_Clear
    int width = 0, height = 0;
};

void TexturePageKeep_Enable(bool on);
bool TexturePageKeep_Enabled();
// The page decoded from these bytes at this global scale; empty when none is kept (or the store is off).
KeptPage TexturePageKeep_Find(const uint8_t* bytes, uint32_t length, int scale);
// Keeps a copy of the page's pixels (RGBA8); the kept copy, or empty when the store is off.
KeptPage TexturePageKeep_Store(const uint8_t* bytes, uint32_t length, int scale, const uint8_t* pixels, int width,
                               int height);
// Frees every kept page.
void TexturePageKeep_Clear();
