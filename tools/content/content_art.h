#pragma once
// Placeholder art drawn from a sprite's look, for sprites without drawn art: a shape family, two
// colours and a per-frame variation (gauge fill level, anger-bar faces, glyphs). Hit areas (`mask`)
// are fully transparent. Drawing is antialiased and the same on every run.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct ContentLook {
    std::string shape = "box";  // box, ellipse, roll, gauge, face, mask, glyph
    uint32_t fill = 0xC08040;   // 0xRRGGBB
    uint32_t line = 0x202020;
    int firstChar = 48;         // glyph: frame k shows character firstChar + k
};

// One frame as cairo keeps it: premultiplied ARGB words, rows top to bottom.
struct ContentImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

ContentImage ContentArt_Draw(const ContentLook& look, int width, int height, int frame, int frames);
// The pixels of a finished image surface, which is destroyed.
ContentImage ContentArt_TakeSurface(cairo_surface_t* surface);
// The looks' shape families, for the manifest check.
bool ContentArt_KnownShape(const std::string& shape);
