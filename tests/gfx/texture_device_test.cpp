// Device textures on the null device: size clamps, mip chains, the render-target stack, CPU copies,
// stage binding, the "RAW " blocks and encoded images above the size limit.
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_page_keep.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/test_env.h"
#include "runner/core/core_state.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace VH_UNITY_ID {

namespace {

// Collects the textures a test makes so that they are freed even when an ASSERT ends the test
// early.
class DeviceTextures : public vhgfx::NullDisplayTest {
protected:
    void TearDown() override {
        for (GRTexture* t : made_) GR_D3D_FreeTexture(t);
        // The feature level is global and one test lowers it. The size limit is derived from it
        // and has to be worked out again after the level is put back.
        GR_D3D_Display().featureLevel = GpuFeatureLevel::L11_1;
        GR_D3D_UpdateMaxTextureSize();
        NullDisplayTest::TearDown();
    }
    // Hands the texture over to TearDown and returns it. A texture that the test frees itself must
    // not go through here, or it would be freed twice.
    GRTexture* Keep(GRTexture* t) {
        made_.push_back(t);
        return t;
    }
    // A texture made from an encoded image and prepared on the device: its pixels there.
    std::vector<uint8_t> MadeFromPng(const std::vector<uint8_t>& png) {
        // The encoded bytes are handed over as a block from the engine's allocator, and nothing
        // here frees it afterwards.
        auto* copy = static_cast<uint8_t*>(VH_ALLOC(png.size()));
        std::memcpy(copy, png.data(), png.size());
        GRTexture* t = Keep(GR_D3D_CreateTextureFromImage(copy, uint32_t(png.size()), nullptr, nullptr, nullptr, false));
        EXPECT_TRUE(t && GR_D3D_PrepareTexture(t));
        // The device texture's cpu bytes are the pixels that arrived on the null device. An empty
        // result means that no device texture was made.
        return t && t->d3d && t->d3d->texture ? t->d3d->texture->cpu : std::vector<uint8_t>{};
    }
    std::vector<GRTexture*> made_;
};

TEST_F(DeviceTextures, SizeIsClampedByFeatureLevelExceptForTargets) {
    // A width of 3000 fits at both levels from 10_0 up and is cut to 2048 at 9_1. The height of
    // 100 is within the limit and must not shrink along with the width.
    const struct {
        GpuFeatureLevel level;
        int width;
    } cases[] = {{GpuFeatureLevel::L10_0, 3000}, {GpuFeatureLevel::L9_1, 2048}, {GpuFeatureLevel::L11_0, 3000}};
    for (const auto& c : cases) {
        GR_D3D_Display().featureLevel = c.level;
        GR_D3D_UpdateMaxTextureSize();
        GRTexture* t = Keep(GR_D3D_CreateTexture(3000, 100, 0, 0, 6));
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->height, 100);
        GRTexture* target = Keep(GR_D3D_CreateTexture(3000, 100, 0, kCreateRenderTarget, 6));
        EXPECT_EQ(target->width, 3000) << "a render target is never clamped";
        EXPECT_EQ(target->cpu, nullptr);
    }
}

