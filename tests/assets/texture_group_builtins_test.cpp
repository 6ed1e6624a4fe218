// The texture, texture-group and sprite prefetch built-ins through the call gate, over a tool-written
// game data file with a Default group and two Dynamic groups whose pages lie in files beside it, on
// the GL device. The load manager's per-frame pass moves the loads on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/game_options_state.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/game_header.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "tests/assets/asset_data.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/struct_reading.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/image_test_support.h"
#include "tests/gfx/texture_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"
#include "tools/gamedata/manifest.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using restest::CallBuiltin;

namespace {

// Page 0 in "Main" (Default), page 1 in "Level" and page 2 in "Other" (Dynamic, files in "tex");
// sprite i on page i.
constexpr const char* kManifest = R"({
  "general": {"name": "TextureGroupTest"},
  "texture_pages": [{"file": "red.png"}, {"file": "green.png"}, {"file": "blue.png"}],
  "tpes": [{"x": 0, "y": 0, "w": 8, "h": 8, "texture": 0}, {"x": 0, "y": 0, "w": 4, "h": 4, "texture": 1},
           {"x": 0, "y": 0, "w": 4, "h": 4, "texture": 2}],
  "sprites": [{"name": "spr_main", "frames": [0]}, {"name": "spr_level", "frames": [1, 1]},
              {"name": "spr_other", "frames": [2]}],
  "texture_groups": [{"name": "Main", "textures": [0], "sprites": [0]},
                     {"name": "Level", "type": "Dynamic", "directory": "tex", "textures": [1], "sprites": [1],
                      "fonts": [4], "tilesets": [2, 3]},
                     {"name": "Other", "type": "Dynamic", "directory": "tex", "textures": [2], "sprites": [2]}]
})";

// Copies the numbers out, so it can be used on a temporary Call. A result that is no array gives
// an empty vector, because Length is then -1 and the loop does not run.
std::vector<double> Reals(const restest::Call& c) { return assettest::Reals(c.value.get()); }

// Builds the manifest into a scratch folder for each test and loads it as the running game. The
// tests then share the runner's global state: the built-in table, the error and option settings,
// the load manager and the captured console text. SetUp prepares what a test reads from these, and
// TearDown puts the error and debug settings back.
class TextureGroupBuiltins : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the setup would go on with no display.
        ASSERT_FALSE(HasFatalFailure());
        dir = vhtest::ScratchDir("texture_group_builtins");
        // The pictures must exist before the build below, which turns them into pages. The call is
        // virtual so that a derived fixture can put another picture in place of one of them.
        WritePages();
        const GameDataBuild build = GameData_BuildAllFromManifestText(kManifest, dir);
        GameData_WriteBuild(build, dir / "data.win");
        // The Dynamic groups' pages are files under this folder, so it has to be set before a test
        // asks for such a group.
        Runner_SetGameFolder(dir.c_str());
        Runner_SetGameName("TextureGroupTest");
        data.Bytes(build.bytes);
        GR_Texture_LoadGameData(data.File());
        // Errors are read back from the call's result, so no dialog may come up and hold the test
        // run.
        Core_State().errors.showDialogs = false;
        // The table is emptied first, so the calls find the handlers that ResourceFunctions_Init
        // registers and none left by an earlier test.
        Builtin_FreeTable();
        ResourceFunctions_Init();
        // Cleared last, so that nothing printed while loading counts: several tests compare the
        // whole captured text.
        vhgfx::g_printed.clear();
    }
    void TearDown() override {
        Builtin_FreeTable();
        // These three are global and would carry over into later tests. One test turns suppression
        // on, and the mode test sets debug flags.
        Core_State().errors.showDialogs = true;
        Core_State().errors.suppressed = false;
        Core_State().options.debugFlags = 0;
        data.Finalise();
        GlDisplayTest::TearDown();
        vhgfx::UnloadTextureGameData();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    }
    virtual void WritePages() {
        // The sizes match the manifest's page entries, 8 x 8 for the first and 4 x 4 for the other
        // two, so each entry covers its whole picture.
        vhgfx::WritePng(dir / "red.png", 8, vhgfx::kRed);
        vhgfx::WritePng(dir / "green.png", 4, vhgfx::kGreen);
        vhgfx::WritePng(dir / "blue.png", 4, vhgfx::kBlue);
    }
    // Turns a manifest page number into the runner's texture id. It looks up the page entry of the
    // same number, which works because entry i lies on page i in kManifest.
    static int Page(int page) { return GR_Texture_GameDataTpeAt(page)->texture; }
    // Frames of the load manager's pass until `done`: the pages decode on workers, so the bound is
    // wall-clock time.
    template <class Done>
    static bool Frames(Done done) {
        // Each poll runs one Update, since the requests move on in that pass. The result is false
        // when the time runs out, so callers have to assert it.
        return vhtest::WaitUntil(done, [] { TextureLoadManager_Get().Update(); });
    }
    // A text argument asks about a whole group and a number about one texture id.
    static double Ready(restest::Arg texture) { return CallBuiltin("texture_is_ready", {texture}).Real(); }
    // The device texture's texel at (3, 3); 0 when it cannot be read.
    static uint32_t Texel(GRTexture* page) {
        // The returned buffer belongs to the caller and is freed below, also when it is null.
        // Texel (3, 3) is the last one of a 4 x 4 page, so the same spot exists on all three small
        // pages.
        uint8_t* px = GR_D3D_ReadTextureRect(page, 3, 3, 1, 1);
        uint32_t texel = 0;
        if (px) std::memcpy(&texel, px, 4);
        VH_FREE(px);
        return texel;
    }
    assettest::LoadedData data;
    std::filesystem::path dir;
};

