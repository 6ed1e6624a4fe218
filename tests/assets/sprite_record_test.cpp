// Sprite records of the game data: hand-built records checked word by word, tool-written sprites read
// back as written, and bad records that leave their slot empty.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/skeleton/atlas.h"
#include "runner/assets/nine_slice.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/skeleton_text_scramble.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/sprite_facts.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"
#include "tests/assets/asset_data.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"
#include "tools/gamedata/sprite_writers.h"
#include "tools/gamedata/texture_writers.h"

namespace VH_UNITY_ID {

namespace {

// Load writes this many entries to the TPAG chunk, and Entries works out its references from the
// same count, so the two must change together. The records below name entries 0 to 2 at most.
constexpr size_t kEntries = 3;

// A file with three texture-page entries and one hand-built SPRT record.
class HandBuiltSprite : public ::testing::Test {
protected:
    // The loops over bad records call this by hand after each case, and gtest calls it again at
    // the end, so both steps have to bear being repeated with nothing loaded. The sprites hold
    // pointers to the texture entries, which is why the loaded data goes first and the entries
    // after it.
    void TearDown() override {
        data.Finalise();
        GR_Texture_UnloadGameData();
    }
    // Builds a whole file around one record: a default GEN8, an SPRT list with a single pointer,
    // and the TPAG chunk. The callback runs before TPAG is added, so the record names its entries
    // through chunk references that are settled later, when the writer finishes.
    void Load(const std::function<void(ChunkBuilder&)>& record) {
        GameDataWriter w;
        GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), GeneralRecord{});
        ChunkBuilder& sprt = w.Add(GameData_Tag("SPRT"));
        sprt.U32(1);
        // The list holds its count, then a pointer to the record. The label lets that pointer be
        // written before the record has a position; Bind then places the record right behind it, 8
        // bytes into the chunk's data.
        const ChunkBuilder::Label at = sprt.NewLabel();
        sprt.Ref(at);
        sprt.Bind(at);
        record(sprt);
        std::vector<TpeRecord> tpes(kEntries);
        for (size_t i = 0; i < kEntries; ++i) tpes[i].x = int16_t(10 * i), tpes[i].w = tpes[i].h = 4;
        GameData_WriteTpes(w.Add(GameData_Tag("TPAG")), tpes);
        data.Bytes(w.Finish());
        GameData_LoadTpes(data.File(), *data.File().Find(GameData_Tag("TPAG")));
    }
    // The record's first 56 bytes: name, 4 x 2 size, box 0..7 x 0..1, flags, modes, origin (2, 1).
    static void Head(ChunkBuilder& s) {
        s.String("spr_hand");
        // The box goes left, right, bottom, top, so 0, 7, 1, 0 is eight columns by two rows: a
        // mask of two one-byte rows. With the 4-byte name reference, the thirteen words end at 4 +
        // 13 * 4 = 56, where each test's tail takes over.
        for (int32_t v : {4, 2, 0, 7, 1, 0, 1, 0, 1, 2, 1, 2, 1}) s.I32(v);
    }
    // The extended head of a skeleton sprite (type 2) at 30 frames a second.
    static void SkeletonHead(ChunkBuilder& s) {
        Head(s);
        // Word 56 picks the layout: a positive value is the frame count, 0 moves the count to word
        // 60, -1 marks the extended layout, and another negative such as -7 is refused. After -1
        // come the layout version, 3, and the sprite type, 2. With the speed and the three zeros
        // this makes seven words, so the frame count stands at 56 + 7 * 4 = 84.
        for (int32_t v : {-1, 3, 2}) s.I32(v);
        s.F32(30);
        for (int32_t v : {0, 0, 0}) s.I32(v);  // speed type, sequence, nine-slice
    }
    static void Entries(ChunkBuilder& s, int n) {
        for (int i = 0; i < n; ++i) s.RefChunk(GameData_Tag("TPAG"), GameData_TpePosition(kEntries, size_t(i)));
    }
    assettest::LoadedData data;
};