TEST_F(DeviceTextures, MipChainIsBoxFilteredOnTheCpu) {
    GRTexture* t = Keep(GR_D3D_CreateTexture(5, 1, 0, 0, 6));
    // Five columns halve to two and then to one, which makes three levels. The fifth pixel has no
    // partner and does not enter the chain, so its sevens must not show up in any average.
    const uint8_t px[5][4] = {{10, 20, 30, 40}, {20, 41, 50, 60}, {100, 0, 0, 255}, {201, 2, 4, 255}, {7, 7, 7, 7}};
    ASSERT_TRUE(Graphics_CopySurface(t, 5, 1, px, sizeof px, 6));
    ASSERT_TRUE(GR_D3D_PrepareTexture(t, true, 1));
    GpuTexture* g = t->d3d->texture;
    EXPECT_EQ(g->desc.mipLevels, 3);
    EXPECT_TRUE(t->d3d->flags & kD3DHasMips);
    ASSERT_EQ(g->mips.size(), 2u);
    EXPECT_EQ(g->mips[0], (std::vector<uint8_t>{15, 30, 40, 50, 150, 1, 2, 255})) << "pixels 0-1 and 2-3 averaged";
    // Averages are rounded down, here from the level above: (15 + 150) / 2 = 82, (30 + 1) / 2 =
    // 15, (40 + 2) / 2 = 21 and (50 + 255) / 2 = 152.
    EXPECT_EQ(g->mips[1], (std::vector<uint8_t>{82, 15, 21, 152}));

    // Mode 2 drops the chain of a texture that does not want mips; a target never gets one.
    GR_D3D_PrepareTexture(t, true, 2);
    EXPECT_EQ(t->d3d->texture->desc.mipLevels, 1);
    // At 8 x 8 a full chain would have four levels, so the single level found below is due to the
    // texture being a target and not to its size.
    GRTexture* target = Keep(GR_D3D_CreateTexture(8, 8, 0, kCreateRenderTarget, 6));
    GR_D3D_PrepareTexture(target, true, 1);
    EXPECT_EQ(target->d3d->texture->desc.mipLevels, 1);
}

TEST_F(DeviceTextures, HalvingTwoDimensionsDropsOddEdges) {
    std::vector<uint8_t> src(3 * 3 * 4);
    // Byte i holds the value i and a row is 12 bytes long, so each value tells where it came from.
    // The third column and row are left out of the single pixel, whose first channel is 32 / 4 =
    // 8.
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i);
    uint8_t dst[4];
    GR_D3D_HalveLevel(src.data(), 3, 3, dst);
    // Pixels (0,0), (1,0), (0,1), (1,1): bytes 0, 4, 12, 16 for the first channel.
    EXPECT_EQ(dst[0], (0 + 4 + 12 + 16) / 4);
}

TEST_F(DeviceTextures, TargetStackHoldsEightPushesAndGuardsItsTargets) {
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_D3D_PushTargets()) << i;
    EXPECT_FALSE(GR_D3D_PushTargets());
    // One pop more than there were successful pushes, so the last one meets the base level.
    for (int i = 0; i < 9; ++i) GR_D3D_PopTargets();
    EXPECT_EQ(GR_D3D_TargetTop(), 0) << "popping at the base keeps the base";

    // Not passed to Keep, because this test frees the surface itself at the end.
    GRTexture* surface = GR_D3D_CreateTexture(16, 16, 0, kCreateRenderTarget, 6);
    ASSERT_TRUE(GR_D3D_PushTargets());
    ASSERT_TRUE(GR_D3D_SetRenderTarget(0, surface, nullptr));
    EXPECT_EQ(Null()->targets[0], surface->d3d->rtv);
    // A surface that is a current target is refused with an error and stays valid. After the pop
    // below has put the earlier targets back, the same call succeeds.
    EXPECT_FALSE(GR_D3D_FreeTexture(surface));
    EXPECT_EQ(LastError(), "Cannot free this surface - call surface_reset_target before calling surface_free\n");

    vhgfx::g_printed.clear();
    GR_D3D_SetTexture(1, surface);
    // Target 0 without a depth texture is also the level's depth slot, which is tested first.
    EXPECT_NE(vhgfx::g_printed.find("Trying to set texture that is also bound as depth buffer - bailing...\n"),
              std::string::npos);
    // The stage stays empty: a refused texture is not bound, so the device never has the surface
    // as input and output at once.
    EXPECT_EQ(GR_D3D_BoundTexture(1), nullptr);

    GR_D3D_PopTargets();
    EXPECT_TRUE(GR_D3D_FreeTexture(surface));
}

