#include <cstring>

#include "runner/audio/qbal/ogg_channel.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"

using namespace audiotest;

namespace {

// Every frame of an Ogg image, decoded in one go.
std::vector<int16_t> DecodeWhole(const std::vector<uint8_t>& image) {
    OggMemoryReader reader{image.data(), image.size()};
    OggVorbis_File vf;
    std::memset(&vf, 0, sizeof vf);
    EXPECT_EQ(Ogg_OpenMemory(&vf, &reader), 0);
    std::vector<int16_t> out(static_cast<size_t>(ov_pcm_total(&vf, -1)) * static_cast<size_t>(ov_info(&vf, -1)->channels));
    size_t got = 0;
    int section = 0;
    while (got < out.size() * 2) {
        long n = ov_read(&vf, reinterpret_cast<char*>(out.data()) + got, static_cast<int>(out.size() * 2 - got), &section);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ov_clear(&vf);
    return out;
}

TEST_F(SoundTest, VoiceCountsGiveFourThreadsOfEqualChannels) {
    StartOffline();
    EXPECT_EQ(Ogg_ThreadCount(), 4);
    EXPECT_EQ(Ogg_ChannelsPerThread(), 32);
    QBAL_EngineSetNumVoices(9);             // 10 voices
    EXPECT_EQ(Ogg_ChannelsPerThread(), 2);  // voices 8 and 9 have no channel
}

TEST_F(SoundTest, ALoopedStreamRepeatsItsLoopRegionFrameForFrame) {
    StartOffline();
    std::vector<uint8_t> image = ReadFixture("sweep_mono_44100.ogg");
    std::vector<int16_t> whole = DecodeWhole(image);
    ASSERT_GT(whole.size(), 88200u);

    OggOwner owner;
    SOggChannel c;
    c.owner = &owner;
    c.Init(0);
    c.reader = OggMemoryReader{image.data(), image.size()};
    ASSERT_EQ(Ogg_OpenMemory(&c.vf, &c.reader), 0);
    c.vfOpen = true;
    ASSERT_TRUE(c.ReadInfo(nullptr));
    c.length = ov_pcm_total(&c.vf, -1);
    c.loopEnd = c.length;
    {
        std::lock_guard<qbal::TableMutex> hold(owner.lock);
        c.SetLoopStart(1.0);
        c.SetLoopEnd(2.0);
    }
    EXPECT_EQ(c.loopStart, 44100);
    EXPECT_EQ(c.loopEnd, 88200);
    std::vector<int16_t> played;
    for (int i = 0; i < 40; ++i) {
        int bytes = c.DecodeBuffer(c.buffers[c.block], true);
        ASSERT_EQ(bytes, kOggBlockBytes);
        const int16_t* block = reinterpret_cast<const int16_t*>(c.memory + (c.block ^ 1) * kOggBlockBytes);
        played.insert(played.end(), block, block + bytes / 2);
    }
    // The first pass runs 0..88199, then 44100..88199 over and over.
    for (size_t i = 0; i < played.size(); ++i) {
        size_t frame = i < 88200 ? i : 44100 + (i - 88200) % 44100;
        ASSERT_EQ(played[i], whole[frame]) << "at output frame " << i;
    }
    // The block that holds the seam has a marker at it.
    bool seam = false;
    for (const auto& list : c.markers)
        for (const OggMarker& m : list) seam |= m.offset > 0 && m.position == 44100;
    EXPECT_TRUE(seam);
    EXPECT_FALSE(owner.errorFlag);
}

TEST_F(SoundTest, LoopPointsStayInsideTheStream) {
    StartOffline();
    std::vector<uint8_t> image = ReadFixture("sweep_mono_44100.ogg");
    OggOwner owner;
    SOggChannel c;
    c.owner = &owner;
    c.reader = OggMemoryReader{image.data(), image.size()};
    ASSERT_EQ(Ogg_OpenMemory(&c.vf, &c.reader), 0);
    c.vfOpen = true;
    c.ReadInfo(nullptr);
    c.length = ov_pcm_total(&c.vf, -1);
    std::lock_guard<qbal::TableMutex> hold(owner.lock);
    c.SetLoopEnd(0);
    EXPECT_EQ(c.loopEnd, c.length);
    c.SetLoopStart(1.0);
    c.SetLoopEnd(0.5);
    EXPECT_EQ(c.loopEnd, 44101);  // before the loop start: one frame after it
    c.SetLoopStart(5.0);
    EXPECT_EQ(c.loopStart, 44100);  // beyond the loop end: one frame before it
}

}  // namespace
