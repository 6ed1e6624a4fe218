#pragma once
// What the end-to-end tests share: calling built-ins by name as compiled code does, and running this
// test program again as a child runner.
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "runner/core/rvalue.h"
#include "runner/core/vhl.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/core/gamedata/gamedata_objects.h"

class GameDataWriter;
struct CompiledCodeDescriptor;

namespace e2etest {

// A built-in called by name, as compiled code calls it through its link.
RValue Call(QBObjectBase* self, const char* name, std::initializer_list<RValue> args);
RValue Real(double x);
RValue Text(const char* s);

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

// Writes the header (60 frames a second, instance ids up to 100010) and default options of a test
// game; returns the header for the records that follow.
GeneralRecord WriteHeader(GameDataWriter& w, const char* name, uint32_t width, uint32_t height,
                          std::vector<uint32_t> roomOrder);
// Writes the object chunk with `object` alone, one room "room0" (speed 60) holding instance 100001
// of it, and an empty code chunk (the compiled functions stand in for the code).
void WriteOneObjectRoom(GameDataWriter& w, const ObjectRecord& object, uint32_t version);

}  // namespace e2etest
