// kitchen_enter, entering the kitchen on the GL device: the game boots in the headless harness on an
// offscreen window and goes to the kitchen the game's way, through the loading room (which makes the
// kitchen's texture pages); every step from the kitchen's first is timed (wall clock, with the draw
// and the present, the GL driver's compiles included). Prints the boot, the steps in the loading
// room, the steps over 50 ms from the kitchen's first and the slowest, in milliseconds.
// Usage: kitchen_enter [steps]   (default 120)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/asset_indices.h"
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
        h.Call("audio_group_load", {double(asset::ag_gameplay)});
        h.SetGlobal("loading_to", 4);  // the kitchen's code in the loading room
        h.Call("room_goto", {double(asset::room_loading)});
        int loading = 0;
        for (; h.Room() != asset::room_game && loading < 600; ++loading) h.Step(1);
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
        std::printf("kitchen_enter: boot %.1f ms, %d steps to the kitchen %.1f ms, then %d steps: median %.1f max %.1f ms\n",
                    boot, loading, enter, steps, sorted[sorted.size() / 2], sorted.back());
        std::printf("kitchen_enter: steps over 50 ms (step:ms):%s\n", gaps.empty() ? " none" : gaps.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
