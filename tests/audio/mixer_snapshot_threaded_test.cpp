// The overlay's copies of the mixer's output blocks, taken on the main thread while the null device
// mixes on its own.
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "runner/audio/audio_debug_info.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace audiotest;

class MixerSnapshotThreaded : public AudioTest {};

TEST_F(MixerSnapshotThreaded, CopiesAreWholeBlocksWhileTheDeviceThreadMixes) {
    ASSERT_EQ(QBAL_Init(), 0);
    // Looping keeps the voices sounding for the whole run, past their 4800 frames.
    for (int i = 0; i < 3; ++i) qbalSourcei(PlayConstant(0.2f, 4800), AL_LOOPING, 1);
    int copies = 0;
    std::vector<MixerOutputBlock> blocks;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        Audio_GetMixSnapshots(&blocks);
        for (const MixerOutputBlock& b : blocks) {
            // A block still being written must not show up as an empty record.
            ASSERT_GT(b.frames, 0);
            ASSERT_TRUE(b.bytesPerSample == 2 || b.bytesPerSample == 4) << b.bytesPerSample;
            // Frames, channels and sample size must belong to the same block as the bytes: 480
            // stereo float frames, for example, need 3840 bytes.
            ASSERT_EQ(b.samples.size(), size_t(b.frames) * size_t(b.channels) * size_t(b.bytesPerSample));
            if (b.bytesPerSample == 4)
                for (size_t k = 0; k < b.samples.size(); k += 4) {
                    float v;
                    std::memcpy(&v, &b.samples[k], 4);
                    // Three voices of 0.2 add up to 0.6 at full weight, so a value beyond 1 or one
                    // that is not finite points to damaged samples.
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << v;
                }
            ++copies;
        }
        (void)Audio_GetSourceInfo();
        QBAL_Tick();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Without this the test would pass even if no block had ever been copied.
    EXPECT_GT(copies, 0) << "the device thread rendered blocks";
}

}  // namespace
}  // namespace VH_UNITY_ID
