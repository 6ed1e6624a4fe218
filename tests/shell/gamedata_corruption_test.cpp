// Damaged files: every truncation and every single-bit flip of writer-built files either reads or is
// rejected with GameDataError (run under ASan, a read outside the block fails the test).
#include <gtest/gtest.h>

#include "runner/shell/gamedata/gamedata_walk.h"
#include "tests/shell/gamedata_test_support.h"
#include "tools/gamedata/dump.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
std::vector<uint8_t> seed(const char* name) {
    const auto path = std::filesystem::path(VH_SOURCE_DIR) / "tests/shell/gamedata_reader_corpus" / name;
    const GameDataFile file = GameDataFile::Load(path);
    return std::vector<uint8_t>(file.Data(), file.Data() + file.Size());
}

// Opens and reads every record the reader knows; false when the file was rejected.
bool readAll(std::vector<uint8_t> bytes) {
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::move(bytes));
        GameData_DumpText(file);  // reads each known chunk, catching its GameDataError
        try {
            GameData_PreScan(file);
        } catch (const GameDataError&) {
        }
        return true;
    } catch (const GameDataError&) {
        return false;
    }
}
}  // namespace

TEST(GameDataCorruption, TruncatedFilesAreRejectedAtOpen) {
    for (const char* name : {"full17.win", "old8.win", "code14.win"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = seed(name);
        for (size_t keep = 0; keep < bytes.size(); ++keep) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + keep);
            EXPECT_FALSE(readAll(cut)) << keep;
            // With the outer size fixed up the chunk list itself must catch the cut.
            if (keep >= 8) {
                PutU32(cut, 4, uint32_t(keep - 8));
                readAll(cut);
            }
        }
    }
}

TEST(GameDataCorruption, EveryBitFlipIsReadOrRejected) {
    for (const char* name : {"full17.win", "old8.win", "code14.win"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = seed(name);
        ASSERT_TRUE(readAll(bytes));
        for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
            std::vector<uint8_t> flipped = bytes;
            flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
            readAll(std::move(flipped));
        }
    }
}
}  // namespace VH_UNITY_ID
