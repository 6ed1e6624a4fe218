/*
 * Lets one test program play both sides of an end-to-end test. The parent writes a game with the
 * record helpers and starts itself again through RunSelf; the child plays that game in PlayAsChild
 * and leaves with the runner's code. What the child printed and its exit code are all that comes
 * back. WriteHeader comes before WriteOneObjectRoom, which needs the version of the header it
 * returns.
 */
#include "tests/e2e/e2e_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace e2etest {

RValue Call(QBObjectBase* self, const char* name, std::initializer_list<RValue> args) {
    int id = -1;
    Function_ResolveName(name, &id);
    std::vector<RValue> values(args);
    std::vector<RValue*> pointers;
    // The pointers refer to the elements of values, so they are taken once the vector is complete;
    // adding to it afterwards could move them.
    for (RValue& v : values) pointers.push_back(&v);
    RValue result{};
    Builtin_CallByIndex(self, self, &result, int(values.size()), id, pointers.data());
    return result;
}

RValue Real(double x) {
    RValue v{};
    RValue_AssignReal(&v, x);
    return v;
}

RValue Text(const char* s) {
    RValue v{};
    RValue_AssignString(&v, s);
    return v;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PlayAsChild(const char* game, void (*provide)(CompiledCodeDescriptor*), void (*drawFrame)()) {
    CompiledCode_SetProvider(provide);
    Runner_InstallLoop();
    // A test that reads its frames back reads pictures whose pages are made: on a loaded machine a page
    // could still be decoding at the first frame, which the window would show late.
    static void (*s_drawFrame)() = nullptr;
    // Being static, the pointer can be used by the lambda below without a capture.
    s_drawFrame = drawFrame;
    if (drawFrame)
        Run_Hooks().drawFrame = [] {
            TextureLoadManager_Get().drawsWaitForPages = true;
            s_drawFrame();
        };
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

void PlayAsChild(const char* game, std::span<const VhlFunction> functions) {
    // The provider is a plain function pointer and cannot carry the span, so it is kept here. The
    // array behind it must last for the whole run.
    static std::span<const VhlFunction> provided;
    provided = functions;
    PlayAsChild(game, [](CompiledCodeDescriptor* out) {
        out->functions = provided.data();
        out->functionCount = int32_t(provided.size());
    });
}

ChildRun RunSelf(const std::string& environment, const std::string& filter, const std::filesystem::path& log) {
    // The shell interprets this line: paths are put in single quotes, while environment and filter
    // go in as they are and must already be valid shell words. Each run overwrites the log.
    const std::string command = environment + " '" + std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=" + filter + " > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ChildRun r;
    // -1 means that the command did not exit normally, which no real exit status can equal.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadFile(log);
    return r;
}

GeneralRecord WriteHeader(GameDataWriter& w, const char* name, uint32_t width, uint32_t height,
                          std::vector<uint32_t> roomOrder) {
    GeneralRecord header;
    header.projectName = name;
    header.windowWidth = width;
    header.windowHeight = height;
    header.fps = 60;
    // Leaves room above the ids the test games place, such as 100001, within the stated range.
    header.lastInstanceId = 100010;
    header.roomOrder = std::move(roomOrder);
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    return header;
}

void WriteOneObjectRoom(GameDataWriter& w, const ObjectRecord& object, uint32_t version) {
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {object}, version);
    RoomRecord room;
    room.name = "room0";
    room.speed = 60;
    RoomInstanceRecord placed;
    // Index 0 is the only entry of the object chunk written above.
    placed.objectIndex = 0, placed.id = 100001;
    room.instances = {placed};
    GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), {room}, version);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, version);
}

}  // namespace e2etest
