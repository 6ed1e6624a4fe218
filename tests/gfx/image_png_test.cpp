// PNG reading: the conformance suite against libpng's own reference decode, malformed files,
// the global reader's halving and the asynchronous decode.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/image/image_halve.h"
#include "runner/gfx/image/png_reader.h"
#include "tests/gfx/image_test_support.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;
using imagetest::ReadFile;

namespace {

// The PNG conformance images and malformed files kept with the tests (README.md there).
fs::path PngDir() { return VH_SOURCE_DIR "/tests/gfx/png_files"; }

// Every PNG below the folder, its subfolders included.
std::vector<fs::path> PngsIn(const std::string& folder) {
    // Collects the paths first and sorts them, because a directory iterator gives no fixed order;
    // the tests then visit the files in the same order on each run.
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(PngDir() / folder))
        if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The runtime applies no gamma correction; the reference would. Replacing the colour-space chunks by
// an sRGB chunk makes the reference decode the stored samples as they are (it would take 16-bit data
// without one for linear light).
std::vector<uint8_t> AsStoredSamples(const std::vector<uint8_t>& file) {
    // The 8-byte PNG signature is copied as it is, so the input must be at least that long.
    std::vector<uint8_t> out(file.begin(), file.begin() + 8);
    bool added = false;
    size_t p = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. Requiring 12 bytes
    // keeps the length and type reads inside the file.
    while (p + 12 <= file.size()) {
        // PNG stores the length with its most significant byte first.
        uint32_t n = (uint32_t(file[p]) << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
        std::string type(reinterpret_cast<const char*>(&file[p + 4]), 4);
        size_t end = p + 12 + n;
        // A chunk that claims more bytes than remain ends the copy, before its end offset could be
        // used as an iterator.
        if (end > file.size()) break;
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out.insert(out.end(), file.begin() + p, file.begin() + end);
        // The chunk goes directly after IHDR because PNG wants sRGB ahead of the palette and the
        // image data. The flag keeps a second IHDR from adding another.
        if (type == "IHDR" && !added) {
            // A length of 1, the type, and one data byte of 0 for the rendering intent. The CRC
            // covers the type and data but not the length, hence the start at byte 4 and the 5
            // bytes.
            const uint8_t srgb[] = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0};
            uLong crc = crc32(0, srgb + 4, 5);
            out.insert(out.end(), srgb, srgb + sizeof srgb);
            // The CRC is appended with its most significant byte first, like the length.
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
            added = true;
        }
        p = end;
    }
    return out;
}

// Holds its own copy of the pixels; the sizes stay at -1 and the vector stays empty when the read
// fails.
struct Decoded {
    std::vector<uint8_t> pixels;
    int width = -1, height = -1;
    bool ok = false;
};

// The pixels are copied while the reader is still in scope, since it is local to this function.
// Nothing is freed here: the buffer is reached through the reader's own member.
Decoded Decode(const std::vector<uint8_t>& file) {
    PNGReader reader(file.data(), file.size());
    Decoded d;
    d.ok = ReadPNG(reader);
    if (d.ok) {
        d.width = reader.width;
        d.height = reader.height;
        d.pixels.assign(reader.pixels, reader.pixels + size_t(reader.width) * reader.height * 4);
    }
    return d;
}

// An image of one colour keeps that colour when blocks of it are averaged, so the tests can build
// the expected result of a halving with this function too.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

}  // namespace

TEST(ImagePngFiles, EveryConformanceImageMatchesTheReferenceDecode) {
    auto files = PngsIn("suite");
    // Guards against passing without work: with a missing or nearly empty suite the loop below
    // would check little or nothing.
    ASSERT_GE(files.size(), 60u);
    std::set<fs::path> folders;
    for (const auto& path : files) {
        SCOPED_TRACE(fs::relative(path, PngDir()).string());
        // Remembered for the check after the loop that no folder was left out.
        folders.insert(path.parent_path());
        auto file = ReadFile(path);
        Decoded ours = Decode(file);
        ASSERT_TRUE(ours.ok);
        // The reference misreads interlaced files (16-bit ones, and low-depth ones in their own folder),
        // so every interlaced image ("i" prefix) is held to the reference decode of its non-interlaced
        // twin in the suite's top folder: same pixels, different layout.
        std::string name = path.filename().string();
        // For example ibasn2c16.png is compared with the reference decode of basn2c16.png. The
        // leading letter alone decides this, so a non-interlaced file must not be named with an i.
        auto reference = name[0] == 'i' ? ReadFile(PngDir() / "suite" / name.substr(1)) : file;
        ASSERT_FALSE(reference.empty()) << "no non-interlaced twin";
        std::vector<uint8_t> expected;
        int w = 0, h = 0;
        // Only the reference gets the rewritten file. Our decode above read the original with its
        // colour-space chunks in place and has to ignore them to match.
        ASSERT_TRUE(imagetest::ReferencePng(AsStoredSamples(reference), &expected, &w, &h));
        // These must be assertions: the loop below indexes our pixels by the expected size, so
        // equal dimensions are needed first.
        ASSERT_EQ(ours.width, w);
        ASSERT_EQ(ours.height, h);
        // 16-bit samples are scaled to 8 bits with rounding by both decoders.
        size_t mismatches = 0;
        // Counting gives one failure per file instead of one for each differing byte.
        for (size_t i = 0; i < expected.size(); ++i)
            if (ours.pixels[i] != expected[i]) ++mismatches;
        EXPECT_EQ(mismatches, 0u);
    }
    // Every folder of the suite was visited.
    for (const auto& e : fs::recursive_directory_iterator(PngDir() / "suite")) {
        if (e.is_directory()) {
            // A folder counts as visited only if a PNG lies directly in it, so a new folder that
            // holds nothing but subfolders fails here.
            EXPECT_EQ(folders.count(e.path()), 1u) << e.path();
        }
    }
}

