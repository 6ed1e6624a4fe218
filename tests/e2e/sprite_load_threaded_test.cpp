// Background sprite loads through the real frame loop: a one-object game whose compiled Step calls
// sprite_add_ext through the call gate, files beside the game and in the save area, images from the
// tests' HTTP server on 127.0.0.1, and the asynchronous event 60 each load reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/gpu/gpu_device.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/sprite_url_load.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/console_capture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

// Fed at the end of the loader's Step, after the test's own callback, with the same step count the
// callback saw.
e2etest::HangGuard g_hang;

// The image event's four keys as its handler read them.
struct ImageEvent {
    // The value of g_steps when the handler ran. Tests compare it with the current step, so that
    // they look at a sprite only in a frame after its event.
    int step = 0;
    std::string filename;
    // -999 marks a value that was absent or not a number. An event without a result map keeps all
    // three that way.
    double id = -999, httpStatus = -999, status = -999;
};

// The compiled functions are plain functions and can capture nothing, so the test's callback and
// its results travel through these globals. The callbacks hold references to locals of the test
// body, which is why TearDown drops this one before the next test.
std::function<void(QBObjectBase*, int)> g_step;
int g_steps = 0;
// In order of arrival, which need not be the order of the requests: tests with several loads find
// their event by filename or id.
std::vector<ImageEvent> g_events;

// Maps anything but a plain number to -999, so a missing map key shows up as a failed comparison
// instead of a plausible 0.
double Number(const RValue& v) { return RValue_Kind(&v) == KIND_NUMBER ? v.real : -999; }

double InstanceVar(QBObjectBase* self, const char* name) {
    RValue v{};
    BuiltinVar_Get(self, BuiltinVar_FindByName(name), 0, &v);
    return RValue_ToReal(&v);
}

// The count goes up before the callback runs, so a test's first call sees step 1 and can start its
// loads there.
void vhl_Object_loader_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    if (g_step) g_step(self, g_steps);
    g_hang.Step(self, g_steps);
}

// Copies the result map into g_events while the event is running; the tests read only these
// copies. An event with a negative async_load is recorded too, with just its step set, so that it
// still counts towards the number a test waits for.
void vhl_Object_loader_Other_60(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    const RValue map = Real(RValue_ToReal(&load));
    ImageEvent e;
    e.step = g_steps;
    if (RValue_ToReal(&load) < 0) {  // an event without a result map
        g_events.push_back(e);
        return;
    }
    RValue name = Call(self, "ds_map_find_value", {map, Text("filename")});
    // The text is copied into the event before the release below gives up the handler's hold on
    // the string.
    if (RValue_Kind(&name) == KIND_STRING) e.filename = RValueString_Text(name.str);
    RValue_Release(&name);
    e.id = Number(Call(self, "ds_map_find_value", {map, Text("id")}));
    e.httpStatus = Number(Call(self, "ds_map_find_value", {map, Text("http_status")}));
    e.status = Number(Call(self, "ds_map_find_value", {map, Text("status")}));
    g_events.push_back(e);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_loader_Step_0), VHL_FN(vhl_Object_loader_Other_60)};

// A strip of width x height: opaque red except a transparent first row, and a transparent column at
// x = 40 (inside frame 1 of three 33-pixel frames).
std::vector<uint8_t> StripPixels(int width, int height) {
    // Zero filling makes every pixel transparent; the loops then paint only the opaque ones and
    // leave out row 0 by starting at y = 1.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (int y = 1; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only strips wider than 40 have this gap. In the 100-pixel strip it is column 7 of
            // frame 1 (40 - 33), well inside the frame, so it must not narrow the frame's trimmed
            // rectangle.
            if (x == 40) continue;
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = 255, p[3] = 255;
        }
    return rgba;
}