TEST_F(DeviceTextures, CopySurfaceReplicatesTheLastColumnAndRow) {
    GRTexture* t = Keep(GR_D3D_CreateTexture(16, 16, 0, 0, 6));
    // A fill value that no source pixel has tells untouched texels from written ones.
    std::memset(t->cpu, 0xAB, 16 * 16 * 4);
    std::vector<uint32_t> px(100);
    // Pixel (x, y) holds y * 10 + x + 1, so an expected value names its source: 40 is (9, 3), 95
    // is (4, 9) and 100 is the corner (9, 9).
    for (int i = 0; i < 100; ++i) px[size_t(i)] = uint32_t(i + 1);
    ASSERT_TRUE(Graphics_CopySurface(t, 10, 10, px.data(), 400, 6));
    const auto at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, t->cpu + (y * 16 + x) * 4, 4);
        return v;
    };
    EXPECT_EQ(at(9, 3), 40u);
    EXPECT_EQ(at(10, 3), 40u) << "column 9 replicated into 10";
    EXPECT_EQ(at(4, 10), 95u) << "row 9 replicated into 10";
    EXPECT_EQ(at(10, 10), 100u);
    EXPECT_EQ(at(11, 3), 0xABABABABu) << "the rest keeps its contents";

    vhgfx::g_printed.clear();
    // Ten by ten pixels of four bytes need 400 bytes, so 399 is refused. The next call has enough
    // data but format 9 where the texture has 6.
    EXPECT_FALSE(Graphics_CopySurface(t, 10, 10, px.data(), 399, 6));
    EXPECT_FALSE(Graphics_CopySurface(t, 10, 10, px.data(), 400, 9));
    EXPECT_NE(vhgfx::g_printed.find("source buffer does not have enough data"), std::string::npos);
    EXPECT_NE(vhgfx::g_printed.find("does not match format of destination texture"), std::string::npos);
}

TEST_F(DeviceTextures, StagesBindLazilyAndFallBackToTheWhiteDefault) {
    GRTexture* t = Keep(GR_D3D_CreateTexture(4, 4, 0, 0, 6));
    EXPECT_EQ(t->d3d, nullptr);
    GR_D3D_SetTexture(2, t);
    ASSERT_NE(t->d3d, nullptr) << "objects made on first bind";
    EXPECT_EQ(Null()->resources[2], t->d3d->srv);
    // Clearing a stage does not leave it empty on the device: it gets the 16 x 16 texture of white
    // pixels checked below.
    GR_D3D_SetTexture(2, nullptr);
    EXPECT_EQ(Null()->resources[2], GR_D3D_StageDefaultTexture()->d3d->srv);
    EXPECT_EQ(GR_D3D_StageDefaultTexture()->d3d->texture->cpu, std::vector<uint8_t>(16 * 16 * 4, 0xFF));
    GR_D3D_UnloadAllTextures(false);
    // Unloading drops the device side and keeps the texture itself, so t is still valid when
    // TearDown frees it.
    EXPECT_EQ(t->d3d, nullptr);
    EXPECT_NE(GR_D3D_FrameTarget()->d3d, nullptr) << "the frame target is persistent";
}

TEST_F(DeviceTextures, RawBlocksShorterThanTheirHeaderAreRefused) {
    // Builds a block with a 16-byte header, which is the tag, the width, the height and a kind of
    // 0, followed by as many pixel bytes as asked for, whether or not they match the size in the
    // header.
    auto raw = [](uint32_t w, uint32_t h, size_t pixels) {
        std::vector<uint8_t> b(16 + pixels, 0x7F);
        std::memcpy(b.data(), "RAW ", 4);
        std::memcpy(b.data() + 4, &w, 4);
        std::memcpy(b.data() + 8, &h, 4);
        const uint32_t kind = 0;
        std::memcpy(b.data() + 12, &kind, 4);
        auto* copy = static_cast<uint8_t*>(VH_ALLOC(b.size()));
        std::memcpy(copy, b.data(), b.size());
        return std::make_pair(copy, uint32_t(b.size()));
    };
    // 2 x 2 pixels of four bytes are the 16 bytes given, so this block is exactly long enough.
    auto [whole, wholeLength] = raw(2, 2, 16);
    GRTexture* good = Keep(GR_D3D_CreateTextureFromImage(whole, wholeLength, nullptr, nullptr, nullptr, false));
    ASSERT_TRUE(GR_D3D_PrepareTexture(good));
    EXPECT_EQ(good->d3d->texture->cpu, std::vector<uint8_t>(16, 0x7F));

    // 64 x 64 pixels would need 16384 bytes and the block has 16. The texture is still made at its
    // full size but stays zero, without even the 16 bytes that are there.
    auto [shortBlock, shortLength] = raw(64, 64, 16);
    GRTexture* bad = Keep(GR_D3D_CreateTextureFromImage(shortBlock, shortLength, nullptr, nullptr, nullptr, false));
    ASSERT_TRUE(GR_D3D_PrepareTexture(bad));
    EXPECT_EQ(bad->d3d->texture->cpu, std::vector<uint8_t>(64 * 64 * 4, 0)) << "no pixels read past the block";
    // Data with no known signature gives no texture at all, unlike the short block above.
    EXPECT_EQ(GR_D3D_CreateTextureFromImage("nope", 4, nullptr, nullptr, nullptr, false), nullptr);
}

