#pragma once
// Writers of the texture chunks, taking the reader's own record types: "TXTR" (records, then the
// embedded images), "TPAG" (texture-page entries), "EMBI" (embedded images with their entries) and
// "TGIN" (texture groups with their id lists).
#include <cstdint>
#include <vector>

#include "runner/gfx/gamedata_textures.h"
#include "tools/gamedata/chunk_builder.h"

struct TextureWrite {
    TextureRecord record;  // length and dataOffset are set from `image`
    std::vector<uint8_t> image;  // empty: the texture lives in an external file
};
struct EmbeddedImageWrite {
    const char* name = nullptr;
    TpeRecord tpe;
};

void GameData_WriteTextures(ChunkBuilder& out, const std::vector<TextureWrite>& textures);
void GameData_WriteTpes(ChunkBuilder& out, const std::vector<TpeRecord>& tpes);
// Payload position of entry `index` in a "TPAG" of `count` entries (for references from other chunks).
uint32_t GameData_TpePosition(size_t count, size_t index);
void GameData_WriteEmbeddedImages(ChunkBuilder& out, const std::vector<EmbeddedImageWrite>& images);
void GameData_WriteTextureGroups(ChunkBuilder& out, const std::vector<TextureGroupRecord>& groups);
