/*
 * Builds a small game data file from generated PNGs, loads it into the texture table, and reads
 * back the vertices that draws leave in the current ring buffer. A fixture's set-up brings up the
 * display before loading the data, and its tear-down ends the display before unloading it.
 * RingMark and DrawnSince work as a pair on the ring's used byte count, so a mark only fits the
 * ring it was taken from.
 */
#include "tests/gfx/texture_fixture.h"

#include "runner/core/standins/game_header.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/manifest.h"

#include <cstring>
#include <fstream>

namespace vhgfx {

void WritePng(const std::filesystem::path& path, int size, uint32_t colour) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    // Copies the colour in memory order: on a little-endian machine 0xFF0000FF becomes the bytes
    // FF 00 00 FF, opaque red.
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &colour, 4);
    const auto png = imagetest::EncodePng(rgba, size, size);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

std::vector<uint8_t> BuildTextureGameData(const std::filesystem::path& dir) {
    WritePng(dir / "red.png", 8, kRed);
    WritePng(dir / "green.png", 4, kGreen);
    WritePng(dir / "blue.png", 2, kBlue);
    // TPE 1 is a cropped frame: its 4 x 4 pixels sit at (2, 1) in 8 x 6, so drawn at (16, 16) they
    // start at (18, 17).
    const char* manifest = R"({
      "general": {"name": "TextureTest"},
      "texture_pages": [{"file": "red.png"}, {"file": "green.png"}, {"file": "blue.png"}],
      "tpes": [{"x": 0, "y": 0, "w": 8, "h": 8, "texture": 0},
               {"x": 0, "y": 0, "w": 4, "h": 4, "x_offset": 2, "y_offset": 1, "original_width": 8,
                "original_height": 6, "texture": 1},
               {"x": 0, "y": 0, "w": 2, "h": 2, "texture": 2}],
      "embedded_images": [{"name": "__QB__fallbacktexture", "tpe": {"w": 2, "h": 2, "texture": 2}}],
      "texture_groups": [{"name": "Main", "textures": [0, 2]},
                         {"name": "Level", "type": "Dynamic", "directory": "tex", "textures": [1]}]
    })";
    const GameDataBuild build = GameData_BuildAllFromManifestText(manifest, dir);
    // The file on disk serves tests that map it; the returned bytes serve loads from memory.
    GameData_WriteBuild(build, dir / "data.win");
    return build.bytes;
}

void LoadTextureGameData(const std::filesystem::path& dir, std::unique_ptr<GameDataFile>& file) {
    file = std::make_unique<GameDataFile>(GameDataFile::FromBytes(BuildTextureGameData(dir)));
    Runner_SetGameFolder(dir.c_str());
    Runner_SetGameName("TextureTest");  // gives the save area that texture files are looked for in first
    GR_Texture_LoadGameData(*file);
}

void UnloadTextureGameData() {
    TextureLoadManager_Get().Clear();
    GR_Texture_UnloadGameData();
    Runner_SetGameFolder("");
    Runner_SetGameName("");
}

void TextureDataTest::SetUp() {
    NullDisplayTest::SetUp();
    dir_ = vhtest::ScratchDir("texture_data");
    LoadTextureGameData(dir_, file_);
    // Cleared last, so a test does not see what the load printed.
    g_printed.clear();
}

void TextureDataTest::TearDown() {
    NullDisplayTest::TearDown();  // frees the table while the file still holds the embedded images
    UnloadTextureGameData();
    // Reset before file_ goes, so the borrowed block cannot point into freed bytes.
    GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    file_.reset();
}

TexturePageEntry* TextureDataTest::Tpe(int index) { return GR_Texture_GameDataTpeAt(index); }
int TextureDataTest::PageId(int page) { return GR_Texture_GameDataTpeAt(page)->texture; }

size_t RingMark() {
    // Vertices still batched must land before the mark, or the next DrawnSince would count them.
    VertexBuilder_Flush();
    uint32_t used = 0;
    VertexBuilder_CurrentRingBuffer(&used);
    return used;
}

std::vector<DrawnVertex> DrawnSince(size_t mark) {
    VertexBuilder_Flush();
    uint32_t used = 0;
    GpuBuffer* ring = VertexBuilder_CurrentRingBuffer(&used);
    std::vector<DrawnVertex> out;
    // With the 24-byte vertex, a mark of 100 rounds up to 120, while 96 stays 96.
    mark = (mark + sizeof(DrawnVertex) - 1) / sizeof(DrawnVertex) * sizeof(DrawnVertex);  // batches start on their stride
    if (!ring || used <= mark) return out;
    // From 120 to a used count of 264 is 144 bytes, six vertices.
    out.resize((used - mark) / sizeof(DrawnVertex));
    std::memcpy(out.data(), ring->cpu.data() + mark, out.size() * sizeof(DrawnVertex));
    return out;
}

}  // namespace vhgfx
