#include <cstring>

#include "runner/audio/qbal/ogg_channel.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/ogg_pcm.h"
#include "runner/audio/qbal/default_services.h"
#include "runner/audio/qbal/ogg_stream.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

TEST_F(SoundTest, VoiceCountsGiveFourThreadsOfEqualChannels) {
    StartOffline();
    EXPECT_EQ(Ogg_ThreadCount(), 4);
    EXPECT_EQ(Ogg_ChannelsPerThread(), 32);
    QBAL_EngineSetNumVoices(9);             // 10 voices
    EXPECT_EQ(Ogg_ChannelsPerThread(), 2);  // voices 8 and 9 have no channel
}

// The fixture sweep, its image and all of it decoded (more than two seconds).
struct Sweep {
    std::vector<uint8_t> image = ReadFixture("sweep_mono_44100.ogg");
    std::vector<int16_t> whole = DecodeOggWhole(image);
};

// A channel decoding an Ogg image held in memory, its loop the whole stream.
void OpenImage(SOggChannel& c, OggOwner& owner, const std::vector<uint8_t>& image) {
    c.owner = &owner;
    c.Init(0);
    c.reader = OggMemoryReader{image.data(), image.size()};
    ASSERT_EQ(Ogg_OpenMemory(&c.vf, &c.reader), 0);
    c.vfOpen = true;
    ASSERT_TRUE(c.ReadInfo(nullptr));
    c.length = c.loopEnd = ov_pcm_total(&c.vf, -1);
}

TEST_F(SoundTest, ALoopedStreamRepeatsItsLoopRegionFrameForFrame) {
    StartOffline();
    const Sweep sweep;
    const std::vector<uint8_t>& image = sweep.image;
    const std::vector<int16_t>& whole = sweep.whole;
    ASSERT_GT(whole.size(), 88200u);
    OggOwner owner;
    SOggChannel c;
    OpenImage(c, owner, image);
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

TEST_F(SoundTest, KeptSamplesPlayBackAsTheDecoderGivesThem) {
    // A looped pass keeps what it decoded from the start and reads its returns from it; a second
    // channel over the same store reads the kept part, then decodes on from where it ends.
    StartOffline();
    const Sweep sweep;
    ASSERT_GT(sweep.whole.size(), 88200u);
    OggOwner owner;
    auto open = [&](SOggChannel& c, const std::shared_ptr<OggPcm>& kept) {
        OpenImage(c, owner, sweep.image);
        c.pcm = kept;
    };
    auto play = [](SOggChannel& c, bool looping, int blocks) {
        std::vector<int16_t> played;
        for (int i = 0; i < blocks; ++i) {
            const int bytes = c.DecodeBuffer(c.buffers[c.block], looping);
            if (bytes <= 0) break;
            const int16_t* block = reinterpret_cast<const int16_t*>(c.memory + (c.block ^ 1) * kOggBlockBytes);
            played.insert(played.end(), block, block + bytes / 2);
        }
        return played;
    };
    SOggChannel looped;
    open(looped, std::make_shared<OggPcm>(int64_t(sweep.whole.size()), 2));
    {
        std::lock_guard<qbal::TableMutex> hold(owner.lock);
        looped.SetLoopEnd(2.0);
    }
    const std::vector<int16_t> a = play(looped, true, 40);
    ASSERT_EQ(looped.pcm->Filled(), 88200);  // the first pass; its returns were read back
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], sweep.whole[i % 88200]) << "looped, output frame " << i;

    SOggChannel plain;
    open(plain, looped.pcm);
    const std::vector<int16_t> b = play(plain, false, 1000);
    ASSERT_EQ(b, sweep.whole);
    EXPECT_EQ(plain.pcm->Filled(), int64_t(sweep.whole.size()));
    EXPECT_FALSE(owner.errorFlag);

    // A store belongs to its asset until the asset's image goes; a stream too large gets none.
    CSoundAsset asset;
    const std::shared_ptr<OggPcm> kept = OggPcm_For(&asset, 1000, 4);
    EXPECT_EQ(OggPcm_For(&asset, 1000, 4), kept);
    OggPcm_Drop(&asset);
    EXPECT_NE(OggPcm_For(&asset, 1000, 4), kept);
    EXPECT_EQ(OggPcm_For(&asset, int64_t(1) << 40, 4), nullptr);
    CSoundAsset music;  // half a minute of stereo at 44.1 kHz: decoded as it plays, never kept whole
    EXPECT_EQ(OggPcm_For(&music, int64_t(30) * 44100, 4), nullptr);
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

// A device that makes the streams' passes itself starts no stream thread: a streamed sound is heard
// from the first block, frame for frame as the sound decoded whole, however fast the blocks come,
// and a stopped one frees its voice after one render and one tick.
int g_threadsStarted = 0;
bool CountedStart(void** handle, void (*entry)(void*), void* argument) {
    ++g_threadsStarted;
    return qbal::StdThreadStart(handle, entry, argument);
}

TEST_F(SoundTest, ADeviceThatPassesTheStreamsPlaysThemWithoutAThread) {
    const QBAL_ThreadFunctions counted = {CountedStart, qbal::StdThreadStop, qbal::StdThreadSleep,
                                          qbal::StdThreadShouldStop};
    ASSERT_EQ(QBAL_SetThreadFunctions(&counted), 0);
    const std::vector<uint8_t> sweep = AssetEntry(ReadFixture("sweep_mono_44100.ogg"));
    auto start = [&](int kind) {
        int group = 0;
        QBAL_GroupCreate("default", &group);
        AddSound("sweep", kind, 0, 0, -1.0f);
        QBAL_GroupSetAssetData(0, 0, sweep.data());
        StartOffline(AL_FORMAT_MONO_FLOAT32, 44100, true);
    };
    start(102);
    g_threadsStarted = 0;
    const int streamed = Play(0);
    ASSERT_GT(streamed, 0);
    std::vector<float> a;
    for (int block = 0; block < 43; ++block) {  // a second: several refills of both stream blocks
        const std::vector<float> out = RenderFloat(1024);
        a.insert(a.end(), out.begin(), out.end());
    }
    EXPECT_EQ(g_threadsStarted, 0);
    ASSERT_EQ(QBAL_AudioStop(streamed), 0);
    RenderFloat(1024);
    QBAL_Tick();
    int playing = 1;
    ASSERT_EQ(QBAL_AudioIsPlaying(streamed, &playing), 0);
    EXPECT_EQ(playing, 0) << "the stop pass ran in the render";

    QBAL_Shutdown();
    start(103);
    ASSERT_GT(Play(0), 0);
    const std::vector<float> b = RenderFloat(static_cast<int>(a.size()));
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
}

}  // namespace
}  // namespace VH_UNITY_ID
