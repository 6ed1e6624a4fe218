/*
 * Turns the mixer's recent output and the library's voices into an ImGui window, rebuilt on each
 * Draw. Draw copies the mix blocks, has Lines split the ones whose header is open into one line
 * per channel, and then has Rows format the voices for the table. Samples go through ReadSample,
 * which widens the vertical range shared by the plots as a side effect. Lines must therefore run
 * before that range is handed to a plot.
 */
#include "runner/debug/overlay/audio_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/audio/audio_debug_info.h"
#include "runner/debug/overlay/plot.h"

namespace {
// Parallel to kWidths and to the order in which Rows fills a row's cells; a change to one needs
// the same change in the others.
const char* const kHeaders[VHAudioWindow::kCells] = {"source", "buffer", "numProcessed", "numQueued", "gain", "name", "pos"};
constexpr float kWidths[VHAudioWindow::kCells] = {50, 50, 50, 50, 50, 100, 100};
constexpr int kColumns = 8;  // the last one has no header and stays empty

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Text past 255 characters is cut, so a very long voice name cannot overrun the buffer.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A voice's row colour by its state; 0 for states that get no row.
ImU32 StateColour(int state) {
    switch (state) {
        case 1: return IM_COL32(255, 255, 255, 255);
        case 2: return IM_COL32(255, 255, 0, 255);
        case 3: return IM_COL32(255, 0, 0, 255);
        default: return 0;
    }
}
}  // namespace

// A sample counts as present if all its bytes are: at 2 bytes each, index 3 needs bytes 6 and 7,
// so a block of at least 8. A 16-bit value of 16384 gives 0.5. The 0 returned for a missing sample
// widens the range as well.
float VHAudioWindow::ReadSample(const MixerOutputBlock& block, int index) {
    float v = 0;
    // A negative index wraps to a huge offset here, which goes unused because the test below
    // checks the sign first.
    const size_t at = size_t(index) * size_t(block.bytesPerSample);
    if (index >= 0 && at + size_t(block.bytesPerSample) <= block.samples.size()) {
        if (block.bytesPerSample == 2) {
            int16_t s = 0;
            std::memcpy(&s, &block.samples[at], sizeof s);
            v = float(s) / 32768.0f;
        } else if (block.bytesPerSample == 4) {
            std::memcpy(&v, &block.samples[at], sizeof v);
        }
    }
    // The running bound is the first argument on purpose: a NaN sample compares false, so min and
    // max keep the bound they had.
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
    return v;
}

VHAudioWindow::MixPlot VHAudioWindow::Lines(const MixerOutputBlock& block, int index) {
    MixPlot plot{Format("mix%d", index), {}};
    // Leaves a named plot without lines, and keeps the division below from dividing by zero.
    if (block.channels <= 0) return plot;
    const int total = block.frames * block.channels;
    const int points = total / block.channels;
    for (int c = 0; c < block.channels; ++c) {
        Line line{Format("ch%d", c), std::vector<ImVec2>(size_t(points))};
        // Channels are interleaved: in stereo, frame 5 of channel 1 is sample 5 * 2 + 1 = 11.
        for (int k = 0; k < points; ++k) line.points[size_t(k)] = ImVec2(float(k), ReadSample(block, k * block.channels + c));
        plot.lines.push_back(std::move(line));
    }
    return plot;
}

void VHAudioWindow::Rows() {
    rows.clear();
    for (const AudioSourceInfo& s : Audio_GetSourceInfo()) {
        const ImU32 colour = StateColour(s.state);
        // Colour 0 serves as the skip mark; the real row colours are opaque and so never 0.
        if (!colour) continue;
        rows.push_back({{Format("%d", s.source), Format("%d", s.buffer), Format("%d", s.processed), Format("%d", s.queued),
                         Format("%d", s.gain), Format("%-10s", s.name.c_str()), Format("%08x", unsigned(s.position))},
                        colour});
    }
}

void VHAudioWindow::Draw() {
    // Cleared before Begin, so a collapsed window holds no plots; the rows are rebuilt only inside
    // the window and keep their last contents.
    plots.clear();
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Audio", &open)) {
        ImGui::BeginChild("##Audio");
        Audio_GetMixSnapshots(&blocks_);
        const std::vector<MixerOutputBlock>& blocks = blocks_;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const std::string header = Format("mix%d", int(i));
            // A closed header skips the conversion too, so its block does not widen the range on
            // that frame.
            if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            plots.push_back(Lines(blocks[i], int(i)));
            // Valid until the next push_back, which comes no earlier than the next turn of the
            // loop.
            const MixPlot& shown = plots.back();
            PlotSetup setup;
            setup.size = ImVec2(-1, 200);
            setup.fitX = true;
            // Read after Lines has seen this block. A later block that widens the range affects
            // the plots above it from the next frame on.
            setup.yMin = smallest, setup.yMax = largest;
            Plot plot;
            if (plot.Begin(("##" + header).c_str(), setup))
                for (const Line& line : shown.lines)
                    plot.Line(line.name.c_str(), int(line.points.size()), [&](int k) { return line.points[size_t(k)]; },
                              0.5f);
            plot.End();
        }
        Rows();
        if (ImGui::BeginTable("##AudioTable", kColumns)) {
            for (int c = 0; c < kCells; ++c) ImGui::TableSetupColumn(kHeaders[c], ImGuiTableColumnFlags_WidthFixed, kWidths[c]);
            ImGui::TableHeadersRow();
            for (const VoiceRow& row : rows) {
                ImGui::TableNextRow();
                for (const std::string& cell : row.cells) {
                    ImGui::TableNextColumn();
                    ImGui::PushStyleColor(ImGuiCol_Text, row.colour);
                    ImGui::TextUnformatted(cell.c_str());
                    ImGui::PopStyleColor();
                }
            }
            ImGui::EndTable();
        }
        // ImGui wants EndChild and End whatever their Begin calls returned, whereas EndTable
        // belongs only to a table that was begun.
        ImGui::EndChild();
    }
    StoreCollapsed();
    ImGui::End();
}
