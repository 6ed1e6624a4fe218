// A data file written by the gamedata tool, with a Default and a Dynamic texture group, drawn on
// the GL device under the offscreen driver.
#include "platform/gpu/gpu_device.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "tests/gfx/image_test_support.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace VH_UNITY_ID {

namespace {

class TexturePagesOnGl : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        vhgfx::LoadTextureGameData(vhtest::ScratchDir("texture_pages_gl"), file_);
    }
    void TearDown() override {
        GlDisplayTest::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
        file_.reset();
    }
    std::unique_ptr<GameDataFile> file_;
};

TEST_F(TexturePagesOnGl, DefaultAndDynamicPagesDraw) {
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);

    EXPECT_TRUE(GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(0), 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    // The Dynamic page draws the fallback (the blue page) until its group has loaded.
    EXPECT_TRUE(GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(1), 0, 0, 16, 16, 1, 1, 0, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    EXPECT_EQ(ReadFrame()[size_t(18) * kWidth + 19], vhgfx::kBlue);

    TextureLoadManager& m = TextureLoadManager_Get();
    for (int frame = 0; frame < 8 && TextureGroup_GetStatus(1) < 2; ++frame) m.Update();
    ASSERT_GE(TextureGroup_GetStatus(1), 2) << "a draw's load fetches (uploads) too";
    EXPECT_TRUE(GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(1), 0, 0, 16, 16, 1, 1, 0, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    EXPECT_EQ(px[size_t(5) * kWidth + 5], vhgfx::kRed) << "the embedded page of the Default group";
    EXPECT_EQ(px[size_t(18) * kWidth + 19], vhgfx::kGreen) << "the Dynamic page, offset by (2, 1) in its frame";
    EXPECT_EQ(px[size_t(16) * kWidth + 17], 0xFF000000u) << "its cropped border stays empty";
    GR_D3D_EndFrame(false);
}

// On a device that makes textures on other threads, the worker that decoded a page makes its device
// texture and frees the pixels: the main thread neither fills nor copies the page, nor is it held twice.
TEST_F(TexturePagesOnGl, AWorkerMakesAPagesDeviceTextureAndKeepsNoPixels) {
    ASSERT_TRUE(g_Display.device->ConcurrentCreates());
    const GRTexture* page = GR_Texture_GetEntry(GR_Texture_GameDataTpeAt(0)->texture)->texture;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); }));
    PredecodedPixels made = TexturePredecode_Take(page);
    EXPECT_EQ(made.pixels, nullptr);
    ASSERT_NE(made.texture, nullptr);
    EXPECT_EQ(made.width, 8);
    EXPECT_EQ(Read(made.texture)[size_t(8) * 7 + 7], vhgfx::kRed) << "the pixels reached the device's context";
    made.texture->Release();
}

// The pixels a worker decoded go back to the heap once the page's device texture holds them: the
// runner's heap holds no second copy of a page that reached the device.
TEST_F(TexturePagesOnGl, APageOnTheDeviceLeavesNoPixelsInTheHeap) {
    ASSERT_TRUE(g_Display.device->ConcurrentCreates());
    const GRTexture* page = GR_Texture_GetEntry(GR_Texture_GameDataTpeAt(0)->texture)->texture;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); }));
    const auto used = [] {
        uint64_t inUse = 0, freeBytes = 0, peak = 0;
        Memory_GatherStats(&inUse, &freeBytes, &peak);
        return int64_t(inUse);
    };
    TexturePredecode_Forget(page);
    const int64_t before = used();
    TexturePredecode_Queue(page, file_->Holder());
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); }));
    EXPECT_LT(used() - before, 8 * 8 * 4) << "the decoded pixels were freed";
    PredecodedPixels made = TexturePredecode_Take(page);
    ASSERT_NE(made.texture, nullptr);
    made.texture->Release();
}

// A mapped data file's pages decode in place on the workers: the mapping outlives the file object
// until they are done with it.
class MappedTexturePages : public vhgfx::NullDisplayTest {};

TEST_F(MappedTexturePages, DecodeReadsThePageAfterTheFileObjectGoes) {
    const std::filesystem::path dir = vhtest::ScratchDir("texture_pages_mapped");
    vhgfx::BuildTextureGameData(dir);
    auto file = std::make_unique<GameDataFile>(std::move(*GameDataFile::Map(dir / "data.win")));
    GR_Texture_LoadGameData(*file);
    const GRTexture* page = GR_Texture_GetEntry(GR_Texture_GameDataTpeAt(0)->texture)->texture;
    ASSERT_NE(page, nullptr);
    file.reset();
    while (!TexturePredecode_Settled(page)) std::this_thread::yield();
    const PredecodedPixels px = TexturePredecode_Take(page);
    ASSERT_NE(px.pixels, nullptr);
    EXPECT_EQ(px.width, 8);
    uint32_t first = 0;
    std::memcpy(&first, px.pixels + (size_t(8) * 7 + 7) * 4, 4);
    EXPECT_EQ(first, vhgfx::kRed);
    Image_Free(px.pixels);
    vhgfx::UnloadTextureGameData();
}

// Whether the process has the memory page at `p` mapped in (its resident memory).
bool Resident(const void* p) {
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    uint64_t entry = 0;
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const bool read = fd >= 0 && ::pread(fd, &entry, 8, off_t(reinterpret_cast<uintptr_t>(p) / page * 8)) == 8;
    if (fd >= 0) ::close(fd);
    return read && (entry >> 63) != 0;
}

// A page read in place from a mapped file leaves no copy of its encoded bytes resident once decoded:
// the file holds them, and a later read maps them in again unchanged.
TEST(MappedPageBytes, ADecodedPagesBytesLeaveTheResidentMemory) {
    std::vector<uint8_t> noise(size_t(96) * 96 * 4);  // does not compress: the page spans many memory pages
    uint32_t seed = 12345;
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::vector<uint8_t> png = imagetest::EncodePng(noise, 96, 96);
    const std::filesystem::path path = vhtest::ScratchDir("mapped_page_bytes") / "page.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* at = ::mmap(nullptr, png.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(at, MAP_FAILED);
    const size_t length = png.size();
    const std::shared_ptr<const void> holder(static_cast<uint8_t*>(at), [length](uint8_t* p) { ::munmap(p, length); });
    const auto* bytes = static_cast<const uint8_t*>(at);
    ASSERT_EQ(std::memcmp(bytes, png.data(), length), 0);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    ASSERT_TRUE(Resident(bytes + page)) << "read once";

    GR_D3D_SetBorrowedImageBlock(bytes, length);
    GRTexture* t = GR_D3D_CreateTextureFromImage(bytes, uint32_t(length), nullptr, nullptr, nullptr, false);
    ASSERT_NE(t, nullptr);
    TexturePredecode_Queue(t, holder);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(t); }));
    int resident = 0;
    for (size_t off = page; off + page <= length; off += page) resident += Resident(bytes + off) ? 1 : 0;
    EXPECT_EQ(resident, 0) << "memory pages of the encoded page still resident";
    const PredecodedPixels px = TexturePredecode_Take(t);
    ASSERT_NE(px.pixels, nullptr);
    EXPECT_EQ(std::memcmp(px.pixels, noise.data(), noise.size()), 0);
    Image_Free(px.pixels);
    EXPECT_EQ(std::memcmp(bytes, png.data(), length), 0) << "read from the file again";
    delete t;
    GR_D3D_SetBorrowedImageBlock(nullptr, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
