// The content folder through the gamedata command's build: refusals name the entry and write no
// data file; the project's own folder rebuilds byte for byte; the index header names its numbers.
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/support/test_env.h"
#include "tests/tools/content_refusal.h"
#include "tests/tools/manifest_frames.h"
#include "tools/content/content_command.h"
#include "tools/content/content_header.h"
#include "tools/content/content_manifest.h"
#include "tools/content/content_sheet.h"
#include "tools/content/content_sheet_check.h"
#include "tools/content/content_sprites.h"
#include "tools/gamedata/build_workers.h"
#include "tools/gamedata/manifest.h"
#include "tools/gamedata/whole_file.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
// Small content folders are written into scratch directories, put through the content build, and
// judged by the refusal text, the manifest JSON, the bytes of the data file or the pixels of the
// sheet. Folder writes a valid set of JSON files and then overwrites at most one, and ArtFolder
// adds SVG frames on top, so a case states just what differs. Outputs go beside the "content"
// folder, in its parent. Checks on the sheet need the data file built first, since the sheet is
// made from it. The last tests use the project's own folder and data file instead.
std::string ReadAll(const fs::path& path) {
    std::string text;
    GameData_ReadWholeFile(path, text);
    return text;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a build
// reads it. The parent directory must already exist; binary mode keeps the bytes as given.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A small valid folder; each case replaces one file.
fs::path Folder(const std::string& name, const std::string& file = {}, const std::string& text = {}) {
    // The case name gives each folder its own parent directory, where data.win, the work folder
    // and the sheets of that case can lie without mixing with the input.
    const fs::path dir = vhtest::ScratchDir("content_" + name) / "content";
    fs::create_directories(dir);
    Write(dir / "general.json", R"({"general": {"name": "t"}})");
    // The art cases lean on this entry: spr_a has 2 frames of 16 x 8, so its art is spr_a.0.svg
    // and spr_a.1.svg at exactly that size. The second sprite shows that an index and a name are
    // enough.
    Write(dir / "sprites.json", R"({"sprites": [
      {"index": 0, "name": "spr_a", "frames": 2, "size": [16, 8], "origin": "centre", "look": {"shape": "gauge"}},
      {"index": 1, "name": "spr_unused_1"}]})");
    Write(dir / "sounds.json", R"({"sounds": [{"index": 0, "name": "snd_a", "group": "ag_x"}]})");
    Write(dir / "fonts.json", R"({"fonts": []})");
    Write(dir / "objects.json", R"({"objects": [{"index": 0, "name": "obj_a", "sprite": "spr_a"}]})");
    Write(dir / "rooms.json", R"({"rooms": [{"index": 0, "name": "room_a"}]})");
    Write(dir / "texture_groups.json", R"({"texture_groups": [{"index": 0, "name": "Default"}, {"index": 1, "name": "tg_x"}]})");
    Write(dir / "audio_groups.json", R"({"audio_groups": [{"index": 0, "name": "audiogroup_default"}, {"index": 1, "name": "ag_x"}]})");
    // Written last, so it replaces the default of the same name. An empty `file` leaves the valid
    // folder untouched.
    if (!file.empty()) Write(dir / file, text);
    return dir;
}

