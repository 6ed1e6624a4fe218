/*
 * Loads group 1 on the loader thread while the main thread keeps playing a sound of group 0,
 * ticking and polling, then checks that both loaded assets have buffers and that the Ogg one
 * plays.
 */
#include <chrono>
#include <thread>

#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// The loader thread prepares a WAV and an Ogg asset while the main thread ticks and plays.
TEST_F(SoundTest, AGroupLoadsOnItsThreadWhileTheMainThreadTicks) {
    int id = 0;
    QBAL_GroupCreate("default", &id);
    QBAL_GroupCreate("level", &id);
    AddSound("menu", 0, 0, 0, 0.1f);
    AddSound("wav", 0, 1, 0, 0.1f);
    AddSound("ogg", 103, 1, 1, -1.0f);
    QBAL_GroupSetAssetData(0, 0, m_wav.data());
    StartOffline();
    QBAL_GroupSetAssetData(1, 0, m_wav.data());
    QBAL_GroupSetAssetData(1, 1, m_ogg.data());
    // Being static, the buffer stays valid after the call returns and the loader thread goes on.
    static char file[16];
    ASSERT_EQ(QBAL_GroupLoad(1, file), 0);
    int loaded = -1;
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    // The deadline makes a load that never reports fail the assert below instead of hanging the
    // test.
    while (loaded != 1 && std::chrono::steady_clock::now() < until) {
        Play(0);
        QBAL_Tick();
        QBAL_GroupPollLoaded(&loaded);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loaded, 1);
    EXPECT_GT(Audio_GetSound(1)->alBuffer.load(), 0);
    EXPECT_GT(Audio_GetSound(2)->alBuffer.load(), 0);
    EXPECT_GT(Play(2), 400000);
}

}  // namespace
}  // namespace VH_UNITY_ID