TEST_F(TextureGroupBuiltins, DynamicGroupLoadsReachesFetchedAndUnloads) {
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"level"}).Real(), 0) << "names are found in any case";
    EXPECT_EQ(CallBuiltin("texturegroup_load", {"Level"}).Real(), 0);
    EXPECT_EQ(CallBuiltin("texturegroup_load", {"Level"}).Real(), -1) << "already asked for";
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Level"}).Real(), 1) << "loading";
    // Status 3 is loaded and fetched to the device. The shorter load at the end of this test waits
    // for 2 instead.
    ASSERT_TRUE(Frames([] { return CallBuiltin("texturegroup_get_status", {"Level"}).Real() == 3; }));
    EXPECT_EQ(Ready("Level"), 1);
    EXPECT_EQ(Ready(double(Page(1))), 1);
    EXPECT_EQ(Ready("Other"), 0) << "another group stays unloaded";
    // The request can outlive the moment the status turns 3. Waiting for its end makes the unload
    // below act on a loaded group and not on a pending request, which the next test covers.
    ASSERT_TRUE(Frames([] { return TextureLoadManager_Get().GroupRequestCount() == 0; })) << "the request ends";

    EXPECT_EQ(CallBuiltin("texturegroup_unload", {"Level"}).Real(), 0);
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Level"}).Real(), 0);
    EXPECT_EQ(Ready("Level"), 0);
    EXPECT_EQ(vhgfx::g_printed, "");

    // A load without the fetch stops at resident.
    EXPECT_EQ(CallBuiltin("texturegroup_load", {"Level", 0.0}).Real(), 0);
    // The second argument 0 leaves out the fetch, so the pages are in memory with no device
    // texture asked for.
    ASSERT_TRUE(Frames([] { return CallBuiltin("texturegroup_get_status", {"Level"}).Real() == 2; }));
}

TEST_F(TextureGroupBuiltins, AGroupUnloadedWhileItLoadsReadsUnloadedAtOnce) {
    EXPECT_EQ(CallBuiltin("texturegroup_load", {"Level"}).Real(), 0);
    EXPECT_EQ(CallBuiltin("texturegroup_unload", {"Level"}).Real(), 0);
    // No Update has run since the load was asked for, so the unload itself must have set the
    // status back.
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Level"}).Real(), 0) << "the cancelled request loads nothing";
    ASSERT_TRUE(Frames([] { return TextureLoadManager_Get().GroupRequestCount() == 0; }));
    // Read again after the request is gone: a page that a worker finishes late must not bring the
    // group back to a loaded status.
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Level"}).Real(), 0);
    EXPECT_EQ(CallBuiltin("texturegroup_load", {"Level"}).Real(), 0) << "asked for again, it loads";
    EXPECT_TRUE(Frames([] { return CallBuiltin("texturegroup_get_status", {"Level"}).Real() == 3; }));
}

