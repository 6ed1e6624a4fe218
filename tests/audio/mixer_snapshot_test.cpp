// The mixer's output block list as the debug overlay reads it (copies of each rendered block) and the
// voice records of the audio interface.
#include <cstring>
#include <vector>

#include "runner/audio/audio_debug_info.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/qbal/mixer.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace audiotest;

class MixerSnapshot : public AudioTest {};

// Reads 16-bit value i, counted across channels, from the block's raw bytes: value 3 lies in bytes
// 6 and 7. The copy avoids reading bytes through a pointer of another type.
int16_t Short(const MixerOutputBlock& b, size_t i) {
    int16_t v = 0;
    std::memcpy(&v, &b.samples[i * 2], 2);
    return v;
}

TEST_F(MixerSnapshot, EachBlockIsCopiedAndOutlivesTheDevicesBufferAndTheAdvance) {
    StartOffline(AL_FORMAT_STEREO16);
    PlayConstant(0.5f, 48000);
    std::vector<int16_t> out(64 * 2);
    Device()->Render(out.data(), 64);
    const std::vector<int16_t> rendered = out;
    // A record that only pointed at the buffer would now read 123 in the comparison below.
    std::fill(out.begin(), out.end(), int16_t(123));  // the device reuses its buffer

    EXPECT_EQ(Mixer_OutputBlockCount(), 0) << "the advance after the block empties the count";
    std::vector<MixerOutputBlock> blocks;
    Audio_GetMixSnapshots(&blocks);
    ASSERT_EQ(blocks.size(), 1u) << "the high-water record stays readable";
    EXPECT_EQ(blocks[0].frames, 64);
    EXPECT_EQ(blocks[0].channels, 2);
    EXPECT_EQ(blocks[0].bytesPerSample, 2);
    // 64 frames of 2 channels at 2 bytes each make 256 bytes.
    ASSERT_EQ(blocks[0].samples.size(), 64u * 2 * 2);
    // Guards the loop below against passing by comparing silence with silence.
    EXPECT_NE(rendered[0], 0);
    for (size_t i = 0; i < rendered.size(); ++i) ASSERT_EQ(Short(blocks[0], i), rendered[i]) << i;

    // Two blocks before one advance: two records; the next pass overwrites record 0 only.
    std::vector<int16_t> a(32 * 2), b(16 * 2);
    // Calling the mixer directly leaves out the advance that a render ends with, so the count can
    // reach 2. The advance that follows covers both blocks, 32 + 16 = 48 frames.
    Mixer_MixBlock(Device(), a.data(), 32, true);
    Mixer_MixBlock(Device(), b.data(), 16, true);
    EXPECT_EQ(Mixer_OutputBlockCount(), 2);
    Mixer_AdvanceSources(Device(), 48);
    Device()->Render(out.data(), 8);
    Audio_GetMixSnapshots(&blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(Mixer_OutputBlockHighWater(), 2);
    EXPECT_EQ(blocks[0].frames, 8);
    // Record 1 still holds the 16-frame block, since the single 8-frame render wrote record 0
    // alone.
    EXPECT_EQ(blocks[1].frames, 16);

    QBAL_Shutdown();
    Audio_GetMixSnapshots(&blocks);
    EXPECT_TRUE(blocks.empty()) << "shut-down empties the list";
}

TEST_F(MixerSnapshot, NoAudioMeansNoSnapshotsAndNoVoices) {
    StartOffline();
    PlayConstant(0.5f, 480);
    RenderFloat(32);
    // Starts with one element, so an empty result shows that the call clears the list it is given.
    std::vector<MixerOutputBlock> blocks(1);
    Audio_SetNoAudio(true);
    Audio_GetMixSnapshots(&blocks);
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(Audio_GetSourceInfo().empty());
    Audio_SetNoAudio(false);
    Audio_GetMixSnapshots(&blocks);
    // The block rendered before audio was turned off was hidden, not dropped.
    EXPECT_EQ(blocks.size(), 1u);
}

TEST_F(MixerSnapshot, SourceInfoGivesEachVoicesBufferGainPositionAndState) {
    StartOffline();
    const ALuint playing = PlayConstant(0.5f, 4800);
    const ALuint paused = PlayConstant(0.5f, 4800);
    const ALuint stopped = PlayConstant(0.5f, 4800);
    qbalSourcef(playing, AL_GAIN, 0.5f);
    ALint buffer = 0;
    qbalGetSourcei(playing, AL_BUFFER, &buffer);
    // The name belongs to the buffer, so the voice that plays it reports it while the paused one,
    // on another buffer, reports "none".
    qbalBufferSetName(ALuint(buffer), "snd_pan");
    // All three voices play 100 frames before two of them change state, which gives the playing
    // one its position of 100.
    RenderFloat(100);
    qbalSourcePause(paused);
    qbalSourceStop(stopped);

    const std::vector<AudioSourceInfo> info = Audio_GetSourceInfo();
    const AudioSourceInfo* p = nullptr;
    const AudioSourceInfo* q = nullptr;
    const AudioSourceInfo* s = nullptr;
    int initial = 0;
    for (const AudioSourceInfo& i : info) {
        if (i.source == int32_t(playing)) p = &i;
        if (i.source == int32_t(paused)) q = &i;
        if (i.source == int32_t(stopped)) s = &i;
        initial += i.state == 0;
    }
    // Stops here if a voice is not listed, before the pointers are used.
    ASSERT_TRUE(p && q && s);
    EXPECT_GT(initial, 0) << "the idle voices of the pool are listed too";
    EXPECT_EQ(p->state, 1);
    EXPECT_EQ(q->state, 2);
    EXPECT_EQ(s->state, 3);
    EXPECT_EQ(p->buffer, buffer);
    EXPECT_EQ(p->name, "snd_pan");
    EXPECT_EQ(q->name, "none") << "an unnamed buffer";
    // Gain is reported on a scale of 65535 and cut to a whole number: 0.5 gives 32767.
    EXPECT_EQ(p->gain, int32_t(0.5f * 65535.0f));
    EXPECT_EQ(p->position, 100);
    EXPECT_FLOAT_EQ(p->progress, 100.0f / 4800.0f);
}

}  // namespace
}  // namespace VH_UNITY_ID
