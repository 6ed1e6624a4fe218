// The options chunk in both layouts.
#include <gtest/gtest.h>

#include "runner/core/gamedata/gamedata_options.h"
#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
// Takes the writer as a parameter so that the new and the old layout can be built from the same
// record.
GameDataFile build(void (*write)(ChunkBuilder&, const OptionsRecord&), const OptionsRecord& o) {
    GameDataWriter w;
    write(w.Add(GameData_Tag("OPTN")), o);
    return GameDataFile::FromBytes(w.Finish());
}

// The values are picked to differ from the reader's defaults, for example alpha 0 against 255 and
// value A 7 against 100, so a field that was never read cannot pass. The negative value B checks
// that the sign survives.
OptionsRecord sample() {
    OptionsRecord o;
    o.flags = (1u << 0) | (1u << 15) | (1u << 21) | (1u << 23) | (1u << 27);
    o.valueA = 7;
    o.windowColour = 0x123456;
    o.valueB = -3;
    o.valueC = 11;
    o.loadingImage = "loading.png";
    o.loadingAlpha = 0;
    // One name appears twice. Both pairs must come back, in file order, so the reader may not
    // merge them as a map would.
    o.pairs = {{"@@SleepMargin", "4"}, {"@@DrawColour", "0xFF00FF00"}, {"@@SleepMargin", "6"}};
    return o;
}
}  // namespace

TEST(GameDataOptions, NewLayoutRoundTrips) {
    const OptionsRecord o = sample();
    const GameDataFile file = build(GameData_WriteOptions, o);
    OptionsRecord r;
    // The read has to succeed before the fields mean anything, since a refused chunk leaves the
    // defaults in r.
    ASSERT_TRUE(GameData_ReadOptions(file, *file.Find(GameData_Tag("OPTN")), 17, r));
    EXPECT_TRUE(r.newLayout);
    EXPECT_EQ(r.flags, o.flags);
    EXPECT_EQ(r.valueA, 7);
    EXPECT_EQ(r.windowColour, 0x123456u);
    EXPECT_EQ(r.valueB, -3);
    EXPECT_EQ(r.valueC, 11);
    EXPECT_STREQ(r.loadingImage, "loading.png");
    EXPECT_EQ(r.loadingAlpha, 0);
    ASSERT_EQ(r.pairs.size(), 3u);
    EXPECT_STREQ(r.pairs[1].name, "@@DrawColour");
    EXPECT_STREQ(r.pairs[1].value, "0xFF00FF00");
    EXPECT_STREQ(r.pairs[2].value, "6");
}

TEST(GameDataOptions, NewLayoutWithLayoutVersion3IsRejectedAndDefaultsStay) {
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("OPTN"));
    GameData_WriteOptions(c, sample());
    // Overwrites the layout version at payload offset 4, after the writer has filled in the chunk.
    c.PatchI32(4, 3);
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    OptionsRecord r;
    // An unknown layout version is answered with false, not with an exception, and none of the
    // sample's values may reach the record.
    EXPECT_FALSE(GameData_ReadOptions(file, file.Chunks()[0], 17, r));
    EXPECT_EQ(r.flags, kOptionDefaultFlags);
    EXPECT_EQ(r.valueA, 100);
    EXPECT_EQ(r.windowColour, 0xFFFFFFu);
    EXPECT_EQ(r.loadingAlpha, 255);
    EXPECT_TRUE(r.pairs.empty());
}

