// The replay recorder as a game drives it: the pmv_* built-ins through the call gate, SDL input
// drained by the message pump and latched by the step's input phase, the file in the save area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/base/random.h"
#include "runner/core/builtin_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/rvalue_string.h"
#include "runner/input/input_recorder.h"
#include "runner/input/interaction_builtins.h"
#include "runner/builtins/math_registration.h"
#include "runner/sys/system_functions.h"
#include "tests/shell/file_fixture.h"
#include "tests/shell/sdl_input.h"

namespace VH_UNITY_ID {

namespace {

// Plays the part of a game that records and replays input. Tests push SDL events and call Step to
// latch a frame, Call reaches the built-ins by name, and Inflated, At and Stopped look at the
// saved file and at the async events. Recorder, event queue and built-in table are shared, so both
// SetUp and TearDown clear them.
class Recorder : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        // Starts from an empty table and registers the groups needed here; the lookup in CallWith
        // fails the test for a name that is not in it.
        Builtin_FreeTable();
        SystemFunctions_RegisterMisc();
        InteractionFunctions_Register();
        MathFunctions_Init();
        ASSERT_TRUE(Platform_InitVideo());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        IO_Recorder() = InputRecorder{};
        sdlinput::Restart();
        // Discards events queued by earlier tests, so that Stopped counts those of this test.
        AsyncEvent_Drain();
    }
    void TearDown() override {
        IO_Recorder() = InputRecorder{};
        // A drained event leaves its map to whoever drained it, so the maps are destroyed here.
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) DsMap_Destroy(e.map);
        Builtin_FreeTable();
        FileWorld::TearDown();
    }
    static void Step() { sdlinput::Step(); }
    static void MouseTo(int x, int y) { sdlinput::MouseTo(x, y); }
    static void Button(bool down) { sdlinput::LeftButton(down); }
    static void KeyA(bool down) { sdlinput::Key(SDL_SCANCODE_A, down); }
    static void Call(const char* name, const char* text) {
        RValue arg{};
        RValue_AssignString(&arg, text);
        CallWith(name, &arg);
        RValue_Release(&arg);
    }
    static double Call(const char* name, double number) {
        RValue arg{};
        arg.kind = KIND_NUMBER;
        arg.real = number;
        return CallWith(name, &arg);
    }
    // Finds the row by name and calls it by index with one argument, without an instance. A result
    // that is no number reads as 0, which suits the pmv_* calls whose result is ignored.
    static double CallWith(const char* name, RValue* arg) {
        RValue result{};
        result.kind = KIND_UNDEFINED;
        for (int i = 0; i < Builtin_Count(); ++i) {
            if (std::strcmp(Builtin_EntryAt(i)->name, name) != 0) continue;
            Builtin_CallByIndex(nullptr, nullptr, &result, 1, i, &arg);
            const double value = RValue_Kind(&result) == KIND_NUMBER ? result.real : 0;
            RValue_Release(&result);
            return value;
        }
        ADD_FAILURE() << "no built-in " << name;
        return 0;
    }
    // The saved file inflated to its s32 values (the name's bytes at the end in the last value's
    // place are read apart).
    std::vector<uint8_t> Inflated(const char* name) const {
        const std::string packed = ReadFile(SaveFolder() / name);
        IBuffer b(int(packed.size()), eBuffer_Fixed, 1);
        std::memcpy(b.m_pData, packed.data(), packed.size());
        // The bytes were copied straight into the buffer's memory, so the used size has to be set
        // by hand before decompressing.
        b.m_UsedSize = int(packed.size());
        int size = 0;
        uint8_t* bytes = b.Decompress(&size);
        std::vector<uint8_t> out(bytes, bytes + size);
        // The inflated block comes from the runner's allocator, so it is copied into the vector
        // and given back with VH_FREE.
        VH_FREE(bytes);
        return out;
    }
    // `index` counts 4-byte values from the start of the file. It suits the 22 header values; the
    // frames begin after the odd byte of the name and do not lie on these steps.
    static int32_t At(const std::vector<uint8_t>& bytes, int index) {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + 4 * index, 4);
        return v;
    }
    // random(100), n times, as game code draws them.
    static std::vector<double> Draws(int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) out.push_back(Call("random", 100));
        return out;
    }
    // Empties the whole queue and destroys each map, including those of the matching events. The
    // returned records are good for counting, but their map handles are dead.
    static std::vector<AsyncEventRecord> Stopped() {
        std::vector<AsyncEventRecord> out;
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) {
            const DsMapEntry* entry = DsMap_Lookup(e.map)->FindFirst();
            if (e.eventType == kAsyncSystem && entry && RValue_Kind(&entry->value) == KIND_STRING &&
                std::string(RValueString_Text(entry->value.str)) == "ReplayPlaybackStopped")
                out.push_back(e);
            DsMap_Destroy(e.map);
        }
        return out;
    }
};

