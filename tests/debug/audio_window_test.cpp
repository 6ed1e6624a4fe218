// The Audio window through the frame loop over a live audio library on the offline device: one plot
// of the mixer's last block, one line per channel, and a row per playing, paused or stopped voice.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/audio_window.h"
#include "runner/debug/overlay/overlay_windows.h"
#include "tests/debug/overlay_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using overlaytest::OverlayLoop;

// Plays constant stereo sources through the offline device and compares what the Audio window
// gathered with the samples that were rendered. The window is found after the overlay's first
// frames, and the audio library starts only once the offline backend is configured. A test then
// plays sources, renders a block by hand, and ticks the frame loop so that the window reads that
// block and the voices. The last test needs neither loop nor library: it hands blocks straight to
// the window's sample reader.
class AudioWindow : public OverlayLoop {
protected:
    void SetUp() override {
        OverlayLoop::SetUp();
        // The UI exists from the first frame on; a UI frame left open by an earlier device is dropped.
        Core_State().options.debugFlags = kDebugOverlayShown;
        // The window lookup below depends on these frames having created the overlay's windows.
        Tick(2);
        window_ = static_cast<VHAudioWindow*>(DebugWindows_Find(kDebugAudioWindow));
        ASSERT_NE(window_, nullptr);
        AudioOutputConfig config;
        config.backend = AudioBackend::Offline;
        config.offlineFormat = AL_FORMAT_STEREO16;
        // Must precede QBAL_Init, which opens its output on the configured backend; Render relies
        // on that for its cast.
        AudioOutput_Configure(config);
        ASSERT_EQ(QBAL_Init(), 0);
    }
    void TearDown() override {
        QBAL_Shutdown();
        // Puts the default output configuration back, so that the offline backend does not carry
        // over into later tests.
        AudioOutput_Configure({});
        OverlayLoop::TearDown();
    }
    // A looping stereo source, left and right constant.
    ALuint Play(float left, float right, const char* name) {
        // The fixture owns the samples until after QBAL_Shutdown. Growing the outer vector moves
        // the inner ones, which keeps their heap blocks, so earlier sources' pointers stay valid.
        data_.emplace_back();
        for (int i = 0; i < 4800; ++i) data_.back().push_back(left), data_.back().push_back(right);
        ALuint buffer = 0, source = 0;
        qbalGenBuffers(1, &buffer);
        // The size is in bytes: 4800 frames * 2 channels * 4 bytes = 38400, a tenth of a second at
        // 48000 Hz.
        qbalBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, data_.back().data(), int(data_.back().size() * 4), 48000);
        if (name) qbalBufferSetName(buffer, name);
        qbalGenSources(1, &source);
        qbalSourcei(source, AL_BUFFER, ALint(buffer));
        qbalSourcei(source, AL_LOOPING, 1);
        qbalSourcePlay(source);
        return source;
    }
    std::vector<int16_t> Render(int frames) {
        // Interleaved stereo: frame k has its left sample at 2k and its right one at 2k + 1.
        std::vector<int16_t> out(size_t(frames) * 2);
        static_cast<ALCdevice_offline*>(qbalcGetContextsDevice(qbalcGetCurrentContext()))->Render(out.data(), frames);
        return out;
    }
    VHAudioWindow* window_ = nullptr;
    std::vector<std::vector<float>> data_;
};

