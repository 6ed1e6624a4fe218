// The tilemap and tile-word built-ins on a started room: cells by index and by pixel, the masks and
// the index checks, sizes, the tilemaps of a room not entered, and draw_tile / draw_tilemap.
#include <vector>

#include "runner/layers/layer_draw_state.h"
#include "runner/layers/tile_data.h"
#include "runner/layers/tilemap_builtins_draw.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Registers tileset 1 for the tests: 4 tiles of 16 by 16 pixels, so the tile indices it accepts
// are 0 to 3. The pixel and range numbers in the tests follow from these sizes.
struct TilemapBuiltins : LayerBuiltins {
    void SetUp() override {
        // Static, because the tileset facts hold a bare pointer to this table, and a local array
        // would be gone once SetUp returns.
        static const uint32_t frames[] = {0, 1, 2, 3};
        TilesetFacts set;
        set.tileWidth = set.tileHeight = 16;
        set.tileCount = 4;
        set.frameTable = reinterpret_cast<const uint8_t*>(frames);
        SetTileset(1, set);
        Start();
    }
    void TearDown() override {
        // The global mask outlives a test, and PropertiesAndLookups sets it to 0xFFFFFFFF. Putting
        // it back here keeps one test's mask out of the next one's index checks.
        TilemapGlobalMask = 0x7FFFFFFF;
        LayerBuiltins::TearDown();
    }
    // A tilemap of tileset 1 on "Props" at (x, y).
    RValue Create(double x, double y, double width, double height) {
        // The built-in takes the tileset between the position and the size. Width and height count
        // cells, not pixels.
        const Called c = Call("layer_tilemap_create", {S("props"), N(x), N(y), N(1), N(width), N(height)});
        EXPECT_TRUE(c.IsRef(kTilemapRef));
        // Builds a fresh reference from the index, to be passed as the first argument of the
        // tilemap calls. A map with no cells still gets a reference.
        return Ref(kTilemapRef, c.RefIndex());
    }
};