// A page file that is gone fails the group's load: one console line names the group and the file,
// the request ends and the status stays below loaded, however often the game asks again.
TEST_F(TextureGroupBuiltins, AMissingPageFileIsReportedOnceAndTheGroupStaysUnloaded) {
    // The paths are collected first and removed afterwards, because it is unspecified whether a
    // directory iterator notices files deleted during the walk.
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "tex"))
        if (entry.path().filename().string().rfind("Other_", 0) == 0) pages.push_back(entry.path());
    // Without this, a change in how the build names its page files would leave nothing to remove,
    // and the failure would show up further down as a group that loads.
    ASSERT_FALSE(pages.empty());
    for (const auto& page : pages) std::filesystem::remove(page);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt is accepted with 0 as well: a failed load does not leave the group
        // marked as already asked for, which would give -1.
        EXPECT_EQ(CallBuiltin("texturegroup_load", {"Other"}).Real(), 0);
        ASSERT_TRUE(Frames([] { return TextureLoadManager_Get().GroupRequestCount() == 0; }));
        EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Other"}).Real(), 0);
    }
    EXPECT_EQ(Ready("Other"), 0);
    size_t lines = 0;
    // Counts the matches; the step by one moves the search past the start of the last match, or it
    // would find the same one for ever.
    for (size_t at = 0; (at = vhgfx::g_printed.find("Texture group Other: texture page", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 1u) << vhgfx::g_printed;
}

TEST_F(TextureGroupBuiltins, GroupCallsWithoutAGroupGiveMinusOne) {
    // A number is no group name and gives -1 without a message, while an unknown name is also
    // reported on the console. "Main" does exist, but its page lies in the data file, so the
    // unload is refused.
    const struct {
        const char* name;
        restest::Arg group;
        const char* printed;
    } cases[] = {
        {"texturegroup_load", 5.0, ""},
        {"texturegroup_get_status", 5.0, ""},
        {"texturegroup_unload", 5.0, ""},
        {"texturegroup_load", "nogroup", "texturegroup_load(): Texture group \"nogroup\" not found\n"},
        {"texturegroup_get_status", "nogroup", "texturegroup_load(): Texture group nogroup not found\n"},
        {"texturegroup_unload", "nogroup", "texturegroup_load(): Texture group nogroup not found\n"},
        {"texturegroup_unload", "Main", "TextureLoadManager::UnloadGroup(): Texture group Main is in WAD and can't "
                                        "be unloaded\n"},
    };
    for (const auto& c : cases) {
        vhgfx::g_printed.clear();
        const restest::Call call = CallBuiltin(c.name, {c.group});
        EXPECT_EQ(call.Real(), -1) << c.name;
        // The failure is told by the result and the console line; no script error is raised, so a
        // game carries on.
        EXPECT_EQ(call.error, "") << c.name;
        EXPECT_EQ(vhgfx::g_printed, c.printed) << c.name;
    }
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Main"}).Real(), 2) << "a Default group is resident";
}

TEST_F(TextureGroupBuiltins, GroupListsAreThePlainNumbersInTheGroupsOrder) {
    // The textures come back as runner texture ids, hence Page(1), and not as the page number
    // written in the manifest.
    EXPECT_EQ(Reals(CallBuiltin("texturegroup_get_textures", {"LEVEL"})), (std::vector<double>{double(Page(1))}));
    EXPECT_EQ(Reals(CallBuiltin("texturegroup_get_sprites", {"Level"})), (std::vector<double>{1}));
    // The manifest defines no fonts or tilesets, so 4 here and 2, 3 below come back just as the
    // group lists them, without a check that such assets exist.
    EXPECT_EQ(Reals(CallBuiltin("texturegroup_get_fonts", {"Level"})), (std::vector<double>{4}));
    EXPECT_EQ(Reals(CallBuiltin("texturegroup_get_tilesets", {"Level"})), (std::vector<double>{2, 3}));
    EXPECT_TRUE(Reals(CallBuiltin("texturegroup_get_sprites", {"nogroup"})).empty());
    // A missing argument, unlike an unknown name, is a script error, and the result is still set
    // to -1.
    const restest::Call none = CallBuiltin("texturegroup_get_sprites", {});
    EXPECT_EQ(none.error, "texturegroup_get_sprites() - needs the name of the texture group");
    EXPECT_EQ(none.Real(), -1);

    const restest::Call names = CallBuiltin("texturegroup_get_names", {});
    ASSERT_EQ(RValue_Kind(names.value.get()), uint32_t(KIND_ARRAY));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < names.value.get()->arr->length; ++i)
        texts.push_back(RValueString_Text(names.value.get()->arr->elements[i].str));
    EXPECT_EQ(texts, (std::vector<std::string>{"Main", "Level", "Other"}));
}