namespace {
using Bytes = std::vector<uint8_t>;

// PNG stores its numbers with the high byte first. The four bytes at the position are overwritten,
// so they have to exist already.
void PutBE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
// Appends the low bytes of each word, lowest first: 20000 is 0x4E20 and becomes 20 4E with two
// bytes each.
Bytes Le(std::initializer_list<uint32_t> words, int bytesEach) {
    Bytes b;
    for (uint32_t w : words)
        for (int i = 0; i < bytesEach; ++i) b.push_back(uint8_t(w >> (8 * i)));
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A real 1 x 1 PNG whose header then claims width x 1.
Bytes WidePng(uint32_t width) {
    // The width is at byte 16, after the 8-byte signature, the chunk length and the chunk type.
    // The checksum at byte 29 covers the 17 bytes of type and header data from byte 12, and it is
    // made anew so that the image is not rejected for a bad checksum before its size is looked at.
    Bytes b = imagetest::EncodePng({1, 2, 3, 255}, 1, 1);
    PutBE32(b, 16, width);
    PutBE32(b, 29, uint32_t(crc32(0, b.data() + 12, 17)));
    return b;
}
// A real 8 x 8 JPEG whose frame header then claims width x 8.
Bytes WideJpeg(uint16_t width) {
    Bytes b = imagetest::EncodeJpeg(Bytes(64, 128), 8, 8, 1);
    // Finds the baseline frame header, marker FF C0. After the marker come two bytes of length,
    // one of precision and two of height, which puts the width at i + 7 with the high byte first.
    for (size_t i = 0; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 7] = uint8_t(width >> 8);
            b[i + 8] = uint8_t(width);
            break;
        }
    }
    return b;
}
Bytes Bzip(const Bytes& payload) {
    // bzip2 can make small input larger and asks for room of the input plus one percent and 600
    // bytes, which this size covers. The count goes in as the room and comes back as the length
    // used.
    Bytes packed(payload.size() * 2 + 600);
    unsigned int n = unsigned(packed.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &n,
                                       const_cast<char*>(reinterpret_cast<const char*>(payload.data())),
                                       unsigned(payload.size()), 9, 0, 0),
              BZ_OK);
    packed.resize(n);
    return packed;
}
}  // namespace

