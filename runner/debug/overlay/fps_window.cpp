/*
 * Plots how long the parts of each frame took, from the debug markers. Each drawn frame AddSamples
 * appends one point per marker to the scrolling series; DrawMarkerBar then paints the current
 * frame's markers as a timeline in the title bar, and Draw plots the series over the chosen
 * history. Marker 0 is plotted as the total, the others as stacked bands. The bar uses the current
 * window, so it must be drawn between Begin and End.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>

#include "runner/core/debug/debug_overlay.h"
#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_windows.h"

namespace {
constexpr float kBarStep = 75.0f;
constexpr double kBarBudgetUs = 66666.664;

// Marker times are in microseconds: a span of 2000 gives 0.002.
double Seconds(const DebugMarker* m) { return double(m->end - m->start) / 1000000.0; }
}  // namespace

void VHFPSWindow::AddSamples() {
    const int count = DebugMarker_Count();
    // A changed marker count starts every series afresh, so points from before the change are
    // dropped.
    if (count != seriesMarkerCount) {
        series.assign(size_t(count), ScrollingSeries(2000));
        seriesMarkerCount = count;
        if (colormap < 0) {
            std::vector<ImU32> colours{IM_COL32_WHITE};
            for (int i = 1; i <= count - 2; ++i) colours.push_back(DebugMarker_Get(i)->colour);
            colours.push_back(IM_COL32_WHITE);
            colormap = Plot_AddColormap("FPS", colours);
        }
    }
    // The plot's time axis is this sum of frame times, not a clock.
    elapsed += ImGui::GetIO().DeltaTime;
    // With no markers there is neither a marker 0 nor a series[0] to use below.
    if (count == 0) return;
    series[0].Add(elapsed, float(Seconds(DebugMarker_Get(0))));
    // Each series stores the running sum, which is what stacks the bands: markers of 2, 3 and 1 ms
    // are stored as 2, 5 and 6 ms.
    double sum = 0;
    for (int i = 1; i < count; ++i) {
        sum += Seconds(DebugMarker_Get(i));
        series[size_t(i)].Add(elapsed, float(sum));
    }
    // Slow frames never widen the plot; fast ones set it to the power of ten above them.
    if (sum < 1.0 / 30.0 && sum > 0) {
        // A sum of 0.004 has a logarithm of about -2.4, rounded up to -2, so the limit is 0.01.
        // The limit only grows, and the test for sum > 0 keeps zero out of the logarithm.
        const double limit = std::pow(10.0, std::ceil(std::log10(sum)));
        if (limit > plotUpperLimit) plotUpperLimit = limit;
    }
}

void VHFPSWindow::DrawMarkerBar() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* dl = window->DrawList;
    const ImRect title = window->TitleBarRect();
    const float textWidth = ImGui::CalcTextSize(window->Name, nullptr, true).x;
    // The bar starts at the next multiple of 75 pixels past the title, so it does not shift with
    // every changed digit: a title 160 wide gives (2 + 1) * 75 = 225.
    const float left = title.Min.x + (std::floor(textWidth / kBarStep) + 1) * kBarStep;
    const float right = title.Max.x - kBarStep;
    // In a narrow window there is no room between title and right margin, so no bar is drawn.
    if (right <= left) return;
    const float top = title.Min.y + ImGui::GetStyle().FramePadding.y;
    const float bottom = top + ImGui::GetTextLineHeight();
    dl->PushClipRect(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y), true);
    const float scale = float((right - left) / kBarBudgetUs);
    const int64_t frameStart = DebugOverlay_FrameStart();
    for (int i = 1; i < DebugMarker_Count(); ++i) {
        const DebugMarker* m = DebugMarker_Get(i);
        const float x0 = left + float(m->start - frameStart) * scale, x1 = left + float(m->end - frameStart) * scale;
        dl->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), m->colour);
    }
    // Five lines mark the quarters of the bar, 66666.664 / 4 = 16666.666 microseconds apart, which
    // is one frame at 60 Hz.
    for (int q = 0; q <= 4; ++q) {
        const float x = left + (right - left) * float(q) / 4.0f;
        dl->AddLine(ImVec2(x, top), ImVec2(x, bottom), IM_COL32_WHITE);
    }
    dl->PopClipRect();
}

void VHFPSWindow::Draw() {
    // Skipped frames add no samples either.
    if (framesToSkip > 0) {
        --framesToSkip;
        return;
    }
    AddSamples();
    if (!sized) {
        ImGui::SetNextWindowSize(ImVec2(ImGui::GetIO().DisplaySize.x * 0.8f, 0), ImGuiCond_FirstUseEver);
        sized = true;
    }
    // The UI takes the window's identity from the part after ###, so the changing figures do not
    // make a new window every frame.
    std::snprintf(title, sizeof title, "FPS - tswaps=%d, vbatches=%d, %dfps###%s", Overlay_FrameTextureSwaps(),
                  Overlay_FrameVertexBatches(), int(DebugOverlay_FpsReal()), name);
    const bool expanded = ImGui::Begin(title, &open);
    // Called before the test of expanded, so the bar is drawn on a collapsed window too.
    DrawMarkerBar();
    if (expanded) {
        ImGui::Checkbox("Stacked", &stacked);
        ImGui::SameLine();
        ImGui::TextUnformatted("       ");
        ImGui::SameLine();
        ImGui::SliderFloat("History", &history, 1, 30, "%.1f s");
        const float alpha = DebugOverlay_Settings().alpha;
        PlotSetup setup;
        setup.size = ImVec2(-1, 200);
        setup.frameBg = setup.plotBg = ImVec4(0.2f, 0.2f, 0.2f, alpha);
        // The visible range ends at the newest sample and slides along with it.
        setup.xMin = elapsed - history, setup.xMax = elapsed;
        setup.yMin = 0, setup.yMax = plotUpperLimit;
        setup.fillAlpha = 0.5f;
        setup.colormap = colormap;
        Plot plot;
        if (plot.Begin("##Scrolling", setup)) {
            if (stacked)
                for (size_t i = 1; i < series.size(); ++i) {
                    const ScrollingSeries& s = series[i];
                    plot.Shaded(DebugMarker_Get(int(i)) ? DebugMarker_Get(int(i))->label : "", s.Size(),
                                [&](int k) { return s.At(k); });
                }
            if (!series.empty()) {
                const ScrollingSeries& s = series[0];
                plot.Shaded("Total", s.Size(), [&](int k) { return s.At(k); });
            }
        }
        plot.End();
    }
    StoreCollapsed();
    ImGui::End();
}