TEST_F(HandBuiltSprite, ShortLayoutWithWord56ZeroTakesTheCountFromWord60) {
    Load([](ChunkBuilder& s) {
        Head(s);
        s.I32(0);  // word 56
        s.U32(2);  // word 60: the count
        Entries(s, 2);  // from 64
        s.U32(0);  // no masks
    });
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(Sprite_GetName(0), "spr_hand");
    EXPECT_EQ(sprite->numFrames, 2);
    EXPECT_EQ(sprite->tpes[0], GR_Texture_GameDataTpeAt(0));
    EXPECT_EQ(sprite->tpes[1], GR_Texture_GameDataTpeAt(1));
    EXPECT_EQ(sprite->maskData, nullptr);
    EXPECT_EQ(sprite->CollisionMaskCount(), 0);
    EXPECT_EQ(sprite->bbox.right, 7);
    EXPECT_EQ(sprite->bbox.bottom, 1);
    EXPECT_FALSE(sprite->smooth);
    EXPECT_TRUE(sprite->fromGameData);
    // The short layout has no speed word, so the sprite keeps the 30 it is created with.
    EXPECT_EQ(sprite->playbackSpeed, 30.0f);
}

TEST_F(HandBuiltSprite, ExtendedVersion3ReadsSequenceNineSliceThenFramesAndOneSharedMask) {
    Load([](ChunkBuilder& s) {
        Head(s);
        for (int32_t v : {-1, 3, 0}) s.I32(v);  // 56 extended, 60 version, 64 bitmap
        s.F32(15);                             // 68 playback speed
        s.I32(1);                              // 72 per game frame
        // The nine-slice block lies behind the masks, whose end is not known yet, so word 80
        // points to a label that is bound after them.
        const ChunkBuilder::Label nine = s.NewLabel();
        s.RefChunk(GameData_Tag("TPAG"), 0);  // 76 a sequence (no reader is linked here)
        s.Ref(nine);                          // 80 nine-slice block
        s.U32(3);                             // 84 frames
        Entries(s, 3);
        s.U32(1);                             // one mask for all frames: 2 rows of 1 byte
        // The box is 8 columns wide, which fits one byte a row, and 2 rows high, so the mask is
        // just these two bytes: 0xA5 for row 0 and 0x0F for row 1.
        s.U8(0xA5);
        s.U8(0x0F);
        s.Align(4);
        s.Bind(nine);
        // Ten words: the four edges 1 to 4, the enabled flag, then five tile modes 0 to 4, so
        // tileMode[4] is the last word.
        for (int32_t v : {1, 2, 3, 4, 1, 0, 1, 2, 3, 4}) s.I32(v);
    });
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->playbackSpeed, 15.0f);
    EXPECT_EQ(sprite->playbackSpeedType, 1);
    EXPECT_EQ(sprite->sequence, nullptr);
    EXPECT_EQ(sprite->xOrigin, 2);
    ASSERT_EQ(sprite->numFrames, 3);
    EXPECT_EQ(sprite->tpes[2], GR_Texture_GameDataTpeAt(2));
    EXPECT_FALSE(sprite->separateMasks);
    EXPECT_EQ(sprite->GetCollisionMask(0), sprite->GetCollisionMask(2));
    EXPECT_EQ(sprite->GetCollisionMask(2)[0], 0xA5);
    EXPECT_EQ(sprite->GetCollisionMask(1)[1], 0x0F);
    ASSERT_NE(sprite->nineSlice, nullptr);
    EXPECT_EQ(sprite->nineSlice->left, 1);
    EXPECT_EQ(sprite->nineSlice->bottom, 4);
    EXPECT_TRUE(sprite->nineSlice->enabled);
    EXPECT_EQ(sprite->nineSlice->tileMode[4], 4);
    EXPECT_TRUE(sprite->NineSliceEnabled());
    EXPECT_NE(sprite->gcProxy, nullptr);
}