TEST(ContentBuild, RefusesABadFolderNamingTheEntryAndWritesNothing) {
    // The number in brackets in a message is the entry's "index", not its place in the array: in
    // "gap" the second object is reported as objects[2]. An entry without an index is named by its
    // place instead, as "entry 0".
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"name_across_kinds", "objects.json", R"({"objects": [{"index": 0, "name": "spr_a"}]})",
         "objects.json: objects[0] \"spr_a\": the name is also used by sprites.json: sprites[0] \"spr_a\""},
        {"name_within_kind", "rooms.json", R"({"rooms": [{"index": 0, "name": "r"}, {"index": 1, "name": "r"}]})",
         "rooms.json: rooms[1] \"r\": the name is also used by rooms.json: rooms[0] \"r\""},
        {"gap", "objects.json", R"({"objects": [{"index": 0, "name": "obj_a"}, {"index": 2, "name": "obj_c"}]})",
         "objects.json: objects[2] \"obj_c\": index 1 is missing before it (after \"obj_a\")"},
        {"first_missing", "rooms.json", R"({"rooms": [{"index": 1, "name": "room_b"}]})",
         "rooms.json: rooms[1] \"room_b\": index 0 is missing before it"},
        {"index_twice", "sounds.json",
         R"({"sounds": [{"index": 0, "name": "snd_a"}, {"index": 0, "name": "snd_b"}]})",
         "sounds.json: sounds[0] \"snd_b\": index 0 is also used by \"snd_a\""},
        {"no_index", "sounds.json", R"({"sounds": [{"name": "snd_a"}]})", "sounds.json: sounds entry 0: needs an \"index\""},
        {"zero_frames", "sprites.json", R"({"sprites": [{"index": 0, "name": "spr_z", "frames": 0, "look": {}}]})",
         "sprites.json: sprites[0] \"spr_z\": frames must be at least 1"},
        {"wild_origin", "sprites.json",
         R"({"sprites": [{"index": 0, "name": "spr_o", "origin": [5000, 0], "look": {}}]})",
         "sprites.json: sprites[0] \"spr_o\": origin (5000, 0) lies beyond 4096 pixels"},
        {"unknown_shape", "sprites.json",
         R"({"sprites": [{"index": 0, "name": "spr_s", "look": {"shape": "star"}}]})",
         "sprites.json: sprites[0] \"spr_s\": unknown look.shape \"star\""},
        {"unknown_group", "sounds.json", R"({"sounds": [{"index": 0, "name": "snd_a", "group": "ag_none"}]})",
         "sounds.json: sounds[0] \"snd_a\": no audio group named \"ag_none\""},
        {"writer_error", "objects.json", R"({"objects": [{"index": 0, "name": "obj_a", "sprite": "spr_none"}]})",
         "no sprite named \"spr_none\""},
    };
    // The name is both the scratch folder's name and the label of the case, so it must be unique
    // in the table and usable as a directory name.
    for (const Case& c : cases) vhtest::ExpectContentRefused(Folder(c.name, c.file, c.text), c.name, c.message);
}

// An SVG frame of spr_a (16 x 8): `body` inside a root of the given size.
std::string Svg(const std::string& body, int w = 16, int h = 8) {
    // Holds the inner part of two attributes, such as 16" height="8, and relies on the quotes
    // around it in the next statement. The viewBox repeats the same numbers, so one SVG unit is
    // one pixel.
    const std::string size = std::to_string(w) + "\" height=\"" + std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\">" + body + "</svg>";
}

// `art` maps file names to SVG text: spr_a.0.svg, spr_a.1.svg for a sprite of several frames,
// spr_a.svg for a sprite of one.
fs::path ArtFolder(const std::string& name, const std::map<std::string, std::string>& art,
                   const std::string& sprites = {}) {
    // Without a replacement the file name must be empty too; passing "sprites.json" with empty
    // text would overwrite the valid list with nothing.
    const fs::path dir = Folder(name, sprites.empty() ? "" : "sprites.json", sprites);
    fs::create_directories(dir / "art");
    for (const auto& [file, text] : art) Write(dir / "art" / file, text);
    return dir;
}

