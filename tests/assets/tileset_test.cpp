// Tilesets: the BGND chunk from the gamedata tool and from hand-built records, the table's lookups,
// and drawing a part of a tileset on the recording device and on the GL device.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "runner/assets/background.h"
#include "runner/assets/background_table.h"
#include "runner/core/standins/game_header.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "tests/assets/asset_data.h"
#include "tests/gfx/image_test_support.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace {

// Writes a small texture page and a tileset description, has the gamedata tool build them into
// game data, and reads the result back through the background table. The typed fixture runs the
// same loading over a recording display, where vertices are compared, and over a GL display, where
// pixels are read. Its set-up order matters: display, page file, game data, then the texture table
// that the tilesets' page entries are looked up in. The record tests at the end need no display;
// they assemble single BGND records word by word to reach markers and counts that the JSON
// description does not produce.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A 6 x 2 page of three 2 x 2 tiles: red, green, blue.
void WriteTilePage(const std::filesystem::path& path) {
    // The copy below indexes by x / 2, so columns 0 and 1 are red, 2 and 3 green, 4 and 5 blue.
    // The drawing tests rely on the green tile starting at x = 2.
    const uint32_t colours[3] = {vhgfx::kRed, vhgfx::kGreen, vhgfx::kBlue};
    std::vector<uint8_t> rgba(6 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) std::memcpy(&rgba[size_t(y * 6 + x) * 4], &colours[x / 2], 4);
    const std::vector<uint8_t> png = imagetest::EncodePng(rgba, 6, 2);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The font's page entry follows the tileset's in TPAG: the tileset must still name its own entry.
constexpr const char* kTilesets = R"(,
  "texture_pages": [{"file": "tiles.png"}],
  "tpes": [{"x": 0, "y": 0, "w": 6, "h": 2, "texture": 0}],
  "tilesets": [{"name": "ts_floor", "tpe": 0, "transparent": true, "preload": true, "tile_width": 2,
                "tile_height": 2, "separator_x": 1, "separator_y": 3, "columns": 3, "frames_per_tile": 3,
                "tile_count": 3, "frame_length": 100000, "frames": [0, 1, 2, 1, 2, 0, 2, 0, 1]},
               null,
               {"name": "ts_plain"}],
  "fonts": [{"name": "fnt_a", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "characters": {"first": 65, "last": 66}}])";

// The tool-written tilesets with their texture page, in the texture table as the chunk walk leaves it.
template <class Display>
class TilesetData : public Display {
protected:
    // Brings up the display before anything that makes textures, and writes tiles.png before Load,
    // because the description names that file and the tool reads it from the same folder.
    void SetUp() override {
        Display::SetUp();
        // A failed ASSERT in the base set-up returns only from the base function, so the failure
        // has to be looked for here before the loading goes on.
        ASSERT_FALSE(this->HasFatalFailure());
        const std::filesystem::path dir = vhtest::ScratchDir("tilesets");
        WriteTilePage(dir / "tiles.png");
        Runner_SetGameFolder(dir.c_str());
        data.Load(kTilesets, dir);
        GR_Texture_LoadGameData(data.File());
    }
    // Undoes the set-up for state that outlives a single test: the texture game data and the
    // borrowed image block are process-wide, so they are reset even though the fixture object
    // itself goes away.
    void TearDown() override {
        data.Finalise();  // the owned textures go while the display exists
        Display::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    }
    assettest::LoadedData data;
};

using Tilesets = TilesetData<vhgfx::NullDisplayTest>;
using TilesetsOnGl = TilesetData<vhgfx::GlDisplayTest>;