// A text scrambled as the game data tool stores it.
std::string Scrambled(std::string text) {
    // The text is taken by value and changed in place, so the caller's string stays plain and the
    // length stays the same. The records below write that length as the size of the text.
    SkeletonText_Scramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
    return text;
}

TEST(SkeletonTextScramble, TheWriterAndTheReaderMeetOnOneSeed) {
    const std::string text = "{\"bones\": []}";
    std::string bytes = Scrambled(text);
    EXPECT_NE(bytes, text);
    // The first two keys: the seed, then seed * (seed + 1) modulo 256.
    EXPECT_EQ(uint8_t(bytes[0]), uint8_t('{' + kSkeletonTextSeed));
    EXPECT_EQ(uint8_t(bytes[1]), uint8_t('"' + uint8_t(kSkeletonTextSeed * (kSkeletonTextSeed + 1))));
    SkeletonText_Descramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(bytes, text);
}

// The cape slot gives the name list its cases: "long" is in all three skins, and "short" is in
// "red" alone, where it stands before "long".
const char* const kSkeletonJson = R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "torso"}, {"name": "cape", "bone": "root"}],
  "skins": [{"name": "default", "attachments": {"body": {"torso": {"width": 8, "height": 8}},
                                                "cape": {"long": {"path": "cape", "width": 4, "height": 4}}}},
            {"name": "red", "attachments": {"cape": {"short": {"path": "cape", "width": 4, "height": 4},
                                                     "long": {"path": "cape", "width": 4, "height": 4}}}},
            {"name": "blue", "attachments": {"cape": {"long": {"path": "cape", "width": 4, "height": 4}}}}]})";
// Both pages claim a size of 1 by 1. The loader has to take the size from elsewhere, or the
// 16-pixel torso region would end at a texture coordinate of 16.
const char* const kSkeletonAtlas =
    "a.png\nsize: 1, 1\ntorso\nbounds: 0, 0, 16, 16\n\nb.png\nsize: 1, 1\ncape\nbounds: 0, 0, 4, 4\n";

TEST_F(HandBuiltSprite, ASkeletonRecordLoadsWithItsPagesOnTheSpriteEntries) {
    vhtest::ConsoleCapture capture;
    const std::string json = Scrambled(kSkeletonJson), atlas = Scrambled(kSkeletonAtlas);
    Load([&](ChunkBuilder& s) {
        SkeletonHead(s);
        s.U32(2);  // two atlas pages
        Entries(s, 2);
        // After the version come a spare word, the two text lengths and the number of page
        // records. The texts follow without a terminator, so the lengths are what tells them
        // apart; the page record stands behind them.
        for (uint32_t v : {3u, 0u, uint32_t(json.size()), uint32_t(atlas.size()), 1u}) s.U32(v);  // one page record
        s.Raw(json.data(), json.size());
        s.Raw(atlas.data(), atlas.size());
        for (int32_t v : {64, 32, 0}) s.I32(v);
    });
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->spriteType, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(sprite->numFrames, 2147483647);
    const CSkeletonSprite* skeleton = sprite->skeletonData;
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(skeleton->IsLoaded()) << CSkeletonSprite::LastError();
    EXPECT_EQ(capture.Text().find("Spine Error Detected"), std::string::npos);
    EXPECT_FALSE(skeleton->IsPremultiplied());

    // The page record's size, not the text's, places the regions; the second page, past the last
    // record, takes that record's size and entry.
    ASSERT_EQ(skeleton->GetAtlasPageCount(), 2);
    const spAtlasPage* second = skeleton->atlas->pages->next;
    EXPECT_EQ(second->width, 64);
    EXPECT_EQ(second->height, 32);
    EXPECT_EQ(static_cast<const SkeletonPageTexture*>(second->rendererObject)->entry, sprite->tpes[0]);
    const spAtlasRegion* torso = spAtlas_findRegion(skeleton->atlas, "torso");
    // The region spans 16 pixels on a 64 by 32 page: 16 / 64 = 0.25 across and 16 / 32 = 0.5 down.
    EXPECT_FLOAT_EQ(torso->u2, 0.25f);
    EXPECT_FLOAT_EQ(torso->v2, 0.5f);
    EXPECT_EQ(skeleton->GetAtlasPageTexture(0), sprite->tpes[0]->texture);
    EXPECT_EQ(skeleton->GetAtlasPageTexture(5), skeleton->GetAtlasPageTexture(0));

    // The skins give the slot long, short, long and long in turn; each name comes out once. A slot
    // the skeleton lacks gives an empty list.
    EXPECT_EQ(skeleton->GetSlotAttachmentNames("cape"), (std::vector<std::string>{"long", "short"}));
    EXPECT_TRUE(skeleton->GetSlotAttachmentNames("hat").empty());
}

