/*
 * Records heap and garbage collector figures and draws them as text and rolling line plots in an
 * ImGui window. Draw first calls Sample, which reads the allocator, the memory manager and the
 * collector and appends to the bounded series that the plots then read. Values are taken only when
 * Draw runs, so a closed window leaves no gap in the plots: the frame count stands still along
 * with the series.
 */
#include <imgui.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/debug/overlay/overlay_windows.h"

namespace {
// Bytes per MB as 1024 * 1024, so 3145728 bytes shows as 3.00MB.
constexpr double kMegabyte = 1048576.0;

// Erasing the front shifts the rest down, so index 0 stays the oldest value and the plots can read
// the series in order.
template <class T>
void Append(std::vector<T>& series, T value) {
    // At capacity less one the oldest goes first.
    if (int(series.size()) >= VHMemoryView::kCapacity - 1) series.erase(series.begin());
    series.push_back(value);
}

// Game memory: the heap in use (glibc's figures); engine pools: their free bytes.
void MemoryFigures(uint64_t* used, uint64_t* pools) {
    // uordblks leaves out blocks that malloc mapped on their own; hblkhd adds those.
    const struct mallinfo2 m = mallinfo2();
    uint64_t managerUsed = 0, freeBytes = 0, peak = 0;
    Memory_GatherStats(&managerUsed, &freeBytes, &peak);
    *used = uint64_t(m.uordblks) + uint64_t(m.hblkhd);
    *pools = freeBytes;
}

// The result points into the caller's struct and is null when the generation is outside 0 to 4, so
// callers must test it.
const GCGenerationStats* Collected(const GCStats& s) {
    return s.generationCollected >= 0 && s.generationCollected <= 4 ? &s.generations[s.generationCollected] : nullptr;
}
}  // namespace

// One value goes into each of the four series per call, which keeps them equally long; Draw takes
// its point count from alloc alone.
void VHMemoryView::Sample() {
    MemoryFigures(&used, &pools);
    Append(alloc, double(used) / kMegabyte);
    Append(free, double(pools) / kMegabyte);
    GC_GetStats(&gc);
    const GCGenerationStats* g = Collected(gc);
    // With no valid generation a 0 is still appended, to keep the series in step.
    Append(touched, g ? g->objectsTouched : 0);
    Append(collected, g ? g->objectsCollected : 0);
}

void VHMemoryView::Draw() {
    Sample();
    frameCount += 1;  // this frame counts in the plot's range
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Memory", &open)) {
        // The range slides once frameCount passes kCapacity. At kCapacity + 5 it starts at 5,
        // while the kCapacity - 1 stored values start at frame 6 and end at frameCount - 1.
        plotXMin = std::max(frameCount - kCapacity, 0);
        plotXMax = plotXMin + kCapacity;
        const int n = int(alloc.size());
        const double first = double(frameCount - n);  // the frame of the oldest value
        if (ImGui::CollapsingHeader("Memory##header", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::Columns(2);
            ImGui::TextUnformatted("Allocated memory");
            ImGui::NextColumn();
            ImGui::Text("%lld (0x%08llx) bytes %.2fMB", (long long)used, (unsigned long long)used, double(used) / kMegabyte);
            ImGui::NextColumn();
            ImGui::TextUnformatted("Free memory");
            ImGui::NextColumn();
            ImGui::Text("%lld (0x%08llx) bytes %.2fMB", (long long)pools, (unsigned long long)pools, double(pools) / kMegabyte);
            ImGui::NextColumn();
            // Back to one column, so that the plot gets the full width.
            ImGui::Columns(1);
            PlotSetup setup;
            setup.xLabel = "frames", setup.yLabel = "MB";
            setup.fitX = setup.fitY = true;
            setup.xMin = plotXMin, setup.xMax = plotXMax;
            Plot plot;
            if (plot.Begin("Memory Graph", setup)) {
                plot.Line("alloc", n, [&](int i) { return ImVec2(float(first + i), float(alloc[size_t(i)])); });
                plot.Line("free", n, [&](int i) { return ImVec2(float(first + i), float(free[size_t(i)])); });
            }
            plot.End();
        }
        if (ImGui::CollapsingHeader("Garbage Collector##header", ImGuiTreeNodeFlags_DefaultOpen)) {
            if (ImGui::Button("Force Collection")) GC_RequestCollect(4);
            ImGui::SameLine();
            // The GC Enabled row below asks again and shows the new state at once; the other rows
            // come from the copy Sample took.
            if (ImGui::Button("Toggle GC")) GC_Enable(!GC_IsEnabled());
            const GCGenerationStats* g = Collected(gc);
            ImGui::Columns(2);
            // Fills both cells and moves on twice, leaving the next row at the first column. The
            // value is a long long, so the format must be %lld.
            const auto row = [](const char* label, const char* format, long long value) {
                ImGui::TextUnformatted(label);
                ImGui::NextColumn();
                ImGui::Text(format, value);
                ImGui::NextColumn();
            };
            ImGui::TextUnformatted("GC Enabled");
            ImGui::NextColumn();
            ImGui::TextUnformatted(GC_IsEnabled() ? "true" : "false");
            ImGui::NextColumn();
            row("Objects Touched", "%lld", g ? g->objectsTouched : 0);
            row("Objects Collected", "%lld", g ? g->objectsCollected : 0);
            row("Traversal Time", "%lld", g ? (long long)g->traversalTime : 0);
            row("Collection Time", "%lld", (long long)gc.threadCollectionTime);
            row("GC Frame", "%lld", gc.gcFrame);
            row("Generation Collected", "%lld", gc.generationCollected);
            ImGui::Columns(1);
            PlotSetup setup;
            setup.xLabel = "frames", setup.yLabel = "num objects";
            setup.fitX = setup.fitY = true;
            Plot plot;
            if (plot.Begin("GC graph", setup)) {
                plot.Line("touched", n, [&](int i) { return ImVec2(float(first + i), float(touched[size_t(i)])); });
                plot.Line("collected", n, [&](int i) { return ImVec2(float(first + i), float(collected[size_t(i)])); });
            }
            plot.End();
        }
    }
    // Outside the if, so it also runs for a collapsed window, and before End, while this window is
    // still the current one.
    StoreCollapsed();
    // ImGui needs End after every Begin, even one that returned false.
    ImGui::End();
}