// Every decoder refuses a header above 16384 pixels before it allocates by it, and says so.
TEST_F(DeviceTextures, ImagesAboveTheSizeLimitAreRefusedBeforeTheirPixels) {
    // The size alone has to get this refused: 20000 is above the limit, and hardly any data
    // follows the header.
    const Bytes wideQiof = Cat({Text("fioq"), Le({20000, 1}, 2), Le({0}, 4), {0x40}});
    const struct Case {
        const char* name;
        Bytes data;
        std::string said;  // on the console, or as the raised error ("" for neither)
    } cases[] = {
        // First, while the peak is low: 16 bytes declaring an 800 MB payload allocate nothing.
        {"qiof 16 bytes", Cat({Text("2zoq"), Le({1, 1}, 2), Le({0x32000000}, 4), Text("BZh9")}), ""},
        {"png", WidePng(20000), "ReadPNG :: image of 20000 x 1 pixels refused: wider or higher than 16384 pixels\n"},
        {"gif", Cat({Text("GIF89a"), Le({20000, 1}, 2), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ';'}}),
         "ReadGIF :: image of 20000 x 1 pixels refused: wider or higher than 16384 pixels\n"},
        {"jpeg", WideJpeg(20000), "ReadJPEG :: image of 20000 x 8 pixels refused: wider or higher than 16384 pixels"},
        {"dds", Cat({Text("DDS "), Le({124, 0, 4, 20000}, 4), Bytes(56, 0), Le({32, 4}, 4), Text("DXT5"), Bytes(40, 0)}),
         "DDS :: image of 20000 x 4 pixels refused: wider or higher than 16384 pixels\n"},
        {"qiof", wideQiof, "QIOF_Read :: image of 20000 x 1 pixels refused: wider or higher than 16384 pixels\n"},
        {"qiof compressed", Cat({Text("2zoq"), Le({1, 1}, 2), Le({0x32000000}, 4), Bzip(wideQiof)}),
         "QIOF_Read :: image of 20000 x 1 pixels refused: wider or higher than 16384 pixels\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vhgfx::g_printed.clear();
        // Clears the flag so that an error raised by an earlier case is not taken for this one's.
        Core_State().errors.occurred = false;
        // Read before the copy is allocated, so the encoded bytes count towards the allowance
        // below as well.
        const uint64_t live = MemoryManager::GetLiveBytes(), peak = MemoryManager::GetPeakBytes();
        auto* copy = static_cast<uint8_t*>(VH_ALLOC(c.data.size()));
        std::memcpy(copy, c.data.data(), c.data.size());
        GRTexture* t = Keep(GR_D3D_CreateTextureFromImage(copy, uint32_t(c.data.size()), nullptr, nullptr, nullptr, false));
        // Even an image that will be refused gives a texture object. The console is read after
        // both calls, so it does not matter which of them reports the refusal.
        ASSERT_NE(t, nullptr);
        GR_D3D_PrepareTexture(t);
        // The peak can only rise, so the limit is the earlier peak or 8 MB above what was live,
        // whichever is greater. Allocating the declared 0x32000000 bytes, 838,860,800, would go
        // far beyond it.
        EXPECT_LE(MemoryManager::GetPeakBytes(), std::max(peak, live + (8u << 20)));
        const std::string raised = Core_State().errors.occurred ? Error_LastText() : "";
        if (!c.said.empty()) {
            // The console may hold other lines around the message, so a part is enough there,
            // while a raised error has to match as a whole.
            EXPECT_TRUE(vhgfx::g_printed.find(c.said) != std::string::npos || raised == c.said)
                << vhgfx::g_printed << raised;
        }
    }
}

}  // namespace

// With the kept-page store on, a page decoded once is made again from its kept pixels, and a page
// whose bytes differ never takes another's pixels.
TEST_F(DeviceTextures, KeptPagesAreFoundByTheirBytes) {
    // The store is global and is switched on just for this test, which turns it off and empties it
    // again at the end.
    TexturePageKeep_Enable(true);
    auto make = [&](const Bytes& png) { return MadeFromPng(png); };
    const Bytes red = imagetest::EncodePng({255, 0, 0, 255, 255, 0, 0, 255}, 2, 1);
    const Bytes blue = imagetest::EncodePng({0, 0, 255, 255, 0, 0, 255, 255}, 2, 1);
    const Bytes first = make(red);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_NE(TexturePageKeep_Find(red.data(), uint32_t(red.size()), 1).pixels, nullptr);
    // The scale belongs to the key: the same bytes kept at scale 1 are not an answer for scale 2.
    EXPECT_EQ(TexturePageKeep_Find(red.data(), uint32_t(red.size()), 2).pixels, nullptr) << "another scale";
    EXPECT_EQ(make(red), first);
    const Bytes other = make(blue);
    EXPECT_EQ(other.size(), 8u);
    EXPECT_NE(other, first);
    TexturePageKeep_Enable(false);
    TexturePageKeep_Clear();
    EXPECT_EQ(TexturePageKeep_Find(red.data(), uint32_t(red.size()), 1).pixels, nullptr);
}

