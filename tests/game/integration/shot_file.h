#pragma once
// A window shot read back from its PNG file: its size and RGBA pixels.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/gfx/image/png_reader.h"
#include "tests/game/harness/kitchen.h"

struct ShotFile {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // False when the file cannot be read or decoded.
    bool Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) return false;
        std::string bytes(size_t(in.tellg()), '\0');
        in.seekg(0);
        if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return false;
        PNGReader png(bytes.data(), bytes.size());
        if (!ReadPNG(png)) return false;
        width = png.width, height = png.height;
        rgba.assign(png.pixels, png.pixels + size_t(width) * size_t(height) * 4);
        return true;
    }
};

// One more step, drawn, shot as `name` and read back (a test failure when it cannot be read).
inline ShotFile NextPicture(kitchen::Harness& game, const std::string& name) {
    game.StepToPicture(1);
    ShotFile png;
    EXPECT_TRUE(png.Read(game.Shot(name)));
    return png;
}
