// kitchen_enter, entering the kitchen on the GL device: the game boots in the headless harness on an
// offscreen window and goes to the kitchen the game's way, through the loading room (which makes the
// kitchen's texture pages); every step from the kitchen's first is timed (wall clock, with the draw
// and the present, the GL driver's compiles included). Prints the boot and the steps in the loading
// room with the main thread's processor time in each, the time from the process's start to the end
// of the kitchen's first step (with the processor time of every thread until then), the steps over
// 50 ms from the kitchen's first and the slowest, in milliseconds. Texture groups load as a player's
// game loads them (on workers, over steps) and no decoded page is kept for a later game: the
// harness's settings for repeatable tests would time another path. The process's heap is set up as
// the game's is, and the GL driver keeps its compiled shaders where the game's process keeps them
// (the harness points the game's own folders at a scratch folder): the figure is a player's start
// after the first one. MESA_SHADER_CACHE_DISABLE=true times a first start (every shader compiled).
// With "player", the game goes the way a player takes instead of jumping to the loading room: the
// flags (a flag and continue pressed), the logo, the menu, the board and play, pressed by the
// autoplayer (tests/game/replay/), each step paced to the rooms' 60 frames a second as the frame
// loop paces them. Both print the process's peak resident memory at the kitchen's first frame and over
// the whole run (the figure with a goal: the steps after the first frame may still grow it), and at
// that frame the resident memory, the device textures' storage (a software driver's share of it) and
// the pages decoded ahead that nothing has drawn yet, and that resident memory by what it maps
// (anonymous memory with the runner's own heap blocks among it, the data file, code and other files).
// Usage: kitchen_enter [steps] [player]   (default 120 steps, the loading room's shortcut)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "content/asset_indices.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_heap.h"
#include "runner/core/memory_manager.h"
#include "runner/core/files/special_folders.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/shell/main_loop.h"
#include "tests/game/harness/kitchen.h"
#include "tests/game/replay/autoplay.h"

namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since the process started (field 22 of /proc/self/stat, in clock ticks since boot),
// so the dynamic loader and static constructors count; -1 when it cannot be read.
double MsSinceProcessStart() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');  // the command name may hold spaces
    if (!p) return -1;
    unsigned long long ticks = 0;
    for (int field = 2; *p; ++p)
        if (*p == ' ' && ++field == 22) {
            ticks = std::strtoull(p + 1, nullptr, 10);
            break;
        }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = double(ticks) / double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000.0;
}

// User and system processor time of the calling thread (or of every thread), in milliseconds.
double CpuMs(int who = RUSAGE_THREAD) {
    rusage u{};
    getrusage(who, &u);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// A line of /proc/self/status in MiB (VmHWM: the peak resident memory, VmRSS: now), -1 when it cannot
// be read.
double StatusMiB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0) kib = std::atof(line + std::strlen(key));
    std::fclose(f);
    return kib < 0 ? -1 : kib / 1024.0;
}

// The process's resident memory by what it maps, in MiB: anonymous memory (the heap with the
// driver's storage, thread stacks), the game's data file, and the other files (code: the program,
// the libraries, the GL driver).
struct Resident {
    double anonymous = 0, dataFile = 0, files = 0;
};
Resident ResidentByMapping() {
    Resident r;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return r;
    char line[1024];
    double* into = &r.anonymous;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long begin = 0, end = 0;
        int name = 0;
        // A mapping's line: "begin-end perms offset dev inode [path]".
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %n", &begin, &end, &name) == 2 && name > 0) {
            const char* path = line + name;
            into = (*path == '\0' || *path == '\n' || *path == '[') ? &r.anonymous
                   : std::strstr(path, "data.win")  ? &r.dataFile
                                                    : &r.files;
        } else if (std::strncmp(line, "Rss:", 4) == 0) {
            *into += std::atof(line + 4) / 1024.0;
        }
    }
    std::fclose(f);
    return r;
}

// The device textures alive and their storage in MiB (every level): a software driver holds that in
// the process's memory, a graphics card in its own.
double DeviceTextureMiB(int* count) {
    double bytes = 0;
    *count = 0;
    for (const GRTexture* t = GR_D3D_TextureListHead(); t; t = t->next) {
        if (!t->d3d || !t->d3d->texture) continue;
        const GpuTextureDesc& d = t->d3d->desc;
        double level = double(d.width) * d.height * Gpu_FormatBytes(d.format), all = 0;
        for (int i = 0; i < std::max(1, d.mipLevels); ++i, level /= 4) all += level;
        bytes += all;
        *count += 1;
    }
    return bytes / (1024.0 * 1024.0);
}