TEST(ContentBuild, RefusesBadArtNamingTheFileAndWritesNothing) {
    // A valid frame for spr_a, so that in the cases using it the fault lies in another file, in
    // the file's name or in the number of files.
    const std::string frame = Svg("<rect width=\"8\" height=\"8\" fill=\"#ff0000\"/>");
    struct Case {
        const char* name;
        std::map<std::string, std::string> art;
        const char* message;
        // The default lets a case leave the list out and keep Folder's spr_a with its 2 frames.
        std::string sprites = {};
    } cases[] = {
        {"frame_missing", {{"spr_a.0.svg", frame}}, "art/spr_a.1.svg: is missing: spr_a has 2 frames"},
        {"wrong_size", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", Svg("", 17, 8)}},
         "art/spr_a.1.svg: width and height must be the sprite's size 16 x 8 in pixels (they are 17 x 8)"},
        {"wrong_view_box", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"8\"/>"}},
         "art/spr_a.1.svg: viewBox must be \"0 0 16 8\""},
        {"not_svg", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", "<svg width=\"16\""}}, "art/spr_a.1.svg: librsvg refuses it"},
        {"text", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", Svg("<text>a</text>")}}, "art/spr_a.1.svg: uses <text>"},
        {"single_name_for_frames", {{"spr_a.svg", frame}}, "art/spr_a.svg: draws no sprite frame"},
        {"frame_too_many", {{"spr_a.0.svg", frame}, {"spr_a.1.svg", frame}, {"spr_a.2.svg", frame}},
         "art/spr_a.2.svg: draws no sprite frame"},
        {"hit_area",
         {{"spr_a.svg", Svg("")}},
         "sprites.json: sprites[0] \"spr_a\": is a hit area (look.shape \"mask\"), which has no art: spr_a.svg",
         R"({"sprites": [{"index": 0, "name": "spr_a", "size": [16, 8], "look": {"shape": "mask"}}]})"},
    };
    // The prefix keeps these scratch folders apart from those of the JSON cases above.
    for (const Case& c : cases) vhtest::ExpectContentRefused(ArtFolder("art_" + std::string(c.name), c.art, c.sprites), c.name, c.message);
}

using vhtest::FrameEntry;
using vhtest::Get;

// The RGBA pixel (x, y) of a sprite's frame, read from its packed page: transparent outside the
// entry's crop.
uint32_t FramePixel(json_object* manifest, int sprite, int frame, int x, int y) {
    // The row length is the uncropped width, so x and y count from the corner of the whole frame,
    // however small the packed piece is.
    const int width = json_object_get_int(Get(FrameEntry(manifest, sprite, frame), "original_width"));
    return vhtest::RgbaPixel(vhtest::FrameRgba(manifest, sprite, frame), x, y, width);
}

TEST(ContentBuild, DrawsSpritesFromTheirArtAndListsThem) {
    // One sprite of each sort: drawn from art, a hit area, and a look for which no art file
    // exists.
    const fs::path dir = ArtFolder(
        "art_drawn", {{"spr_a.0.svg", Svg("<rect width=\"8\" height=\"8\" fill=\"#ff0000\"/>")},
                      {"spr_a.1.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#0000ff\"/>")}},
        R"({"sprites": [
          {"index": 0, "name": "spr_a", "frames": 2, "size": [16, 8], "look": {"shape": "gauge"}},
          {"index": 1, "name": "spr_hit", "size": [8, 8], "look": {"shape": "mask"}},
          {"index": 2, "name": "spr_box", "size": [8, 8], "look": {}}]})");
    const fs::path work = dir.parent_path() / "work";
    json_object* manifest = json_tokener_parse(Content_BuildManifestText(dir, work).c_str());
    ASSERT_NE(manifest, nullptr);
    // Pixels read as 0xRRGGBBAA. The point (2, 4) lies in the red left half of frame 0, and (12,
    // 4) lies outside it.
    EXPECT_EQ(FramePixel(manifest, 0, 0, 2, 4), 0xff0000ffu);
    EXPECT_EQ(FramePixel(manifest, 0, 0, 12, 4), 0u);  // the art's own transparency, not the look's gauge
    // The same point that is empty in frame 0 is blue here, so swapped or shared frames would
    // show.
    EXPECT_EQ(FramePixel(manifest, 0, 1, 12, 4), 0x0000ffffu);
    // The hit area is transparent and collides as its box; the look without art keeps its placeholder.
    EXPECT_EQ(FramePixel(manifest, 1, 0, 4, 4) & 0xff, 0u);
    json_object* hit = json_object_array_get_idx(Get(manifest, "sprites"), 1);
    EXPECT_EQ(json_object_get_int(Get(hit, "collision_kind")), 0);
    EXPECT_STREQ(json_object_get_string(Get(hit, "bbox_mode")), "full_image");
    // The low byte is alpha: the placeholder must be opaque, while its colour is left open.
    EXPECT_EQ(FramePixel(manifest, 2, 0, 4, 4) & 0xff, 0xffu);
    // The list has one line per sprite, not per frame, and leaves out both the hit area and the
    // placeholder.
    EXPECT_EQ(ReadAll(work / kContentArtList), "spr_a\n");
    // Releases the whole tree, including `hit`, which is a borrowed reference into it.
    json_object_put(manifest);
}

