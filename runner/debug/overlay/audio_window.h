#pragma once
// The Audio window: the mixer's last output blocks as plots, one line per channel, and a table of
// the library's voices that are playing, paused or stopped.
#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

#include "runner/audio/qbal/mixer.h"
#include "runner/debug/overlay/debug_window.h"

class VHAudioWindow final : public VHDebugWindowBase {
public:
    VHAudioWindow() : VHDebugWindowBase("Audio", 0x10) {}
    void Draw() override;

    // Sample `index` of a block, channels interleaved: 16-bit samples / 32,768, 32-bit ones as
    // floats; 0 beyond the data or for another sample size. Widens the plotted range.
    float ReadSample(const MixerOutputBlock& block, int index);

    struct Line {
        std::string name;            // "ch%d"
        std::vector<ImVec2> points;  // (frame in the block, sample value)
    };
    struct MixPlot {
        std::string name;  // "mix%d", its header
        std::vector<Line> lines;  // one per channel
    };
    static constexpr int kCells = 7;
    struct VoiceRow {
        std::string cells[kCells];  // source, buffer, processed, queued, gain, name, position
        ImU32 colour;  // of the row's text, by the voice's state
    };

    // The range of every sample read so far, shared by all plots and never reset.
    float smallest = FLT_MAX, largest = FLT_MIN;
    // What the last frame showed: the plots of the blocks whose header was open, and the rows.
    std::vector<MixPlot> plots;
    std::vector<VoiceRow> rows;  // one per voice

private:
    std::vector<MixerOutputBlock> blocks_;  // this frame's copies, storage kept between frames
    MixPlot Lines(const MixerOutputBlock& block, int index);
    void Rows();
};