TEST(ImagePngFiles, SixteenBitDecodesToEightBitRgba) {
    // basn2c16 and its interlaced twin are 16-bit truecolour; both come out as 4 bytes a pixel and agree.
    auto plain = Decode(ReadFile(PngDir() / "suite" / "basn2c16.png"));
    auto interlaced = Decode(ReadFile(PngDir() / "suite" / "ibasn2c16.png"));
    ASSERT_TRUE(plain.ok && interlaced.ok);
    // 32 * 32 * 4 = 4096 bytes; samples left at 16 bits would take twice that.
    EXPECT_EQ(plain.pixels.size(), size_t(32) * 32 * 4);
    EXPECT_EQ(plain.pixels, interlaced.pixels);
    // Truecolour without an alpha channel must come out opaque.
    for (size_t i = 3; i < plain.pixels.size(); i += 4) ASSERT_EQ(plain.pixels[i], 255);
}

TEST(ImagePngFiles, MalformedFilesAreRefusedOrDecodedSafely) {
    // Either outcome of the decode is accepted, so a file added here needs no expected result.
    for (const char* folder : {"crashers", "badpal"}) {
        for (const auto& path : PngsIn(folder)) {
            SCOPED_TRACE(path.filename().string());
            auto file = ReadFile(path);
            Decoded d = Decode(file);
            if (d.ok) {
                EXPECT_EQ(d.pixels.size(), size_t(d.width) * d.height * 4);
            }
            int w = 0, h = 0;
            // The result is ignored on purpose: the size reader merely has to return for the same
            // damaged bytes.
            ReadPNG_GetSize(file.data(), file.size(), &w, &h);
        }
    }
}

// Rows read a band at a time are the pixels of the whole decode, for every conformance image that
// is not interlaced; an interlaced one says it cannot be read so; damaged and cut files fail a read
// (and every read after it) instead of handing out rows.
TEST(ImagePngFiles, RowsReadInBandsAreTheWholeDecode) {
    int streamed = 0, interlaced = 0;
    for (const auto& path : PngsIn("suite")) {
        SCOPED_TRACE(fs::relative(path, PngDir()).string());
        const auto file = ReadFile(path);
        const Decoded whole = Decode(file);
        ASSERT_TRUE(whole.ok);
        PNGRowReader rows(file.data(), file.size());
        // Interlacing spreads a row over several passes, so finished rows are not available from
        // top to bottom. Such a file must report that it does not stream.
        if (rows.Interlaced()) {
            EXPECT_FALSE(rows.Streams());
            ++interlaced;
            continue;
        }
        ASSERT_TRUE(rows.Streams());
        ASSERT_EQ(rows.Width(), whole.width);
        ASSERT_EQ(rows.Height(), whole.height);
        std::vector<uint8_t> pixels(whole.pixels.size());
        const size_t pitch = size_t(rows.Width()) * 4;
        // Bands of 3 rows do not divide every height: for 32 rows the last band starts at row 30
        // and min cuts it to 2. Both the pointer and the count advance by whole rows, so a reader
        // that loses its position between calls gives different pixels.
        for (int y = 0; y < rows.Height(); y += 3)
            ASSERT_TRUE(rows.Read(pixels.data() + pitch * size_t(y), std::min(3, rows.Height() - y)));
        EXPECT_EQ(pixels, whole.pixels);
        // One pixel of space is enough because the call has to fail without handing out a row.
        uint8_t past[4] = {};
        EXPECT_FALSE(rows.Read(past, 1)) << "past the last row";
        ++streamed;
    }
    // Without these two checks the test would also pass if no file took one of the two branches.
    EXPECT_GT(streamed, 0);
    EXPECT_GT(interlaced, 0);

    const auto file = ReadFile(PngDir() / "suite" / "basn6a08.png");
    // Half of the file still contains the 33 bytes of signature and IHDR, so the reader opens
    // normally and the missing data shows up during the read.
    const std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() / 2);
    PNGRowReader rows(cut.data(), cut.size());
    ASSERT_TRUE(rows.Streams()) << "the header is whole";
    std::vector<uint8_t> pixels(size_t(rows.Width()) * rows.Height() * 4);
    EXPECT_FALSE(rows.Read(pixels.data(), rows.Height()));
    EXPECT_FALSE(rows.Read(pixels.data(), 1)) << "a failed reader stays failed";
    for (const char* folder : {"crashers", "badpal"})
        for (const auto& path : PngsIn(folder)) {
            SCOPED_TRACE(path.filename().string());
            const auto bad = ReadFile(path);
            PNGRowReader r(bad.data(), bad.size());
            // A damaged file may already be refused by its header, or be interlaced; there is then
            // nothing to read in rows.
            if (!r.Streams()) continue;
            std::vector<uint8_t> out(size_t(r.Width()) * 4);
            // One row buffer is reused because the contents do not matter. The loop ends at the
            // first failed read, so it makes at most Height() calls.
            for (int y = 0; y < r.Height() && r.Read(out.data(), 1); ++y) {
            }
        }
}