// The box, mode, collision kind and origin of sprite `index` in a built data file, and each frame's
// mask bytes.
struct BuiltSprite {
    // Right, bottom and top follow left in the order the record stores them. A mask is kept as raw
    // bytes, row after row, with one bit per pixel.
    int width, height, left, right, bottom, top, mode, kind, xOrigin, yOrigin;
    std::vector<std::vector<uint8_t>> masks;
};
// Walks the sprite's binary record by fixed offsets from its start, then steps over the frame list
// to reach the masks. The file must hold a SPRT chunk, because the result of Find is dereferenced
// at once.
BuiltSprite ReadBuiltSprite(const fs::path& data, int index) {
    const GameDataFile file = GameDataFile::Load(data);
    const GameDataChunk* chunk = file.Find(GameData_Tag("SPRT"));
    const uint32_t at = GameDataChunkReader(file, *chunk).CountedList(0, "sprite").at(size_t(index));
    BuiltSprite s{};
    int* fields[] = {&s.width, &s.height, &s.left, &s.right, &s.bottom, &s.top};
    // Six 32-bit values in a row, from byte 4 to byte 27 of the record; the order of `fields` must
    // match the file's.
    for (int i = 0; i < 6; ++i) *fields[i] = file.I32(at + 4 + 4 * uint32_t(i));
    s.mode = file.I32(at + 40), s.kind = file.I32(at + 44), s.xOrigin = file.I32(at + 48), s.yOrigin = file.I32(at + 52);
    // The frame list starts at byte 84 when the record's version is 3 or more: 76 bytes, then two
    // offsets of 4 bytes each.
    uint64_t p = at + 84;
    // Skips the count and one 4-byte reference per frame: with 2 frames that is 4 + 8 = 12 bytes.
    p += 4 + 4ull * file.U32(p);  // the frames' entries
    const uint32_t count = file.U32(p);
    // Masks cover the box, whose edges are inclusive, and each row is rounded up to whole bytes.
    // For columns 0..15 and rows 0..7 this gives (15 + 8) / 8 = 2 bytes times 8 rows, 16 bytes in
    // total.
    const size_t size = size_t((s.right - s.left + 8) / 8) * size_t(s.bottom - s.top + 1);
    p += 4;
    // The masks follow one another without padding, so the position moves on by exactly one mask;
    // a count of 0 leaves the list empty.
    for (uint32_t m = 0; m < count; ++m, p += size) {
        std::vector<uint8_t> mask;
        for (size_t k = 0; k < size; ++k) mask.push_back(file.U8(p + k));
        s.masks.push_back(std::move(mask));
    }
    return s;
}

