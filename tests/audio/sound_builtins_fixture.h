/*
 * Runs built-ins against a live audio engine and hands back their value together with any script
 * error. Call finds a built-in's index by name, passes pointers to the arguments, and stores the
 * returned value in the fixture so that it outlives the call. Tests that need a playable sound
 * call StartWithOneSound first, as set-up leaves the engine unstarted.
 */
#pragma once
// The sound built-ins registered over the runner's audio interface, called by name through the
// call gate as compiled game code calls them.
#include <string>
#include <vector>

#include "runner/audio/sound_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "tests/audio/runner_audio_fixture.h"
#include "runner/core/core_state.h"

namespace audiotest {

// The value is a plain copy of one held in the fixture's results: do not destroy it, and do not
// keep it beyond the test.
struct Result {
    RValue value{};
    std::string error;
};

inline LocalValue Num(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return LocalValue(v);
}
inline LocalValue Undef() {
    RValue v{};
    v.kind = KIND_UNDEFINED;
    return LocalValue(v);
}

class SoundBuiltinsTest : public RunnerAudioTest {
protected:
    void SetUp() override {
        RunnerAudioTest::SetUp();
        Core_State().errors.showDialogs = false;
        // The table is emptied first, so the sound built-ins take indices from 0.
        Builtin_FreeTable();
        SoundFunctions_Init();
    }
    void TearDown() override {
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        RunnerAudioTest::TearDown();
    }
    void StartWithOneSound() {
        int group = 0;
        QBAL_GroupCreate("default", &group);
        AddSound("snd", 0, 0, 0, 0.1f);
        QBAL_GroupSetAssetData(0, 0, m_wav.data());
        // Comes last, once the group, the sound and its data are in place.
        Audio_Init();
    }
    // Names that resolve to script ids are turned away with -1, since they are no index into the
    // built-in table.
    static int IndexOf(const char* name) {
        int id = -1;
        return Function_ResolveName(name, &id) && id < kFunctionIdScriptBase ? id : -1;
    }
    Result Call(const char* name, std::vector<LocalValue> args = {}) {
        Result out;
        int index = IndexOf(name);
        EXPECT_GE(index, 0) << name;
        std::vector<RValue*> pointers;
        for (LocalValue& a : args) pointers.push_back(a.get());
        // Starts as undefined, so a built-in that sets no result can be told from one that returns
        // zero.
        out.value.kind = KIND_UNDEFINED;
        // Cleared before the call, or an error from an earlier one would be reported again.
        Core_State().errors.occurred = false;
        Builtin_CallByIndex(nullptr, nullptr, &out.value, static_cast<int>(args.size()), index, pointers.data());
        out.error = Core_State().errors.occurred ? Error_LastText() : "";
        // The stored copy has to be made before the original is destroyed; the struct is then
        // refilled from it.
        results.push_back(LocalValue(out.value));
        RValue_Destroy(&out.value);
        out.value = *results.back().get();
        return out;
    }
    std::vector<LocalValue> results;
};

}  // namespace audiotest
