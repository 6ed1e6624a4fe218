/*
 * Stresses the locking between the main thread and the mixing thread. Looping sources play through
 * a chain of effects on bus 0 while the main thread keeps changing gains, positions, parameters
 * and the chain itself. No output is compared: the test passes by running to its end.
 */
#include <chrono>
#include <thread>

#include "runner/audio/qbal/bus.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class MixerThreadedTest : public AudioTest {};

// The null device mixes on its own thread while the main thread changes sources, buses and effects.
TEST_F(MixerThreadedTest, MainThreadChangesLandBetweenBlocks) {
    ASSERT_EQ(QBAL_Init(), 0);
    std::vector<ALuint> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(PlayConstant(0.25f, 4800));
        qbalSourcei(sources.back(), AL_LOOPING, 1);
    }
    double eqParams[1] = {0}, gainParams[2] = {0, 0.5}, filterParams[3] = {0, 800, 2};
    int eq, gain, filter;
    ASSERT_EQ(QBAL_EffectCreate(kEffectEQ, eqParams, &eq), 0);
    ASSERT_EQ(QBAL_EffectCreate(kEffectGain, gainParams, &gain), 0);
    ASSERT_EQ(QBAL_EffectCreate(kEffectLPF2, filterParams, &filter), 0);
    // The filter sits inside the EQ, which takes the bus's slot 0 ahead of the gain in slot 1.
    ASSERT_EQ(QBAL_EffectSetSubEffect(eq, 0, filter), 0);
    ASSERT_EQ(QBAL_BusSetEffect(0, 0, eq), 0);
    ASSERT_EQ(QBAL_BusSetEffect(0, 1, gain), 0);

    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        ALuint s = sources[i % sources.size()];
        qbalSourcef(s, AL_GAIN, (i % 10) / 10.0f);
        qbalSource3f(s, AL_POSITION, static_cast<float>(i % 7), 0, 1);
        QBAL_EffectSetParam(filter, 1, 200 + i % 1000);
        QBAL_EffectSetParam(gain, 1, (i % 5) / 5.0);
        QBAL_BusSetParam(0, 1, 0.5 + (i % 2) * 0.5);
        int bus;
        QBAL_BusCreate(&bus);
        QBAL_BusFree(bus);
        if (i % 50 == 0) {
            // Alternates between the two: pass 50 puts the filter in the EQ's slot 1 as well, pass
            // 100 empties that slot with -1.
            QBAL_EffectSetSubEffect(eq, 1, i % 100 ? filter : -1);
            qbalSourceStop(s);
            qbalSourcePlay(s);
        }
        QBAL_Tick();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Frees the filter while the EQ still holds it, then leaves the device 50 ms to mix on.
    QBAL_EffectFree(filter);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SUCCEED();
}

}  // namespace
}  // namespace VH_UNITY_ID