// Frames are packed cut to their visible pixels (and a transparent pixel around them): read back at
// the frame's own coordinates they are the art's pixels, and the sprite's box, masks and origin are
// those of the whole frame.
TEST(ContentBuild, FramesArePackedCutToTheirPixelsAndKeepTheirBoxAndMasks) {
    const std::string sprites = R"({"sprites": [
      {"index": 0, "name": "spr_a", "frames": 2, "size": [16, 8], "origin": "centre", "look": {}},
      {"index": 1, "name": "spr_hit", "size": [8, 8], "look": {"shape": "mask"}}]})";
    // Frame 0 is a small square at columns 5..8 and rows 2..5, frame 1 fills the frame: one leaves
    // room for a crop, the other none.
    const fs::path dir = ArtFolder("cut", {{"spr_a.0.svg", Svg(R"(<rect x="5" y="2" width="4" height="4" fill="#ff0000"/>)")},
                                          {"spr_a.1.svg", Svg(R"(<rect width="16" height="8" fill="#0000ff"/>)")}},
                                   sprites);
    json_object* manifest = json_tokener_parse(Content_BuildManifestText(dir, dir.parent_path() / "work").c_str());
    ASSERT_NE(manifest, nullptr);
    struct Cut {
        // The square of 4 x 4 at (5, 2) grows by one pixel on each side to 6 x 6 at (4, 1). The
        // full frame has no room for a border and stays 16 x 8 at (0, 0). The hit area has no
        // visible pixel, yet keeps an entry of 1 x 1.
        int sprite, frame, x, y, w, h, originalWidth, originalHeight;
    } cuts[] = {{0, 0, 4, 1, 6, 6, 16, 8}, {0, 1, 0, 0, 16, 8, 16, 8}, {1, 0, 0, 0, 1, 1, 8, 8}};
    for (const Cut& c : cuts) {
        json_object* tpe = FrameEntry(manifest, c.sprite, c.frame);
        const int got[] = {json_object_get_int(Get(tpe, "x_offset")),       json_object_get_int(Get(tpe, "y_offset")),
                           json_object_get_int(Get(tpe, "w")),              json_object_get_int(Get(tpe, "h")),
                           json_object_get_int(Get(tpe, "original_width")), json_object_get_int(Get(tpe, "original_height"))};
        // Comparing the six values as one vector shows them together when a case fails.
        EXPECT_EQ(std::vector<int>(std::begin(got), std::end(got)),
                  (std::vector<int>{c.x, c.y, c.w, c.h, c.originalWidth, c.originalHeight}))
            << c.sprite << "." << c.frame;
        EXPECT_EQ(json_object_get_int(Get(tpe, "crop_width")), c.w);
        EXPECT_EQ(json_object_get_int(Get(tpe, "crop_height")), c.h);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Half-open bounds that leave out the transparent border, so the loop also proves that
            // the border and the area outside the crop read back as 0.
            const bool inside = x >= 5 && x < 9 && y >= 2 && y < 6;
            EXPECT_EQ(FramePixel(manifest, 0, 0, x, y), inside ? 0xff0000ffu : 0u) << x << "," << y;
            EXPECT_EQ(FramePixel(manifest, 0, 1, x, y), 0x0000ffffu) << x << "," << y;
        }
    json_object_put(manifest);

    const fs::path data = dir.parent_path() / "data.win";
    // The manifest was the build's intermediate text; the rest of the test checks what reaches the
    // binary file.
    ContentCommand_Build(dir, data);
    const BuiltSprite a = ReadBuiltSprite(data, 0);
    // The centre origin comes from the full size, 16 / 2 and 8 / 2. Taken from the 6 x 6 crop it
    // would be (3, 3).
    EXPECT_EQ((std::vector<int>{a.width, a.height, a.xOrigin, a.yOrigin}), (std::vector<int>{16, 8, 8, 4}));
    // Inclusive edges. Frame 0 alone would give 5, 2, 8, 5; frame 1 widens the box to the whole
    // frame.
    EXPECT_EQ((std::vector<int>{a.left, a.top, a.right, a.bottom}), (std::vector<int>{0, 0, 15, 7}))
        << "the union of both frames' pixels";
    ASSERT_EQ(a.kind, 1);
    // Must stop the test on failure, as the loop below indexes both masks.
    ASSERT_EQ(a.masks.size(), 2u);
    for (int r = 0; r < 8; ++r) {
        const bool row = r >= 2 && r < 6;
        // Each row takes two bytes, with the leftmost column in the highest bit. Columns 5, 6 and
        // 7 are 0x04 + 0x02 + 0x01 = 0x07 in the first byte, and column 8 is 0x80 in the second.
        EXPECT_EQ((std::vector<uint8_t>{a.masks[0][size_t(r) * 2], a.masks[0][size_t(r) * 2 + 1]}),
                  (std::vector<uint8_t>{uint8_t(row ? 0x07 : 0), uint8_t(row ? 0x80 : 0)}))
            << "frame 0 is solid at columns 5..8 only, row " << r;
        EXPECT_EQ((std::vector<uint8_t>{a.masks[1][size_t(r) * 2], a.masks[1][size_t(r) * 2 + 1]}),
                  (std::vector<uint8_t>{0xff, 0xff}));
    }
    // Its packed entry is 1 x 1, so a box derived from the crop would be wrong here.
    const BuiltSprite hit = ReadBuiltSprite(data, 1);
    EXPECT_EQ((std::vector<int>{hit.width, hit.height, hit.left, hit.top, hit.right, hit.bottom}),
              (std::vector<int>{8, 8, 0, 0, 7, 7}))
        << "a hit area keeps its whole box";
}

// The review sheet reads the built data file: its frames show the art's pixels.
TEST(ContentBuild, TheSheetShowsTheFramesOfTheDataFile) {
    // Both frames are filled to the edge with a pure colour, which makes the pixel counts below
    // exact.
    const fs::path dir = ArtFolder("sheet", {{"spr_a.0.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#ff0000\"/>")},
                                             {"spr_a.1.svg", Svg("<rect width=\"16\" height=\"8\" fill=\"#0000ff\"/>")}});
    const fs::path data = dir.parent_path() / "data.win", sheet = dir.parent_path() / "sheet.png";
    ContentCommand_Build(dir, data);
    // Beside the whole sheet, one per texture group that holds sprites.
    const fs::path group = dir.parent_path() / "sheet_Default.png";
    // The whole sheet comes first in the returned list. The folder also has the group tg_x, but no
    // sprite is in it, so no sheet is expected for it.
    EXPECT_EQ(ContentSheet_Write(data, sheet), (std::vector<fs::path>{sheet, group}));
    EXPECT_TRUE(fs::exists(group));
    png_image image{};
    // libpng's simplified reader needs a zeroed struct with the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, sheet.c_str()));
    // The format is chosen between the two read calls, and before PNG_IMAGE_SIZE, which derives
    // the buffer size from it: three bytes per pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    int red = 0, blue = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // The comparison adds 1 for a match and 0 otherwise.
        red += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
        blue += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255;
    }
    // Exactly one frame's area, 128 pixels: the sheet shows the frame once, unscaled, and uses
    // pure red nowhere else. The blue count says the same of frame 1.
    EXPECT_EQ(red, 16 * 8);
    EXPECT_EQ(blue, 16 * 8);
}

// One build on a single worker and one on many write the same bytes.
// The sheet's check names a sprite whose frames are all one picture and a frame that is one flat colour
// filling a rectangle; drawn art, frames that differ and transparent hit areas pass.
TEST(ContentBuild, TheSheetCheckNamesStandIns) {
    // The rounded corners and the outline in a second colour keep this picture from counting as a
    // flat rectangle, so spr_same is reported for its equal frames alone.
    const std::string art = "<rect x=\"1\" y=\"1\" width=\"14\" height=\"6\" rx=\"3\" fill=\"#b5652b\" "
                            "stroke=\"#3b2418\" stroke-width=\"2\"/>";
    // The flat rectangle is smaller than its frame, so filling the frame is not what gets it
    // reported. The hit area has 4 equal, empty frames and must still pass.
    const fs::path dir = ArtFolder(
        "sheet_check",
        {{"spr_same.0.svg", Svg(art)}, {"spr_same.1.svg", Svg(art)},
         {"spr_a.0.svg", Svg(art)}, {"spr_a.1.svg", Svg("<circle cx=\"8\" cy=\"4\" r=\"3\" fill=\"#f6c945\"/>")},
         {"spr_flat.svg", Svg("<rect x=\"2\" y=\"1\" width=\"10\" height=\"5\" fill=\"#b5652b\"/>")}},
        R"({"sprites": [
          {"index": 0, "name": "spr_same", "frames": 2, "size": [16, 8], "look": {}},
          {"index": 1, "name": "spr_a", "frames": 2, "size": [16, 8], "look": {}},
          {"index": 2, "name": "spr_flat", "size": [16, 8], "look": {}},
          {"index": 3, "name": "spr_hit", "frames": 4, "size": [8, 8], "look": {"shape": "mask"}}]})");
    const fs::path data = dir.parent_path() / "data.win";
    ContentCommand_Build(dir, data);
    // The findings come in the order of the sprites' indices, 0 and then 2.
    EXPECT_EQ(ContentSheet_Check(data), (std::vector<std::string>{"spr_same: its 2 frames are all the same picture",
                                                                  "spr_flat: frame 0 is a flat rectangle of one colour"}));
}