// An empty vector gives a file of zero bytes, which the failure test uses as its empty image.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes a fresh game with one loader object into a scratch folder, runs it inside the test
// process and puts the shared state back afterwards. A test supplies a callback to Play, collects
// values while the game runs and checks them once Play has returned.
class SpriteLoadGame : public ::testing::Test {
protected:
    void SetUp() override {
        Gpu_SetHardwareDisabled(true);
        g_step = nullptr;
        g_steps = 0;
        g_events.clear();
        GameDataWriter w;
        const GeneralRecord header = e2etest::WriteHeader(w, "sprite_load_game", 320, 240, {0});
        ObjectRecord loader;
        loader.name = "loader";
        // The last number of each entry follows the order of kFunctions: 0 for the Step function,
        // 1 for the handler of event 60. Reordering one list means reordering the other.
        loader.events = {{3, 0, 0}, {7, 60, 1}};
        e2etest::WriteOneObjectRoom(w, loader, header.version);
        w.WriteFile(folder / "game.win");
        WriteBytes(folder / "strip.png", imagetest::EncodePng(StripPixels(100, 20), 100, 20));
    }
    void TearDown() override {
        g_step = nullptr;
        vhtest::ForgetInProcessRun();
        Gpu_SetHardwareDisabled(false);
    }
    // Blocks until the game ends, so a callback has to reach a game_end call on its own. The
    // function provider and the loop are installed before Runner_Main, which needs both to run the
    // compiled events. Returns the runner's exit code.
    int Play(std::function<void(QBObjectBase*, int)> step) {
        g_step = std::move(step);
        CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
        Runner_InstallLoop();
        RunnerEntryOptions options;
        // The runner shares this process with the test framework here, unlike the tests that start
        // a child runner.
        options.installCrashHandler = false;
        return Runner_Main({"kavrasto", "-game", (folder / "game.win").string()}, options);
    }
    // Uses the origin (2, 3) for every sprite; the expected x offset of 2 and the instance box at
    // 1 - 3 depend on it. The index comes back at once, before the image is loaded.
    static double AddExt(QBObjectBase* self, const std::string& name, double frames, bool prefetch = false) {
        RValue added = Call(self, "sprite_add_ext", {Text(name.c_str()), Real(frames), Real(2), Real(3), Real(prefetch)});
        return RValue_ToInt32(&added);
    }
    // Returns the first match, as a pointer into g_events that a further event could invalidate,
    // so it is used only after Play has returned. An empty name finds an event that came without a
    // result map.
    static const ImageEvent* EventFor(const std::string& filename) {
        for (const ImageEvent& e : g_events)
            if (e.filename == filename) return &e;
        return nullptr;
    }
    fs::path folder = vhtest::ScratchDir("sprite_load_game");
};

