// Ogg Vorbis files whose layout the runner's sounds do not share, made at test time with libvorbis
// (through the content build's encoder program): a link of six channels, mixed down to stereo, and
// a chained file of two links of different rate and channels, played in the first link's format.
// Both ways a sound is decoded are checked: whole when loaded, and block by block as it streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/audio/qbal/ogg_channel.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// One link: `frames` frames of `channels` channels, channel c a sine of tones[c] Hz at amplitudes[c].
struct Link {
    int rate, channels;
    int64_t frames;
    std::vector<double> tones, amplitudes;
};

std::vector<uint8_t> Encode(const Link& link, int serial) {
    std::vector<int16_t> samples;
    for (int64_t f = 0; f < link.frames; ++f)
        for (int c = 0; c < link.channels; ++c)
            samples.push_back(int16_t(std::lround(link.amplitudes[c] * std::sin(2 * M_PI * link.tones[c] * f / link.rate))));
    const std::filesystem::path dir = vhtest::ScratchDir("ogg_layout");
    const std::string raw = (dir / "in.raw").string(), ogg = (dir / "out.ogg").string();
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    const std::string command = std::string(VH_OGG_ENCODER) + " " + raw + " " + ogg + " " + std::to_string(link.rate) + " " +
                                std::to_string(serial) + " " + std::to_string(link.channels);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(ogg, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image decoded whole when its sound is first played, as the sound's buffer holds it.
struct Loaded {
    std::vector<int16_t> samples;
    ALint channels = 0, rate = 0;
    float duration = 0;
};
class OggLayout : public SoundTest {
protected:
    Loaded DecodeOnLoad(const std::vector<uint8_t>& image);
};

Loaded OggLayout::DecodeOnLoad(const std::vector<uint8_t>& image) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    AddSound("layout", 103, 0, 0, -1.0f);
    const std::vector<uint8_t> entry = AssetEntry(image);
    QBAL_GroupSetAssetData(0, 0, entry.data());
    StartOffline();
    Loaded out;
    EXPECT_GT(Play(0), 0);
    CSoundAsset* a = Audio_GetSound(0);
    const ALuint name = ALuint(a->alBuffer.load());
    if (!name) return out;
    const ALBufferRecord* b = Context_FindBuffer(qbalcGetCurrentContext(), name);
    const auto* data = static_cast<const int16_t*>(b->data);
    out.samples.assign(data, data + b->size / 2);
    qbalGetBufferi(name, AL_CHANNELS, &out.channels);
    qbalGetBufferi(name, AL_FREQUENCY, &out.rate);
    out.duration = a->duration;
    return out;
}

// The image streamed block by block to its end.
std::vector<int16_t> Stream(const std::vector<uint8_t>& image, int* channels, int* rate, int64_t* length) {
    OggOwner owner;
    SOggChannel c;
    c.owner = &owner;
    c.Init(0);
    c.reader = OggMemoryReader{image.data(), image.size()};
    EXPECT_EQ(Ogg_OpenMemory(&c.vf, &c.reader), 0);
    c.vfOpen = true;
    EXPECT_TRUE(c.ReadInfo(nullptr));
    c.length = c.loopEnd = c.links.OutputFrames();
    *channels = c.target.channels;
    *rate = c.target.rate;
    *length = c.length;
    std::vector<int16_t> played;
    for (int i = 0; i < 100000; ++i) {
        const int bytes = c.DecodeBuffer(c.buffers[c.block], false);
        if (bytes <= 0) break;
        const auto* block = reinterpret_cast<const int16_t*>(c.memory + (c.block ^ 1) * kOggBlockBytes);
        played.insert(played.end(), block, block + bytes / 2);
    }
    EXPECT_FALSE(owner.errorFlag) << owner.error;
    return played;
}

// Root mean square of channel c of interleaved frames [from, to).
double Rms(const std::vector<int16_t>& s, int channels, int c, size_t from, size_t to) {
    double sum = 0;
    for (size_t f = from; f < to; ++f) sum += double(s[f * channels + c]) * s[f * channels + c];
    return std::sqrt(sum / double(to - from));
}

const double kSine = 1 / std::sqrt(2.0);  // a sine's RMS over its amplitude
const double kSide = 1 + 2 * 0.70710678;  // the sum of one side's weights of a 5.1 link

// 5.1 in the Vorbis order: front left, centre, front right, rear left, rear right, LFE. Only the
// front left, rear right and LFE sound: the left side is the front left alone, the right side the
// rear right at -3 dB, and the LFE is heard on neither.
TEST_F(OggLayout, SixChannelsMixDownToStereoWhenLoadedAndWhenStreamed) {
    const Link link{48000, 6, 24000, {440, 0, 0, 0, 660, 100}, {8000, 0, 0, 0, 8000, 16000}};
    const std::vector<uint8_t> image = Encode(link, 7);
    const double left = 8000 * kSine / kSide, right = 8000 * 0.70710678 * kSine / kSide;

    int channels = 0, rate = 0;
    int64_t length = 0;
    const std::vector<int16_t> streamed = Stream(image, &channels, &rate, &length);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(length, link.frames);
    ASSERT_EQ(streamed.size(), size_t(link.frames) * 2);

    const Loaded loaded = DecodeOnLoad(image);
    EXPECT_EQ(loaded.channels, 2);
    EXPECT_EQ(loaded.rate, 48000);
    EXPECT_NEAR(loaded.duration, 0.5f, 1e-4);
    ASSERT_EQ(loaded.samples, streamed);

    EXPECT_NEAR(Rms(streamed, 2, 0, 2000, 22000), left, left * 0.1);
    EXPECT_NEAR(Rms(streamed, 2, 1, 2000, 22000), right, right * 0.1);
}

// A file as `cat` makes it of a mono link at 22,050 Hz and a stereo link at 44,100 Hz: the second is
// played at the first's rate and channels, so each lasts as long and sounds as high as it did.
TEST_F(OggLayout, AChainedFilePlaysEachLinkInTheFirstLinksFormat) {
    const Link first{22050, 1, 22050, {440}, {8000}};
    const Link second{44100, 2, 22050, {330, 330}, {6000, 6000}};
    std::vector<uint8_t> image = Encode(first, 1);
    const std::vector<uint8_t> tail = Encode(second, 2);
    image.insert(image.end(), tail.begin(), tail.end());
    const size_t frames = 22050 + 11025;

    int channels = 0, rate = 0;
    int64_t length = 0;
    const std::vector<int16_t> streamed = Stream(image, &channels, &rate, &length);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(length, int64_t(frames));
    ASSERT_NEAR(double(streamed.size()), double(frames), 2);

    const Loaded loaded = DecodeOnLoad(image);
    EXPECT_EQ(loaded.channels, 1);
    EXPECT_EQ(loaded.rate, 22050);
    EXPECT_NEAR(loaded.duration, 1.5f, 1e-3);
    ASSERT_EQ(loaded.samples, streamed);

    // A second of the first tone, then half a second of the second, still at 330 Hz.
    EXPECT_NEAR(Rms(streamed, 1, 0, 1000, 21000), 8000 * kSine, 800);
    EXPECT_NEAR(Rms(streamed, 1, 0, 23050, 32050), 6000 * kSine, 600);
    int crossings = 0;
    for (size_t f = 23051; f < 32050; ++f) crossings += (streamed[f - 1] < 0) != (streamed[f] < 0);
    EXPECT_NEAR(crossings, 2 * 330 * 9000 / 22050, 6);
}

}  // namespace
}  // namespace VH_UNITY_ID
