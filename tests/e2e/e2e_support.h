#pragma once
// What the end-to-end tests share: calling built-ins by name as compiled code does, the code provider
// and hang limit of their games, and running this test program again as a child runner.
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "runner/core/rvalue.h"
#include "runner/core/vhl.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/core/gamedata/gamedata_objects.h"

class GameDataWriter;

namespace e2etest {

// A built-in called by name, as compiled code calls it through its link.
RValue Call(QBObjectBase* self, const char* name, std::initializer_list<RValue> args);
RValue Real(double x);
RValue Text(const char* s);

// Ends a game still running `limit` after it started (a hang) with exit code 3: the tests end their
// games on the events they wait for, never on a count of steps, which a loaded machine stretches.
struct HangGuard {
    std::chrono::seconds limit{60};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    void Start() { started = std::chrono::steady_clock::now(); }
    void Check(QBObjectBase* self) {
        if (std::chrono::steady_clock::now() - started > limit) Call(self, "game_end", {Real(3)});
    }
    // From the Step event, counting from the first step.
    void Step(QBObjectBase* self, int step) {
        if (step == 1) Start();
        Check(self);
    }
};

struct ChildRun {
    int code = -1;
    std::string output;
};
// Runs this program with one gtest filter and the environment assignments given (shell words,
// e.g. "NAME='value'"), its output into `log`; waits for it and reads the log.
ChildRun RunSelf(const std::string& environment, const std::string& filter, const std::filesystem::path& log);
std::string ReadFile(const std::filesystem::path& path);
// In the child: plays `game` with the runner, the compiled code from `provide` and, when given,
// `drawFrame` in place of the frame drawing (its frames wait for their texture pages); flushes the
// output and exits with the runner's code.
[[noreturn]] void PlayAsChild(const char* game, void (*provide)(CompiledCodeDescriptor*),
                              void (*drawFrame)() = nullptr);
// The same with the compiled code made of these functions alone.
[[noreturn]] void PlayAsChild(const char* game, std::span<const VhlFunction> functions);
// A code provider (CompiledCode_SetProvider) giving the compiled code of these functions alone.
template <const auto& kFunctions>
void ProvideFunctions(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

// Writes the header (60 frames a second, instance ids up to 100010) and default options of a test
// game; returns the header for the records that follow.
GeneralRecord WriteHeader(GameDataWriter& w, const char* name, uint32_t width, uint32_t height,
                          std::vector<uint32_t> roomOrder);
// Writes the object chunk with `object` alone, one room "room0" (speed 60) holding instance 100001
// of it, and an empty code chunk (the compiled functions stand in for the code).
void WriteOneObjectRoom(GameDataWriter& w, const ObjectRecord& object, uint32_t version);

}  // namespace e2etest
