#pragma once
// Placeholder art drawn from a sprite's look: a shape family, two colours, the sprite's name as a
// label, and a per-frame variation (frame number, gauge fill level, anger-bar faces). Drawing is
// antialiased and the same on every run.
#include <cstdint>
#include <string>
#include <vector>

struct ContentLook {
    std::string shape = "box";  // box, ellipse, roll, gauge, face, mask, glyph
    uint32_t fill = 0xC08040;   // 0xRRGGBB
    uint32_t line = 0x202020;
    bool label = true;          // the name (and the frame number when there are frames)
    int firstChar = 48;         // glyph: frame k shows character firstChar + k
};

// One frame as cairo keeps it: premultiplied ARGB words, rows top to bottom.
struct ContentImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

ContentImage ContentArt_Draw(const ContentLook& look, const std::string& name, int width, int height, int frame,
                             int frames);
// The looks' shape families, for the manifest check.
bool ContentArt_KnownShape(const std::string& shape);