TEST_F(Recorder, ARecordingReplaysTheMouseAndTheRandomSequenceThenStops) {
    Random_SetSeed(1234);
    // Moves the generator on from its seeded state, so the saved index and words are those of a
    // sequence in progress.
    Draws(5);
    RandomState start;
    // Taken directly before recording starts; the file's header must hold this same state.
    Random_SaveState(&start);
    Call("pmv_record_input_playback", kRecordMouse0);
    const std::vector<double> recordedDraws = Draws(4);
    // Three frames are recorded: a press at (7, 9), the release, and a move to (20, 30).
    MouseTo(7, 9);
    Button(true);
    Step();
    Button(false);
    Step();
    MouseTo(20, 30);
    Step();
    Call("pmv_save_input_playback", "rec.dat");

    const std::vector<uint8_t> data = Inflated("rec.dat");
    // The header is 22 values or 88 bytes, the empty name takes 1 byte, and the three frames take
    // 21 values or 84 bytes each: 88 + 1 + 252 = 341.
    ASSERT_EQ(data.size(), size_t(22 * 4 + 1 + 3 * 21 * 4));
    EXPECT_EQ(At(data, 0), kInputRecordingVersion);
    EXPECT_EQ(uint32_t(At(data, 1)), start.seed);
    EXPECT_EQ(uint32_t(At(data, 2)), start.index);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(uint32_t(At(data, 3 + i)), start.words[i]) << i;
    EXPECT_EQ(At(data, 19), 0);
    EXPECT_EQ(At(data, 20), 3) << "frame count";
    EXPECT_EQ(At(data, 21), 1) << "flags";
    EXPECT_EQ(data[88], 4) << "no name";

    // Live input elsewhere; the recording's mouse wins, the keyboard stays live.
    MouseTo(60, 60);
    // Moves the random sequence away from the recorded one, so that equal draws below can only
    // come from playback restoring the saved state.
    Draws(3);
    Call("pmv_input_playback", "rec.dat");
    EXPECT_TRUE(Printed("Found input playback of 3 frames \n"));
    EXPECT_EQ(Draws(4), recordedDraws);
    KeyA(true);
    Step();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
    EXPECT_EQ(IO_DeviceMouseX(0), 7);
    EXPECT_EQ(IO_DeviceMouseY(0), 9);
    EXPECT_TRUE(IO_KeyCheckPressed('A')) << "keys are not in this recording";
    Step();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    Step();
    EXPECT_EQ(IO_DeviceMouseX(0), 20);
    // The third and last frame has been played, but the end is noticed only when the next step
    // asks for a fourth.
    EXPECT_TRUE(Stopped().empty());
    Step();
    const std::string end = "Ending playback as we have reached the end of the buffer " + std::to_string(data.size()) + "\n";
    EXPECT_TRUE(Printed(end));
    EXPECT_EQ(Stopped().size(), 1u);
    EXPECT_FALSE(IO_Recorder().Playing());
    EXPECT_EQ(IO_DeviceMouseX(0), 60) << "live input again";
}

TEST_F(Recorder, RefusalsAndBadFilesPrintTheirLineAndPlayNothing) {
    Call("pmv_record_input_playback", kRecordKeyboard);
    Call("pmv_record_input_playback", kRecordKeyboard);
    EXPECT_TRUE(Printed("Input already recording, can't record\n"));
    Call("pmv_save_input_playback", "empty.dat");
    // No step ran while recording, so the file is the header and the name byte alone: 88 + 1 = 89
    // bytes.
    EXPECT_EQ(Inflated("empty.dat").size(), size_t(22 * 4 + 1));

    // A recording of no frames ends at the first frame.
    Call("pmv_input_playback", "empty.dat");
    Step();
    EXPECT_TRUE(Printed("Ending playback as we have reached the end of the buffer 89\n"));
    EXPECT_EQ(Stopped().size(), 1u);

    // A wrong version is not played, even after a good recording was loaded.
    IBuffer wrong(8, eBuffer_Fixed, 1);
    // The version is the first value in the file. One below the current number is enough to be
    // refused.
    const int32_t values[2] = {20816, 0};
    std::memcpy(wrong.m_pData, values, 8);
    int size = 0;
    uint8_t* packed = wrong.Compress(0, 8, &size);
    WriteFile(SaveFolder() / "old.dat", std::string(reinterpret_cast<char*>(packed), size_t(size)));
    VH_FREE(packed);
    WriteFile(SaveFolder() / "junk.dat", "not zlib at all");
    const struct {
        const char* file;
        const char* line;
    } bad[] = {
        {"old.dat", "Version mismatch in input playback 20816 to 20817 \n"},
        {"missing.dat", "Unable to load file unable to playback input missing.dat\n"},
        {"junk.dat", "Unable to decompress input playback junk.dat\n"},
    };
    for (const auto& c : bad) {
        // Loads a good recording first, so the case also shows that a failed playback does not
        // fall back on the earlier buffer.
        ASSERT_TRUE(IO_Recorder().Load("empty.dat"));
        // Forgets the lines of the earlier cases; the message about the missing buffer is the same
        // for each file and would match an old one.
        vhtest::ConsoleLines().clear();
        Call("pmv_input_playback", c.file);
        EXPECT_TRUE(Printed(c.line)) << c.file;
        // The step after a failed load still tries to play a frame. It finds no buffer, prints its
        // line and sends no stop event.
        Step();
        EXPECT_TRUE(Printed("Unable to find PlayBuffer, can't playback frame\n")) << c.file;
        EXPECT_TRUE(Stopped().empty()) << c.file;
        IO_Recorder() = InputRecorder{};
    }
}
}  // namespace
}  // namespace VH_UNITY_ID
