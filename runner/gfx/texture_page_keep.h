#pragma once
// Decoded texture pages kept for the life of the process, found by their encoded bytes. A process
// that starts the same game again and again (the game tests' harness) makes each later game's
// textures from these without decoding a page twice. Off unless turned on: a player's game decodes
// each page once and keeps no second copy.
#include <cstdint>
#include <filesystem>

struct KeptPage {
    const uint8_t* pixels = nullptr;  // owned by the store; lives until TexturePageKeep_Clear
    int width = 0, height = 0;  // of pixels
};

void TexturePageKeep_Enable(bool on);
bool TexturePageKeep_Enabled();
// The page decoded from these bytes at this global scale; empty when none is kept (or the store is off).
KeptPage TexturePageKeep_Find(const uint8_t* bytes, uint32_t length, int scale);
// Keeps a copy of the page's pixels (RGBA8); the kept copy, or empty when the store is off.
KeptPage TexturePageKeep_Store(const uint8_t* bytes, uint32_t length, int scale, const uint8_t* pixels, int width,
                               int height);
// A folder the pages are also kept in, shared by processes that start the same game (each test
// suite of the game's tests runs in a process of its own): a page one of them decoded is read back
// by the others. A file that does not hold exactly the page asked for is passed over and the page
// decoded. Empty (the default): kept in memory only.
void TexturePageKeep_SetFolder(const std::filesystem::path& folder);
// Frees every kept page.
void TexturePageKeep_Clear();
