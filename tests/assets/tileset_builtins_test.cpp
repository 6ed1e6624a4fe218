// The tileset built-ins in their places among the layer built-ins, called through the call gate over
// tool-written tilesets: the name, the texture and its place on the page, and the info struct with
// the tile animations.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "runner/assets/background_table.h"
#include "runner/assets/tileset_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/game_header.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"
#include "runner/layers/layer_builtins.h"
#include "tests/assets/asset_data.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/struct_reading.h"
#include "tests/gfx/image_test_support.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/test_env.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using restest::CallBuiltin;

namespace {

// Five 2 x 2 tiles in a row of a 10 x 2 page. Tile 0 starts with 0, tile 1 and tile 2 show only
// themselves, tile 3 runs 3, 4, 5 and tile 4 is the last row (6 then zeros).
constexpr const char* kTilesets = R"(,
  "texture_pages": [{"file": "tiles.png"}],
  "tpes": [{"x": 0, "y": 0, "w": 10, "h": 2, "texture": 0}],
  "tilesets": [{"name": "ts_floor", "tpe": 0, "tile_width": 2, "tile_height": 2, "separator_x": 1,
                "separator_y": 3, "columns": 5, "frames_per_tile": 3, "tile_count": 5, "frame_length": 100000,
                "frames": [0, 7, 7, 1, 1, 0, 2, 2, 2, 3, 4, 5, 6, 0, 0]},
               {"name": "ts_plain", "tpe": 0, "tile_width": 2, "tile_height": 2, "columns": 5, "tile_count": 5}])";

// Loads the two tilesets and their page from a scratch folder and calls the built-ins by name
// through the table that the layer manager fills. The null display is enough, since these tests
// read numbers and handles and no pixels. TearDown empties the table and turns the error dialogs
// back on for later tests.
class TilesetBuiltins : public vhgfx::NullDisplayTest {
protected:
    void SetUp() override {
        NullDisplayTest::SetUp();
        // The tileset built-ins are rows among the layer built-ins, so if they are not in place
        // the calls below have nothing to reach; the assertion stops the setup here.
        ASSERT_TRUE(TilesetBuiltins_RowsInstalled());
        const std::filesystem::path dir = vhtest::ScratchDir("tileset_builtins");
        // 10 * 2 * 4 = 80 bytes of 0xFF, an opaque white picture exactly as large as the
        // manifest's page entry.
        const std::vector<uint8_t> png = imagetest::EncodePng(std::vector<uint8_t>(10 * 2 * 4, 0xFF), 10, 2);
        // The temporary stream closes at the end of this statement, before the load below needs
        // the picture.
        std::ofstream(dir / "tiles.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        Runner_SetGameFolder(dir.c_str());
        data.Load(kTilesets, dir);
        GR_Texture_LoadGameData(data.File());
        Core_State().errors.showDialogs = false;
        // Emptied before registering, so handlers left by an earlier test cannot answer.
        Builtin_FreeTable();
        RoomLayerManager::RegisterBuiltins();
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        data.Finalise();
        NullDisplayTest::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    }
    assettest::LoadedData data;
};

TEST_F(TilesetBuiltins, InfoListsTheGridAndOnlyTheTilesThatAnimate) {
    const restest::Call info = CallBuiltin("tileset_get_info", {0.0});
    ASSERT_EQ(info.error, "");
    // Points into the result that info owns, so info has to outlive v and the members read from
    // it.
    const RValue* v = info.value.get();
    // Compares the name ids in the order the members were added, so a changed order fails just as
    // a missing member does.
    EXPECT_EQ(assettest::MemberIds(v),
              assettest::NameIds({"width", "height", "texture", "tile_width", "tile_height",
                                  "tile_horizontal_separator", "tile_vertical_separator", "tile_columns",
                                  "tile_count", "frame_count", "frame_length_ms", "frames"}));
    const struct {
        const char* name;
        double value;
    } numbers[] = {{"width", 10},
                   {"height", 2},
                   {"texture", double(GR_Texture_GameDataTpeAt(0)->texture)},
                   {"tile_horizontal_separator", 1},
                   {"tile_vertical_separator", 3},
                   {"tile_columns", 5},
                   {"tile_count", 5},
                   {"frame_count", 3},
                   {"frame_length_ms", 100}};
    // frame_length 100000 in the manifest comes back as 100 in frame_length_ms, a division by
    // 1000.
    for (const auto& n : numbers) EXPECT_EQ(assettest::Member(v, n.name)->real, n.value) << n.name;

    const RValue* frames = assettest::Member(v, "frames");
    // The frames lie three to a tile, so tile t starts at t * 3. Tile 3 has entries 9 to 11 (3, 4,
    // 5) and tile 4 has 12 to 14 (6, 0, 0), where the zeros end the list and leave just 6. Tile 0
    // starts with 0 and tiles 1 and 2 show themselves, so they get no member.
    EXPECT_EQ(assettest::MemberIds(frames), assettest::NameIds({"3", "4"}));
    EXPECT_EQ(assettest::Reals(assettest::Member(frames, "3")), (std::vector<double>{3, 4, 5}))
        << "a tile's own row only";
    EXPECT_EQ(assettest::Reals(assettest::Member(frames, "4")), (std::vector<double>{6}));

    const restest::Call plain = CallBuiltin("tileset_get_info", {1.0});
    // A tileset without animation still has the frames member, as an empty struct; MemberIds would
    // fail on any other kind.
    EXPECT_TRUE(assettest::MemberIds(assettest::Member(plain.value.get(), "frames")).empty());
    // 2 is one past the last tileset and -1 lies below the first. Both give undefined without an
    // error, unlike the texture and uvs calls in the next test.
    for (double missing : {2.0, -1.0}) {
        const restest::Call none = CallBuiltin("tileset_get_info", {missing});
        EXPECT_EQ(RValue_Kind(none.value.get()), uint32_t(KIND_UNDEFINED));
        EXPECT_EQ(none.error, "");
    }
}

TEST_F(TilesetBuiltins, NameTextureAndUvs) {
    EXPECT_EQ(CallBuiltin("tileset_get_name", {1.0}).Text(), "ts_plain");
    // A reference value is accepted in the same place as a plain index.
    EXPECT_EQ(CallBuiltin("tileset_get_name", {restest::Ref(0x100000D, 0)}).Text(), "ts_floor");
    EXPECT_EQ(CallBuiltin("tileset_get_name", {5.0}).Text(), "<undefined>");

    const restest::Call texture = CallBuiltin("tileset_get_texture", {0.0});
    ASSERT_EQ(RValue_Kind(texture.value.get()), uint32_t(KIND_PTR));
    // The handle is one the texture built-ins take.
    EXPECT_EQ(GR_Texture_TpeFromHandle(int64_t(intptr_t(texture.value.get()->ptr))), GR_Texture_GameDataTpeAt(0));
    const restest::Call uvs = CallBuiltin("tileset_get_uvs", {0.0});
    // The page entry covers the whole 10 x 2 page, so its corners are 0, 0 and 1, 1.
    EXPECT_EQ(assettest::Reals(uvs.value.get()), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));

    // With no tileset at index 5 these two raise an error and leave the result undefined, while
    // the name call above answers with a text.
    for (const char* name : {"tileset_get_texture", "tileset_get_uvs"}) {
        const restest::Call missing = CallBuiltin(name, {5.0});
        EXPECT_EQ(missing.error, "Trying to get texture from non-existing tileset.") << name;
        EXPECT_EQ(RValue_Kind(missing.value.get()), uint32_t(KIND_UNDEFINED)) << name;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
