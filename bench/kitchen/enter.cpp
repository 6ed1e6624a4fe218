// kitchen_enter, entering the kitchen on the GL device: the game boots in the headless harness on an
// offscreen window, goes to the kitchen, and every step from the one that enters it is timed (wall
// clock, with the draw and the present, the GL driver's compiles included). Prints the boot, the
// entering step, the steps after it over 50 ms and the slowest, in milliseconds.
// Usage: kitchen_enter [steps]   (default 120)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/harness/kitchen.h"

namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 120;
    if (steps <= 0) {
        std::fputs("usage: kitchen_enter [steps]\n", stderr);
        return 2;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench_kitchen_enter." + std::to_string(getpid()));
    int code = 0;
    {
        kitchen::Harness h(scratch);
        h.NullDevice(false);
        h.Window(1600, 780);
        h.Seed(1);
        auto start = Clock::now();
        h.Boot();
        h.Step(1);  // the start-up room's first frame
        const double boot = MsSince(start);
        start = Clock::now();
        h.Start();
        const double enter = MsSince(start);
        std::vector<double> ms;
        std::string gaps;
        for (int i = 0; i < steps; ++i) {
            start = Clock::now();
            h.Step(1);
            ms.push_back(MsSince(start));
            if (ms.back() > 50) gaps += " " + std::to_string(i + 1) + ":" + std::to_string(int(ms.back()));
        }
        for (const std::string& line : h.Errors()) std::fprintf(stderr, "kitchen_enter: %s\n", line.c_str()), code = 1;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("kitchen_enter: boot %.1f ms, entering step %.1f ms, then %d steps: median %.1f max %.1f ms\n",
                    boot, enter, steps, sorted[sorted.size() / 2], sorted.back());
        std::printf("kitchen_enter: steps over 50 ms (step:ms):%s\n", gaps.empty() ? " none" : gaps.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
