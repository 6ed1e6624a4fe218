// Compressed sounds played through the built-ins keep their decoded samples for the next play, within
// the decoded-sound budget: a full budget lets the sound played least recently go, never one a voice
// still plays.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/qbal/ogg_pcm.h"
#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_builtins_fixture.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class KeptSounds : public SoundBuiltinsTest {
protected:
    // Compressed copies of the sweep (over two seconds) in the default group.
    void StartWithSweeps(int count) {
        m_sweep = AssetEntry(ReadFixture("sweep_mono_44100.ogg"));
        int group = 0;
        QBAL_GroupCreate("default", &group);
        for (int i = 0; i < count; ++i) {
            AddSound(("sweep" + std::to_string(i)).c_str(), 102, 0, i, -1.0f);
            QBAL_GroupSetAssetData(0, i, m_sweep.data());
        }
        Audio_Init();
    }
    // The sound's kept samples, or null.
    static const OggPcm* Kept(int sound) {
        std::lock_guard<std::mutex> hold(Qbal_State().ogg.storeLock);
        return Audio_GetSound(sound)->decoded.get();
    }
    // Whether a voice reads the sound's kept samples.
    static bool Read(int sound) {
        std::lock_guard<std::mutex> hold(Qbal_State().ogg.storeLock);
        return Audio_GetSound(sound)->decoded.use_count() > 1;
    }
    static bool WaitFor(const std::function<bool()>& done) {
        return vhtest::WaitUntil(done, [] {
            Audio_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // Plays the sounds at once until each voice reads kept samples; their voices.
    std::vector<double> Start(const std::vector<int>& sounds, bool loop = false) {
        std::vector<double> voices;
        for (int sound : sounds) {
            voices.push_back(Call("audio_play_sound", {Num(sound), Num(0), Num(loop ? 1 : 0)}).value.real);
            EXPECT_GE(voices.back(), 0) << sound;
        }
        for (int sound : sounds) EXPECT_TRUE(WaitFor([&] { return Read(sound); })) << "sound " << sound << " plays kept samples";
        return voices;
    }
    // Plays that end: started, then stopped once their samples are kept, until no voice reads them.
    void PlayOnce(const std::vector<int>& sounds) {
        for (double voice : Start(sounds)) Call("audio_stop_sound", {Num(voice)});
        for (int sound : sounds) EXPECT_TRUE(WaitFor([&] { return !Read(sound); })) << "sound " << sound << " stops";
    }
    static int64_t KeptBytes() { return Qbal_State().ogg.keptBytes.load(); }

    std::vector<uint8_t> m_sweep;
};

TEST_F(KeptSounds, AFullBudgetLetsTheLeastRecentlyPlayedSoundThatNoVoicePlaysGo) {
    constexpr int kSounds = 200;
    StartWithSweeps(kSounds);
    PlayOnce({0});
    const OggPcm* first = Kept(0);
    ASSERT_NE(first, nullptr);
    const int64_t each = first->Frames() * first->FrameBytes();
    // Played in this order, sound 2 on a loop from here on; then the budget filled with sounds played
    // once each, a batch at a time (their order among themselves does not matter).
    PlayOnce({1});
    const double looping = Start({2}, true)[0];
    const OggPcm* playing = Kept(2);
    PlayOnce({3});
    int next = 4;
    const int filled = next + int((kOggPcmMaxTotalBytes - KeptBytes()) / each);
    ASSERT_LT(filled, kSounds - 2);
    while (next < filled) {
        std::vector<int> batch;
        while (next < filled && batch.size() < 16) batch.push_back(next++);
        PlayOnce(batch);
    }
    ASSERT_GT(KeptBytes() + each, kOggPcmMaxTotalBytes) << "the budget is full";
    PlayOnce({0});  // played again: from its kept samples, and now the most recent
    EXPECT_EQ(Kept(0), first);

    // A new sound takes the place of the least recently played one.
    const int fresh = next++;
    PlayOnce({fresh});
    EXPECT_NE(Kept(fresh), nullptr);
    EXPECT_EQ(Kept(1), nullptr) << "the least recently played sound went";
    EXPECT_EQ(Kept(0), first);
    for (int s = 2; s < filled; ++s) EXPECT_NE(Kept(s), nullptr) << s;
    EXPECT_LE(KeptBytes(), kOggPcmMaxTotalBytes);

    // The least recently played sound now still plays and keeps its samples: the next one goes.
    const int another = next++;
    PlayOnce({another});
    EXPECT_NE(Kept(another), nullptr);
    EXPECT_EQ(Kept(2), playing);
    EXPECT_EQ(Kept(3), nullptr);
    EXPECT_LE(KeptBytes(), kOggPcmMaxTotalBytes);
    Call("audio_stop_sound", {Num(looping)});
}

}  // namespace

}  // namespace VH_UNITY_ID