TEST(GameDataOptions, OldLayoutPlacesEveryFieldAtItsOffset) {
    // Hand-made old layout: each flag at its own offset set to a distinct non-zero value.
    const std::pair<uint32_t, uint32_t> flagAt[] = {
        {0, 0},   {1, 4},   {3, 12},  {4, 16},  {5, 24},  {6, 28},  {8, 52},  {9, 60},  {10, 64},
        {11, 68}, {12, 72}, {13, 76}, {14, 80}, {15, 88}, {16, 92}, {17, 108}, {18, 116}, {20, 124},
        {21, 128}, {22, 132}, {23, 136}};
    for (const auto& [bit, at] : flagAt) {
        SCOPED_TRACE(bit);
        GameDataWriter w;
        ChunkBuilder& c = w.Add(GameData_Tag("OPTN"));
        // 144 bytes cover the fixed part up to and including the pair count at 140, which stays 0,
        // so no pairs are looked for.
        c.Zeros(144);
        // 5 instead of 1 shows that a non-zero word turns the flag on, whatever its lowest bits
        // are.
        c.PatchI32(at, 5);
        const GameDataFile file = GameDataFile::FromBytes(w.Finish());
        OptionsRecord r;
        r.flags = (1u << 27) | (1u << 28) | (1u << 24);  // 27 and 28 keep their value, 24 is cleared
        // Version 17 is high enough for flag 23 to be taken from offset 136; the second half of
        // the test uses 4 to see it ignored.
        ASSERT_TRUE(GameData_ReadOptions(file, file.Chunks()[0], 17, r));
        EXPECT_FALSE(r.newLayout);
        // Comparing the whole word also catches a flag that reacts to a neighbour's offset. A 5 at
        // offset 12 must give bits 3, 27 and 28 and nothing else.
        EXPECT_EQ(r.flags, (1u << bit) | (1u << 27) | (1u << 28));
    }
    // The second half fills the offsets that the flag table leaves out, such as 20, 32 and 56,
    // which hold numbers, a colour and a text.
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("OPTN"));
    c.Zeros(144);
    c.PatchI32(20, 42);          // value A
    c.PatchU32(32, 0xABCDEF);    // window colour
    c.PatchI32(56, 43);          // value B
    c.PatchI32(84, 44);          // value C
    c.StringAt(104, "img");      // loading image
    c.PatchI32(112, 9);          // loading alpha
    c.PatchI32(136, 1);          // flag 23: needs header version 5
    // One pair is announced here, and its name and value are appended directly behind the 144
    // fixed bytes.
    c.PatchU32(140, 1);
    c.String("@@VersionMajor");
    c.String("2");
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    OptionsRecord r;
    ASSERT_TRUE(GameData_ReadOptions(file, *file.Find(GameData_Tag("OPTN")), 4, r));
    EXPECT_EQ(r.valueA, 42);
    EXPECT_EQ(r.windowColour, 0xABCDEFu);
    EXPECT_EQ(r.valueB, 43);
    EXPECT_EQ(r.valueC, 44);
    EXPECT_STREQ(r.loadingImage, "img");
    // The stored 9 comes back as 1: in the old layout this word is reduced to zero or one.
    EXPECT_EQ(r.loadingAlpha, 1);
    EXPECT_FALSE(r.Flag(23));
    EXPECT_TRUE(r.Flag(kOptionCopyOnWriteArrays));
    ASSERT_EQ(r.pairs.size(), 1u);
    EXPECT_STREQ(r.pairs[0].name, "@@VersionMajor");
}

TEST(GameDataOptions, OldLayoutWriterRoundTrips) {
    OptionsRecord o = sample();
    o.flags &= ~(1u << 27);  // not in the old layout
    const GameDataFile file = build(GameData_WriteOptionsOld, o);
    OptionsRecord r;
    ASSERT_TRUE(GameData_ReadOptions(file, *file.Find(GameData_Tag("OPTN")), 17, r));
    // Bit 29 is not among the flags handed to the writer but is set after the read. The offset
    // test above, which starts from explicit flags without it, does not get it.
    EXPECT_EQ(r.flags, o.flags | (1u << 29));
    EXPECT_EQ(r.valueC, 11);
    EXPECT_EQ(r.pairs.size(), 3u);
}

TEST(GameDataOptions, PairsRunningPastTheChunkAreRejected) {
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("OPTN"));
    GameData_WriteOptions(c, sample());
    // The pair count at payload offset 60 now claims 1000 pairs where three were written.
    c.PatchU32(60, 1000);
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    OptionsRecord r;
    EXPECT_THROW(GameData_ReadOptions(file, *file.Find(GameData_Tag("OPTN")), 17, r), GameDataError);
    // The throw must leave the record as it was: 100 is the default, while the file holds 7. A
    // caller that catches the error still has usable defaults.
    EXPECT_EQ(r.valueA, 100);
}
}  // namespace VH_UNITY_ID
