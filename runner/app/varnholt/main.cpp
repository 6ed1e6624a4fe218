// Process entry of the runner without compiled game code: a data file's bytecode runs in the
// interpreter. With "-debug" the debugger link listens on the data file's debugger port, and a data
// file built for debugging waits for the debugger before its global scripts run.
#include <string>
#include <vector>

#include "platform/gpu/gpu_heap.h"
#include "runner/core/base/console.h"
#include "runner/debug/link/debug_link.h"
#include "runner/shell/command_line.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"

namespace {

void OpenDebuggerLink() {
    if (!Runner_CommandLine().debug) return;
    const auto& header = Runner_LoadedGame().scan.header;
    const uint32_t port = header ? header->debuggerPort : kDefaultDebuggerPort;
    const bool wait = header && !header->debugDisabled;
    if (Debug_OpenServer(int32_t(port), nullptr, 0, wait))
        Console_Printf("Debugger link listening on 127.0.0.1:%u\n", port);
    else
        Console_Printf("Debugger link: cannot listen on port %u\n", port);
}

}  // namespace

int main(int argc, char** argv) {
    GpuHeap_KeepLargeBlocks();
    GpuHeap_Warm(size_t(48) << 20);
    std::vector<std::string> arguments(argv, argv + argc);
    Runner_InstallLoop();
    Run_Hooks().initRemoteInterface = OpenDebuggerLink;
    return Runner_Main(arguments);
}
