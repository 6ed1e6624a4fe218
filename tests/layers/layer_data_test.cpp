// Tile streams, tilemap resizing, the per-step update, the saved layer state and bad layer records.
#include <cmath>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/tile_data.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/game_clock.h"
#include "tests/layers/layer_world.h"
#include "tests/support/console_capture.h"
#include "tools/gamedata/layer_writers.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;
using namespace RoomLayerManager;

// Each chunk is one control byte followed by its words, lowest byte first, so {0x01, {7}} becomes
// 01 07 00 00 00. Nothing checks that the word count fits the control byte, which lets a case
// describe a stream that is cut short.
std::vector<uint8_t> Stream(std::initializer_list<std::pair<uint8_t, std::vector<uint32_t>>> chunks) {
    std::vector<uint8_t> out;
    for (const auto& [control, words] : chunks) {
        out.push_back(control);
        for (uint32_t w : words)
            for (int k = 0; k < 4; ++k) out.push_back(uint8_t(w >> (8 * k)));
    }
    return out;
}

// A control byte with the high bit set repeats the next word (low bits + 1) times, so 0x82 gives
// three copies; without it, the byte counts the literal words that follow, and 0x00 adds none.
// Words beyond the expected count are dropped but still counted: 0x82 and then 0x02 make 3 + 2 = 5
// against 4, hence sz=-1. A literal chunk whose words are not all present writes none of them,
// which is why the last case ends in two zeros.
TEST(TileData, RunsAndLiteralsDecodeWithinTheExpectedCount) {
    const uint32_t w = 0x10000005, v = 7;
    struct Case {
        std::vector<uint8_t> stream;
        std::vector<uint32_t> words;  // the 4 expected words written
        std::string console;
    } cases[] = {
        {Stream({{0x82, {w}}, {0x01, {v}}}), {w, w, w, v}, ""},
        {Stream({{0x00, {}}, {0x02, {v, w}}, {0x81, {v}}}), {v, w, v, v}, ""},
        {Stream({{0x82, {w}}, {0x02, {v, v}}}), {w, w, w, v}, "size mismatch got 5 expected 4 - sz=-1\n"},
        {Stream({{0x85, {w}}}), {w, w, w, w}, "size mismatch got 6 expected 4 - sz=-2\n"},
        {Stream({{0x81, {w}}, {0x02, {v}}}), {w, w, 0, 0}, "size mismatch got 2 expected 4 - sz=2\n"},  // cut short
    };
    for (const Case& c : cases) {
        vhtest::ConsoleCapture console;
        // The fifth word is a guard: the decoder is told of four, so a changed value here means it
        // wrote too far.
        uint32_t out[5] = {0, 0, 0, 0, 0xDEADBEEF};
        TileData_DecodeRuns(c.stream.data(), c.stream.size(), out, 4);
        EXPECT_EQ(std::vector<uint32_t>(out, out + 4), c.words);
        EXPECT_EQ(out[4], 0xDEADBEEFu);  // nothing past the expected words
        EXPECT_EQ(console.Text(), c.console);
    }
    // The writer's encoding reads back.
    std::vector<uint32_t> words;
    // 200 equal words exceed what one control byte can repeat, so the run has to be split; the
    // last 100 cycle through 2, 0, 1 with no equal neighbours and exercise the literal chunks.
    for (uint32_t i = 0; i < 300; ++i) words.push_back(i < 200 ? 9 : i % 3);
    const std::vector<uint8_t> encoded = TileData_EncodeRuns(words);
    std::vector<uint32_t> decoded(words.size());
    EXPECT_TRUE(TileData_DecodeRuns(encoded.data(), encoded.size(), decoded.data(), int32_t(words.size())));
    EXPECT_EQ(decoded, words);
}