TEST_F(SpriteLoadGame, AStripLoadsInTheBackgroundAndIsCutIntoTrimmedFrames) {
    double index = -1, framesAtOnce = -1, stepAdded = 0, requestsAtEnd = -1;
    double frames = -1, width = -1, height = -1, xoffset = -1, boxLeft = -1, boxTop = -1, boxRight = -1;
    double instanceBoxTop = -1;
    std::vector<TexturePageEntry> entries;
    double prefetchedWidth = -1;
    const int loaded = Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            index = AddExt(self, "strip.png", 3);
            // Asked in the same step as the request, which proves that the call did not wait for
            // the load.
            framesAtOnce = Number(Call(self, "sprite_get_number", {Real(index)}));
            stepAdded = step;
            // The instance shows the sprite while it loads: its box follows the build.
            RValue sprite = Real(index);
            BuiltinVar_Set(self, BuiltinVar_FindByName("sprite_index"), 0, &sprite);
        }
        // True once, at least one step after the first event: reading the entries makes the last
        // condition false, and the prefetching load started below brings the second event.
        if (g_events.size() == 1 && g_events[0].step < step && entries.empty()) {
            frames = Number(Call(self, "sprite_get_number", {Real(index)}));
            width = Number(Call(self, "sprite_get_width", {Real(index)}));
            height = Number(Call(self, "sprite_get_height", {Real(index)}));
            xoffset = Number(Call(self, "sprite_get_xoffset", {Real(index)}));
            boxLeft = Number(Call(self, "sprite_get_bbox_left", {Real(index)}));
            boxTop = Number(Call(self, "sprite_get_bbox_top", {Real(index)}));
            boxRight = Number(Call(self, "sprite_get_bbox_right", {Real(index)}));
            instanceBoxTop = InstanceVar(self, "bbox_top") - InstanceVar(self, "y");
            const CSprite* s = Sprite_Get(int32_t(index));
            // Copied by value, because the checks run after the game has ended and must not follow
            // pointers into its sprites.
            for (int32_t i = 0; s && i < s->numTPEs; ++i) entries.push_back(*s->tpes[i]);
            // Kept decoded and uploaded when built.
            AddExt(self, "strip.png", 1, true);
        }
        // Waiting for a later step gives the loading pass time to delete the finished request
        // before the count is taken; the count itself then keeps this block from running again.
        if (g_events.size() == 2 && g_events[1].step < step && requestsAtEnd < 0) {
            prefetchedWidth = Number(Call(self, "sprite_get_width", {Real(g_events[1].id)}));
            requestsAtEnd = TextureLoadManager_Get().SpriteRequestCount();
            Call(self, "game_end", {Real(0)});
        }
    });
    EXPECT_EQ(loaded, 0);
    EXPECT_GE(index, 0);
    EXPECT_EQ(framesAtOnce, 0) << "empty until built";
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_GT(g_events[0].step, stepAdded) << "reported by a later frame";
    EXPECT_EQ(g_events[0].filename, "strip.png");
    EXPECT_EQ(g_events[0].id, index);
    EXPECT_EQ(g_events[0].httpStatus, 200);
    EXPECT_EQ(g_events[0].status, 0);
    EXPECT_EQ(frames, 3);
    // 100 / 3 rounds down to 33, and three frames cover columns 0 to 98.
    EXPECT_EQ(width, 33) << "the last column is in no frame";
    EXPECT_EQ(height, 20);
    EXPECT_EQ(xoffset, 2);
    EXPECT_EQ(boxLeft, 0);
    EXPECT_EQ(boxTop, 1) << "the transparent first row is trimmed";
    // The box edges are inclusive: a frame 33 pixels wide ends at 32.
    EXPECT_EQ(boxRight, 32);
    EXPECT_EQ(instanceBoxTop, 1 - 3) << "the instance's box was refreshed from the built sprite";
    ASSERT_EQ(entries.size(), 3u);
    // Frame 1 covers columns 33..65 and is opaque at both ends; frame 2 starts at 66.
    const TexturePageEntry& f1 = entries[1];
    // Trimming removes row 0 only: the rectangle starts at y = 1 with height 19, the y offset of 1
    // records the lost row, and the original size stays 33 x 20.
    EXPECT_EQ(std::vector<int>({f1.x, f1.y, f1.w, f1.h, f1.x_offset, f1.y_offset, f1.original_width, f1.original_height}),
              std::vector<int>({33, 1, 33, 19, 0, 1, 33, 20}));
    EXPECT_EQ(entries[2].x, 66);
    EXPECT_EQ(entries[0].texture, entries[2].texture) << "one texture holds the whole strip";
    EXPECT_EQ(g_events[1].status, 0);
    EXPECT_EQ(prefetchedWidth, 100);
    EXPECT_EQ(requestsAtEnd, 0) << "finished requests are deleted by the pass";
}

