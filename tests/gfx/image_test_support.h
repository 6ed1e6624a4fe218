#pragma once
#include "tests/support/console_capture.h"
// Shared by the image tests: files, console capture, and encoders that make GIF and JPEG inputs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace imagetest {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// Collects console lines while alive.
using vhtest::ConsoleCapture;

// A GIF of width x height indices with the given palette (RGB triples); optional transparent index
// (-1 for no graphics-control block) and frame placement inside a larger screen.
struct GifToWrite {
    GifToWrite(int w, int h) : screenWidth(w), screenHeight(h) {}
    int screenWidth, screenHeight;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> palette;  // RGB triples, a power of two entries
    std::vector<uint8_t> indices;
    int transparent = -1;
    bool localMap = false;
    std::vector<uint8_t> globalPalette;  // the screen's table beside a local one
};
std::vector<uint8_t> EncodeGif(const GifToWrite& want);

// A baseline JPEG from 1 (grey) or 3 (RGB) components.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& samples, int width, int height, int components,
                                int quality = 95);

// libpng's own simplified-API decode to RGBA8 (the reference).
bool ReferencePng(const std::vector<uint8_t>& file, std::vector<uint8_t>* rgba, int* width, int* height);

// A PNG of RGBA8 pixels written through the simplified API.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace imagetest