// With a folder, a page decoded by one process is found by the next (here: the store emptied), and a
// file that is not exactly that page (cut short, another page's) is passed over and the page decoded
// again, its file replaced.
TEST_F(DeviceTextures, KeptPagesInAFolderAreReadBackWhole) {
    const std::filesystem::path folder = vhtest::ScratchDir("kept-pages");
    TexturePageKeep_Enable(true);
    TexturePageKeep_SetFolder(folder);
    auto make = [&](const Bytes& png) { return MadeFromPng(png); };
    // Finds a page's file by the length of its encoded image, which is part of the file name
    // between dashes. This works only while the images used here have different encoded lengths.
    auto fileOf = [&](const Bytes& png) {
        const std::string size = "-" + std::to_string(png.size()) + "-";
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().find(size) != std::string::npos) return e.path();
        return std::filesystem::path();
    };
    auto contents = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Copies the kept pixels out, four bytes each, so the result does not depend on how long the
    // store keeps them. A page that is not found gives an empty result.
    auto find = [](const Bytes& png) {
        const KeptPage p = TexturePageKeep_Find(png.data(), uint32_t(png.size()), 1);
        return p.pixels ? Bytes(p.pixels, p.pixels + size_t(p.width) * p.height * 4) : Bytes{};
    };
    const Bytes red = imagetest::EncodePng({255, 0, 0, 255, 255, 0, 0, 255}, 2, 1);
    const Bytes green = imagetest::EncodePng({0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}, 3, 1);
    const Bytes redPixels = make(red), greenPixels = make(green);
    ASSERT_EQ(redPixels.size(), 8u);
    const std::filesystem::path redFile = fileOf(red), greenFile = fileOf(green);
    ASSERT_FALSE(redFile.empty());
    ASSERT_FALSE(greenFile.empty());
    const Bytes whole = contents(redFile);

    // Empties the memory and leaves the files, so the pixels found next must have come from the
    // folder.
    TexturePageKeep_Clear();
    EXPECT_EQ(find(red), redPixels) << "read back from the folder";
    // One byte less of the encoded image is a different page, even though the kept page began with
    // the same bytes.
    EXPECT_EQ(find(Bytes(red.begin(), red.end() - 1)), Bytes{}) << "another page";

    struct Bad {
        const char* what;
        Bytes contents;
    };
    // Each case spoils the file in another way. The last one is a sound file of the wrong page,
    // which has to be noticed by what it holds, as its name is the right one.
    const Bad bad[] = {{"cut short", Bytes(whole.begin(), whole.end() - 1)},
                       {"a byte too many", [&] { Bytes b = whole; b.push_back(0); return b; }()},
                       {"empty", {}},
                       {"another page's", contents(greenFile)}};
    for (const Bad& b : bad) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk before it is looked up.
        std::ofstream(redFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.contents.data()), std::streamsize(b.contents.size()));
        // The page made again in the previous round, or before the loop, would otherwise be found
        // in memory and the bad file never read.
        TexturePageKeep_Clear();
        // The lookup has to come before the page is made again, since making it fills the store
        // and replaces the file.
        EXPECT_EQ(find(red), Bytes{}) << b.what;
        EXPECT_EQ(make(red), redPixels) << b.what;
        EXPECT_EQ(contents(redFile), whole) << b.what << ": the file is made again";
    }
    // The folder is taken away first, and then the store is switched off and emptied, so that
    // later tests neither read nor write here.
    TexturePageKeep_SetFolder({});
    TexturePageKeep_Enable(false);
    TexturePageKeep_Clear();
}
}  // namespace VH_UNITY_ID