// Slot 1 is null in the description. It still counts towards the length of 3, but it does not
// exist, has the placeholder name and is left out of the listed ids.
TEST_F(Tilesets, ToolWrittenTilesetReadsBackAsWritten) {
    ASSERT_EQ(Background_Count(), 3);
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_EQ(Background_Get(3), nullptr);
    EXPECT_EQ(Background_Get(-1), nullptr);
    EXPECT_EQ(Background_Find("ts_plain"), 2);
    EXPECT_EQ(Background_Find("ts_none"), -1);
    EXPECT_STREQ(Background_GetName(0), "ts_floor");
    EXPECT_STREQ(Background_GetName(1), "<undefined>");
    std::vector<int32_t> ids;
    Background_ListIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));

    const CBackground* b = Background_Get(0);
    EXPECT_EQ(b->GetTexture(), GR_Texture_GameDataTpeAt(0));
    EXPECT_EQ(b->GetWidth(), 6);
    EXPECT_EQ(b->GetHeight(), 2);
    EXPECT_TRUE(b->transparent);
    EXPECT_FALSE(b->smooth);
    EXPECT_TRUE(b->preload);
    // Its picture comes from a page entry, so no texture of its own is recorded and the id stays
    // at -1.
    EXPECT_EQ(b->textureId, -1);
    EXPECT_EQ(b->tileWidth, 2);
    EXPECT_EQ(b->tileHeight, 2);
    EXPECT_EQ(b->tileSeparatorX, 1);
    EXPECT_EQ(b->tileSeparatorY, 3);
    EXPECT_EQ(b->tileColumns, 3);
    EXPECT_EQ(b->framesPerTile, 3);
    EXPECT_EQ(b->tileCount, 3);
    EXPECT_EQ(b->frameLength, 100000u);
    // The flat list in the description is cut into rows of frames_per_tile. Tile 1, frame 2 is
    // element 1 * 3 + 2 = 5 of the list, which is 0.
    const uint32_t frames[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (int t = 0; t < 3; ++t)
        for (int f = 0; f < 3; ++f) EXPECT_EQ(b->GetTileFrame(t, f), frames[t][f]) << t << "," << f;
    // Tiles run from 0 to 2, so tile 3 is the first one past the end; the lookup answers 0 instead
    // of reading on.
    EXPECT_EQ(b->GetTileFrame(3, 0), 0u) << "outside the table";

    // A tileset given only a name: the absent page entry reads as null with a size of 0 x 0, and
    // the stored word keeps its default of -1.
    const CBackground* plain = Background_Get(2);
    EXPECT_EQ(plain->GetTexture(), nullptr);
    EXPECT_EQ(plain->GetWidth(), 0);
    EXPECT_EQ(plain->tileCount, 0);
    EXPECT_EQ(plain->storedWord, -1);
    EXPECT_EQ(plain->frameTable, nullptr);
}

TEST_F(Tilesets, DrawGeneralTurnsTheAngleIntoRadiansForThePageDrawing) {
    const CBackground* b = Background_Get(0);
    // Runs one draw call and returns just the vertices it added, by marking the ring first and
    // reading from that mark afterwards.
    const auto drawn = [&](auto draw) {
        const size_t mark = vhgfx::RingMark();
        draw();
        return vhgfx::DrawnSince(mark);
    };
    const auto viaTileset = drawn([&] { EXPECT_TRUE(b->DrawGeneral(2, 0, 2, 2, 10, 10, 2, 1, 90, kWhite, kWhite, kWhite, kWhite, 0.5f)); });
    // The same rectangle, position, scales and colours go straight to the page drawing with the
    // angle already in radians: 90 * 3.1415927 / 180 is about 1.5708.
    const auto direct = drawn([&] {
        GR_Texture_DrawTPEGeneral(b->GetTexture(), 2, 0, 2, 2, 10, 10, 2, 1, 90 * 3.1415927f / 180, kWhite, kWhite,
                                  kWhite, kWhite, 0.5f);
    });
    const auto unturned = drawn([&] { b->DrawGeneral(2, 0, 2, 2, 10, 10, 2, 1, 0, kWhite, kWhite, kWhite, kWhite, 0.5f); });
    // A quad is drawn as two triangles, hence six vertices. The sizes are asserted first because
    // the loop indexes both vectors.
    ASSERT_EQ(viaTileset.size(), 6u);
    ASSERT_EQ(direct.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(viaTileset[i].x, direct[i].x) << i;
        EXPECT_FLOAT_EQ(viaTileset[i].y, direct[i].y) << i;
        EXPECT_FLOAT_EQ(viaTileset[i].u, direct[i].u) << i;
        EXPECT_EQ(viaTileset[i].colour, direct[i].colour) << i;
    }
    ASSERT_EQ(unturned.size(), 6u);
    // Guards the comparison above: if both paths ignored the angle they would still agree with
    // each other, but then they would also match the unturned quad.
    EXPECT_NE(viaTileset[1].y, unturned[1].y) << "the quad is turned";

    EXPECT_FALSE(Background_Get(2)->DrawGeneral(0, 0, 1, 1, 0, 0, 1, 1, 0, kWhite, kWhite, kWhite, kWhite, 1))
        << "neither an entry nor a texture: nothing to draw";
}

TEST_F(TilesetsOnGl, ATileOfAToolWrittenTilesetShowsItsTexels) {
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    // Tile 1 (the green one) scaled by 4 at (8, 8).
    EXPECT_TRUE(Background_Get(0)->DrawGeneral(2, 0, 2, 2, 8, 8, 4, 4, 0, kWhite, kWhite, kWhite, kWhite, 1));
    // Vertices wait in the batcher until a flush, so without this the frame would be read back
    // before the tile was drawn.
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    // The 2 x 2 tile at scale 4 covers 8 to 16 on both axes. Pixels 9 and 14 lie inside it, while
    // 4 and 18 lie on either side and keep the clear colour.
    EXPECT_EQ(px[size_t(9) * kWidth + 9], vhgfx::kGreen);
    EXPECT_EQ(px[size_t(14) * kWidth + 14], vhgfx::kGreen);
    EXPECT_EQ(px[size_t(4) * kWidth + 4], 0xFF000000u);
    EXPECT_EQ(px[size_t(18) * kWidth + 18], 0xFF000000u) << "only the one tile";
    GR_D3D_EndFrame(false);
}

