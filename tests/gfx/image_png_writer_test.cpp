// write_png_file: round trip through libpng, atomic replacement and the save-area sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "runner/gfx/image/png_writer.h"
#include "tests/gfx/image_test_support.h"
#include "tests/shell/file_fixture.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

using ImagePngWriter = vhtest::FileWorld;

// Bytes grow by 7 from 3 and wrap at 256: 3, 10, 17, and byte 37 is 262 - 256 = 6. As 7 is odd, no
// value repeats within 256 bytes, so the 140 bytes of a 7 x 5 image all differ and a swapped
// channel or row shows.
std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + 3);
    return px;
}

// Counts the regular files directly in the folder, which reveals a temporary file left beside the
// target.
size_t FilesIn(const fs::path& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

}  // namespace

TEST_F(ImagePngWriter, WrittenFileReadsBackEqualWithLibpng) {
    auto px = Pattern(7, 5);
    // The test makes no shots folder itself; the path is given relative to the save folder.
    ASSERT_TRUE(write_png_file("shots/round.png", px.data(), 7, 5));
    fs::path file = SaveFolder() / "shots" / "round.png";
    ASSERT_TRUE(fs::exists(file));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(imagetest::ReferencePng(imagetest::ReadFile(file), &back, &w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(back, px);
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);  // no temporary left behind
}

TEST_F(ImagePngWriter, ReplacesAnOldFileOnlyWhenComplete) {
    auto first = Pattern(2, 2);
    ASSERT_TRUE(write_png_file("keep/me.png", first.data(), 2, 2));
    fs::path file = SaveFolder() / "keep" / "me.png";
    auto before = imagetest::ReadFile(file);
    // A failing encode (libpng refuses a width beyond its limits) leaves the old file untouched.
    EXPECT_FALSE(write_png_file("keep/me.png", first.data(), 0x7FFFFFFF, 1));
    EXPECT_TRUE(Printed("[write_png_file] Error during writing header\n"));
    EXPECT_EQ(imagetest::ReadFile(file), before);
    // The failed attempt must not leave a partial file next to the old one.
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);
    auto second = Pattern(3, 1);
    ASSERT_TRUE(write_png_file("keep/me.png", second.data(), 3, 1));
    // A successful write to the same name does replace the file; the other size makes its bytes
    // differ.
    EXPECT_NE(imagetest::ReadFile(file), before);
}

TEST_F(ImagePngWriter, NamesOutsideTheSaveAreaAreRefused) {
    auto px = Pattern(1, 1);
    const fs::path outside = root / "outside" / "escape.png";
    // An absolute path and a relative one that climbs out of the save folder lead to the same
    // file. The refusal must name the resolved path in both cases.
    for (const std::string& name : {outside.string(), std::string("../../outside/escape.png")}) {
        // Cleared for each name, so the second cannot pass on the message printed for the first.
        vhtest::ConsoleLines().clear();
        EXPECT_FALSE(write_png_file(name.c_str(), px.data(), 1, 1)) << name;
        EXPECT_TRUE(Printed("Error! not allowing file operation with filename '" + outside.string() + "'.\n"));
        EXPECT_FALSE(fs::exists(outside));
    }
    // Absolute paths are not refused as such: one that lies inside the save folder is written.
    EXPECT_TRUE(write_png_file((SaveFolder() / "abs.png").c_str(), px.data(), 1, 1));
    EXPECT_TRUE(fs::exists(SaveFolder() / "abs.png"));
    // Null pixels or a null name give false.
    EXPECT_FALSE(write_png_file("x.png", nullptr, 1, 1));
    EXPECT_FALSE(write_png_file(nullptr, px.data(), 1, 1));
}
}  // namespace VH_UNITY_ID