TEST(ImagePng, BadSignatureSaysNotAPng) {
    imagetest::ConsoleCapture console;
    const char text[] = "GIF89a not a png at all";
    PNGReader reader(text, sizeof text);
    EXPECT_FALSE(ReadPNG(reader));
    EXPECT_TRUE(reader.error);
    // A wrong signature has a message of its own, and the whole console text must be that single
    // line.
    EXPECT_EQ(console.Text(), "Not a PNG\n");
}

TEST(ImagePngFiles, TruncatedDataFailsWithTheErrorLine) {
    auto file = ReadFile(PngDir() / "suite" / "basn6a08.png");
    // The cuts leave the signature alone (8), part of IHDR (20), exactly signature and IHDR (33),
    // half the file, and all but the last 13 bytes. That last one loses the 12-byte IEND chunk and
    // one byte of the chunk before it.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), file.size() / 2, file.size() - 13}) {
        SCOPED_TRACE(cut);
        imagetest::ConsoleCapture console;
        std::vector<uint8_t> part(file.begin(), file.begin() + cut);
        PNGReader reader(part.data(), part.size());
        EXPECT_FALSE(ReadPNG(reader));
        EXPECT_EQ(console.Text(), "ReadPNG :: a PNG error occured\n");
        int w = 0, h = 0;
        // Signature and IHDR take 8 + 25 = 33 bytes, so a shorter piece cannot give a size.
        if (cut < 33) {
            EXPECT_FALSE(ReadPNG_GetSize(part.data(), part.size(), &w, &h));
        }
    }
}

TEST(ImagePngFiles, GetSizeReadsOnlyTheHeader) {
    auto file = ReadFile(PngDir() / "suite" / "basn0g01.png");
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPNG_GetSize(file.data(), 61, &w, &h));  // up to the first IDAT header
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_FALSE(ReadPNG_GetSize("nope", 4, &w, &h));
    // The failed call replaces the 32 left by the successful one.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST(ImagePng, HalveBoxAveragesTwoByTwoBlocksWithFloor) {
    // 4 x 2 -> 2 x 1: the left block averages 0,1,2,4 -> 1 (7 / 4 floored); the right 10,10,10,11 -> 10.
    std::vector<uint8_t> px(4 * 2 * 4, 0);
    // Two rows of four red values, (0, 1, 10, 10) above (2, 4, 10, 11). Rounding to the nearest
    // would turn 7 / 4 = 1.75 into 2, so the left block tells the two methods apart.
    const uint8_t red[8] = {0, 1, 10, 10, 2, 4, 10, 11};
    for (int i = 0; i < 8; ++i) px[i * 4] = red[i];
    // Source and destination are the same buffer, so this also requires the halving to work in
    // place. The target size comes first and the source size after it.
    Image_HalveBox(2, 1, px.data(), 4, 2, px.data());
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(px[4], 10);
}

