// The gamedata tool: manifests to files, and the dump listing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/gamedata/gamedata_options.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/dump.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/content/content_command.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace {
namespace fs = std::filesystem;

// The stream buffer iterators copy every character, whitespace included. A file that cannot be
// opened gives an empty string rather than an exception, so the searches made on the result fail
// with a normal test message.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Shared by the section, dump and error-count tests, so a change here moves the numbers they
// expect. Entries refer to each other by name or by index: global_scripts holds the number 1,
// game_end_scripts a name. The nulls in objects and scripts occupy a slot: obj_child is object 2,
// not 1. room_order names rm_menu first although it is the second room, which makes a resolved
// order differ from the plain order 0, 1.
const char* kManifest = R"({
  "version": 17,
  "general": {"name": "Kavrasto", "fps": 60, "window_width": 1280, "window_height": 720,
              "room_order": ["rm_menu", "rm_kitchen"]},
  "options": {"flags": "0x20000210", "pairs": [["@@SleepMargin", "2"]]},
  "code": [
    {"name": "vhl_Object_obj_board_Create_0", "bytecode": "01 02 03 04", "arguments": 1},
    {"name": "vhl_RoomCC_rm_kitchen_0_Create", "bytecode": ""}
  ],
  "objects": [
    {"name": "obj_board", "events": [{"type": "Create", "code": "vhl_Object_obj_board_Create_0"}]},
    null,
    {"name": "obj_child", "parent": "obj_board", "physics": {"enabled": true, "points": [[0, 0], [4, 2]]}}
  ],
  "rooms": [
    {"name": "rm_kitchen", "width": 1280, "height": 720, "speed": 60,
     "creation_code": "vhl_RoomCC_rm_kitchen_0_Create",
     "views": [{"visible": true, "view": [0, 0, 1280, 720], "port": [0, 0, 1280, 720]}],
     "instances": [{"object": "obj_board", "x": 10, "y": 20}, {"object": "obj_child"}]},
    {"name": "rm_menu"}
  ],
  "functions": [{"name": "draw_sprite"}],
  "variables": {"globals": 1, "members": 1, "entries": [{"name": "score", "kind": -5, "id": 100000}]},
  "scripts": [{"name": "scr_tidy", "code": "vhl_RoomCC_rm_kitchen_0_Create"}, null],
  "global_scripts": [1],
  "game_end_scripts": ["vhl_Object_obj_board_Create_0"],
  "features": ["Box2D"]
})";
}  // namespace