// The Default group's page is queued for a worker as the game data loads; the step that makes its
// device texture takes the pixels, so nothing stays held and the texture shows the page.
TEST_F(TextureGroupBuiltins, GameDataPagesDecodeOnWorkersAndTheirTextureTakesThePixels) {
    GRTexture* page = GR_Texture_GetResident(Page(0));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->d3d, nullptr) << "not made before its first use";
    // Pending and held are added up because the worker may or may not have finished by now; either
    // way the page counts once. The pages of "Level" and "Other" lie in their own files and are
    // not queued at this point.
    EXPECT_EQ(TexturePredecode_Pending() + TexturePredecode_Held(), 1) << "only the page in the data file";
    CallBuiltin("texture_prefetch", {"Main"});
    ASSERT_TRUE(Frames([] { return Ready("Main") == 1; }));
    EXPECT_EQ(TexturePredecode_Pending() + TexturePredecode_Held(), 0) << "taken by the device texture";
    EXPECT_EQ(Texel(page), vhgfx::kRed);
}

// A page is queued once; forgotten while queued or decoding, it leaves nothing behind.
TEST_F(TextureGroupBuiltins, APageDecodedAheadIsQueuedOnceAndForgottenWithItsTexture) {
    GRTexture* page = GR_Texture_GetResident(Page(0));
    ASSERT_NE(page, nullptr);
    // Loading the game data queued this page already, so this is the second request for it.
    TexturePredecode_Queue(page);
    EXPECT_EQ(TexturePredecode_Pending() + TexturePredecode_Held(), 1) << "queued once";
    // The worker may be at any stage here; the count must drop to 0 whether the page was waiting,
    // being decoded or done.
    TexturePredecode_Forget(page);
    EXPECT_EQ(TexturePredecode_Pending() + TexturePredecode_Held(), 0);

    TexturePredecode_Queue(page);
    // No Update runs in this wait: the worker finishes the page without the load manager's pass.
    vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); });
    // The GL device makes textures on other threads: the worker hands over a device texture, not pixels.
    const PredecodedPixels ahead = TexturePredecode_Take(page);
    EXPECT_EQ(ahead.width, 8);
    if (GR_D3D_Display().device->ConcurrentCreates()) {
        EXPECT_EQ(ahead.pixels, nullptr);
        ASSERT_NE(ahead.texture, nullptr);
        ahead.texture->Release();
    } else {
        ASSERT_NE(ahead.pixels, nullptr);
        uint32_t texel = 0;
        std::memcpy(&texel, ahead.pixels, 4);
        EXPECT_EQ(texel, vhgfx::kRed);
        Image_Free(ahead.pixels);
    }
    EXPECT_EQ(TexturePredecode_Held(), 0);
}

// A page decoded ahead and flushed before anything drew it is let go; the next prefetch makes it again.
TEST_F(TextureGroupBuiltins, AFlushedPageDecodedAheadIsLetGoAndMadeAgainWhenNextUsed) {
    GRTexture* page = GR_Texture_GetResident(Page(0));
    ASSERT_NE(page, nullptr);
    // Waits for the finished copy, so that the flush has to drop a held result and not merely a
    // queued page.
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Held() == 1; }));
    CallBuiltin("texture_flush", {"Main"});
    EXPECT_EQ(TexturePredecode_Pending() + TexturePredecode_Held(), 0);
    CallBuiltin("texture_prefetch", {"Main"});
    ASSERT_TRUE(Frames([] { return Ready("Main") == 1; }));
    // The worker's copy was dropped by the flush, so this colour comes from a second decode of the
    // page's source.
    EXPECT_EQ(Texel(page), vhgfx::kRed);
}

