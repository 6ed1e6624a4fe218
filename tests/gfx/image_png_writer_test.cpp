// write_png_file: round trip through libpng, atomic replacement and the save-area sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "runner/core/neighbours/save_area.h"
#include "runner/gfx/image/png_writer.h"
#include "tests/gfx/image_test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + 3);
    return px;
}

size_t FilesIn(const fs::path& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

}  // namespace

TEST(ImagePngWriter, WrittenFileReadsBackEqualWithLibpng) {
    auto px = Pattern(7, 5);
    ASSERT_TRUE(write_png_file("shots/round.png", px.data(), 7, 5));
    fs::path file = fs::path(SaveArea_Root()) / "shots" / "round.png";
    ASSERT_TRUE(fs::exists(file));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(imagetest::ReferencePng(imagetest::ReadFile(file), &back, &w, &h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(back, px);
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);  // no temporary left behind
}

TEST(ImagePngWriter, ReplacesAnOldFileOnlyWhenComplete) {
    auto first = Pattern(2, 2);
    ASSERT_TRUE(write_png_file("keep/me.png", first.data(), 2, 2));
    fs::path file = fs::path(SaveArea_Root()) / "keep" / "me.png";
    auto before = imagetest::ReadFile(file);
    // A failing write (libpng refuses a width beyond its limits) leaves the old file untouched.
    EXPECT_FALSE(write_png_file("keep/me.png", first.data(), 0x7FFFFFFF, 1));
    EXPECT_EQ(imagetest::ReadFile(file), before);
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);
    auto second = Pattern(3, 1);
    ASSERT_TRUE(write_png_file("keep/me.png", second.data(), 3, 1));
    EXPECT_NE(imagetest::ReadFile(file), before);
}

TEST(ImagePngWriter, NamesOutsideTheSaveAreaAreRefused) {
    auto px = Pattern(1, 1);
    imagetest::ConsoleCapture console;
    auto outside = fs::temp_directory_path() / "escape.png";
    EXPECT_FALSE(write_png_file(outside.c_str(), px.data(), 1, 1));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(write_png_file("../escape.png", px.data(), 1, 1));
    EXPECT_NE(console.Text().find("Error! not allowing file operation with filename"), std::string::npos);
    std::string inside = std::string(SaveArea_Root()) + "/abs.png";
    EXPECT_TRUE(write_png_file(inside.c_str(), px.data(), 1, 1));
    EXPECT_FALSE(write_png_file("x.png", nullptr, 1, 1));
}
