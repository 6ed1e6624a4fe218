#pragma once
// The texture chunks: "TXTR" (texture records), "TPAG" (texture-page entries), "EMBI" (embedded
// images) and "TGIN" (texture groups). Every offset and count is checked against the block.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

struct TextureRecord {
    uint32_t flags = 0;  // bit 0: may be scaled down by the global texture scale
    uint32_t mipCount = 0;  // nonzero: the page wants mips, at most this many levels below the first
    uint32_t length = 0;  // of the embedded encoded image
    uint32_t width = 0, height = 0;  // the page's pixels
    uint32_t fileNumber = 0;         // its number in its group's external file names
    uint32_t dataOffset = 0;  // 0: the image lives in an external file
};

// A texture-page entry as stored (22 bytes), with the offset it was read from.
struct TpeRecord {
    uint32_t offset = 0;  // where the record lies in the file; entries are named by it
    int16_t x = 0, y = 0, w = 0, h = 0;  // the frame's rectangle on the page
    // The trimmed rectangle's place in the untrimmed frame and its size as drawn.
    int16_t xOffset = 0, yOffset = 0, cropWidth = 0, cropHeight = 0;
    int16_t originalWidth = 0, originalHeight = 0;  // the untrimmed frame's pixels
    int16_t texture = 0;  // the page's texture record index
};

struct EmbeddedImageRecord {
    const char* name = nullptr;  // text inside the block, or null
    uint32_t tpeOffset = 0;      // 0: none
};

struct TextureGroupRecord {
    // Texts inside the block, null when absent.
    const char* name = nullptr;
    const char* directory = nullptr;  // where a dynamic group's page files lie
    const char* extension = nullptr;  // of those files, with its dot
    uint32_t type = 0;  // 0 Default, 1 Dynamic
    std::vector<int32_t> textures, sprites, fonts, tilesets;  // the indices the group holds
};

constexpr uint32_t kTextureRecordSize = 28;
constexpr uint32_t kTpeRecordSize = 22;

std::vector<std::optional<TextureRecord>> GameData_ReadTextures(const GameDataFile& file, const GameDataChunk& chunk);
// One texture-page entry at an absolute offset.
TpeRecord GameData_ReadTpeAt(const GameDataFile& file, uint32_t offset);
std::vector<std::optional<TpeRecord>> GameData_ReadTpes(const GameDataFile& file, const GameDataChunk& chunk);
// A version other than 1 gives nullopt (the chunk is ignored).
std::optional<std::vector<EmbeddedImageRecord>> GameData_ReadEmbeddedImages(const GameDataFile& file,
                                                                              const GameDataChunk& chunk);
// A version above 1 gives nullopt (the chunk is ignored).
std::optional<std::vector<std::optional<TextureGroupRecord>>> GameData_ReadTextureGroups(const GameDataFile& file,
                                                                                         const GameDataChunk& chunk);