// The Main page is a 300 x 700 picture whose every pixel differs from its neighbours': several bands
// of the device's upload.
class TallPageBuiltins : public TextureGroupBuiltins {
protected:
    static constexpr int kWide = 300, kTall = 700;
    // The bytes from low to high are x, y, a mix of both, and full alpha. At x = 299, y = 1 they
    // are 299 - 256 = 43, then 1, then (2093 + 3) mod 256 = 48, which gives 0xFF30012B. A row put
    // in the wrong place near its own therefore shows up in the comparison.
    static std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> px(size_t(kWide) * kTall);
        for (int y = 0; y < kTall; ++y)
            for (int x = 0; x < kWide; ++x)
                px[size_t(y) * kWide + x] = 0xFF000000u | uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 |
                                            uint32_t((x * 7 + y * 3) & 0xFF) << 16;
        return px;
    }
    void WritePages() override {
        // The base writes all three pictures and the red one is then replaced, so the other two
        // groups still find theirs.
        TextureGroupBuiltins::WritePages();
        const std::vector<uint32_t> px = Pixels();
        std::vector<uint8_t> rgba(px.size() * 4);
        // On a little-endian machine the low byte comes first, which gives the red, green, blue,
        // alpha order of the byte buffer.
        std::memcpy(rgba.data(), px.data(), rgba.size());
        const std::vector<uint8_t> png = imagetest::EncodePng(rgba, kWide, kTall);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the build reads it.
        std::ofstream(dir / "red.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

// A page the game's thread makes (the worker's copy flushed, the prefetch makes it at once) goes to
// the device a band of rows at a time, as a worker's does: its texture holds every row of every band,
// and so does the page made once more after another flush.
TEST_F(TallPageBuiltins, APageMadeOnTheGamesThreadHoldsEveryRowOfItsBands) {
    GRTexture* page = GR_Texture_GetResident(Page(0));
    ASSERT_NE(page, nullptr);
    // Once the worker is done with the page, the flush below drops its result and no decode is
    // left that could deliver another one in the middle of the test.
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); }));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first made" : "made again");
        CallBuiltin("texture_flush", {"Main"});
        EXPECT_EQ(Ready("Main"), 0);
        CallBuiltin("texture_prefetch", {"Main"});
        // No Frames call stands between the prefetch and this check, so the texture must be ready
        // when the built-in returns.
        EXPECT_EQ(Ready("Main"), 1) << "made by the prefetch, on the game's thread";
        ASSERT_NE(page->d3d, nullptr);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two vectors of 210000
        // pixels.
        EXPECT_TRUE(Read(page->d3d->texture) == Pixels());
    }
}

TEST_F(TextureGroupBuiltins, PrefetchFlushAndReadinessOfTexturesAndGroups) {
    EXPECT_EQ(Ready("nogroup"), 0);
    EXPECT_EQ(vhgfx::g_printed, "texture_is_ready(): Texture group nogroup not found\n");
    EXPECT_EQ(Ready(-1.0), 0);
    EXPECT_EQ(Ready(99.0), 0);

    // The -1 does not mean failure: both calls start a load, as the wait below shows. The first
    // names a group, the second a texture id whose group "Other" is loaded along with it.
    EXPECT_EQ(CallBuiltin("texture_prefetch", {"Level"}).Real(), -1);
    EXPECT_EQ(CallBuiltin("texture_prefetch", {double(Page(2))}).Real(), -1);
    ASSERT_TRUE(Frames([] { return Ready("Level") == 1 && Ready("Other") == 1; }));
    EXPECT_EQ(CallBuiltin("texturegroup_get_status", {"Other"}).Real(), 3);

    // A group's flush drops only its own device textures.
    CallBuiltin("texture_flush", {"Level"});
    EXPECT_EQ(Ready("Level"), 0);
    EXPECT_EQ(Ready("Other"), 1);
    CallBuiltin("texture_flush", {double(Page(2))});
    EXPECT_EQ(Ready(double(Page(2))), 0);
    // A flush gives up the device texture but keeps the page's source in memory, so no file has to
    // be read again.
    ASSERT_NE(GR_Texture_GetResident(Page(2)), nullptr) << "the source stays: the next use makes it again";

    vhgfx::g_printed.clear();
    CallBuiltin("texture_prefetch", {"nogroup"});
    CallBuiltin("texture_flush", {"nogroup"});
    EXPECT_EQ(vhgfx::g_printed, "texture_prefetch(): Texture group nogroup not found\n"
                                "texture_flush(): Texture group nogroup not found\n");
}