TEST(TileData, ResizeKeepsTheOverlapAndRefusesHugeMaps) {
    TilemapElement* t = ElementPool_TakeAs<TilemapElement>(eLayerElement_Tilemap);
    t->width = 3, t->height = 2;
    t->tiles = static_cast<uint32_t*>(VH_ALLOC(6 * 4));
    for (uint32_t i = 0; i < 6; ++i) t->tiles[i] = i + 1;  // rows [1 2 3] [4 5 6]
    // Cells keep their row and column, not their position in the array: going from 3x2 to 2x4
    // drops the third column (3 and 6) and fills the two new rows with zero.
    ASSERT_TRUE(TilemapElement_Resize(t, 2, 4));
    EXPECT_EQ(std::vector<uint32_t>(t->tiles, t->tiles + 8), (std::vector<uint32_t>{1, 2, 4, 5, 0, 0, 0, 0}));
    // 8192 x 8192 is 67,108,864 cells. The refusal has to leave the map as it was, which the
    // unchanged width checks.
    EXPECT_FALSE(TilemapElement_Resize(t, 1 << 13, 1 << 13));
    EXPECT_EQ(t->width, 2);
    // Zero and negative sizes are accepted and leave a map of one cell.
    ASSERT_TRUE(TilemapElement_Resize(t, 0, -3));
    EXPECT_EQ(t->width * t->height, 1);
    // Freed through t->tiles, since a resize may have replaced the block allocated above; clearing
    // the pointer keeps the pooled element from carrying a dangling one.
    VH_FREE(t->tiles);
    t->tiles = nullptr;
    ElementPool_Return(t);
}

// The two backgrounds differ in speed_type: with 1 the image speed is added on each step, with 0
// it is a rate per second divided by the step rate. The saved-layer tests reuse this room.
const char* kAnimated = R"([{"name": "rm", "record_version": 2, "speed": 60, "layers": [
  {"name": "Sky", "id": 1, "type": "background", "depth": 10, "hspeed": 1.5, "vspeed": -1,
   "background": {"sprite": 0, "image_speed": 1.5, "speed_type": 1}},
  {"name": "Clouds", "id": 2, "type": "background", "depth": 20,
   "background": {"sprite": 0, "image_speed": 30, "speed_type": 0}},
  {"name": "Water", "id": 3, "type": "tilemap", "depth": 30,
   "tilemap": {"tileset": 4, "width": 2, "height": 1, "tiles": [1, 2]}}]}])";

TEST(LayerUpdate, BackgroundsAndTilemapsAnimateEachStep) {
    World w;
    w.Load(Manifest(kAnimated));
    TestSprite facts;
    facts.numFrames = 4;
    SpriteFacts_Set(0, facts);
    SetTileset(4, {3, 100000});  // three frames of 0.1 s
    // Clouds and Water advance by time, so their expected frames hold only at this rate.
    GameClock::SetFPS(60);
    w.Start(0);
    auto* sky = static_cast<BackgroundElement*>(Named("Sky")->firstElement)->settings;
    auto* clouds = static_cast<BackgroundElement*>(Named("Clouds")->firstElement)->settings;
    auto* water = static_cast<TilemapElement*>(Named("Water")->firstElement);
    for (int step = 0; step < 3; ++step) Run_Update();
    EXPECT_FLOAT_EQ(Named("Sky")->xOffset, 4.5f);
    EXPECT_FLOAT_EQ(Named("Sky")->yOffset, -3.0f);
    EXPECT_FLOAT_EQ(sky->imageIndex, 0.5f);     // 4.5 wrapped once by 4 frames
    EXPECT_FLOAT_EQ(clouds->imageIndex, 1.5f);  // 30 frames a second at 60 steps a second
    float frame = 0;
    // 1000000 / 100000 is 10 frames a second, or 1/6 frame a step, reaching about 0.5 after three.
    // The loop repeats the additions in float so that rounding builds up as it does in a stepwise
    // update.
    for (int step = 0; step < 3; ++step) frame = std::fmod(frame + float(1000000.0 / 100000.0 / 60.0), 3.0f);
    EXPECT_FLOAT_EQ(water->frame, frame);
}

