// The container: outer header, chunk list, bounds checks and the two chunk walks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/shell/gamedata/gamedata_walk.h"
#include "tests/shell/gamedata_test_support.h"

namespace VH_UNITY_ID {

using namespace gdtest;

namespace {
// A valid file of three chunks which the tests below damage or patch. GLOB holds a count followed
// by its ids, so its payload is 2, 3, 4. VHEN comes after it, which matters for the test that
// raises the count.
std::vector<uint8_t> smallFile() {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    GameData_WriteIdList(w.Add(GameData_Tag("GLOB")), {3, 4});
    GameData_WriteIdList(w.Add(GameData_Tag("VHEN")), {7});
    return w.Finish();
}
}  // namespace

TEST(GameDataFile, HeaderOnlyFileHasOuterSizeTagAndDefaults) {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    const std::vector<uint8_t> bytes = w.Finish();
    // The size field at byte 4 counts what follows the 8 bytes of outer header. The first chunk's
    // tag therefore sits at byte 8, and read as a little-endian number "GEN8" is 0x384E4547.
    EXPECT_EQ(GetU32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 4), "GEN8");
    EXPECT_EQ(GetU32(bytes, 8), 0x384E4547u);

    const GameDataFile file = GameDataFile::FromBytes(bytes);
    ASSERT_EQ(file.Chunks().size(), 1u);  // no texts, so no string pool
    const GeneralRecord g = GameData_ReadGeneral(file, file.Chunks()[0]);
    EXPECT_EQ(g.version, 17);
    EXPECT_TRUE(g.roomOrder.empty());
    EXPECT_FLOAT_EQ(g.fps, 60.0f);
    EXPECT_EQ(g.debuggerPort, 6502u);
    EXPECT_STREQ(g.ConfigNameOrDefault(), "Default");
    EXPECT_STREQ(g.DisplayNameOrDefault(), "Made with Varnholt");
}

