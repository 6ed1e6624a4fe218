/*
 * Turns the texture chunks of the game data into records, checking ranges with Require before the
 * fields are read. Textures and page entries go through the shared record-list reader, which calls
 * a small helper for each offset. Embedded images and texture groups begin with a version word and
 * are walked by hand. Names are kept as pointers, so the file's block must outlive the records.
 */
#include "runner/gfx/gamedata_textures.h"

namespace {
TextureRecord readTexture(const GameDataFile& file, uint32_t at) {
    file.Require(at, kTextureRecordSize, "texture record");
    TextureRecord r;
    r.flags = file.U32(at);
    r.mipCount = file.U32(at + 4);
    r.length = file.U32(at + 8);
    r.width = file.U32(at + 12);
    r.height = file.U32(at + 16);
    r.fileNumber = file.U32(at + 20);
    r.dataOffset = file.U32(at + 24);
    // The image range is checked here, so a later reader can rely on offset and length; offset 0
    // has no embedded bytes to check.
    if (r.dataOffset != 0) file.Require(r.dataOffset, r.length, "embedded texture image");
    return r;
}

TpeRecord readTpe(const GameDataFile& file, uint32_t at) {
    file.Require(at, kTpeRecordSize, "texture-page entry");
    TpeRecord r;
    r.offset = at;
    // The pointers stand in stored order, and field i is read at 2 * i: texture, the last, lies at
    // byte 20, which makes up the 22 bytes checked above. Reordering them would misread the file.
    int16_t* fields[] = {&r.x, &r.y, &r.w, &r.h, &r.xOffset, &r.yOffset, &r.cropWidth, &r.cropHeight,
                         &r.originalWidth, &r.originalHeight, &r.texture};
    for (size_t i = 0; i < 11; ++i) *fields[i] = file.I16(at + 2 * i);
    return r;
}

std::vector<int32_t> idList(const GameDataFile& file, uint32_t at, GameDataBudget& budget) {
    if (at == 0) GameData_Fail("Game data: texture group list offset is 0\n");
    const std::vector<uint32_t> raw = file.CountedList(at, "texture group list");
    // Several groups may point at the same list, so each passing its own check does not limit the
    // sum; the budget shared by all groups does.
    budget.Spend(raw.size(), "texture group lists");
    return std::vector<int32_t>(raw.begin(), raw.end());
}
}  // namespace

std::vector<std::optional<TextureRecord>> GameData_ReadTextures(const GameDataFile& file, const GameDataChunk& chunk) {
    return GameData_ReadRecordList<TextureRecord>(file, chunk, "texture list",
                                                  [&](uint32_t at, GameDataBudget&) { return readTexture(file, at); });
}

TpeRecord GameData_ReadTpeAt(const GameDataFile& file, uint32_t offset) { return readTpe(file, offset); }

std::vector<std::optional<TpeRecord>> GameData_ReadTpes(const GameDataFile& file, const GameDataChunk& chunk) {
    return GameData_ReadRecordList<TpeRecord>(file, chunk, "texture-page entry list",
                                              [&](uint32_t at, GameDataBudget&) { return readTpe(file, at); });
}

std::optional<std::vector<EmbeddedImageRecord>> GameData_ReadEmbeddedImages(const GameDataFile& file,
                                                                              const GameDataChunk& chunk) {
    GameDataChunkReader in(file, chunk);
    if (in.U32(0) != 1) return std::nullopt;
    const uint32_t count = in.U32(4);
    // The product is taken in 64 bits, since a count of 0x20000000 times 8 would wrap to 0 in 32.
    // The check must precede the allocation sized by count.
    in.Require(8, uint64_t(count) * 8, "embedded image list");
    std::vector<EmbeddedImageRecord> images(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry is two words after an 8-byte head: entry 2 has its name at 24 and its page
        // entry offset at 28.
        images[i].name = file.String(in.U32(8 + 8ull * i));
        images[i].tpeOffset = in.U32(12 + 8ull * i);
        if (images[i].tpeOffset != 0) file.Require(images[i].tpeOffset, kTpeRecordSize, "embedded image entry");
    }
    return images;
}

std::optional<std::vector<std::optional<TextureGroupRecord>>> GameData_ReadTextureGroups(const GameDataFile& file,
                                                                                         const GameDataChunk& chunk) {
    GameDataChunkReader in(file, chunk);
    // Versions 0 and 1 are both read, unlike the embedded images, which accept 1 alone.
    if (in.U32(0) > 1) return std::nullopt;
    const std::vector<uint32_t> offsets = in.CountedList(4, "texture group list");
    std::vector<std::optional<TextureGroupRecord>> groups(offsets.size());
    GameDataBudget budget(file);
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint32_t at = offsets[i];
        // A zero offset leaves an empty slot instead of being dropped, so later groups keep their
        // index.
        if (at == 0) continue;
        // The record is eight 32-bit words, the last at byte 28.
        file.Require(at, 32, "texture group record");
        TextureGroupRecord g;
        g.name = file.String(file.U32(at));
        g.directory = file.String(file.U32(at + 4));
        g.extension = file.String(file.U32(at + 8));
        g.type = file.U32(at + 12);
        g.textures = idList(file, file.U32(at + 16), budget);
        g.sprites = idList(file, file.U32(at + 20), budget);
        g.fonts = idList(file, file.U32(at + 24), budget);
        g.tilesets = idList(file, file.U32(at + 28), budget);
        groups[i] = std::move(g);
    }
    return groups;
}