TEST_F(HandBuiltSprite, ASingleTextureSkeletonRecordPutsItsPageOnTheFirstEntry) {
    const std::string json = Scrambled(kSkeletonJson), atlas = Scrambled("a.png\nsize: 1, 1\ncape\nbounds: 0, 0, 4, 4\n"
                                                                          "torso\nbounds: 4, 0, 4, 4\n");
    Load([&](ChunkBuilder& s) {
        SkeletonHead(s);
        s.U32(1);
        Entries(s, 1);
        // Version 1: spare, text lengths, then spare, the page's width and height.
        for (uint32_t v : {1u, 0u, uint32_t(json.size()), uint32_t(atlas.size()), 0u, 16u, 8u}) s.U32(v);
        s.Raw(json.data(), json.size());
        s.Raw(atlas.data(), atlas.size());
    });
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->skeletonData, nullptr);
    ASSERT_TRUE(sprite->skeletonData->IsLoaded()) << CSkeletonSprite::LastError();
    const spAtlasPage* page = sprite->skeletonData->atlas->pages;
    EXPECT_EQ(page->width, 16);
    EXPECT_EQ(static_cast<const SkeletonPageTexture*>(page->rendererObject)->entry, sprite->tpes[0]);
    // The torso covers rows 0 to 3 of a page 8 high, so it ends at 4 / 8 = 0.5; the size comes
    // from the record, not from the 1 by 1 in the text.
    EXPECT_FLOAT_EQ(spAtlas_findRegion(sprite->skeletonData->atlas, "torso")->v2, 0.5f);
}