// The player's path: each drawn frame waits for its turn at 60 frames a second, as the frame loop
// sleeps between frames (one that comes late sets the next turn from now).
void (*g_draw)() = nullptr;
Clock::time_point g_due;
void PacedDraw() {
    g_draw();
    const auto now = Clock::now();
    g_due = g_due < now - std::chrono::milliseconds(50) ? now : g_due;
    if (g_due > now) std::this_thread::sleep_until(g_due);
    g_due += std::chrono::microseconds(16667);
}
}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 120;
    const bool player = argc > 2 && std::strcmp(argv[2], "player") == 0;
    if (steps <= 0 || (argc > 2 && !player)) {
        std::fputs("usage: kitchen_enter [steps] [player]\n", stderr);
        return 2;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench_kitchen_enter." + std::to_string(getpid()));
    // Where the driver looks when the game's process starts it: the user's cache folder.
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
        const std::string folder = Folder_Xdg("XDG_CACHE_HOME", ".cache");
        if (!folder.empty()) setenv("MESA_SHADER_CACHE_DIR", folder.c_str(), 1);
    }
    // The game's process start (game/main.cpp).
    GpuHeap_KeepLargeBlocks();
    GpuHeap_Warm(size_t(48) << 20);
    int code = 0;
    {
        kitchen::Harness h(scratch);
        h.NullDevice(false);
        h.Window(1600, 780);
        h.Seed(1);
        h.KeepPages(false);
        auto start = Clock::now();
        const double bootCpuBefore = CpuMs();
        h.Boot();
        TextureLoadManager_Get().asynchronous = true;
        // The harness keeps up to 1 GiB of freed heap for its next game; the game's process keeps what
        // GpuHeap_KeepLargeBlocks sets, so the peak resident memory is the game's.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        h.Step(1);  // the start-up room's first frame
        const double boot = MsSince(start);
        const double bootCpu = CpuMs() - bootCpuBefore;
        start = Clock::now();
        const double cpuBefore = CpuMs();
        const int stepsBefore = h.Steps();
        if (player) {
            g_draw = Run_Hooks().drawFrame;
            Run_Hooks().drawFrame = PacedDraw;
            g_due = Clock::now();
            try {
                replay::FirstStartToBoard(h);
                replay::BoardToKitchen(h);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kitchen_enter: %s\n", e.what());
                code = 1;
            }
        } else {
            h.Call("audio_group_load", {double(asset::ag_gameplay)});
            h.SetGlobal("loading_to", 4);  // the kitchen's code in the loading room
            h.Call("room_goto", {double(asset::room_loading)});
            for (int n = 0; h.Room() != asset::room_game && n < 600; ++n) h.Step(1);
        }
        const int loading = h.Steps() - stepsBefore;
        const double enter = MsSince(start);
        const double enterCpu = CpuMs() - cpuBefore;
        std::vector<double> ms;
        std::string gaps;
        double firstKitchenFrame = 0, firstKitchenCpu = 0, peak = -1, resident = -1, textureMiB = 0, heapUsed = 0;
        double ownHeap = 0;
        Resident parts;
        int textures = 0, aheadPages = 0;
        double aheadMiB = 0;
        for (int i = 0; i < steps; ++i) {
            start = Clock::now();
            h.Step(1);
            ms.push_back(MsSince(start));
            if (i == 0) {
                firstKitchenFrame = MsSinceProcessStart(), firstKitchenCpu = CpuMs(RUSAGE_SELF);
                peak = StatusMiB("VmHWM:"), resident = StatusMiB("VmRSS:");
                textureMiB = DeviceTextureMiB(&textures);
                const struct mallinfo2 heap = mallinfo2();
                heapUsed = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
                aheadPages = TexturePredecode_Held();
                aheadMiB = double(TexturePredecode_HeldBytes()) / (1024.0 * 1024.0);
                ownHeap = double(MemoryManager::GetLiveBytes()) / (1024.0 * 1024.0);
                parts = ResidentByMapping();
            }
            if (ms.back() > 50) gaps += " " + std::to_string(i + 1) + ":" + std::to_string(int(ms.back()));
        }
        for (const std::string& line : h.Errors()) std::fprintf(stderr, "kitchen_enter: %s\n", line.c_str()), code = 1;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const char* path = player ? "the player's path (flags, logo, menu, board)" : "the loading room's shortcut";
        std::printf("kitchen_enter: boot %.1f ms (main thread %.1f ms of processor), %d steps to the kitchen by %s %.1f ms "
                    "(main thread %.1f ms of processor), then %d steps: median %.1f max %.1f ms\n",
                    boot, bootCpu, loading, path, enter, enterCpu, steps, sorted[sorted.size() / 2], sorted.back());
        std::printf("kitchen_enter: the kitchen's first frame %.1f ms after the process started (%.1f ms of processor, "
                    "every thread), by %s\n",
                    firstKitchenFrame, firstKitchenCpu, path);
        std::printf("kitchen_enter: peak resident memory at the kitchen's first frame %.1f MiB\n", peak);
        std::printf("kitchen_enter: at that frame: resident %.1f MiB; %d device textures of %.1f MiB (in the process's "
                    "memory with a software driver); %d pages decoded ahead and not drawn yet (%.1f MiB); C heap in use %.1f MiB (the "
                    "driver's texture storage included)\n",
                    resident, textures, textureMiB, aheadPages, aheadMiB, heapUsed);
        std::printf("kitchen_enter: that resident memory by mapping: anonymous %.1f MiB (the device textures above, "
                    "the runner's own heap blocks %.1f MiB, the rest: pages made ahead, the driver's other memory, free "
                    "heap, stacks), the data file %.1f MiB, code and other files %.1f MiB\n",
                    parts.anonymous, ownHeap, parts.dataFile, parts.files);
        std::printf("kitchen_enter: steps over 50 ms (step:ms):%s\n", gaps.empty() ? " none" : gaps.c_str());
        std::printf("kitchen_enter: peak resident memory over the whole run %.1f MiB (goal 230), by %s\n",
                    StatusMiB("VmHWM:"), path);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
