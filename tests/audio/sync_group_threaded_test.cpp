#include <chrono>
#include <thread>

#include <mutex>

#include "runner/audio/qbal/ogg_sync_group.h"
#include "runner/audio/qbal/ogg_sync_table.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// Waits (bounded) until the group's thread has made the condition true.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A sync group on its own thread: the library's thread queues commands, changes a track's gain and
// reads the state and position while the group's thread decodes and mixes and the test renders.
TEST_F(SoundTest, ASyncGroupsThreadFollowsTheCommandsWhileTheDeviceRenders) {
    const std::vector<uint8_t> sweep = AssetEntry(ReadFixture("sweep_mono_44100.ogg"));
    const std::vector<uint8_t> loud = AssetEntry(ReadFixture("loud_mono_44100.ogg"));
    int group = 0;
    QBAL_GroupCreate("default", &group);
    AddSound("sweep", 102, 0, 0, -1.0f);
    AddSound("loud", 102, 0, 1, -1.0f);
    QBAL_GroupSetAssetData(0, 0, sweep.data());
    QBAL_GroupSetAssetData(0, 1, loud.data());
    StartOffline(AL_FORMAT_MONO_FLOAT32, 44100);

    int g = -1, track = -1;
    ASSERT_EQ(QBAL_SyncGroupCreate(1, &g), 0);
    ASSERT_EQ(QBAL_SyncGroupPlay(g, 0, &track), 0);
    ASSERT_EQ(QBAL_SyncGroupPlay(g, 1, &track), 0);
    ASSERT_EQ(QBAL_SyncGroupStart(g), 0);
    std::vector<float> block(1024);
    float position = 0;
    for (int i = 0; i < 40; ++i) {
        Device()->Render(block.data(), 1024);
        Audio_GetSound(1)->gain.Set(i % 2 ? 0.5f : 1.0f, 0);
        ASSERT_EQ(QBAL_SyncGroupGetTrackPos(g, &position), 0);
        ASSERT_GE(position, 0.0f);
        QBAL_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // On a loaded machine the group's thread may not have queued its first buffers yet: render on
    // until the position moves.
    EXPECT_TRUE(WaitFor([&] {
        if (QBAL_SyncGroupGetTrackPos(g, &position) == 0 && position > 0.0f) return true;
        Device()->Render(block.data(), 1024);
        QBAL_Tick();
        return false;
    })) << "the position moves once the group plays";
    int flag = 0;
    ASSERT_EQ(QBAL_SyncGroupPause(g), 0);
    ASSERT_EQ(QBAL_SyncGroupIsPaused(g, &flag), 0);
    EXPECT_EQ(flag, 1);
    COggSyncGroup* state = Ogg_SyncGroup(g);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<qbal::TableMutex> hold(state->lock);
        return state->commands.empty();
    })) << "the thread takes the pause";
    ASSERT_EQ(QBAL_SyncGroupIsPaused(g, &flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(QBAL_SyncGroupSetDebug(g), 0);
    QBAL_SyncGroupDebugTrack tracks[2];
    QBAL_SyncGroupDebugInfo info{};
    info.trackCount = 2;
    info.tracks = tracks;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a few more passes of the thread
    ASSERT_EQ(QBAL_SyncGroupGetDebugInfo(&info), 0);
    EXPECT_NE(info.sourceState, 1) << "a paused group's source is not started again";
    ASSERT_EQ(QBAL_SyncGroupResume(g), 0);
    ASSERT_EQ(QBAL_SyncGroupStop(g), 0);
    EXPECT_TRUE(WaitFor([&] {
        QBAL_SyncGroupIsPlaying(g, &flag);
        return flag == 0;
    }));
    ASSERT_EQ(QBAL_SyncGroupDestroy(g), 0);
    ASSERT_EQ(QBAL_SyncGroupIsPlaying(g, &flag), 0);
    EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
