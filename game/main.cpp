// Kavrasto's process entry: the runner with the game linked in.
#include <string>
#include <vector>

#include "platform/gpu/gpu_heap.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"

int main(int argc, char** argv) {
    // Before the first large allocation: texture storage is carved from a heap made ready ahead, and
    // what the window, the device and the first frames allocate is faulted in by a worker while the
    // GL driver loads.
    GpuHeap_KeepLargeBlocks();
    GpuHeap_Warm(size_t(48) << 20);
    // The argument list comes straight from the system; the splitter only reads restart lines.
    std::vector<std::string> arguments(argv, argv + argc);
    Runner_InstallLoop();
    return Runner_Main(arguments);
}