// A skeleton's atlas, skeleton text and page image loaded in the background, with and without its
// pages decoded ahead: both are built as skeleton sprites whose page is the image's texture.
TEST_F(SpriteLoadGame, ASkeletonLoadsItsTextsAndPagesInTheBackground) {
    WriteBytes(folder / "hero.png", imagetest::EncodePng(StripPixels(32, 16), 32, 16));
    // The page is 32 wide while the body region and its attachment are 16, so the checks below can
    // tell the page's width from the sprite's.
    std::ofstream(folder / "hero.atlas") << "hero.png\nsize: 32, 16\nbody\nbounds: 2, 3, 16, 8\n";
    std::ofstream(folder / "hero.json") << R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
      "skins": [{"name": "default", "attachments": {"body": {"body": {"width": 16, "height": 8}}}}],
      "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 1}]}}}}})";
    double prefetched = -1, plain = -1;
    std::map<double, int> pageTexture, pageWidth;
    std::map<double, double> width;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            prefetched = AddExt(self, "hero.json", 1, true);
            plain = AddExt(self, "hero.json", 1, false);
        }
        // Both loads must have reported, the second in an earlier step, before either sprite is
        // inspected.
        if (g_events.size() < 2 || g_events[1].step >= step) return;
        for (double index : {prefetched, plain}) {
            const CSprite* s = Sprite_Get(int32_t(index));
            // -2 means that there is no sprite or no skeleton data; the next line then skips the
            // texture query and stores -1.
            pageTexture[index] = s && s->skeletonData ? s->skeletonData->GetAtlasPageTexture(0) : -2;
            pageWidth[index] = pageTexture[index] >= 0 ? int(GR_Texture_GetWidth(pageTexture[index])) : -1;
            width[index] = Number(Call(self, "sprite_get_width", {Real(index)}));
        }
        Call(self, "game_end", {Real(0)});
    });
    ASSERT_EQ(g_events.size(), 2u);
    for (double index : {prefetched, plain}) {
        SCOPED_TRACE(index);
        // The two loads may finish in either order. If neither event carries this index, the id
        // check below fails.
        const ImageEvent* e = g_events[0].id == index ? &g_events[0] : &g_events[1];
        EXPECT_EQ(e->id, index);
        EXPECT_EQ(e->filename, "hero.json");
        EXPECT_EQ(e->status, 0);
        EXPECT_GE(pageTexture[index], 0);
        EXPECT_EQ(pageWidth[index], 32);
        EXPECT_EQ(width[index], 16);
    }
}

// A real 1 x 1 PNG whose header then claims width x 1 (its header checksum made good again).
std::vector<uint8_t> WidePng(uint32_t width) {
    // In a PNG the width is a big-endian number at byte 16, after the 8-byte signature and the
    // header chunk's length and type. The chunk's checksum covers type and data, 4 + 13 = 17 bytes
    // from byte 12, and is stored at byte 29. For 20000 the width bytes become 00 00 4E 20.
    // Without the new checksum the file could be refused for that alone.
    std::vector<uint8_t> b = imagetest::EncodePng({1, 2, 3, 255}, 1, 1);
    for (int i = 0; i < 4; ++i) b[size_t(16 + i)] = uint8_t(width >> (24 - 8 * i));
    const uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
    for (int i = 0; i < 4; ++i) b[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    return b;
}

TEST_F(SpriteLoadGame, LoadsThatCannotBuildReportWhyAndBuildNothing) {
    std::vector<uint8_t> broken = imagetest::EncodePng(StripPixels(8, 8), 8, 8);
    // Signature and header chunk take 33 bytes, so the cut falls 7 bytes into the next chunk.
    broken.resize(40);  // the header survives, the pixels do not
    WriteBytes(folder / "broken.png", broken);
    WriteBytes(folder / "huge.png", WidePng(20000));
    WriteBytes(folder / "empty.png", {});
    std::ofstream(folder / "notes.png") << "not an image";
    // strip.png is a good image that fails only because its sprite is deleted (-2); a file without
    // bytes gives -4, and bytes that yield no image give -5. The HTTP status is 200 for all of
    // them, since local files report it too.
    const struct {
        const char* file;
        double status;
    } cases[] = {{"strip.png", -2}, {"empty.png", -4}, {"notes.png", -5}, {"broken.png", -5}, {"huge.png", -5}};
    std::map<std::string, double> index;
    vhtest::ConsoleCapture console;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            for (const auto& c : cases) index[c.file] = AddExt(self, c.file, 1);
            // Deleted in the step that asked for it, while the load is pending. Doing this after
            // the loop also means that no later load in it can be handed the freed index.
            Call(self, "sprite_delete", {Real(index["strip.png"])});
        }
        if (g_events.size() == std::size(cases)) Call(self, "game_end", {Real(0)});
    });
    ASSERT_EQ(g_events.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ImageEvent* e = EventFor(c.file);
        ASSERT_NE(e, nullptr);
        EXPECT_GE(index[c.file], 0) << "the index is given at once";
        EXPECT_EQ(e->id, index[c.file]);
        EXPECT_EQ(e->status, c.status);
        EXPECT_EQ(e->httpStatus, 200);
        // The deleted sprite is gone altogether; the others may still exist, but without frames.
        const CSprite* s = Sprite_Get(int32_t(index[c.file]));
        EXPECT_TRUE(!s || s->numFrames == 0) << "nothing was built";
    }
    EXPECT_EQ(Sprite_Get(int32_t(index["strip.png"])), nullptr);
    EXPECT_TRUE(console.Contains("sprite_add_ext() - couldn't decompress PNG\n")) << console.Text();
}