TEST_F(HandBuiltSprite, ASkeletonRecordThatDoesNotReadReportsTheKitsErrorAndStaysASkeletonSprite) {
    vhtest::ConsoleCapture capture;
    // The JSON stops inside the bones array, but the record gives its true length. The record
    // itself therefore reads, and the failure comes from the text.
    const std::string json = Scrambled("{\"bones\": ["), atlas = Scrambled("a.png\nsize: 4, 4\n");
    Load([&](ChunkBuilder& s) {
        SkeletonHead(s);
        s.U32(0);  // no atlas pages
        for (uint32_t v : {2u, 0u, uint32_t(json.size()), uint32_t(atlas.size()), 0u}) s.U32(v);
        s.Raw(json.data(), json.size());
        s.Raw(atlas.data(), atlas.size());
    });
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    // Unlike a bad record, which empties its slot, a bad skeleton text leaves a sprite of the
    // skeleton type whose data is not loaded.
    EXPECT_EQ(sprite->spriteType, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(sprite->numFrames, 2147483647);
    ASSERT_NE(sprite->skeletonData, nullptr);
    EXPECT_FALSE(sprite->skeletonData->IsLoaded());
    const std::string bangs(77, '!');
    // The console gets two rows of 77 exclamation marks, the error with the sprite's name, and two
    // closing rows. The two searches leave a gap between them, so the middle of the message is
    // free to change.
    const std::string report = bangs + "\n" + bangs + "\nSpine Error Detected: spr_hand - skeleton text is not valid JSON";
    EXPECT_NE(capture.Text().find(report), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("early\n" + bangs + "\n" + bangs + "\n"), std::string::npos) << capture.Text();
    // The stored numFrames is 2147483647 for a skeleton sprite; the table's getter gives 1 frame
    // for this unloaded one.
    EXPECT_EQ(Sprite_GetFrameCount(0), 1);
}

TEST_F(HandBuiltSprite, BadRecordsLeaveTheirSlotEmptyWithAConsoleLine) {
    // Each tail starts at word 56. 0x3FFFFFFF entries of 4 bytes would take 0xFFFFFFFC bytes,
    // which is -4 in a signed 32-bit size and could slip under a plain bounds check. The 100000
    // masks would need 2 bytes each, far more than the file holds, and 0x7FFFFFF0 lies far past
    // its end.
    struct Case {
        const char* what;
        std::function<void(ChunkBuilder&)> tail;  // after word 52
    } cases[] = {
        {"frame count past the file", [](ChunkBuilder& s) { s.I32(0x3FFFFFFF); }},
        {"negative frame count", [](ChunkBuilder& s) { s.I32(-7); }},
        {"entry outside the file", [](ChunkBuilder& s) { s.I32(1), s.U32(0x7FFFFFF0), s.U32(0); }},
        {"mask block past the file", [](ChunkBuilder& s) { s.I32(1), Entries(s, 1), s.U32(100000); }},
        {"unknown sprite type", [](ChunkBuilder& s) { s.I32(-1), s.I32(1), s.I32(7), s.F32(1), s.I32(0); }},
        {"nine-slice block outside the file",
         [](ChunkBuilder& s) { s.I32(-1), s.I32(3), s.I32(0), s.F32(1), s.I32(0), s.U32(0), s.U32(0x7FFFFFF0); }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a line printed for an earlier record cannot satisfy
        // the checks.
        vhtest::ConsoleCapture capture;
        Load([&](ChunkBuilder& s) {
            Head(s);
            c.tail(s);
        });
        // The refused record still takes its slot, so sprites after it would keep their indices.
        EXPECT_EQ(Sprite_Count(), 1) << c.what;
        EXPECT_EQ(Sprite_Get(0), nullptr) << c.what;
        EXPECT_STREQ(Sprite_GetName(0), "<undefined>") << c.what;
        EXPECT_TRUE(capture.Contains("SPRT: sprite 0: ")) << c.what << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains("; left empty")) << c.what;
        TearDown();
    }
}

// Sizes, origins and box ends far enough out that the mask stride, the row count or the culling
// radius would overflow their integer types are refused with the record, not computed.
TEST_F(HandBuiltSprite, SizesThatOverflowTheMaskAndRadiusMathsAreRefused) {
    constexpr int32_t kLow = INT32_MIN, kHigh = INT32_MAX;
    // The rows are Head's thirteen words with one or two values pushed to their limits. The box
    // from -2^31 to 2^31 - 1 spans 2^32 columns, which is 0 in 32 bits; rows from -2^31 to 1
    // number 2^31 + 2, past INT32_MAX.
    struct Case {
        const char* what;
        std::vector<int32_t> head;  // words 4 to 52
    } cases[] = {
        {"height -2^31", {4, kLow, 0, 3, 1, 0, 1, 0, 1, 2, 1, 0, 0}},
        {"width 2^31 - 1", {kHigh, 2, 0, 3, 1, 0, 1, 0, 1, 2, 1, 0, 0}},
        {"box from -2^31 to 2^31 - 1", {4, 2, kLow, kHigh, 1, 0, 1, 0, 1, 2, 1, 0, 0}},
        {"box rows from -2^31", {4, 2, 0, 3, 1, kLow, 1, 0, 1, 2, 1, 0, 0}},
        {"origin 2^31 - 1 off", {4, 2, 0, 3, 1, 0, 1, 0, 1, 2, 1, kHigh, kLow}},
    };
    for (const Case& c : cases) {
        vhtest::ConsoleCapture capture;
        Load([&](ChunkBuilder& s) {
            s.String("spr_far");
            for (int32_t v : c.head) s.I32(v);
            s.I32(1), Entries(s, 1), s.U32(0);
        });
        EXPECT_EQ(Sprite_Get(0), nullptr) << c.what;
        EXPECT_TRUE(capture.Contains("is out of range")) << c.what << ": " << capture.Text();
        TearDown();
    }
}

// The fuzzer's finds: damaged sprite and font records that reached float-to-int conversions out of
// range. Each is refused by its reader with a line, read as the game reads its data file.
TEST_F(HandBuiltSprite, FuzzedRecordsAreRefusedByTheirReaders) {
    const std::filesystem::path folder = VH_SOURCE_DIR "/tests/assets/asset_chunks_corpus";
    const std::pair<const char*, const char*> files[] = {
        {"damaged-sprite-mask.win", "SPRT: sprite "},
        {"damaged-sprite-mask-rows.win", "SPRT: sprite "},
        {"damaged-sprite-mask-stride.win", "SPRT: sprite "},
        {"damaged-font-line-width.win", "FONT: font "},
    };
    for (const auto& [name, reader] : files) {
        SCOPED_TRACE(name);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in) << folder / name << " is missing";
        vhtest::ConsoleCapture capture;
        try {
            data.Bytes(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        } catch (const GameDataError& e) {
            // A refused record must not end the load with an exception. ADD_FAILURE lets the test
            // go on, so the console text is still checked and shown.
            ADD_FAILURE() << e.what();
        }
        const std::string text = capture.Text();
        EXPECT_NE(text.find(reader), std::string::npos) << text;
        EXPECT_NE(text.find("is out of range"), std::string::npos) << text;
        TearDown();
    }
}

using ToolWritten = spritetest::SpriteData<vhgfx::NullDisplayTest>;

// Page: frame 0 at (0, 0) and frame 1 at (8, 0), 8 x 4 each.
const std::vector<std::string> kPage = {"........##......",
                                        "...##...##......",
                                        "...##...........",
                                        "............#..."};

TEST_F(ToolWritten, ASpriteReadsBackAsWritten) {
    Load(kPage, R"(,
      "tpes": [{"x": 0, "y": 0, "w": 8, "h": 4, "texture": 0}, {"x": 8, "y": 0, "w": 8, "h": 4, "texture": 0}],
      "sprites": [{"name": "spr_two", "frames": [0, 1], "origin": [4, 2], "playback_speed": 12,
                   "playback_speed_type": 1, "nine_slice": {"left": 2, "enabled": false}},
                  null,
                  {"name": "spr_box", "frames": [0], "collision_kind": 0, "bbox_mode": "full_image",
                   "transparent": false}])");
    ASSERT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_Find("spr_box"), 2);
    EXPECT_EQ(Sprite_Find("spr_none"), -1);
    EXPECT_FALSE(Sprite_Exists(1));
    const CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->index, 0);
    EXPECT_STREQ(s->name, "spr_two");
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 4);
    EXPECT_EQ(s->numFrames, 2);
    EXPECT_EQ(s->playbackSpeed, 12.0f);
    EXPECT_EQ(s->playbackSpeedType, 1);
    EXPECT_FALSE(s->NineSliceEnabled());
    ASSERT_NE(s->nineSlice, nullptr);
    EXPECT_EQ(s->nineSlice->left, 2);
    // The union of both frames' opaque pixels: x 0..4, y 0..3.
    EXPECT_EQ(s->bbox.left, 0);
    EXPECT_EQ(s->bbox.top, 0);
    // Frame 1 alone gives left 0, top 0 and bottom 3; column 4 comes from both, frame 0 at rows 1
    // and 2 and frame 1 at (4, 3).
    EXPECT_EQ(s->bbox.right, 4);
    EXPECT_EQ(s->bbox.bottom, 3);
    EXPECT_TRUE(s->separateMasks);
    EXPECT_EQ(s->CollisionMaskCount(), 2);
    // Frame 0 is solid at (3, 1) and (4, 2), frame 1 at (0, 0) and (4, 3) only.
    EXPECT_TRUE(s->TestMaskPixel(3, 1, s->GetCollisionMask(0)));
    EXPECT_TRUE(s->TestMaskPixel(4, 2, s->GetCollisionMask(0)));
    EXPECT_FALSE(s->TestMaskPixel(0, 0, s->GetCollisionMask(0)));
    EXPECT_TRUE(s->TestMaskPixel(0, 0, s->GetCollisionMask(1)));
    EXPECT_TRUE(s->TestMaskPixel(4, 3, s->GetCollisionMask(1)));
    EXPECT_FALSE(s->TestMaskPixel(3, 1, s->GetCollisionMask(1)));
    // Entries resolved before the texture chunk remapped them to the page's texture.
    EXPECT_EQ(s->tpes[1], GR_Texture_GameDataTpeAt(1));
    EXPECT_EQ(s->tpes[1]->texture, GR_Texture_GameDataTpeAt(0)->texture);
    // Once the box changes, the stored masks no longer fit it: the sprite collides by its box.
    Sprite_Get(0)->SetBBoxMode(SPRITE_BBOX_FULL_IMAGE);
    EXPECT_EQ(s->bbox.right, 7);
    EXPECT_EQ(s->GetCollisionMask(0), nullptr);
    // With a null mask the test passes for (7, 0), a pixel inside the new box that is clear in
    // both frames.
    EXPECT_TRUE(s->TestMaskPixel(7, 0, s->GetCollisionMask(0)));
    const CSprite* box = Sprite_Get(2);
    EXPECT_EQ(box->collisionKind, 0);
    EXPECT_EQ(box->CollisionMaskCount(), 0);
    EXPECT_EQ(box->bbox.right, 7);
    EXPECT_EQ(box->bbox.bottom, 3);
    EXPECT_FALSE(box->transparent);
}

