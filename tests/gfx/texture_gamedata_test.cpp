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
#include "runner/gfx/surface_hooks.h"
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
        TexturePredecode_HoldMakes(false);  // a failed test may leave a worker waiting
        GlDisplayTest::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
        file_.reset();
    }
    // Page 0, 1 or 2's texture.
    static GRTexture* Page(int page) { return GR_Texture_GetEntry(GR_Texture_GameDataTpeAt(page)->texture)->texture; }
    // Draws TPE `page` at (2, 2) on a black target of its own; the target's pixel at (5, 5).
    uint32_t DrawnAt5(int page) {
        GR_D3D_BeginFrame();
        GRTexture* target = GR_D3D_CreateTexture(kWidth, kHeight, 0, kCreateRenderTarget, 6);
        GR_D3D_PrepareTexture(target, false, -1);
        GR_D3D_PushTargets();
        GR_D3D_SetRenderTarget(0, target, nullptr);
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
        GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(page), 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        const uint32_t px = Read(target->d3d->texture)[size_t(5) * kWidth + 5];
        GR_D3D_PopTargets();
        GR_D3D_FreeTexture(target);
        GR_D3D_EndFrame(false);
        return px;
    }
    // Draws an untextured green rectangle over (20, 20)-(28, 28) and TPE `page` at (2, 2) in a frame the
    // runner opens and presents; the frame's pixels at (24, 24) and (5, 5).
    std::pair<uint32_t, uint32_t> DrawnInAFrame(int page) {
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
        vhgfx::BatchQuad(-1, 20, 20, 28, 28, vhgfx::kGreen);
        GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(page), 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        GR_D3D_EndFrame(true);
        return {px[size_t(24) * kWidth + 24], px[size_t(5) * kWidth + 5]};
    }
    std::unique_ptr<GameDataFile> file_;
};

TEST_F(TexturePagesOnGl, DefaultAndDynamicPagesDraw) {
    // The Default pages decode on workers from the load: a draw before that draws nothing.
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(0)) && TexturePredecode_Settled(Page(2)); }));
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);

    EXPECT_TRUE(GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(0), 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    // The Dynamic page draws the fallback (the blue page) until its group has loaded.
    EXPECT_TRUE(GR_Texture_DrawTPE(GR_Texture_GameDataTpeAt(1), 0, 0, 16, 16, 1, 1, 0, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    EXPECT_EQ(ReadFrame()[size_t(18) * kWidth + 19], vhgfx::kBlue);

    TextureLoadManager& m = TextureLoadManager_Get();
    ASSERT_TRUE(vhtest::WaitUntil([] { return TextureGroup_GetStatus(1) >= 2; }, [&] { m.Update(); }))
        << "a draw's load fetches (uploads) too";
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
    ASSERT_TRUE(GR_D3D_Display().device->ConcurrentCreates());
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

// In the game's frame loop a draw of a page whose device texture a worker is still making waits for
// nothing: as for a texture not loaded yet it draws the fallback texture, or nothing without one, and
// the page once made.
TEST_F(TexturePagesOnGl, APageStillOnAWorkerDrawsAsATextureNotLoadedYet) {
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(2)); }));
    TextureLoadManager& m = TextureLoadManager_Get();
    m.drawsWaitForPages = false;  // as the game's graphics start-up sets it
    for (const bool fallback : {true, false}) {
        SCOPED_TRACE(fallback ? "with the fallback texture" : "without one");
        if (!fallback) {
            GR_Texture_SetEmbeddedImages(nullptr, 0);
            GR_Texture_FindFallback();
        }
        GR_D3D_ReleaseTextureObjects(Page(0));
        TexturePredecode_Forget(Page(0));
        TexturePredecode_HoldMakes(true);
        EXPECT_EQ(DrawnAt5(0), fallback ? vhgfx::kBlue : 0xFF000000u);
        ASSERT_TRUE(vhtest::WaitUntil([] { return TexturePredecode_HeldMakes() == 1; })) << "the draw asked for it";
        EXPECT_EQ(DrawnAt5(0), fallback ? vhgfx::kBlue : 0xFF000000u) << "still on the worker";
        TexturePredecode_HoldMakes(false);
        ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(0)); }));
        EXPECT_EQ(DrawnAt5(0), vhgfx::kRed);
    }
    // A synchronous manager, and draws outside the game's frame loop, make the page before the draw.
    for (const bool synchronousManager : {true, false}) {
        GR_D3D_ReleaseTextureObjects(Page(0));
        TexturePredecode_Forget(Page(0));
        m.asynchronous = !synchronousManager;
        m.drawsWaitForPages = !synchronousManager;
        EXPECT_EQ(DrawnAt5(0), vhgfx::kRed) << (synchronousManager ? "synchronous" : "draws wait");
    }
}

