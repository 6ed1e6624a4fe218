// Process entry of the runner with the game linked in.
#include <string>
#include <vector>

#include "platform/gpu/gpu_heap.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"

int main(int argc, char** argv) {
    // The argument list comes straight from the system; the splitter only reads restart lines.
    // Before the first large allocation: texture storage is carved from a heap made ready ahead.
    GpuHeap_KeepLargeBlocks();
    std::vector<std::string> arguments(argv, argv + argc);
    Runner_InstallLoop();
    return Runner_Main(arguments);
}
