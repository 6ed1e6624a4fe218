// kitchen, the kitchen frame benchmark: what a busy kitchen frame costs the runner, without GPU
// rasterisation. The game runs in the headless harness on the null graphics device: every station at
// its top level, the counter at five places, warmed up until five customers wait and the cook holds
// out his task signs; then it times N frames (default 3000), the device recording clears without
// filling pixels, and prints the runner's CPU per step and per draw (median, 95th percentile,
// maximum, in microseconds); then 1000 frames more with a per-event hook, for the ten costliest
// object events.
// A benchmark, not a test: it fails only on a runtime error.
// Usage: kitchen [frames]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "platform/gpu/gpu_null_device.h"
#include "runner/core/code.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/main_loop.h"
#include "tests/game/harness/kitchen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shop at its end: every station bought and at its top level.
constexpr std::pair<const char*, double> kTopLevels[] = {
    {"day", 12},       {"up_wasa3", 2}, {"up_heater", 2}, {"up_fill", 2},   {"up_knife", 2},
    {"up_paket", 2},   {"up_fryer", 2}, {"up_patata", 2}, {"up_fries", 2},  {"up_cola", 2},
    {"up_cup", 2},     {"up_juice", 2}, {"up_kibbeh", 2}, {"up_debs", 1},   {"up_man", 1},
    {"up_dont", 2},    {"up_bread", 2}, {"up_thief", 2},  {"up_basbousa", 0}, {"up_bg", 2}};

std::map<const CCode*, std::pair<int64_t, int64_t>>& EventCosts() {  // total ns, runs
    static std::map<const CCode*, std::pair<int64_t, int64_t>> costs;
    return costs;
}
bool g_profiling = false;
// Frames run after the timed ones with the per-event hook on, for the costliest events.
constexpr int kProfiledFrames = 1000;
void Profile(const CCode* code, int64_t ns) {
    if (!g_profiling) return;
    auto& c = EventCosts()[code];
    c.first += ns, c.second += 1;
}

void (*g_drawFrame)() = nullptr;
int64_t g_drawNs = 0;
void TimedDraw() {
    const auto start = Clock::now();
    g_drawFrame();
    g_drawNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

struct Figures {
    double median, p95, max;
};
Figures Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95), us.back()};
}

// The worker's left arm is at its place with its second sign fully unfolded.
bool SignsOut(kitchen::Harness& h) {
    const std::vector<CInstance*> arms = h.Instances(asset::obj_arm_left);
    return !arms.empty() && h.Var(arms[0], "mode") >= 1 && h.Var(arms[0], "sign2y") == 90;
}

bool Failed(const kitchen::Harness& h) {
    for (const std::string& line : h.Errors()) std::fprintf(stderr, "kitchen: %s\n", line.c_str());
    return !h.Errors().empty();
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (frames <= 0) {
        std::fputs("usage: kitchen [frames]\n", stderr);
        return 2;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench_kitchen." + std::to_string(getpid()));
    int code = 0;
    {
        kitchen::Harness h(scratch);
        h.NullDevice(true);
        h.Window(1600, 780);
        h.Seed(1);
        h.Boot();
        for (const auto& [name, value] : kTopLevels) h.SetGlobal(name, value);
        h.Start();
        // The figures are the runner's: the null device's per-pixel clear is no part of them.
        if (GR_D3D_Display().driver == GpuDriver::Software && GR_D3D_Display().device)
            static_cast<GpuNullDevice*>(GR_D3D_Display().device)->applyClears = false;

        // Warm up: five waiting customers, then the worker pressed as a player presses him, until his
        // arm holds its signs out.
        int waited = 0;
        while (h.Instances(asset::obj_zbon).size() < 5 && waited < 20000) h.Step(1), ++waited;
        if (!h.Instances(asset::obj_man_click).empty()) {
            CInstance* area = h.Instances(asset::obj_man_click).front();
            h.Press(0, h.Var(area, "x"), h.Var(area, "y"));
            h.Step(1);
            h.Release(0);
        }
        for (int n = 0; n < 600 && !SignsOut(h); ++n) h.Step(1);
        std::printf("kitchen: warmed up in %d steps: %zu customers waiting, signs %s\n", h.Steps(),
                    h.Instances(asset::obj_zbon).size(), SignsOut(h) ? "out" : "in");
        if (Failed(h)) code = 1;

        g_drawFrame = Run_Hooks().drawFrame;
        Run_Hooks().drawFrame = TimedDraw;
        std::vector<double> stepUs, drawUs;
        for (int i = 0; i < frames && code == 0; ++i) {
            g_drawNs = 0;
            const auto start = Clock::now();
            h.Step(1);
            const double total = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            drawUs.push_back(double(g_drawNs) / 1000.0);
            stepUs.push_back(total - drawUs.back());
        }
        Run_Hooks().drawFrame = g_drawFrame;
        // The events' costs from frames of their own: the hook's clock reads (about 10 us a frame)
        // are no part of the timed frames.
        Code_SetProfileHook(Profile);
        g_profiling = true;
        for (int i = 0; i < kProfiledFrames && code == 0; ++i) h.Step(1);
        g_profiling = false;
        Code_SetProfileHook(nullptr);
        if (Failed(h)) code = 1;

        if (!stepUs.empty()) {
            const Figures s = Of(stepUs), d = Of(drawUs);
            std::printf("kitchen: %zu frames; %s\n", stepUs.size(), h.Mem().c_str());
            std::printf("kitchen step us: median %.1f p95 %.1f max %.1f\n", s.median, s.p95, s.max);
            std::printf("kitchen draw us: median %.1f p95 %.1f max %.1f\n", d.median, d.p95, d.max);
            std::printf("kitchen step+draw median us: %.1f (goal 250)\n", s.median + d.median);
            std::vector<std::pair<const CCode*, std::pair<int64_t, int64_t>>> costs(EventCosts().begin(),
                                                                                   EventCosts().end());
            std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
            std::printf("kitchen costliest events (us per frame, runs per frame):\n");
            for (size_t i = 0; i < costs.size() && i < 10; ++i)
                std::printf("  %-56s %8.2f %6.1f\n", costs[i].first->name ? costs[i].first->name : "(unnamed)",
                            double(costs[i].second.first) / 1000.0 / kProfiledFrames,
                            double(costs[i].second.second) / kProfiledFrames);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