TEST_F(ToolWritten, AManualBoxAndAnEmptyFrameWriteWhatTheyGive) {
    // The entry covers columns 12 to 15 of rows 0 and 1, which are clear; the page's lone pixel at
    // column 12 is in row 3.
    Load(kPage, R"(,
      "tpes": [{"x": 12, "y": 0, "w": 4, "h": 2, "texture": 0}],
      "sprites": [{"name": "spr_empty", "frames": [0]},
                  {"name": "spr_manual", "frames": [0], "bbox_mode": 2, "bbox": [1, 1, 9, 2], "width": 10}])");
    const CSprite* empty = Sprite_Get(0);
    EXPECT_EQ(empty->bbox.right, 0);  // no opaque pixel: (0, 0, 0, 0) and one 1 x 1-byte mask
    EXPECT_FALSE(empty->TestMaskPixel(0, 0, empty->GetCollisionMask(0)));
    const CSprite* manual = Sprite_Get(1);
    EXPECT_EQ(manual->bbox.left, 1);
    EXPECT_EQ(manual->bbox.right, 9);
    // Columns 1 to 9 are nine bits, one more than a byte holds, so a row takes two bytes. The
    // manual box reaches beyond the 4-pixel entry, which the given width of 10 leaves room for.
    EXPECT_EQ(SpriteMask_Stride(manual->bbox), 2);
    EXPECT_EQ(manual->width, 10);
}

}  // namespace
}  // namespace VH_UNITY_ID