// The game's own data file, as `make sheet` reviews it.
TEST(ContentBuild, TheGamesSheetShowsNoStandIn) {
    std::string faults;
    // Collects the findings first, so one failure lists them together. The data file is read as it
    // stands, not built here.
    for (const std::string& f : ContentSheet_Check(VH_GAME_DATA)) faults += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

TEST(ContentBuild, TheProjectFolderRebuildsByteForByte) {
    struct Workers {
        // Sets the worker count for a scope; the destructor puts it back to 0 even when a build
        // throws, so later tests do not inherit it.
        explicit Workers(unsigned count) { BuildWorkers_SetCount(count); }
        ~Workers() { BuildWorkers_SetCount(0); }
    };
    const fs::path first = vhtest::ScratchDir("content_rebuild_1"), second = vhtest::ScratchDir("content_rebuild_2");
    {
        // The guard needs a name: an unnamed temporary would be destroyed before the build starts.
        const Workers one(1);
        ContentCommand_Build(VH_CONTENT_DIR, first / "data.win");
    }
    {
        const Workers many(8);
        ContentCommand_Build(VH_CONTENT_DIR, second / "data.win");
    }
    int files = 0;
    // Pairs files by name across the two folders; subdirectories are passed over.
    for (const auto& entry : fs::directory_iterator(first)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // A plain comparison instead of EXPECT_EQ, so a mismatch prints the file's name and not
        // its binary contents.
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(second / entry.path().filename())) << entry.path().filename();
    }
    // Keeps the loop from passing on an empty or nearly empty folder.
    EXPECT_GT(files, 40);  // the data file and one file per audio group after the default
}

TEST(ContentBuild, TheIndexHeaderHoldsEveryKindsNumbers) {
    // The expected lines pin real numbers of the project's content, so renumbering one of these
    // entries means changing the line here. The line for obj_unused_ stops before any number and
    // asks just that such a name is present.
    const std::string header = Content_IndexHeader(Content_ReadIndex(VH_CONTENT_DIR));
    for (const char* line : {"inline constexpr int32_t spr_anger_face = 19;", "inline constexpr int32_t obj_man_head = 98;",
                             "inline constexpr int32_t snd_time_up = 1181;", "inline constexpr int32_t room_game = 2;",
                             "inline constexpr int32_t obj_unused_", "inline constexpr int32_t ag_celebration = 48;"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
}
}  // namespace
}  // namespace VH_UNITY_ID