// The file opens only when its size field equals the real length less 8. The message gives the
// real length first and the field second: cutting 3 bytes gives length - 3 against an unchanged
// length - 8. Five bytes are too few to hold the field, so it is reported as 0.
TEST(GameDataFile, WrongOuterSizeGivesTheLoadErrorAndNoChunks) {
    std::vector<uint8_t> bytes = smallFile();
    const int length = int(bytes.size());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    std::vector<uint8_t> bigger = bytes;
    PutU32(bigger, 4, uint32_t(length));
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 3);
    const Case cases[] = {
        {"size field too big", bigger,
         "Error attempting to load wad file with unexpected size " + std::to_string(length) + " szFORM " +
             std::to_string(length) + "\n"},
        {"file truncated", truncated,
         "Error attempting to load wad file with unexpected size " + std::to_string(length - 3) + " szFORM " +
             std::to_string(length - 8) + "\n"},
        {"shorter than the header", std::vector<uint8_t>(5, 0),
         "Error attempting to load wad file with unexpected size 5 szFORM 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            GameDataFile::FromBytes(c.bytes);
            // Reached only when nothing was thrown; without it an accepted file would pass the
            // case silently.
            ADD_FAILURE() << "accepted";
        } catch (const GameDataError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(GameDataFile, ChunkRunningPastTheEndIsRejected) {
    std::vector<uint8_t> bytes = smallFile();
    // GEN8 claims one byte more than the file holds (outer size still right).
    PutU32(bytes, 12, uint32_t(bytes.size()));
    EXPECT_THROW(GameDataFile::FromBytes(bytes), GameDataError);
    // A chunk header cut short after the last chunk.
    std::vector<uint8_t> tail = smallFile();
    // Four bytes make a tag without its size, half of a chunk header. The outer size is corrected
    // next, so the outer check passes and the chunk list has to notice.
    tail.insert(tail.end(), {'A', 'B', 'C', 'D'});
    PutU32(tail, 4, uint32_t(tail.size() - 8));
    EXPECT_THROW(GameDataFile::FromBytes(tail), GameDataError);
}

TEST(GameDataFile, ReadsAreCheckedAgainstTheBlock) {
    const GameDataFile file = GameDataFile::FromBytes(smallFile());
    // Starting 3 bytes before the end, a 4-byte read would run one byte over.
    EXPECT_THROW(file.U32(file.Size() - 3), GameDataError);
    // Adding 4 to this offset wraps round to 2, so a check that simply compares offset + 4 with
    // the size would let it through.
    EXPECT_THROW(file.U32(UINT64_MAX - 1), GameDataError);
    // Offset 0 stands for no text and gives null, not an error.
    EXPECT_EQ(file.String(0), nullptr);
    EXPECT_THROW(file.String(file.Size()), GameDataError);
    EXPECT_THROW(file.CountedList(8, "list"), GameDataError);  // "GEN8" read as a huge count

    // A text whose terminator would lie past the end of the block.
    GameDataWriter w;
    // The payload has no zero byte, so a text begun near its end finds no terminator. The unknown
    // tag does not stop the file from opening; it matters only to a walk.
    w.Add(GameData_Tag("ZZZZ")).Raw("ABCD", 4);
    const GameDataFile unterminated = GameDataFile::FromBytes(w.Finish());
    EXPECT_THROW(unterminated.String(unterminated.Size() - 2), GameDataError);
}

TEST(GameDataFile, CountRunningPastTheChunkIsRejected) {
    std::vector<uint8_t> bytes = smallFile();
    const GameDataFile file = GameDataFile::FromBytes(bytes);
    const GameDataChunk glob = *file.Find(GameData_Tag("GLOB"));
    // The third id would be read from the header of VHEN, which lies well inside the file. A check
    // against the file size would accept it, so the reader has to hold the list to its own chunk.
    // The patch moves nothing, so the chunk found earlier still fits the new file.
    PutU32(bytes, glob.offset, 3);  // three ids claimed, two present
    const GameDataFile bad = GameDataFile::FromBytes(bytes);
    EXPECT_THROW(GameDataChunkReader(bad, glob).CountedList(0, "ids"), GameDataError);
}

// A mapped file reads like handed-over bytes; patches stay in this process, and a file that cannot
// be opened is told apart from one that is not a game data file.
TEST(GameDataFile, MappedFileReadsItsChunksAndKeepsPatchesPrivate) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "gamedata_map_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before it is mapped.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             std::streamsize(bytes.size()));
        return folder / name;
    };
    const std::vector<uint8_t> bytes = smallFile();
    const std::filesystem::path good = write("good.win", bytes);

    std::optional<GameDataFile> mapped = GameDataFile::Map(good);
    ASSERT_TRUE(mapped);
    ASSERT_EQ(mapped->Size(), bytes.size());
    const GameDataChunk glob = *mapped->Find(GameData_Tag("GLOB"));
    EXPECT_EQ(GameDataChunkReader(*mapped, glob).CountedList(0, "ids"), (std::vector<uint32_t>{3, 4}));
    // The count takes the first 4 bytes of the chunk, so this replaces the first id, 3.
    mapped->WriteU32(glob.offset + 4, 99);
    const GameDataFile moved = std::move(*mapped);
    // The object moved from is destroyed before the read, so the mapping must have passed to the
    // new owner and must not be released here.
    mapped.reset();
    EXPECT_EQ(moved.U32(glob.offset + 4), 99u) << "the patch lives as long as the mapping";
    EXPECT_EQ(GameDataFile::Map(good)->U32(glob.offset + 4), 3u) << "the file on disk is untouched";

    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    EXPECT_THROW(GameDataFile::Map(write("cut.win", cut)), GameDataError);
    // An empty file can be opened but is no game data, so it throws like the cut one. A missing
    // file or a folder gives an empty result instead, which lets a caller tell the two apart.
    EXPECT_THROW(GameDataFile::Map(write("empty.win", {})), GameDataError);
    EXPECT_FALSE(GameDataFile::Map(folder / "missing.win"));
    EXPECT_FALSE(GameDataFile::Map(folder));
    std::filesystem::remove_all(folder);
}

TEST(GameDataWalk, ZeroSizeChunkIsListedButNotDispatched) {
    GameDataWriter w;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    w.Add(GameData_Tag("OPTN"));  // empty
    GameData_WriteIdList(w.Add(GameData_Tag("GLOB")), {1});
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    ASSERT_EQ(file.Chunks().size(), 3u);
    EXPECT_EQ(file.Chunks()[1].size, 0u);

    std::vector<std::string> seen;
    auto record = [&](const GameDataFile&, const GameDataChunk& c) { seen.push_back(GameData_TagName(c.tag)); };
    // OPTN has a handler too, so its absence from the list shows that the walk skipped it for its
    // size. An empty chunk is no failure, and the walk still returns true.
    const bool ok = GameData_DispatchChunks(
        file, {{GameData_Tag("GEN8"), record}, {GameData_Tag("OPTN"), record}, {GameData_Tag("GLOB"), record}});
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"GEN8", "GLOB"}));
}