TEST_F(TextureGroupBuiltins, SpritePrefetchAndFlushWalkTheFrames) {
    LocalValue list;
    list->kind = KIND_ARRAY;
    list->arr = RValueArray::Create();
    const double items[] = {0, 999999, 2};
    for (int k = 2; k >= 0; --k) {
        // Zeroed because assigning a real may first look at the old kind to free what it held.
        RValue v{};
        RValue_AssignReal(&v, items[k]);
        RValue_SetArrayElement(list.get(), &v, nullptr, k);
    }
    // The missing sprite in the middle would otherwise raise an error. The flush of the same list
    // further down runs without suppression and does report it.
    Core_State().errors.suppressed = true;
    EXPECT_EQ(CallBuiltin("sprite_prefetch_multi", {list}).Real(), 0);
    Core_State().errors.suppressed = false;
    EXPECT_EQ(vhgfx::g_printed, "sprite_prefetch_multi: Sprite id 999999 not found\n");
    // Page 2 belongs to the last item, so its becoming ready proves that the walk went on past
    // 999999.
    ASSERT_TRUE(Frames([] { return Ready(double(Page(2))) == 1; })) << "the sprite after the missing one";

    EXPECT_EQ(CallBuiltin("sprite_prefetch", {1.0}).Real(), 0);
    ASSERT_TRUE(Frames([] { return Ready(double(Page(1))) == 1; }));
    EXPECT_EQ(CallBuiltin("sprite_flush", {1.0}).Real(), 0);
    EXPECT_EQ(Ready(double(Page(1))), 0);
    // The manifest has three sprites, ids 0 to 2, hence the "max is 3" in the message.
    EXPECT_EQ(CallBuiltin("sprite_flush_multi", {list}).error,
              "sprite_flush_multi argument 1 invalid reference to (sprite) - requested 999999 max is 3");
    // Page 2 was ready before this call, so the sprite after the missing one was flushed although
    // the call reports an error.
    EXPECT_EQ(Ready(double(Page(2))), 0);

    vhgfx::g_printed.clear();
    // An argument that is no array gives -1, while a sprite that does not exist is merely reported
    // and gives 0.
    const struct {
        const char* name;
        restest::Arg arg;
        double result;
        const char* printed;
    } cases[] = {
        {"sprite_prefetch_multi", 3.0, -1, "sprite_prefetch_multi: parameter should be array of sprite indices\n"},
        {"sprite_flush_multi", "x", -1, "sprite_flush_multi: parameter should be array of sprite indices\n"},
        {"sprite_prefetch", 7.0, 0, "sprite_prefetch: Sprite id 7 not found\n"},
        {"sprite_flush", 7.0, 0, "sprite_flush: Sprite id 7 not found\n"},
    };
    for (const auto& c : cases) {
        vhgfx::g_printed.clear();
        EXPECT_EQ(CallBuiltin(c.name, {c.arg}).Real(), c.result) << c.name;
        // After the range report of a missing sprite, if any.
        EXPECT_TRUE(vhgfx::g_printed.ends_with(c.printed)) << vhgfx::g_printed;
    }
}

TEST_F(TextureGroupBuiltins, ModeSetsTheLoadManagersSettings) {
    TextureLoadManager& m = TextureLoadManager_Get();
    // The argument asks for explicit loading, so it is stored the other way round: 1 clears
    // automatic and 0 sets it.
    CallBuiltin("texturegroup_set_mode", {1.0});
    EXPECT_FALSE(m.automatic) << "explicit loading";
    CallBuiltin("texturegroup_set_mode", {0.0});
    EXPECT_TRUE(m.automatic);

    // The arguments are the mode, the debug panel and the fallback sprite; sprite 2 is the last
    // one that exists.
    CallBuiltin("texturegroup_mode", {1.0, 1.0, 2.0});
    EXPECT_FALSE(m.automatic) << "the older name shares the handler";
    EXPECT_TRUE(m.debug);
    // Two bits are expected here. Turning debug off later clears 0x80 and leaves 0x40000000 set.
    EXPECT_EQ(Core_State().options.debugFlags & 0x40000080u, 0x40000080u) << "the texture-group panel in the overlay";
    EXPECT_EQ(m.fallbackSprite, 2);

    CallBuiltin("texturegroup_set_mode", {0.0, 0.0, 999999.0});
    // The whole text is compared, so the calls before this one must have printed nothing.
    EXPECT_EQ(vhgfx::g_printed,
              "texturegroup_mode: Specified sprite 999999 does not exist, switching back to default\n");
    EXPECT_EQ(m.fallbackSprite, -1);
    EXPECT_FALSE(m.debug);
    EXPECT_EQ(Core_State().options.debugFlags & 0x40000080u, 0x40000000u) << "only the panel bit is cleared";

    // In explicit mode a drawn texture does not load, a prefetch still does.
    CallBuiltin("texturegroup_set_mode", {1.0});
    // viaGroup makes the fetch go through the page's group. Page 2 has not been loaded, and in
    // explicit mode the fetch returns null.
    EXPECT_EQ(GR_Texture_Fetch(Page(2), {.viaGroup = true}), nullptr);
    CallBuiltin("texture_prefetch", {"Other"});
    EXPECT_TRUE(Frames([] { return Ready("Other") == 1; }));
}

}  // namespace
}  // namespace VH_UNITY_ID
