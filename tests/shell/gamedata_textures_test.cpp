// The texture chunk readers: what the writers write reads back, and bad offsets or counts are refused.
#include "runner/gfx/gamedata_textures.h"
#include "tests/shell/gamedata_test_support.h"
#include "tools/gamedata/texture_writers.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

namespace {

// Builds the bytes of a small but complete file: the general header first, then one chunk each for
// texture pages, embedded images, texture groups and textures. The three tests below start from
// these bytes. The first reads the values back, and the other two overwrite single words at
// positions found through the chunk offsets. A changed value here therefore needs the matching
// expectation changed in the first test, and the patched positions rely on the first group and the
// first texture staying the richly filled ones.
std::vector<uint8_t> Build() {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), gdtest::Header());
    TpeRecord tpe;
    tpe.x = 1;
    tpe.w = 7;
    tpe.cropWidth = -3;
    tpe.texture = 1;
    GameData_WriteTpes(w.Add(GameData_Tag("TPAG")), {tpe});
    GameData_WriteEmbeddedImages(w.Add(GameData_Tag("EMBI")), {{"shape_fallbacktexture", tpe}});
    TextureGroupRecord g;
    g.name = "Level";
    g.directory = "tex";
    g.extension = ".png";
    g.type = 1;
    g.textures = {0, 1};
    // The fonts list is left unset on purpose: reading back has to give an empty list rather than
    // fail.
    g.sprites = {5};
    GameData_WriteTextureGroups(w.Add(GameData_Tag("TGIN")), {g});
    // One texture carries its image in the file and the other has none, so the reader's two
    // outcomes are both covered: a length with a data offset, or an offset of 0.
    TextureWrite embedded, external;
    embedded.record.flags = 1;
    embedded.record.mipCount = 2;
    embedded.record.width = 3;
    embedded.image = {1, 2, 3, 4, 5};
    external.record.width = 640;
    external.record.fileNumber = 4;
    GameData_WriteTextures(w.Add(GameData_Tag("TXTR")), {embedded, external});
    return w.Finish();
}

TEST(GameDataTextures, WrittenChunksReadBack) {
    const GameDataFile file = GameDataFile::FromBytes(Build());
    const auto tpes = GameData_ReadTpes(file, *file.Find(GameData_Tag("TPAG")));
    ASSERT_EQ(tpes.size(), 1u);
    EXPECT_EQ(tpes[0]->x, 1);
    EXPECT_EQ(tpes[0]->w, 7);
    EXPECT_EQ(tpes[0]->cropWidth, -3);
    EXPECT_EQ(tpes[0]->texture, 1);

    const auto images = GameData_ReadEmbeddedImages(file, *file.Find(GameData_Tag("EMBI")));
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1u);
    EXPECT_STREQ((*images)[0].name, "shape_fallbacktexture");
    // Follows the offset stored with the image entry instead of going through the page list; width
    // 7 shows that it lands on a real page record.
    EXPECT_EQ(GameData_ReadTpeAt(file, (*images)[0].tpeOffset).w, 7);

    const auto groups = GameData_ReadTextureGroups(file, *file.Find(GameData_Tag("TGIN")));
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 1u);
    const TextureGroupRecord& g = *(*groups)[0];
    EXPECT_STREQ(g.name, "Level");
    EXPECT_STREQ(g.directory, "tex");
    EXPECT_EQ(g.type, 1u);
    EXPECT_EQ(g.textures, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(g.sprites, std::vector<int32_t>{5});
    EXPECT_TRUE(g.fonts.empty());

    const auto textures = GameData_ReadTextures(file, *file.Find(GameData_Tag("TXTR")));
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0]->flags, 1u);
    EXPECT_EQ(textures[0]->mipCount, 2u);
    EXPECT_EQ(textures[0]->length, 5u);
    // The data offset counts from the start of the file. The image is 1, 2, 3, 4, 5, so the byte
    // four past the offset is its last one, 5.
    EXPECT_EQ(file.Data()[textures[0]->dataOffset + 4], 5);
    EXPECT_EQ(textures[1]->dataOffset, 0u);
    EXPECT_EQ(textures[1]->width, 640u);
    EXPECT_EQ(textures[1]->fileNumber, 4u);
}