TEST(GameDataWalk, UnknownTagIsReportedAndTheWalkGoesOn) {
    GameDataWriter w;
    // Keeps the chunks in the order they are added, so that ZZZZ stands between two known chunks
    // and the walk has to get past it to reach GLOB.
    w.KeepInsertionOrder(true);
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    w.Add(GameData_Tag("ZZZZ")).U32(5);
    GameData_WriteIdList(w.Add(GameData_Tag("GLOB")), {1});
    w.Add(GameData_Tag("GEN7")).U32(0);  // the main walk does not know the old header tag
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());

    ConsoleCapture capture;
    std::vector<std::string> seen;
    auto record = [&](const GameDataFile&, const GameDataChunk& c) { seen.push_back(GameData_TagName(c.tag)); };
    // False reports that some tag was unknown, not that the walk stopped: both known chunks were
    // handled. The number in each printed line is the chunk's payload size, 4 for a single U32.
    EXPECT_FALSE(GameData_DispatchChunks(file, {{GameData_Tag("GEN8"), record}, {GameData_Tag("GLOB"), record}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"GEN8", "GLOB"}));
    EXPECT_EQ(capture.Taken(), (std::vector<std::string>{"unknown Chunk ZZZZ:4\n", "unknown Chunk GEN7:4\n"}));
}

TEST(GameDataWalk, PreScanKeepsHeaderStringsCodeAndVariables) {
    GameDataWriter w;
    GeneralRecord g = Header();
    g.projectName = "Kavrasto";
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), g);
    const uint8_t code[4] = {1, 2, 3, 4};
    CodeEntryRecord entry;
    entry.name = "vhl_Script_a";
    entry.bytecode = code;
    entry.length = 4;
    // The same entry is written twice, which gives two code offsets but one stored name, because
    // equal texts share one place in the string pool.
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {entry, entry}, 17);
    GameData_WriteVariables(w.Add(GameData_Tag("VARI")), {}, 17);
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());

    const GameDataPreScan scan = GameData_PreScan(file);
    ASSERT_TRUE(scan.header);
    EXPECT_STREQ(scan.header->projectName, "Kavrasto");
    EXPECT_TRUE(scan.newCodeFormat);
    EXPECT_TRUE(scan.codeLoaded);
    EXPECT_EQ(scan.codeOffsets.size(), 2u);
    ASSERT_EQ(scan.stringOffsets.size(), 2u);  // "Kavrasto" and "vhl_Script_a", each once
    EXPECT_STREQ(file.String(scan.stringOffsets[0]), "Kavrasto");
    // An empty variable list still counts as present because its chunk was written. No extension
    // chunk was, so that part of the scan stays unset.
    EXPECT_TRUE(scan.variables);
    EXPECT_FALSE(scan.extensions);
}

// VHEN is added first yet ends up last, and GEN8 the other way round. The test never adds STRG:
// the writer creates it for the function name "f" and places it between FUNC and TXTR.
TEST(GameDataWriterOrder, ChunksFollowTheFileOrderWhateverTheAddOrder) {
    GameDataWriter w;
    GameData_WriteIdList(w.Add(GameData_Tag("VHEN")), {});
    w.Add(GameData_Tag("TXTR")).U32(0);
    GameData_WriteFunctions(w.Add(GameData_Tag("FUNC")), {{"f", 0, 0}}, 17);
    w.Add(GameData_Tag("TPAG")).U32(0);
    w.Add(GameData_Tag("SCPT")).U32(0);
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), Header());
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    std::vector<std::string> tags;
    for (const auto& c : file.Chunks()) tags.push_back(GameData_TagName(c.tag));
    EXPECT_EQ(tags, (std::vector<std::string>{"GEN8", "SCPT", "TPAG", "FUNC", "STRG", "TXTR", "VHEN"}));
}
}  // namespace VH_UNITY_ID