TEST(GamedataManifest, BuildsEverySectionWithNamesResolved) {
    // The built bytes are parsed again and each section goes through the runner's own readers, so
    // the test covers the writer and the readers agreeing on the layout, not just the writer's
    // output.
    const GameDataFile file = GameDataFile::FromBytes(GameData_BuildFromManifestText(kManifest));
    std::vector<std::string> tags;
    for (const auto& c : file.Chunks()) tags.push_back(GameData_TagName(c.tag));
    // The comparison is exact, so a missing, extra or moved chunk fails. The chunk order is not
    // the order of the manifest's members: objects are written after code in the manifest, yet
    // OBJT precedes CODE.
    EXPECT_EQ(tags, (std::vector<std::string>{"GEN8", "OPTN", "SCPT", "GLOB", "OBJT", "ROOM", "CODE", "VARI", "FUNC",
                                              "STRG", "FEAT", "VHEN"}));

    const GeneralRecord g = GameData_ReadGeneral(file, *file.Find(GameData_Tag("GEN8")));
    EXPECT_STREQ(g.projectName, "Kavrasto");
    // The manifest gives only "name"; the display name takes the same text when it has none of its
    // own.
    EXPECT_STREQ(g.displayName, "Kavrasto");
    // rm_menu is rooms[1] and rm_kitchen is rooms[0], so the two names in room_order become 1,
    // then 0.
    EXPECT_EQ(g.roomOrder, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(g.lastInstanceId, 100002u);  // two placed instances numbered from 100001
    EXPECT_EQ(g.windowWidth, 1280u);

    OptionsRecord o;
    // The 17 passed to this and the later readers is the format version and has to match "version"
    // in the manifest. The assertion stops the test here if the read fails, before the fields of o
    // are looked at.
    ASSERT_TRUE(GameData_ReadOptions(file, *file.Find(GameData_Tag("OPTN")), 17, o));
    // JSON has no hexadecimal numbers, so the manifest carries the flags as the string
    // "0x20000210" and the build converts it.
    EXPECT_EQ(o.flags, 0x20000210u);
    ASSERT_EQ(o.pairs.size(), 1u);

    const auto objects = GameData_ReadObjects(file, *file.Find(GameData_Tag("OBJT")), 17);
    ASSERT_EQ(objects.size(), 3u);
    // A null object reads back as an empty pointer at its own index. Dropping it instead would
    // shift obj_child to 1 and break every reference made by index.
    EXPECT_FALSE(objects[1]);
    ASSERT_EQ(objects[0]->events.size(), 1u);
    EXPECT_EQ(objects[0]->events[0].type, 0);
    // The event names its code entry; the file holds the entry's position in the code table, here
    // 0. The event type "Create" likewise becomes the number 0.
    EXPECT_EQ(objects[0]->events[0].codeIndex, 0);
    EXPECT_EQ(objects[2]->parentIndex, 0);
    EXPECT_EQ(objects[2]->points.size(), 2u);

    const auto rooms = GameData_ReadRooms(file, *file.Find(GameData_Tag("ROOM")), 17);
    ASSERT_EQ(rooms.size(), 2u);
    // rm_kitchen's creation code is named in the manifest and is the second code entry, hence 1.
    EXPECT_EQ(rooms[0]->creationCode, 1);
    ASSERT_EQ(rooms[0]->instances.size(), 2u);
    // obj_child is at index 2 because the null before it is counted.
    EXPECT_EQ(rooms[0]->instances[1].objectIndex, 2);
    // Instances without an id are numbered in placing order: obj_board gets 100001 and obj_child
    // 100002, the same value the general record reports as its last id.
    EXPECT_EQ(rooms[0]->instances[1].id, 100002);
    EXPECT_EQ(rooms[0]->views.at(0)->portWidth, 1280);
    // rm_menu gives nothing but a name, so this is the default width.
    EXPECT_EQ(rooms[1]->width, 640);

    const auto code = GameData_ReadCode(file, *file.Find(GameData_Tag("CODE")), 17);
    ASSERT_EQ(code.size(), 2u);
    EXPECT_STREQ(code[1].name, "vhl_RoomCC_rm_kitchen_0_Create");
    // "01 02 03 04" is four bytes: the spaces between the hex pairs are not counted.
    EXPECT_EQ(code[0].length, 4u);
    EXPECT_EQ(code[0].ArgumentCount(), 1);
    // The VHEN chunk is a plain list of code indices made from game_end_scripts. Its single name
    // is code entry 0.
    EXPECT_EQ(GameData_ReadIdList(file, *file.Find(GameData_Tag("VHEN"))), (std::vector<int32_t>{0}));
    const auto scripts = GameData_ReadScripts(file, *file.Find(GameData_Tag("SCPT")));
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_STREQ(scripts[0].name, "scr_tidy");
    EXPECT_EQ(scripts[0].codeIndex, 1);
    // A null script keeps its slot too, but is read back as a record with present false rather
    // than as an empty pointer.
    EXPECT_FALSE(scripts[1].present);
}

// The debug file goes beside the data file only when a code entry has a source or lines.
// A font's page is as tall as its glyphs need: the rows of the power-of-two square its glyphs were
// packed into that no glyph reaches are not written (a software driver keeps every row in memory).
TEST(GamedataManifest, AFontPageIsAsTallAsItsGlyphs) {
    const std::vector<uint8_t> data = GameData_BuildFromManifestText(
        R"({"general": {}, "fonts": [{"name": "f", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 28}]})");
    // The eight bytes that open every PNG file. The page is embedded as a complete PNG, so
    // searching for them finds it without walking the font and texture records.
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto at = std::search(data.begin(), data.end(), std::begin(kPng), std::end(kPng));
    ASSERT_LE(at + 24, data.end()) << "the font's page";
    // PNG stores its integers with the high byte first. Each byte is widened to uint32_t before
    // its shift, since 0x80 or more shifted by 24 does not fit a signed int.
    const auto be32 = [](auto p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; };
    // After the 8 signature bytes come a 4-byte chunk length and the 4 letters IHDR, so the width
    // is at bytes 16 to 19 and the height at 20 to 23. That is why 24 bytes must be present.
    const uint32_t width = be32(at + 16), height = be32(at + 20);
    // A power of two has a single bit set, so clearing the lowest one leaves zero: 256 & 255 is 0,
    // while 300 & 299 is not. Zero would pass this line as well, but not the two height checks
    // below.
    EXPECT_EQ(width & (width - 1), 0u) << "packed at a power-of-two width";
    // The packing area is a square, so a height equal to the width would mean no rows were cut.
    EXPECT_LT(height, width) << "cut below its last row of glyphs";
    EXPECT_GT(height, 28u) << "the glyphs stay whole";
}

TEST(GamedataManifest, ADebugFileIsWrittenBesideTheDataWhenCodeHasLines) {
    const fs::path dir = vhtest::ScratchDir("gamedata_debug");
    GameData_WriteBuild(GameData_BuildAllFromManifestText(R"({"general": {}, "code": [{"bytecode": "00000084"}]})", {}), dir / "plain.win");
    EXPECT_FALSE(fs::exists(dir / "plain.qbdebug"));
    // One entry without source or lines and one with both, so the debug chunk has to tell the two
    // apart.
    const GameDataBuild build = GameData_BuildAllFromManifestText(
        R"({"general": {}, "code": [{"bytecode": "00000084"}, {"bytecode": "00000084", "source": "a\nb", "lines": [[0, 2]]}]})", {});
    GameData_WriteBuild(build, dir / "lined.win");
    ASSERT_TRUE(fs::exists(dir / "lined.qbdebug"));
    // The debug file uses the same chunk container as the data file, so the same reader opens it.
    const GameDataFile debug = GameDataFile::FromBytes(build.debug);
    const GameDataChunk* dbgi = debug.Find(GameData_Tag("DBGI"));
    ASSERT_NE(dbgi, nullptr);
    // The words checked from here: the number of code entries at +0, one index for each of the two
    // entries at +4 and +8, the record count at +12, then one record offset per entry at +16 and
    // +20. With another number of entries the later positions move.
    const uint64_t at = dbgi->offset;
    EXPECT_EQ(debug.U32(at), 2u) << "one index per code entry";
    EXPECT_EQ(debug.U32(at + 12), 2u) << "record count";
    EXPECT_EQ(debug.U32(at + 16), 0u) << "the first entry has no record";
    const uint32_t record = debug.U32(at + 20);
    // The offset must be a multiple of 4 for the record's words to be aligned when they are read
    // straight from the loaded bytes.
    EXPECT_EQ(record % 4, 0u) << "records are read in place";
    EXPECT_STREQ(debug.String(debug.U32(record)), "a\nb");
    // After the source text's offset comes the number of line entries, then each entry as a pair.
    // The pair here is bytecode offset 0 and source position 2, which counted from zero is the b
    // in "a\nb".
    EXPECT_EQ(debug.U32(record + 4), 1u);
    EXPECT_EQ(debug.U32(record + 8), 0u);
    EXPECT_EQ(debug.U32(record + 12), 2u);
}

TEST(GamedataManifest, DumpListsChunksWithTheirSizes) {
    const GameDataFile file = GameDataFile::FromBytes(GameData_BuildFromManifestText(kManifest));
    const std::string text = GameData_DumpText(file);
    for (const auto& c : file.Chunks()) {
        // The expected text stops after "at", so the name and size of each chunk are checked but
        // its offset is not.
        const std::string line = GameData_TagName(c.tag) + "  size " + std::to_string(c.size) + "  at ";
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_NE(text.find("name \"Kavrasto\""), std::string::npos);
    EXPECT_NE(text.find("\"obj_board\""), std::string::npos);
    // The dump shows the resolved values: the instance id the build assigned and the object's
    // index instead of the name obj_board.
    EXPECT_NE(text.find("instance 100001 object 0 at 10,20"), std::string::npos);
    EXPECT_NE(text.find("\"vhl_Object_obj_board_Create_0\" 4 bytes"), std::string::npos);
    EXPECT_NE(text.find("[0] \"scr_tidy\" code 1"), std::string::npos);
}

// Placed texts take the first string-table indices in their order, texts the chunks name follow
// once each (a placed one is not repeated).
TEST(GamedataManifest, PlacedStringsTakeTheFirstIndices) {
    // "Strings" is both a placed text and the game's name, so the general section refers to a text
    // that already has an index.
    const GameDataFile file = GameDataFile::FromBytes(GameData_BuildFromManifestText(
        R"({"general": {"name": "Strings"}, "strings": ["zeta", "Strings", "alpha"]})"));
    const GameDataChunk* strg = file.Find(GameData_Tag("STRG"));
    ASSERT_NE(strg, nullptr);
    std::vector<std::string> texts;
    for (const char* t : GameData_ReadStringList(file, *strg)) texts.push_back(t);
    // Texts used by the chunks may follow the placed ones, so only a minimum is required. It has
    // to hold before begin() + 3 is formed below.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), (std::vector<std::string>{"zeta", "Strings", "alpha"}));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Strings"), 1);
}

// The gamedata command itself: a damaged chunk is listed with its error and the exit code says so.
TEST(GamedataManifest, DumpOfABadStringOffsetFailsTheCommand) {
    // /proc/self/exe links to the running test program. Going up two levels leaves the folder that
    // holds it, so build/tests/some_test leads to build/gamedata. The test is skipped if the
    // command is not there.
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "gamedata";
    if (!fs::exists(tool)) GTEST_SKIP() << "no gamedata command at " << tool;
    const fs::path dir = vhtest::ScratchDir("gamedata_dump_bad");
    GameDataWriter w;
    // The chunk is put together by hand: a count of one, then the offset of that one string.
    ChunkBuilder& feat = w.Add(GameData_Tag("FEAT"));
    feat.U32(1);
    feat.U32(0x7FFFFFF0);  // a string offset far outside the file
    w.WriteFile(dir / "bad.win");
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // The paths are quoted for the shell, and the two output streams go to separate files because
    // the listing and the closing error summary are checked separately.
    const std::string command = "'" + tool.string() + "' dump '" + (dir / "bad.win").string() + "' > '" + out.string() +
                                "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only when
    // WIFEXITED holds, so this has to be asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Size 8 is the two words written above. The chunk's own line is still printed although its
    // contents cannot be read.
    EXPECT_NE(ReadText(out).find("FEAT  size 8"), std::string::npos) << ReadText(out);
    EXPECT_NE(ReadText(out).find("  error: "), std::string::npos) << ReadText(out);
    EXPECT_NE(ReadText(err).find("1 chunk could not be read"), std::string::npos) << ReadText(err);

    // Starting from -1 makes the check below fail if the dump leaves the count unset.
    int errors = -1;  // an intact file dumps with no errors
    GameData_DumpText(GameDataFile::FromBytes(GameData_BuildFromManifestText(kManifest)), &errors);
    EXPECT_EQ(errors, 0);
}

TEST(GamedataManifest, FaultsNameTheField) {
    struct Case {
        const char* json;
        // Only the beginning of the error has to match, so a message may go on with further
        // detail.
        const char* message;
    };
    // Each message gives the path to the faulty field, with list positions counted from 0. Code
    // references are bounded by the table: with one entry, index 1 is already past it, and -1 is
    // the only negative that means no code, so -2 is refused. The value -2147483647 is 0x80000001
    // and is reported as entry 1, its value without the top bit. Names tied to instructions must
    // point at an instruction's first byte: four bytes holding one instruction have a start at 0
    // and none at 2.
    const Case cases[] = {
        {"{", "manifest: not valid JSON"},
        {R"({"general": {"fps": "fast"}})", "manifest: general.fps: must be a number"},
        {R"({"general": {"nmae": "x"}})", "manifest: general: unknown member \"nmae\""},
        {R"({"objects": [{"parent": "obj_none"}]})", "manifest: objects[0].parent: no object named \"obj_none\""},
        {R"({"code": [{"bytecode": "0g"}]})", "manifest: code[0].bytecode: not hex"},
        {R"({"version": 300})", "manifest: version: must be 1 to 255"},
        {R"({"code": [{"bytecode": "00000084", "lines": [[0, 0, 1]]}]})",
         "manifest: code[0].lines[0]: a line entry is [bytecode offset, source position]"},
        {R"({"code": [{"bytecode": "00000084", "lines": [[8, 0]]}]})", "manifest: code[0].lines[0]: line entry out of range"},
        {R"({"code": [{"bytecode": "0000008400000084", "lines": [[4, 0], [0, 2]]}]})",
         "manifest: code[0].lines[1]: line entries must be in offset order"},
        {R"({"paths": [null, {"name": "p", "precision": 9}]})", "manifest: paths[1].precision: 0 to 8"},
        {R"({"paths": [{"name": "p", "kind": 2}]})", "manifest: paths[0].kind: 0 (straight) or 1 (smooth)"},
        {R"({"paths": [{"points": []}]})", "manifest: paths[0].name: a path needs a name"},
        {R"({"fonts": [{"name": "f", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "shaped_glyphs": [[57344, 3, 10]]}]})",
         "manifest: fonts[0].shaped_glyphs[0]: a shaped glyph is [code, glyph index, advance, x offset, y offset]"},
        {R"({"fonts": [{"name": "f", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "shaped_glyphs": [[57344, 3, 9999, 0, 0]]}]})",
         "manifest: fonts[0].shaped_glyphs[0]: a shaped glyph's advance and offsets lie within 4096 pixels"},
        {R"({"fonts": [{"name": "f", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "shaped_glyphs": [[65, 3, 10, 0, 0]]}]})",
         "manifest: fonts[0].face: shaped glyph code 65 is taken"},
        {R"({"fonts": [{"name": "f", "face": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "shaped_glyphs": [[57344, 99999, 10, 0, 0]]}]})",
         "manifest: fonts[0].shaped_glyphs[0]: a glyph index runs from 0 to 65535"},
        // What would load but run wrong or not at all.
        {"{}", "manifest: general: required"},
        {R"({"rooms": [{"name": "r"}]})", "manifest: general: required"},
        {R"({"general": {}, "rooms": [{"name": "r", "width": -5}]})", "manifest: rooms[0].width: must be positive"},
        {R"({"general": {}, "rooms": [{"name": "r", "height": 0}]})", "manifest: rooms[0].height: must be positive"},
        {R"({"general": {}, "code": [{"bytecode": "00000084"}], "objects": [{"name": "o", "events": [{"type": "Step", "code": 3}]}]})",
         "manifest: objects[0].events[0].code: code entry 3 is past the code table (1 entry)"},
        {R"({"general": {}, "code": [{"bytecode": "00000084"}, {}], "timelines": [{"name": "t", "moments": [{"step": 1, "code": 2}]}]})",
         "manifest: timelines[0].moments[0].code: code entry 2 is past the code table (2 entries)"},
        {R"({"general": {}, "code": [], "rooms": [{"name": "r", "creation_code": -2}]})",
         "manifest: rooms[0].creation_code: must be -1 (no code) or a code entry's index or name"},
        {R"({"general": {}, "code": [{"bytecode": "00000084"}], "scripts": [{"name": "s", "code": -2147483647}]})",
         "manifest: scripts[0].code: code entry 1 is past the code table (1 entry)"},
        {R"({"general": {}, "code": [{"bytecode": "00000084"}], "global_scripts": [1]})",
         "manifest: global_scripts[0]: code entry 1 is past the code table (1 entry)"},
        {R"({"general": {}, "code": "no_such_code.json"})", "manifest: code: cannot read no_such_code.json"},
        // Names the code's instructions use, checked against the instructions.
        {R"({"general": {}, "code": [{"bytecode": "00000084", "variables": [[2, "x"]]}]})",
         "manifest: code[0].variables[0][0]: no instruction starts at 2"},
        {R"({"general": {}, "code": [{"bytecode": "00000084", "functions": [[0, "f"]]}]})",
         "manifest: code[0].functions[0][0]: the instruction at 0 is not a call"},
        {R"({"general": {}, "code": [{"bytecode": "000002d9 00000000", "functions": [[0, "f"], [0, "g"]]}]})",
         "manifest: code[0].functions[1][0]: a second use of the instruction at 0"},
        {R"({"general": {}, "code": [{"bytecode": "000002d9 00000000", "functions": [[0, ""]]}]})",
         "manifest: code[0].functions[0][1]: an empty name"},
        {R"({"general": {}, "code": [{"bytecode": "000002d9", "functions": [[0, "f"]]}]})",
         "manifest: code[0].functions[0][0]: the instruction at 0 runs past the bytecode"},
        {R"({"general": {}, "code": [{"bytecode": "000002c0 00000000", "texts": [[0, "t"]]}]})",
         "manifest: code[0].texts[0][0]: the instruction at 0 is not a push of a text"},
        {R"({"version": 14, "general": {}, "code": [{"bytecode": "000006c0 00000000", "texts": [[0, "t"]]}]})",
         "manifest: code[0]: links are computed for format version 15 and later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // The result is not needed: reaching the next line means the manifest was accepted.
            // ADD_FAILURE records that and lets the remaining cases run. An exception of another
            // type is not caught here and fails the test.
            GameData_BuildFromManifestText(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& e) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// The build's own data file, made from the content folder.
TEST(GamedataManifest, GameManifestNamesKavrastoAt60Fps) {
    // VH_GAME_DATA is a path fixed when the test is compiled, so that file has to be built before
    // this test runs.
    const GameDataFile file = GameDataFile::Load(VH_GAME_DATA);
    const GeneralRecord g = GameData_ReadGeneral(file, *file.Find(GameData_Tag("GEN8")));
    EXPECT_EQ(g.version, 17);
    EXPECT_STREQ(g.projectName, "Kavrasto");
    EXPECT_FLOAT_EQ(g.fps, 60.0f);
}

TEST(GamedataWriter, WriteFileReplacesTheOldFileWhole) {
    const auto dir = vhtest::ScratchDir("gamedata_writer");
    const auto path = dir / "data.win";
    // The old file is longer than the new one. Overwriting it in place without cutting it would
    // leave 100 bytes, which the size check below would show.
    GameData_WriteFileAtomically(path, std::vector<uint8_t>(100, 1));
    GameDataWriter w;
    w.Add(GameData_Tag("GLOB")).U32(0);
    w.WriteFile(path);
    EXPECT_EQ(GameDataFile::Load(path).Size(), 20u);
    // Exactly one entry may remain in the folder, so a temporary file left behind by the
    // replacement would be counted and fail the test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // A missing folder is an error for the caller to handle; the writer does not create it.
    EXPECT_THROW(GameData_WriteFileAtomically(dir / "missing" / "x.win", {}), std::runtime_error);
}
}  // namespace VH_UNITY_ID