TEST(GameDataTextures, VersionsOutsideTheKnownOnesIgnoreTheChunk) {
    std::vector<uint8_t> bytes = Build();
    GameDataFile file = GameDataFile::FromBytes(bytes);
    // Both positions are taken before patching. The first word of these two chunks is their
    // version, and 2 is one the readers don't know.
    const uint32_t embi = file.Find(GameData_Tag("EMBI"))->offset, tgin = file.Find(GameData_Tag("TGIN"))->offset;
    gdtest::PutU32(bytes, embi, 2);
    gdtest::PutU32(bytes, tgin, 2);
    file = GameDataFile::FromBytes(bytes);
    // An unknown version gives an empty result and no exception, unlike the damaged offsets in the
    // next test.
    EXPECT_FALSE(GameData_ReadEmbeddedImages(file, *file.Find(GameData_Tag("EMBI"))));
    EXPECT_FALSE(GameData_ReadTextureGroups(file, *file.Find(GameData_Tag("TGIN"))));
}

TEST(GameDataTextures, OffsetsAndCountsOutsideTheFileAreRefused) {
    const std::vector<uint8_t> good = Build();
    const GameDataFile probe = GameDataFile::FromBytes(good);
    const uint32_t txtr = probe.Find(GameData_Tag("TXTR"))->offset;
    // The texture chunk starts with its count, and the first record's offset follows at 4. In the
    // group chunk a version comes first, so the first group's offset is at 8.
    const uint32_t record = gdtest::GetU32(good, txtr + 4);
    const uint32_t tgin = probe.Find(GameData_Tag("TGIN"))->offset;
    const uint32_t group = gdtest::GetU32(good, tgin + 8);
    const uint32_t embi = probe.Find(GameData_Tag("EMBI"))->offset;
    const uint32_t tpag = probe.Find(GameData_Tag("TPAG"))->offset;
    // The field at is a byte position in the whole file, and tag picks the reader that has to
    // refuse the patched word. Some values start inside the file but run past its end, such as a
    // page record placed 10 bytes before it. The list count 0x40000000 times four bytes would wrap
    // to 0 in 32 bits, so a size check done that way would let it through.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        uint32_t tag;
    } cases[] = {
        {"texture record offset", txtr + 4, 0xFFFFFF00u, GameData_Tag("TXTR")},
        {"embedded image length", record + 8, 0x7FFFFFFFu, GameData_Tag("TXTR")},
        {"texture count", txtr, 1000000, GameData_Tag("TXTR")},
        {"group list offset", group + 16, 0, GameData_Tag("TGIN")},
        {"group list count", gdtest::GetU32(good, group + 16), 0x40000000u, GameData_Tag("TGIN")},
        {"group name", group, 0xFFFFFFF0u, GameData_Tag("TGIN")},
        {"embedded image count", embi + 4, 1000, GameData_Tag("EMBI")},
        {"embedded image entry", embi + 12, uint32_t(good.size() - 4), GameData_Tag("EMBI")},
        {"texture-page entry", tpag + 4, uint32_t(good.size() - 10), GameData_Tag("TPAG")},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one damaged word per file, so a throw can't come from
        // an earlier patch.
        std::vector<uint8_t> bytes = good;
        gdtest::PutU32(bytes, c.at, c.value);
        // Opening the file stands outside the expectation: the chunk table is still intact, and it
        // is the chunk's own reader that must throw.
        const GameDataFile file = GameDataFile::FromBytes(bytes);
        const GameDataChunk& chunk = *file.Find(c.tag);
        const auto read = [&] {
            if (c.tag == GameData_Tag("TXTR")) GameData_ReadTextures(file, chunk);
            if (c.tag == GameData_Tag("TPAG")) GameData_ReadTpes(file, chunk);
            if (c.tag == GameData_Tag("EMBI")) GameData_ReadEmbeddedImages(file, chunk);
            if (c.tag == GameData_Tag("TGIN")) GameData_ReadTextureGroups(file, chunk);
        };
        EXPECT_THROW(read(), GameDataError) << c.what;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