// The map starts at x 100 and is 10 cells wide, so it covers x from 100 up to but not including
// 260, and y from 0 up to but not including 80.
TEST_F(TilemapBuiltins, PixelsMapToCellsInsideTheMapOnly) {
    const RValue tm = Create(100, 0, 10, 5);
    // The cases sit on both sides of each edge. For x 259.99, 159.99 / 16 gives cell 9, while 260
    // is already outside. For y -0.01, cutting the fraction off would give cell 0; the expected -1
    // needs rounding down or a check before the division.
    struct Case {
        const char* getter;
        double x, y, cell;
    } cases[] = {
        {"tilemap_get_cell_x_at_pixel", 99.9, 10, -1},  {"tilemap_get_cell_x_at_pixel", 100, 10, 0},
        {"tilemap_get_cell_x_at_pixel", 259.99, 10, 9}, {"tilemap_get_cell_x_at_pixel", 260, 10, -1},
        {"tilemap_get_cell_y_at_pixel", 150, 79.99, 4}, {"tilemap_get_cell_y_at_pixel", 150, 80, -1},
        {"tilemap_get_cell_y_at_pixel", 150, -0.01, -1}, {"tilemap_get_at_pixel", 99, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Real(c.getter, {tm, N(c.x), N(c.y)}), c.cell) << c.getter << " " << c.x << "," << c.y;

    EXPECT_EQ(Call("tilemap_set_at_pixel", {tm, N(3), N(99), N(5)}).Real(), 0);  // left of the map: nothing stored
    // The tile comes before the pixel. (120, 40) is 20 pixels into the map across and 40 down,
    // which is cell (1, 2); the next line reads that cell by index.
    const Called set = Call("tilemap_set_at_pixel", {tm, N(3), N(120), N(40)});
    EXPECT_EQ(set.Kind(), uint32_t(KIND_BOOL));
    EXPECT_EQ(set.Real(), 1);
    EXPECT_EQ(Real("tilemap_get", {tm, N(1), N(2)}), 3);
    // (127, 47) is another pixel of the same cell: 27 / 16 gives 1 and 47 / 16 gives 2.
    EXPECT_EQ(Real("tilemap_get_at_pixel", {tm, N(127), N(47)}), 3);
    // The layer's offset moves the mapping with it.
    Call("layer_x", {S("props"), N(50)});
    // With the layer at x 50 the map begins at 150, so pixel 150 is column 0 and pixel 177 is
    // column 1, where the tile was stored.
    EXPECT_EQ(Real("tilemap_get_cell_x_at_pixel", {tm, N(150), N(10)}), 0);
    EXPECT_EQ(Real("tilemap_get_at_pixel", {tm, N(177), N(47)}), 3);
    EXPECT_EQ(Call("tilemap_get_at_pixel", {N(-3), N(0), N(0)}).console, "tilemap_get_at_pixel() - couldn't find specified tilemap\n");
}

TEST_F(TilemapBuiltins, SetChecksTheMaskedIndexAgainstTheTileset) {
    const RValue tm = Create(0, 0, 3, 3);
    // Index 4 is the first one past the 4 tiles. The call answers 0 with a console line, and the
    // cell keeps its 0.
    const Called refused = Call("tilemap_set", {tm, N(4), N(1), N(1)});
    EXPECT_EQ(refused.Real(), 0);
    EXPECT_EQ(refused.console, "tilemap_set() - tile index outside tile set size\n");
    EXPECT_EQ(Real("tilemap_get", {tm, N(1), N(1)}), 0);
    // Flag bits do not count; a stored word reads back unsigned, while tile words are signed.
    EXPECT_EQ(Real("tilemap_set", {tm, N(2147483649.0), N(1), N(1)}), 1);
    // 2147483649 is 0x80000001. The map's mask 0x7FFFFFFF leaves index 1, which passes, but the
    // whole word is stored, top bit included.
    EXPECT_EQ(Real("tilemap_get", {tm, N(1), N(1)}), 2147483649.0);
    // The same bits 0x80000001 taken as a signed 32-bit number are -2147483647.
    EXPECT_EQ(Real("tile_set_index", {N(2147483649.0), N(1)}), -2147483647.0);
    // With the map's mask cleared every word passes.
    Call("tilemap_set_mask", {tm, N(0)});
    // A mask of 0 turns the index 4, refused above, into 0 for the check, so the same call now
    // succeeds.
    EXPECT_EQ(Real("tilemap_get_mask", {tm}), 0);
    EXPECT_EQ(Real("tilemap_set", {tm, N(4), N(1), N(1)}), 1);
    EXPECT_EQ(Real("tilemap_set", {tm, N(1), N(3), N(0)}), 0);  // outside: false, silently
    EXPECT_EQ(Call("tilemap_set", {tm}).error, "tilemap_set() - wrong number of arguments\n");
    // Cell (2, 2) was not written before, so its value shows that clear fills cells beyond the one
    // set earlier.
    Call("tilemap_clear", {tm, N(2)});
    EXPECT_EQ(Real("tilemap_get", {tm, N(2), N(2)}), 2);
}

// A width of 0 leaves the map without cells. Setting a tile then only prints to the console, while
// reading a cell or drawing the map raises an error.
TEST_F(TilemapBuiltins, AMapWithoutCellsGetsThemByResizing) {
    const RValue tm = Create(0, 0, 0, 3);
    EXPECT_EQ(Call("tilemap_set", {tm, N(1), N(0), N(0)}).console, "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    EXPECT_EQ(Call("tilemap_get", {tm, N(0), N(0)}).error, "tilemap_get() - tilemap element corrupted");
    EXPECT_EQ(Call("draw_tilemap", {tm, N(0), N(0)}).error, "draw_tilemap() - tilemap element corrupted");
    // The height of 3 given at creation was kept, so the new map is 4 by 3 and its last cell (3,
    // 2) reads as 0.
    Call("tilemap_set_width", {tm, N(4)});
    EXPECT_EQ(Real("tilemap_get_width", {tm}), 4);
    EXPECT_EQ(Real("tilemap_get_height", {tm}), 3);
    EXPECT_EQ(Real("tilemap_get", {tm, N(3), N(2)}), 0);
    Call("tilemap_set", {tm, N(2), N(0), N(1)});
    // A resize to 0 gives width 1 instead of an empty map, so the tile stored at (0, 1) is still
    // there.
    Call("tilemap_set_width", {tm, N(0)});  // keeps the first column
    EXPECT_EQ(Real("tilemap_get_width", {tm}), 1);
    EXPECT_EQ(Real("tilemap_get", {tm, N(0), N(1)}), 2);
}

// Negative sizes are empty maps, and no product of sizes can wrap into a small allocation.
TEST_F(TilemapBuiltins, SizesAreCheckedBeforeCellsAreMade) {
    const RValue negative = Create(0, 0, -5, 3);
    EXPECT_EQ(Real("tilemap_get_width", {negative}), 0);
    EXPECT_EQ(Call("tilemap_get", {negative, N(0), N(0)}).error, "tilemap_get() - tilemap element corrupted");
    // 65536 * 65537 is 4295032832, which in 32 bits wraps to 65536 cells. The size has to be
    // refused before such a product is used for an allocation. The refusal still gives a tilemap
    // reference, with index -1.
    const Called huge = Call("layer_tilemap_create", {S("props"), N(0), N(0), N(1), N(65536), N(65537)});
    EXPECT_TRUE(huge.IsRef(kTilemapRef));
    EXPECT_EQ(huge.RefIndex(), -1);
    EXPECT_NE(huge.console.find("too large"), std::string::npos);
    // Creation turns a negative size into 0, but a resize raises it to 1.
    Call("tilemap_set_height", {negative, N(-8)});
    EXPECT_EQ(Real("tilemap_get_height", {negative}), 1);
}

TEST_F(TilemapBuiltins, PropertiesAndLookups) {
    const RValue tm = Create(12, 34, 2, 2);
    struct Case {
        const char* getter;
        double value;
    } cases[] = {{"tilemap_get_x", 12},         {"tilemap_get_y", 34},          {"tilemap_get_tileset", 1},
                 {"tilemap_get_tile_width", 16}, {"tilemap_get_tile_height", 16}, {"tilemap_get_frame", 0},
                 {"tilemap_get_mask", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(Real(c.getter, {tm}), c.value) << c.getter;
    Call("tilemap_x", {tm, N(-4)});
    EXPECT_EQ(Real("tilemap_get_x", {tm}), -4);
    // Tileset 9 was not registered by this fixture, yet the setter takes it. The error comes
    // later, from getters that need the tile size.
    Call("tilemap_tileset", {tm, N(9)});
    EXPECT_EQ(Call("tilemap_get_tile_width", {tm}).error, "tilemap_get_tile_width() - could not find tileset for this map");
    EXPECT_EQ(Call("tilemap_get_at_pixel", {tm, N(0), N(0)}).error, "tilemap_get_at_pixel() - could not find tileset for this map");

    EXPECT_EQ(Call("layer_tilemap_get_id", {S("floor")}).RefIndex(), Named("Floor")->firstElement->id);
    // A layer that holds no tilemap gives a reference of index -1 and prints nothing, unlike the
    // exists call below, which reports a layer name it cannot find.
    const Called none = Call("layer_tilemap_get_id", {S("instances")});
    EXPECT_TRUE(none.IsRef(kTilemapRef));
    EXPECT_EQ(none.RefIndex(), -1);
    EXPECT_EQ(none.console, "");
    EXPECT_EQ(Call("layer_tilemap_exists", {S("nowhere"), tm}).console, "layer_tilemap_exists() - specified tilemap not found\n");
    EXPECT_EQ(Real("layer_tilemap_exists", {S("props"), tm}), 1);

    // The mask with its top bit set reads back unsigned, as 4294967295 and not -1.
    Call("tilemap_set_global_mask", {N(4294967295.0)});
    EXPECT_EQ(Real("tilemap_get_global_mask"), 4294967295.0);
    EXPECT_EQ(Real("layer_tilemap_destroy", {tm}), -1);
    EXPECT_EQ(Real("layer_tilemap_exists", {S("props"), tm}), 0);
}

TEST_F(TilemapBuiltins, ARoomNotEnteredIsReadAndWrittenThroughItsOwnCopy) {
    // Layer lookups now go to room 1, which was not entered. Its element is fetched straight from
    // that room's layers so the test can see where its tiles are stored.
    Call("layer_set_target_room", {N(1)});
    const Called tm = Call("layer_tilemap_get_id", {S("far")});
    ASSERT_GE(tm.RefIndex(), 0);
    auto* element = static_cast<TilemapElement*>(RoomLayerManager::GetElementFromID(Room_Get(1)->layers, tm.RefIndex()));
    // Before a cell is touched, the tiles pointer leads into the loaded game data, whose bytes
    // have to stay as they are. Pointer and length are saved now because the element's own fields
    // may change once a cell is read or written.
    const uint32_t* stream = element->tiles;
    ASSERT_TRUE(GameData_Contains(stream));
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(stream),
                                      reinterpret_cast<const uint8_t*>(stream) + element->compressedSize);
    EXPECT_EQ(Real("tilemap_get", {Ref(kTilemapRef, tm.RefIndex()), N(1), N(1)}), 4);
    EXPECT_EQ(Real("tilemap_set", {Ref(kTilemapRef, tm.RefIndex()), N(2), N(0), N(0)}), 1);
    EXPECT_EQ(Real("tilemap_get", {Ref(kTilemapRef, tm.RefIndex()), N(0), N(0)}), 2);
    // Compares the game data through the saved pointer: the tile written above must show in
    // tilemap_get but not here.
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(stream),
                                   reinterpret_cast<const uint8_t*>(stream) + before.size()),
              before);
    Call("layer_reset_target_room");
}

TEST_F(TilemapBuiltins, TileWords) {
    // The three flags are separate bits above the tile index, so adding them in a double gives the
    // same word as combining the bits.
    constexpr double kFlip = 1 << 29, kRotate = 1 << 30, kMirror = 1 << 28;
    // Setting an index keeps the flags, and setting a word empty clears the index but keeps bit
    // 31: 0x80000005 becomes 0x80000000, which reads as -2147483648. Empty looks at the index
    // alone, so a word with just the mirror bit counts as empty. A flag argument is true above
    // 0.5; 0.5 itself is false.
    struct Case {
        const char* name;
        std::vector<double> args;
        double result;
    } cases[] = {
        {"tile_set_index", {kFlip + kRotate + 5, 7}, kFlip + kRotate + 7},
        {"tile_set_index", {0, 0x80000}, 0x80000},
        {"tile_get_empty", {0x10000000}, 1},
        {"tile_get_empty", {0x10000001}, 0},
        {"tile_set_mirror", {0, 0.5}, 0},
        {"tile_set_mirror", {0, 0.51}, kMirror},
        {"tile_set_flip", {kFlip + 3, 0}, 3},
        {"tile_set_rotate", {0, 1}, kRotate},
        {"tile_get_index", {2147483653.0}, 5},
        {"tile_get_flip", {kFlip}, 1},
        {"tile_get_mirror", {kFlip}, 0},
        {"tile_get_rotate", {kRotate + 1}, 1},
        {"tile_set_empty", {2147483653.0}, -2147483648.0},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(N(a));
        EXPECT_EQ(Real(c.name, args), c.result) << c.name;
    }
    // The errors of these two getters name the function with a tilemap_ prefix that the called
    // name lacks; tile_set_flip uses its plain name.
    EXPECT_EQ(Call("tile_get_flip", {}).error, "tilemap_tile_get_flip() - wrong number of arguments");
    EXPECT_EQ(Call("tile_get_empty", {}).error, "tilemap_tile_get_empty() - wrong number of arguments");
    EXPECT_EQ(Call("tile_set_flip", {N(0)}).error, "tile_set_flip() - wrong number of arguments");
}

// One drawing call as the recorder saw it. A whole map has tilemap set and tileset -1; a single
// tile has its tileset and word, and a null tilemap.
struct Drawn {
    int32_t tileset = -1;
    uint32_t word = 0;
    float x = 0, y = 0, depth = 0;
    const TilemapElement* tilemap = nullptr;
};
// Shared through a function because the recorder's lambdas capture nothing. The log lasts for the
// whole program, so a test clears it before use.
std::vector<Drawn>& DrawnLog() {
    static std::vector<Drawn> log;
    return log;
}
const TilemapDrawing kRecorder = {
    [](const TilemapElement* t, float x, float y, float depth) { DrawnLog().push_back({-1, 0, x, y, depth, t}); },
    [](int32_t tileset, uint32_t word, int32_t, float x, float y, float depth) {
        DrawnLog().push_back({tileset, word, x, y, depth, nullptr});
    },
};

TEST_F(TilemapBuiltins, DrawingHandsOverAtTheForcedDepth) {
    TilemapDrawing_Install(&kRecorder);
    DrawnLog().clear();
    const RValue tm = Create(0, 0, 2, 2);
    // The depth of -30000 reaches the recorder as -16000, so it is limited on the way.
    Call("layer_force_draw_depth", {N(1), N(-30000)});
    Call("draw_tilemap", {tm, N(5), N(6)});
    // The two refused calls, index 4 of 4 tiles and an unknown tileset 8, must not reach the
    // recorder; that is why the log holds 2 entries and not 4.
    EXPECT_EQ(Call("draw_tile", {N(1), N(4), N(0), N(1), N(2)}).console, "draw_tile() - tile index outside tile set count\n");
    EXPECT_EQ(Call("draw_tile", {N(8), N(1), N(0), N(1), N(2)}).console, "draw_tile() - couldn't find specified tilemap\n");
    // Index 3 passes the check despite the flip bit, and the recorder gets the word with that bit
    // still in it.
    Call("draw_tile", {N(1), N(double((1u << 29) | 3u)), N(0), N(1), N(2)});
    ASSERT_EQ(DrawnLog().size(), 2u);
    // The low 32 bits of the reference value hold the element's id.
    EXPECT_EQ(DrawnLog()[0].tilemap->id, tm.i64 & 0xFFFFFFFF);
    EXPECT_EQ(DrawnLog()[0].depth, -16000.0f);
    EXPECT_EQ(DrawnLog()[1].word, (1u << 29) | 3u);
    EXPECT_EQ(DrawnLog()[1].depth, -16000.0f);
    // The recorder and the forced depth are global state and would otherwise carry over into later
    // tests.
    TilemapDrawing_Install(nullptr);
    Layer_DrawState().depthForced = false;
    Layer_DrawState().forcedDepth = 0;
}

}  // namespace
}  // namespace VH_UNITY_ID