// A draw into a surface the game made waits for its page even in the frame loop: the game may read
// the surface back or keep it as a picture. (The drawing area says which target reaches the window.)
TEST_F(TexturePagesOnGl, ADrawIntoAGamesOwnSurfaceWaitsForItsPage) {
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(2)); }));
    TextureLoadManager_Get().drawsWaitForPages = false;
    static bool shown = true;
    static const SurfaceHooks hooks = {[] {}, [] { return shown ? -1 : 7; }, [] { return shown; }};
    SurfaceHooks_Install(hooks);
    for (const bool onScreen : {false, true}) {
        shown = onScreen;
        GR_D3D_ReleaseTextureObjects(Page(0));
        TexturePredecode_Forget(Page(0));
        // Just queued, the page is not ready: only a draw that may show it late draws the fallback.
        EXPECT_EQ(DrawnAt5(0), onScreen ? vhgfx::kBlue : vhgfx::kRed) << (onScreen ? "shown" : "own surface");
        ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(0)); }));
    }
    shown = true;
}

// A Dynamic group's page read from its file is decoded, and its device texture made, by the page
// decoders: the group reads loaded once the worker is done.
TEST_F(TexturePagesOnGl, ADynamicGroupsPageIsMadeOnAWorker) {
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(2)); }));
    TextureLoadManager_Get().drawsWaitForPages = false;
    TexturePredecode_HoldMakes(true);
    EXPECT_EQ(DrawnAt5(1), vhgfx::kBlue) << "the fallback while the group loads";
    TextureLoadManager& m = TextureLoadManager_Get();
    ASSERT_TRUE(vhtest::WaitUntil([] { return TexturePredecode_HeldMakes() == 1; }, [&] { m.Update(); }));
    m.Update();
    EXPECT_EQ(TextureGroup_GetStatus(1), 1) << "loading while the worker makes the page";
    TexturePredecode_HoldMakes(false);
    ASSERT_TRUE(vhtest::WaitUntil([] { return TextureGroup_GetStatus(1) >= 2; }, [&] { m.Update(); }));
    EXPECT_EQ(DrawnAt5(1), vhgfx::kGreen);
}

// After the device is lost and the runner's present makes a new one, draws reach the frame as before.
TEST_F(TexturePagesOnGl, DrawsReachTheFrameAfterTheDeviceIsMadeAgain) {
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(0)); }));
    const std::pair<uint32_t, uint32_t> before = DrawnInAFrame(0);
    ASSERT_EQ(before, std::make_pair(vhgfx::kGreen, vhgfx::kRed));
    GpuDevice* lost = GR_D3D_Display().device;
    lost->AddRef();  // held so the new device cannot take its address
    lost->InjectDeviceLoss(GPU_E_DEVICE_REMOVED);
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);  // the present fails and the device is made again
    EXPECT_NE(GR_D3D_Display().device, lost);
    lost->Release();
    ASSERT_NE(GR_D3D_Display().device, nullptr);
    EXPECT_EQ(DrawnInAFrame(0), before);
}

// The device is lost while a worker makes a page's device texture: the runner makes a new device,
// the texture made on the lost one is let go, and the page is made again on the new one when drawn.
TEST_F(TexturePagesOnGl, DeviceLostWhileAWorkerMakesAPage) {
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(Page(2)); }));
    TextureLoadManager_Get().drawsWaitForPages = false;
    GpuDevice* lost = GR_D3D_Display().device;
    lost->AddRef();
    TexturePredecode_Forget(Page(0));
    TexturePredecode_HoldMakes(true);
    EXPECT_EQ(DrawnAt5(0), vhgfx::kBlue);
    ASSERT_TRUE(vhtest::WaitUntil([] { return TexturePredecode_HeldMakes() == 1; }));
    lost->InjectDeviceLoss(GPU_E_DEVICE_REMOVED);
    TexturePredecode_HoldMakes(false);
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);  // the present fails and the device is made again
    ASSERT_NE(GR_D3D_Display().device, lost);
    ASSERT_NE(GR_D3D_Display().device, nullptr);
    EXPECT_EQ(lost->RefCount(), 1) << "nothing made on the lost device is kept";
    lost->Release();
    // Drawing asks for the page again; its texture is made on the new device and drawn.
    EXPECT_TRUE(vhtest::WaitUntil([&] { return DrawnAt5(0) == vhgfx::kRed; }));
}

// The pixels a worker decoded go back to the heap once the page's device texture holds them: the
// runner's heap holds no second copy of a page that reached the device.
TEST_F(TexturePagesOnGl, APageOnTheDeviceLeavesNoPixelsInTheHeap) {
    ASSERT_TRUE(GR_D3D_Display().device->ConcurrentCreates());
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
