// The header chunk: field placement by format version.
#include <gtest/gtest.h>

#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
// Writes one GEN8 chunk and reads it back through the runner's reader. The file is parked in a
// static list because the record's text pointers lead into it; a local file would be gone before
// the caller compares configName or displayName.
GeneralRecord roundTrip(const GeneralRecord& g, std::vector<uint8_t>* bytesOut = nullptr) {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), g);
    std::vector<uint8_t> bytes = w.Finish();
    if (bytesOut) *bytesOut = bytes;
    static std::vector<GameDataFile> keep;  // texts point into the block
    keep.push_back(GameDataFile::FromBytes(bytes));
    return GameData_ReadGeneral(keep.back(), *keep.back().Find(GameData_Tag("GEN8")));
}
}  // namespace

TEST(GameDataGeneral, RoomOrderPlacementRoundTripsForEveryVersionBand) {
    struct Band {
        uint8_t version;
        uint32_t countAt;
    };
    // The count moves as fields are added before it: version 10 has it at 104, 4 bytes later than
    // version 9, while 14 and 17 share 128.
    const Band bands[] = {{7, 44}, {8, 100}, {9, 100}, {10, 104}, {11, 112},
                          {12, 120}, {13, 124}, {14, 128}, {17, 128}};
    for (const Band& b : bands) {
        SCOPED_TRACE(int(b.version));
        EXPECT_EQ(GameData_RoomOrderOffset(b.version), b.countAt);
        GeneralRecord g = Header(b.version);
        g.roomOrder = {4, 0, 2};
        // Set for all bands on purpose: below version 14 the reader has to ignore these and give 0
        // and 6502.
        g.fps = 30;
        g.debuggerPort = 7000;
        std::vector<uint8_t> bytes;
        const GeneralRecord r = roundTrip(g, &bytes);
        // The count sits where the band says: payload starts at 16.
        EXPECT_EQ(GetU32(bytes, 16 + b.countAt), 3u);
        EXPECT_EQ(GetU32(bytes, 16 + b.countAt + 4), 4u);
        EXPECT_EQ(r.roomOrder, g.roomOrder);
        EXPECT_EQ(r.hasFps, b.version >= 14);
        EXPECT_FLOAT_EQ(r.fps, b.version >= 14 ? 30.0f : 0.0f);
        EXPECT_EQ(r.debuggerPort, b.version >= 14 ? 7000u : 6502u);
        if (b.version >= 14) {
            float fps;
            // fps lies behind the room order, so its place grows by 4 bytes per entry. With three
            // rooms it is at 16 + 172 + 12 = 200.
            std::memcpy(&fps, bytes.data() + 16 + 172 + 4 * 3, 4);
            EXPECT_FLOAT_EQ(fps, 30.0f);
        }
    }
}

TEST(GameDataGeneral, FieldsRoundTripAndVersionGatesThem) {
    GeneralRecord g = Header(17);
    g.debugDisabled = false;
    g.configName = "Release";
    g.lastInstanceId = 100123;
    g.lastTileId = 10000042;
    g.gameId = 0xC0FFEE;
    for (int i = 0; i < 16; ++i) g.guid[i] = uint8_t(i * 7);
    g.projectName = "Kavrasto";
    g.windowWidth = 1280;
    g.windowHeight = 720;
    g.windowFlags = (1 << 4) | (1 << 13);
    g.displayName = "Kavrasto!";
    // The two 32-bit halves differ, so a swapped or dropped half shows up in the comparison.
    g.activeTargets = 0x1122334455667788ull;
    g.functionClassifications = 0x8000000000000001ull;
    g.value120 = 99;
    const GeneralRecord r = roundTrip(g);
    EXPECT_FALSE(r.debugDisabled);
    EXPECT_STREQ(r.configName, "Release");
    EXPECT_EQ(r.lastInstanceId, 100123u);
    EXPECT_EQ(r.lastTileId, 10000042u);
    EXPECT_EQ(r.gameId, 0xC0FFEEu);
    EXPECT_EQ(0, std::memcmp(r.guid, g.guid, 16));
    EXPECT_STREQ(r.projectName, "Kavrasto");
    EXPECT_EQ(r.windowWidth, 1280u);
    EXPECT_EQ(r.windowHeight, 720u);
    EXPECT_EQ(r.windowFlags, g.windowFlags);
    EXPECT_STREQ(r.displayName, "Kavrasto!");
    EXPECT_EQ(r.activeTargets, g.activeTargets);
    EXPECT_EQ(r.functionClassifications, g.functionClassifications);
    EXPECT_EQ(r.value120, 99u);

    // Version 9: no display name, no 64-bit fields; classifications read as -1.
    g.version = 9;
    // The record still holds all the values set above; only the version differs, so what is lost
    // is lost through the version gate.
    const GeneralRecord old = roundTrip(g);
    EXPECT_EQ(old.displayName, nullptr);
    EXPECT_EQ(old.activeTargets, 0u);
    EXPECT_EQ(old.functionClassifications, UINT64_MAX);
    EXPECT_EQ(old.windowWidth, 1280u);
}

TEST(GameDataGeneral, TruncatedHeaderIsRejected) {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    std::vector<uint8_t> bytes = w.Finish();
    // 131 stops one byte short of the end of the word at 128, the count's place from version 14
    // on.
    for (uint32_t keep : {0u, 40u, 100u, 131u, 175u}) {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 16 + keep);
        // Both stored sizes are made to fit the cut: keeping 40 bytes gives a 56-byte file with
        // sizes 48 and 40. Opening the file therefore succeeds, and the error has to come from the
        // header reader.
        PutU32(cut, 4, uint32_t(cut.size() - 8));
        PutU32(cut, 12, keep);
        const GameDataFile file = GameDataFile::FromBytes(cut);
        EXPECT_THROW(GameData_ReadGeneral(file, file.Chunks()[0]), GameDataError);
    }
}
}  // namespace VH_UNITY_ID