TEST(ImagePng, DownscaledHalvesByTheGlobalScaleAndKeepsOneImage) {
    // Sizes before and after for a global scale. For 8 x 8 at scale 4 the sides go 8, 4, 2; for 5
    // x 3 at scale 2 they become 5 / 2 = 2 and 3 / 2 = 1, with the odd column and row dropped.
    struct Case {
        int w, h, scale;
        bool mayScale;
        int wantW, wantH;
    } cases[] = {
        {1, 1, 8, true, 1, 1},   // never halved
        {5, 3, 2, true, 2, 1},
        {5, 3, 4, true, 2, 1},   // stops once a side is 1
        {8, 8, 4, true, 2, 2},
        {8, 8, 4, false, 8, 8},
        {8, 8, 3, true, 4, 4},   // 3 halves once, then 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " scale " + std::to_string(c.scale));
        TextureGlobalScale_Set(c.scale);
        auto file = imagetest::EncodePng(Solid(c.w, c.h, 10, 20, 30, 255), c.w, c.h);
        int w = 0, h = 0;
        uint8_t* px = ReadPNG_Downscaled(file.data(), file.size(), &w, &h, c.mayScale);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        EXPECT_EQ(px[0], 10);
        EXPECT_EQ(px[3], 255);
        // Needed in each round: until it is released, the kept image would be returned again for
        // the next case.
        ReadPNG_Release();
    }
    // The scale is global state, so it goes back to 1 before other tests decode images.
    TextureGlobalScale_Set(1);
}

TEST(ImagePng, DownscaledTwiceWithoutReleaseReturnsTheFirstImage) {
    auto first = imagetest::EncodePng(Solid(4, 2, 1, 2, 3, 255), 4, 2);
    auto second = imagetest::EncodePng(Solid(6, 6, 9, 9, 9, 255), 6, 6);
    int w = 0, h = 0;
    uint8_t* a = ReadPNG_Downscaled(first.data(), first.size(), &w, &h, false);
    // The first image is still held, so the call returns the same pointer and reports 4 x 2
    // instead of the 6 x 6 of the file it was given.
    uint8_t* b = ReadPNG_Downscaled(second.data(), second.size(), &w, &h, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(b[0], 1);
    ReadPNG_Release();
    // After the release the new input counts again, and the failure yields null and sizes of -1.
    EXPECT_EQ(ReadPNG_Downscaled("bad", 3, &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

namespace {
// Record of one callback. Null pixels get their own flag, because an empty vector alone would not
// show that the callback ran.
struct AsyncResult {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, calls = 0;
    bool gotNull = false;
};
// Copies the pixels and then frees the buffer, which the callback has to do itself. The casts keep
// the byte count in size_t.
void OnPng(uint8_t* pixels, int width, int height, void* user) {
    auto* r = static_cast<AsyncResult*>(user);
    ++r->calls;
    r->width = width;
    r->height = height;
    r->gotNull = pixels == nullptr;
    if (pixels) r->pixels.assign(pixels, pixels + size_t(width) * height * 4);
    Image_Free(pixels);
}
}  // namespace

TEST(ImagePng, AsyncDecodesHalvesAndReportsFailure) {
    TextureGlobalScale_Set(2);
    auto file = imagetest::EncodePng(Solid(6, 4, 50, 60, 70, 128), 6, 4);
    AsyncResult scaled;
    // The final argument allows scaling: with a global scale of 2, 6 x 4 becomes 3 x 2.
    ASSERT_TRUE(ReadPNG_Async(file.data(), file.size(), OnPng, &scaled, -1, true));
    EXPECT_EQ(scaled.calls, 1);
    EXPECT_EQ(scaled.width, 3);
    EXPECT_EQ(scaled.height, 2);
    // The halved image must keep all four channels, including the partial alpha of 128.
    EXPECT_EQ(scaled.pixels, Solid(3, 2, 50, 60, 70, 128));
    AsyncResult full;
    // The same file under the same global scale keeps its full size when scaling is not allowed.
    ASSERT_TRUE(ReadPNG_Async(file.data(), file.size(), OnPng, &full, -1, false));
    EXPECT_EQ(full.width, 6);
    TextureGlobalScale_Set(1);

    AsyncResult failed;
    // Thirty bytes end inside IHDR. The request is accepted all the same, and the failure goes to
    // the callback.
    ASSERT_TRUE(ReadPNG_Async(file.data(), 30, OnPng, &failed, -1, false));
    EXPECT_EQ(failed.calls, 1);
    EXPECT_TRUE(failed.gotNull);
    EXPECT_EQ(failed.width, -1);
    EXPECT_EQ(failed.height, -1);

    // Null data, a size of zero and a null callback are refused at once by the return value,
    // without a callback; that is why the count checked last is still 1.
    EXPECT_FALSE(ReadPNG_Async(nullptr, 10, OnPng, &failed, -1, false));
    EXPECT_FALSE(ReadPNG_Async(file.data(), 0, OnPng, &failed, -1, false));
    EXPECT_FALSE(ReadPNG_Async(file.data(), file.size(), nullptr, &failed, -1, false));
    EXPECT_EQ(failed.calls, 1);
}
}  // namespace VH_UNITY_ID
