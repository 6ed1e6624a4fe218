#pragma once
// A game data file written by the gamedata tool with three texture pages: page 0 (8 x 8 red) and
// page 2 (2 x 2 blue, the "fallbacktexture" embedded image) in the Default group "Main", page 1
// (4 x 4 green) in the Dynamic group "Level" whose file is written to "tex/Level_0.png" in the game
// folder. TPEs 0-2 cover the pages. Loaded into the texture table over the display on the null or
// the GL device.
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/gfx/batcher.h"
#include "tests/gfx/batcher_fixture.h"

#include <filesystem>
#include <memory>
#include <vector>

struct TexturePageEntry;

namespace vhgfx {

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;

// A size x size PNG of one colour.
void WritePng(const std::filesystem::path& path, int size, uint32_t colour);
// Writes the pages and the manifest into `dir` and builds the file; the Dynamic page goes beside it.
std::vector<uint8_t> BuildTextureGameData(const std::filesystem::path& dir);
// Loads the file (kept alive in `file`) into the texture table; the game folder becomes `dir`.
void LoadTextureGameData(const std::filesystem::path& dir, std::unique_ptr<GameDataFile>& file);
// Forgets the game data's textures, requests and game folder.
void UnloadTextureGameData();

class TextureDataTest : public NullDisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TexturePageEntry* Tpe(int index);
    // The texture id of page 0, 1 or 2 (the white texture of the display takes an id first).
    int PageId(int page);
    std::filesystem::path dir_;
    std::unique_ptr<GameDataFile> file_;
};

// Vertices {u, v, colour, x, y, z} that reached the null device's ring buffers since `mark`.
struct DrawnVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
size_t RingMark();
std::vector<DrawnVertex> DrawnSince(size_t mark);
// The vertices fn drew through the batcher (flushed).
template <class Fn>
std::vector<DrawnVertex> DrawnBy(Fn&& fn) {
    const size_t mark = RingMark();
    fn();
    VertexBuilder_Flush();
    return DrawnSince(mark);
}

}  // namespace vhgfx