TEST(SavedLayer, WritesAndReadsBackThroughABuffer) {
    World w;
    w.Load(Manifest(kAnimated));
    w.Start(0);
    CRoomLayer* water = Named("Water");
    water->hSpeed = 2;
    SpriteElement* sprite = ElementPool_TakeAs<SpriteElement>(eLayerElement_Sprite);
    sprite->spriteIndex = 5, sprite->x = 3, sprite->alpha = 0.5f;
    AddNewElement(Current(), water, sprite, false);
    TileElement* tile = ElementPool_TakeAs<TileElement>(eLayerElement_Tile);
    tile->visible = true, tile->width = 16, tile->blend = 0x80FFFFFF;
    AddNewElement(Current(), water, tile, false);

    IBuffer buffer;
    CRoomLayer_WriteToBuffer(water, &buffer);
    // Two layers back to back: the second reads correctly only if the first read consumes exactly
    // the bytes its write produced.
    CRoomLayer_WriteToBuffer(Named("Sky"), &buffer);
    RoomLayers restored;
    // Writing leaves the position at the end, so the buffer is rewound before reading.
    buffer.Seek(eSeek_Start, 0);
    CRoomLayer* a = ReadLayerFromBuffer(&restored, &buffer);
    CRoomLayer* b = ReadLayerFromBuffer(&restored, &buffer);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, "Water");
    EXPECT_EQ(a->id, 3);
    EXPECT_EQ(a->hSpeed, 2.0f);
    EXPECT_EQ(restored.first, b);  // depth 10 before depth 30
    // Read in the order tilemaps, sprites, tiles; each goes to the front of a list without instances.
    EXPECT_EQ(Kinds(a), (std::vector<int32_t>{eLayerElement_Tile, eLayerElement_Sprite, eLayerElement_Tilemap}));
    // The casts here and below rely on the order just checked: tilemap last, sprite before it,
    // tile first.
    auto* map = static_cast<TilemapElement*>(a->lastElement);
    ASSERT_EQ(map->width * map->height, 2);
    EXPECT_EQ(std::vector<uint32_t>(map->tiles, map->tiles + 2), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(map->mask, 0x7FFFFFFFu);
    EXPECT_EQ(static_cast<SpriteElement*>(map->previous)->alpha, 0.5f);
    EXPECT_EQ(static_cast<TileElement*>(a->firstElement)->blend, 0x80FFFFFFu);
    EXPECT_EQ(Kinds(b), (std::vector<int32_t>{eLayerElement_Background}));
    RemoveAllLayers(&restored);
}

TEST(SavedLayer, AShortOrOversizedBufferLeavesTheRoomAsItWas) {
    World w;
    w.Load(Manifest(kAnimated));
    w.Start(0);
    IBuffer whole;
    CRoomLayer_WriteToBuffer(Named("Water"), &whole);
    const int32_t size = whole.Seek(eSeek_End, 0);
    // The cuts fall near the start, twelve bytes short and one byte short, so the read fails at
    // different depths.
    for (int32_t cut : {8, size - 12, size - 1}) {
        IBuffer part;
        part.WriteBytes(whole.m_pData, cut, 1);
        part.Seek(eSeek_Start, 0);
        RoomLayers room;
        vhtest::ConsoleCapture console;
        EXPECT_EQ(ReadLayerFromBuffer(&room, &part), nullptr) << cut;
        EXPECT_EQ(room.count, 0);
        // Elements already read must be taken back too, or the map would keep entries for a layer
        // that was never added.
        EXPECT_EQ(room.elementMap.Count(), 0);
        EXPECT_TRUE(console.Contains("could not be read"));
    }
}

TEST(LayerRecords, ARecordOutsideTheDataIsReportedAndSkipped) {
    World w;
    w.Load(Manifest(R"([{"name": "rm", "record_version": 2, "layers": [
        {"name": "Good", "id": 1, "type": "instances", "instances": [100001]},
        {"name": "Bad", "id": 2, "type": "assets", "depth": 5, "assets": {"sprites": [{"sprite": 1}]}}]}])"));
    // Point the second layer's sprite list past the end of the block.
    GameDataFile& file = *Runner_LoadedGame().data;
    // The record is copied out before the patch; it holds only the offset of the layer list, so
    // loading from it later still meets the changed bytes.
    const RoomRecord room = *GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), 17)[0];
    const uint32_t second = file.CountedList(room.layersOffset, "layers")[1];
    // Only two bytes remain at this offset, too few for a 32-bit word, although the offset itself
    // lies inside the data.
    file.WriteU32(second + 48 + 4, file.Size() - 2);
    vhtest::ConsoleCapture console;
    // The world loaded its rooms before the patch, so a fresh room is needed to read the damaged
    // record.
    CRoom copy;
    copy.LoadFromRecord(room, &file);
    EXPECT_TRUE(console.Contains("skipped"));
    ASSERT_EQ(copy.layers->count, 1);
    EXPECT_STREQ(copy.layers->first->name, "Good");
}

}  // namespace
}  // namespace VH_UNITY_ID