TEST_F(AudioWindow, PlotsTheLastBlockOneLinePerChannelAndListsLiveVoices) {
    const ALuint playing = Play(0.5f, -0.25f, "snd_pan");
    const ALuint paused = Play(0.1f, 0.1f, nullptr);
    const ALuint stopped = Play(0.1f, 0.1f, nullptr);
    // Rendered before the pause and the stop, so all three sources are in the block. Their samples
    // add up to 0.5 + 0.1 + 0.1 = 0.7 on the left and -0.25 + 0.1 + 0.1 = -0.05 on the right,
    // which gives the channels opposite signs.
    const std::vector<int16_t> out = Render(64);
    qbalSourcePause(paused);
    qbalSourceStop(stopped);

    Core_State().options.debugFlags = kDebugOverlayShown | kDebugAudioWindow;
    Tick();
    EXPECT_NE(ImGui::FindWindowByName("Audio"), nullptr);
    EXPECT_EQ(Core_State().options.debugFlags, kDebugOverlayShown | kDebugAudioWindow);

    ASSERT_EQ(window_->plots.size(), 1u);
    const VHAudioWindow::MixPlot& plot = window_->plots[0];
    EXPECT_EQ(plot.name, "mix0");
    ASSERT_EQ(plot.lines.size(), 2u);
    // Starting both at 0 is enough because the block has samples on either side of zero.
    int16_t lo = 0, hi = 0;
    for (int c = 0; c < 2; ++c) {
        const VHAudioWindow::Line& line = plot.lines[size_t(c)];
        EXPECT_EQ(line.name, "ch" + std::to_string(c));
        ASSERT_EQ(line.points.size(), 64u);
        for (int k = 0; k < 64; ++k) {
            // Picks channel c out of the interleaved output: sample 10 of channel 1 is out[21].
            const int16_t s = out[size_t(k) * 2 + size_t(c)];
            lo = std::min(lo, s), hi = std::max(hi, s);
            ASSERT_EQ(line.points[size_t(k)].x, float(k));
            ASSERT_FLOAT_EQ(line.points[size_t(k)].y, float(s) / 32768.0f) << "channel " << c << " sample " << k;
        }
    }
    EXPECT_GT(plot.lines[0].points[10].y, 0) << "left and right are told apart";
    EXPECT_LT(plot.lines[1].points[10].y, 0);
    EXPECT_FLOAT_EQ(window_->smallest, float(lo) / 32768.0f);
    EXPECT_FLOAT_EQ(window_->largest, float(hi) / 32768.0f);

    // The pool's idle voices (state 0) get no row.
    ASSERT_EQ(window_->rows.size(), 3u);
    // Finds a row by the source id in its first cell, as rows are not assumed to come in the order
    // of creation.
    const auto row = [&](ALuint source) -> const VHAudioWindow::VoiceRow* {
        for (const VHAudioWindow::VoiceRow& r : window_->rows)
            if (r.cells[0] == std::to_string(source)) return &r;
        return nullptr;
    };
    // Stops the test before the checks below would dereference a missing row.
    ASSERT_TRUE(row(playing) && row(paused) && row(stopped));
    EXPECT_EQ(row(playing)->colour, IM_COL32(255, 255, 255, 255));
    EXPECT_EQ(row(paused)->colour, IM_COL32(255, 255, 0, 255));
    EXPECT_EQ(row(stopped)->colour, IM_COL32(255, 0, 0, 255));
    // Names are padded with spaces to ten characters, and a buffer without a name shows "none".
    EXPECT_EQ(row(playing)->cells[5], "snd_pan   ");
    EXPECT_EQ(row(paused)->cells[5], "none      ");
    // The position is printed in hexadecimal, so 64 frames read as 40.
    EXPECT_EQ(row(playing)->cells[6], "00000040") << "64 frames played";
    EXPECT_EQ(row(playing)->cells[4], "65535");
}

TEST_F(AudioWindow, WithoutAudioTheWindowShowsNoBlockAndNoVoice) {
    Play(0.5f, 0.5f, nullptr);
    Render(16);
    Core_State().options.debugFlags = kDebugOverlayShown | kDebugAudioWindow;
    Tick();
    // Shows that there was a block to plot, so the empty lists further down are the effect of
    // switching audio off.
    ASSERT_EQ(window_->plots.size(), 1u);
    Audio_SetNoAudio(true);
    Tick();
    // Switched back before the checks; the window's lists still hold what the last frame left in
    // them.
    Audio_SetNoAudio(false);
    EXPECT_TRUE(window_->plots.empty());
    EXPECT_TRUE(window_->rows.empty());
}

TEST(AudioWindowSamples, SixteenBitAreScaledFloatsReadAndAnythingElseIsZero) {
    VHAudioWindow w;
    MixerOutputBlock shorts;
    shorts.frames = 2, shorts.channels = 1, shorts.bytesPerSample = 2;
    const int16_t s[2] = {-32768, 16384};
    shorts.samples.assign(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + sizeof s);
    // Copies the shape, two frames of one channel; only the sample size and the bytes are
    // replaced.
    MixerOutputBlock floats = shorts;
    floats.bytesPerSample = 4;
    const float f[2] = {0.75f, -2.5f};
    floats.samples.assign(reinterpret_cast<const uint8_t*>(f), reinterpret_cast<const uint8_t*>(f) + sizeof f);
    MixerOutputBlock bytes = shorts;
    bytes.bytesPerSample = 1;
    // Two frames of one channel allow the indices 0 and 1, so 2 and -1 must read as 0. The 16-bit
    // values are divided by 32768: -32768 gives -1 and 16384 gives 0.5.
    struct Case {
        const MixerOutputBlock* block;
        int index;
        float value;
    } const cases[] = {
        {&shorts, 0, -1.0f}, {&shorts, 1, 0.5f}, {&shorts, 2, 0}, {&shorts, -1, 0},
        {&floats, 0, 0.75f}, {&floats, 1, -2.5f}, {&floats, 2, 0}, {&bytes, 0, 0},
    };
    EXPECT_EQ(w.smallest, FLT_MAX);
    EXPECT_EQ(w.largest, FLT_MIN);
    for (const Case& c : cases) EXPECT_EQ(w.ReadSample(*c.block, c.index), c.value) << c.block->bytesPerSample << " " << c.index;
    // The extremes build up over all the reads, across blocks: both come from the float block, and
    // -2.5 is kept without clamping.
    EXPECT_EQ(w.smallest, -2.5f);
    EXPECT_EQ(w.largest, 0.75f);
}

}  // namespace
}  // namespace VH_UNITY_ID