TEST_F(TilesetsOnGl, GraphicsStartUpMakesTheTextureOfATilesetsOwnImage) {
    // Tileset 2 has no page entry, so giving it an image makes it the one candidate here for a
    // texture of its own.
    CBackground* plain = Background_Get(2);
    plain->image = std::make_unique<CBitmap32>(2, 2, 0x00FF00u);  // green
    // Turns the image into a texture and gives the tileset an entry over it, after which
    // GetTexture and GetWidth work as they do for a tileset on a page.
    AssetChunkReaders_InitTextures();
    ASSERT_GE(plain->textureId, 0);
    ASSERT_NE(plain->GetTexture(), nullptr) << "an owned entry over the whole texture";
    EXPECT_EQ(plain->GetWidth(), 2);
    EXPECT_EQ(Background_Get(0)->textureId, -1) << "a tileset of the game data has no image of its own";

    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    EXPECT_TRUE(plain->DrawGeneral(0, 0, 2, 2, 4, 4, 2, 2, 0, kWhite, kWhite, kWhite, kWhite, 1));
    VertexBuilder_Flush();
    // The 2 x 2 image at scale 2 covers 4 to 8 on both axes, so pixel (5, 5) lies inside it.
    EXPECT_EQ(ReadFrame()[size_t(5) * kWidth + 5], vhgfx::kGreen);
    GR_D3D_EndFrame(false);
}

// One BGND record by hand: name "ts", no entry, the given marker, then `after` words.
std::vector<uint8_t> OneRecord(int32_t marker, const std::vector<uint32_t>& after) {
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("BGND"));
    c.U32(1);
    const ChunkBuilder::Label record = c.NewLabel();
    // The chunk holds a count and then one offset per record. Ref writes that offset against a
    // label whose place is fixed by the Bind that follows.
    c.Ref(record);
    c.Bind(record);
    c.String("ts");
    // The leading 1 is read back as the transparent flag; the zeros after it include the absent
    // page entry.
    for (uint32_t v : {1u, 0u, 0u, 0u}) c.U32(v);
    c.I32(marker);
    for (uint32_t v : after) c.U32(v);
    return w.Finish();
}

TEST(TilesetRecords, AMarkerOfZeroOrOneLeavesTheTileFieldsAtTheirDefaults) {
    assettest::LoadedData data;
    for (int32_t marker : {0, 1}) {
        // The twelve filler words stand where the tile fields would be. If a marker of 0 or 1 let
        // the reader go on into them, the fields below would show 0x7F7F7F7F instead of their
        // defaults.
        data.Bytes(OneRecord(marker, std::vector<uint32_t>(12, 0x7F7F7F7F)));
        const CBackground* b = Background_Get(0);
        ASSERT_NE(b, nullptr) << marker;
        EXPECT_TRUE(b->transparent);
        EXPECT_EQ(b->tileWidth, 0) << marker;
        EXPECT_EQ(b->tileColumns, 0) << marker;
        EXPECT_EQ(b->framesPerTile, 0) << marker;
        EXPECT_EQ(b->tileCount, 0) << marker;
        EXPECT_EQ(b->frameLength, 0u) << marker;
        EXPECT_EQ(b->storedWord, -1) << marker;
        EXPECT_EQ(b->frameTable, nullptr) << marker;
    }
}

TEST(TilesetRecords, ATableOrCountThatDoesNotFitLeavesTheSlotEmpty) {
    assettest::LoadedData data;
    vhtest::ConsoleCapture capture;
    struct Case {
        uint32_t frames, tiles;
    };
    // 0x40000000 x 4 tiles x 4 bytes wraps a 32-bit product to 0; a count above INT32_MAX is no count.
    for (const Case c : {Case{0x40000000, 4}, Case{0, 0x80000000}}) {
        // Emptied for each case, so that a message printed for the first one cannot satisfy the
        // check of the second.
        capture.Clear();
        // In the second case 0 frames times 0x80000000 tiles needs no bytes at all, so a size
        // check alone would accept it; the tile count has to be refused for itself.
        data.Bytes(OneRecord(2, {2, 2, 0, 0, 1, c.frames, c.tiles, 0, 0, 0, 0}));
        // The refused record keeps its slot, so the indices of later tilesets would not shift.
        EXPECT_EQ(Background_Count(), 1);
        EXPECT_FALSE(Background_Exists(0)) << c.frames << " x " << c.tiles;
        EXPECT_TRUE(capture.Contains("BGND: tileset 0: ")) << capture.Text();
    }
    // One frame for each of two tiles needs two table entries, 5 and 6. Tile 1, frame 0 is entry 1
    // * 1 + 0 = 1, which is 6.
    data.Bytes(OneRecord(2, {2, 2, 0, 0, 1, 1, 2, 0, 0, 0, 5, 6}));
    ASSERT_TRUE(Background_Exists(0)) << "two entries fit";
    EXPECT_EQ(Background_Get(0)->GetTileFrame(1, 0), 6u);
}

}  // namespace
}  // namespace VH_UNITY_ID