TEST_F(SpriteLoadGame, DownloadsFeedTheSameLoadAndAFailedOneCanLeaveADisc) {
    const std::vector<uint8_t> png = imagetest::EncodePng(StripPixels(8, 4), 8, 4);
    // Serves one 8 x 4 image and answers 404 to any other path, so one server covers both the good
    // and the failed download.
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest& request, vhtest::HttpTestReply& reply) {
        if (request.target == "/strip.png") reply.Send(200, std::string(png.begin(), png.end()), {"Content-Type: image/png"});
        else reply.Send(404, "not here");
    });
    const std::string found = server.Url("/strip.png"), missing = server.Url("/missing.png");
    double strip = -1, lost = -1, disc = -1, frames = -1, discWidth = -1;
    Play([&](QBObjectBase* self, int step) {
        if (step == 1) {
            strip = AddExt(self, found, 2);
            lost = AddExt(self, missing, 1);
            disc = Sprite_AddEmpty();
            // Called directly on an empty sprite with the last argument true: this is the load
            // that leaves a disc when the download fails. It asks for the same missing address as
            // the load above.
            Sprite_LoadFromURL(int32_t(disc), missing.c_str(), 1, 0, 0, 0, true);
        }
        if (g_events.size() == 3) {
            frames = Number(Call(self, "sprite_get_number", {Real(strip)}));
            // Read while the game is still running, as the sprite is looked up in the live table.
            discWidth = Sprite_Get(int32_t(disc))->width;
            Call(self, "game_end", {Real(0)});
        }
    });
    ASSERT_EQ(g_events.size(), 3u);
    const ImageEvent* ok = EventFor(found);
    // Two loads used this address, but the disc's event has no filename, so this finds the one
    // from sprite_add_ext.
    const ImageEvent* failed = EventFor(missing);
    const ImageEvent* placeholder = EventFor("");
    ASSERT_TRUE(ok && failed && placeholder);
    EXPECT_EQ(placeholder->id, -999) << "the disc's event comes without a result map";
    EXPECT_EQ(ok->id, strip);
    EXPECT_EQ(ok->httpStatus, 200);
    EXPECT_EQ(ok->status, 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(failed->id, lost);
    EXPECT_EQ(failed->httpStatus, 404);
    // The same status as for the empty local file; only the HTTP status tells the two apart.
    EXPECT_EQ(failed->status, -4);
    EXPECT_EQ(discWidth, 64);
}

}  // namespace
}  // namespace VH_UNITY_ID
