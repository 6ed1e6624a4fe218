/*
 * Joins a test's script to a running game through globals. WriteGame stores an object with two
 * events, Provide hands the runner the compiled functions, and those functions call g_script and
 * append to g_events. The sink reports through g_sound, which must point to a live record for as
 * long as a sink may be opened or fed.
 */
#include "tests/e2e/video_game.h"

#include "runner/audio/video/video_player.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "tools/gamedata/gamedata_writer.h"

namespace videotest {

SoundRecord* g_sound = nullptr;
Script g_script;
int g_step = 0;
std::vector<std::string> g_events;

namespace {
class RecordingSink final : public VideoAudioSink {
public:
    bool Open(int, int) override {
        std::unique_lock hold(g_sound->lock);
        // Waiting gives up the lock, so the test can still take it to open the gate; with the gate
        // already open this returns at once.
        g_sound->changed.wait(hold, [] { return g_sound->gateOpen; });
        ++g_sound->opened;
        return true;
    }
    void Queue(const int16_t* samples, size_t count) override {
        std::lock_guard hold(g_sound->lock);
        g_sound->chunks.emplace_back(samples, samples + count);
    }
    // Reports nothing left to play, as if each chunk were heard the moment it was queued.
    size_t Pending() const override { return 0; }
    void Clear() override {}
    void Pause(bool) override {}
};

}  // namespace

VideoAudioSinkFactory RecordingSinkFactory() {
    return [] { return std::make_unique<RecordingSink>(); };
}

double Number(const RValue& v) {
    const uint32_t kind = RValue_Kind(&v);
    return kind == KIND_NUMBER || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64 ? RValue_ToReal(&v) : -999;
}

namespace {
void vhl_Object_viewer_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    static std::chrono::steady_clock::time_point started;
    // The static outlives a single run, so the first step of each game restarts the clock.
    if (++g_step == 1) started = std::chrono::steady_clock::now();
    if (g_script.step) g_script.step(self, g_step);
    if (std::chrono::steady_clock::now() - started > kWaitLimit) Call(self, "game_end", {Real(3)});
}

void vhl_Object_viewer_Other_70(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    RValue type = Call(self, "ds_map_find_value", {Real(Number(load)), Text("type")});
    // An event without a string type is still recorded, which keeps the count and order true. The
    // text must be stored before the value is released.
    g_events.push_back(RValue_Kind(&type) == KIND_STRING ? RValueString_Text(type.str) : "<none>");
    RValue_Release(&type);
}

// Static storage, because Provide passes on a pointer to this table and not a copy.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_viewer_Step_0), VHL_FN(vhl_Object_viewer_Other_70)};

}  // namespace

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "video_game", 320, 240, {0});
    ObjectRecord viewer;
    viewer.name = "viewer";
    viewer.events = {{3, 0, 0}, {7, 70, 1}};
    e2etest::WriteOneObjectRoom(w, viewer, header.version);
    w.WriteFile(path);
    return path;
}

// Starts from zeros, so an alpha of 0 tells a caller that no picture has been copied yet.
std::vector<uint8_t> FramePixels(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
    Video_CopyFrame(pixels.data(), w, h);
    return pixels;
}

}  // namespace videotest
