/*
 * Checks the library's buses and effects directly: result codes, parameter limits, emitter moves
 * and the rendered sound. The fixture gives each test a started offline device, one extra bus and
 * a gain effect that halves its input. Voices are sent to a bus, a few frames are rendered and
 * their level shows whether the effect chain ran.
 */
#include <algorithm>

#include "runner/audio/qbal/bus.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class BusTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        StartOffline();
        ASSERT_EQ(QBAL_BusCreate(&bus), 0);
        // The second value is the gain, so the effect halves whatever passes through.
        double params[2] = {0, 0.5};
        ASSERT_EQ(QBAL_EffectCreate(kEffectGain, params, &halve), 0);
    }
    // Emitters belong to the library, which deletes them at shut-down.
    CAudioEmitter* AddEmitter(int handle) {
        int index = -1;
        EXPECT_EQ(QBAL_EmitterCreate(&index), 0);
        CAudioEmitter* e = Emitter_Table()[static_cast<size_t>(index)];
        // Assigning an emitter is what makes the bus run its effects, so tests use this even when
        // they play no sound through the emitter.
        BusMixer_Get()->MoveEmitter(e, BusMixer_Get()->Find(handle));
        return e;
    }
    int bus = -1, halve = -1;
};

TEST_F(BusTest, MainBusAndSlotErrors) {
    EXPECT_EQ(bus, 1);
    EXPECT_EQ(QBAL_BusFree(0), 4);
    EXPECT_STREQ(QBAL_GetLastError(), "Cannot free main audio bus\n");
    EXPECT_EQ(QBAL_BusClearEmitters(0), 4);
    int effect = -1;
    // Clearing tells two failures apart: slot 8 lies past the end and gives 7, while an empty slot
    // and -1 give 4. Setting returns 0 even for slot 9.
    EXPECT_EQ(QBAL_BusClearEffect(bus, 8, &effect), 7);
    EXPECT_EQ(QBAL_BusClearEffect(bus, 3, &effect), 4);
    EXPECT_EQ(QBAL_BusClearEffect(bus, -1, &effect), 4);
    EXPECT_EQ(QBAL_BusSetEffect(bus, 9, halve), 0);
    EXPECT_EQ(QBAL_BusSetEffect(bus, 3, halve), 0);
    // A successful clear hands back the handle of the effect that was in the slot.
    EXPECT_EQ(QBAL_BusClearEffect(bus, 3, &effect), 0);
    EXPECT_EQ(effect, halve);
    EXPECT_EQ(QBAL_BusSetEffect(7, 0, halve), 5);
    EXPECT_STREQ(QBAL_GetLastError(), "Handle did not map to an existing audio bus\n");
    EXPECT_EQ(QBAL_BusSetEffect(bus, 0, 999), 5);
    EXPECT_STREQ(QBAL_GetLastError(), "Handle did not map to an existing audio effect\n");
}

TEST_F(BusTest, Parameters) {
    double v = -1;
    EXPECT_EQ(QBAL_BusSetParam(bus, 1, -2), 0);
    EXPECT_EQ(QBAL_BusGetParam(bus, 1, &v), 0);
    EXPECT_EQ(v, 0.0);
    // Bypass is kept as 0 or 1, and 0.5 becomes 1.
    EXPECT_EQ(QBAL_BusSetParam(bus, 0, 0.5), 0);
    EXPECT_EQ(QBAL_BusGetParam(bus, 0, &v), 0);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(QBAL_BusSetParam(bus, 2, 1), 4);
    EXPECT_EQ(QBAL_BusGetParam(bus, 2, &v), 4);
}

TEST_F(BusTest, NeedsTheMixer) {
    QBAL_Shutdown();
    int out;
    EXPECT_EQ(QBAL_BusCreate(&out), 2);
    EXPECT_STREQ(QBAL_GetLastError(), "Audio mixer has not been initialised\n");
    // Creating needs the mixer, but freeing after shut-down returns 0, so late frees raise no
    // error.
    EXPECT_EQ(QBAL_BusFree(3), 0);
    EXPECT_EQ(QBAL_EffectFree(3), 0);
}

TEST_F(BusTest, FreeingABusMovesItsEmittersToTheMainBus) {
    AddEmitter(bus);
    AddEmitter(bus);
    int before = 0, after = 0;
    QBAL_BusGetEmitterCount(0, &before);
    EXPECT_EQ(QBAL_BusFree(bus), 0);
    QBAL_BusGetEmitterCount(0, &after);
    EXPECT_EQ(after, before + 2);
    // The call receives no array size, so the caller must leave room for every emitter. Two places
    // suffice only because the main bus had none before.
    int listed[2] = {-1, -1};
    EXPECT_EQ(QBAL_BusGetEmitters(0, listed), 0);
    EXPECT_EQ(listed[0], 0);
    EXPECT_EQ(listed[1], 1);
    EXPECT_EQ(QBAL_BusFree(bus), 5);
}

TEST_F(BusTest, ABusRunsItsChainOnlyWithEmittersAndAFreedEffectKeepsWorkingInItsSlot) {
    ALuint source = PlayConstant(0.5f, 48000);
    qbalSourceSetBus(source, BusMixer_Get()->Find(bus));
    ASSERT_EQ(QBAL_BusSetEffect(bus, 0, halve), 0);
    std::vector<float> out = RenderFloat(32);
    EXPECT_FLOAT_EQ(out[0], 0.35355338f);  // no emitters: the chain does not run

    AddEmitter(bus);
    // Freeing ends the handle, so setting a parameter through it gives 5, but the slot goes on
    // using the effect: 0.5 still comes out at about 0.177.
    ASSERT_EQ(QBAL_EffectFree(halve), 0);
    EXPECT_EQ(QBAL_EffectSetParam(halve, 1, 1), 5);
    out = RenderFloat(32);
    EXPECT_FLOAT_EQ(out[0], 0.35355338f * 0.5f);

    QBAL_BusSetParam(bus, 0, 1);  // bypassed: passed on unprocessed
    out = RenderFloat(32);
    EXPECT_FLOAT_EQ(out[0], 0.35355338f);
    QBAL_BusSetParam(0, 1, 0.5);  // the main bus gain applies at once
    out = RenderFloat(32);
    EXPECT_FLOAT_EQ(out[0], 0.35355338f * 0.5f);
}

// Once the last voice ends, the main bus's delay still sounds its echo; with the effect gone a block
// without voices is plain silence.
TEST_F(BusTest, AnEchoOutlivesItsVoiceAndABlockWithoutVoicesOrEffectsIsSilent) {
    // 64 / 48000 s is a delay of 64 frames. The voice sounds in frames 0 to 31, so its echo falls
    // in frames 64 to 95, inside the second render, which covers frames 32 to 95.
    double params[4] = {0, 64.0 / 48000, 0, 1};
    int delay = -1;
    ASSERT_EQ(QBAL_EffectCreate(kEffectDelay, params, &delay), 0);
    ASSERT_EQ(QBAL_BusSetEffect(0, 0, delay), 0);
    ALuint source = PlayConstant(0.5f, 32);
    RenderFloat(32);
    ALint state = 0;
    qbalGetSourcei(source, AL_SOURCE_STATE, &state);
    ASSERT_EQ(state, AL_STOPPED);
    std::vector<float> tail = RenderFloat(64);
    EXPECT_NE(*std::max_element(tail.begin(), tail.end()), 0.0f) << "the echo of the voice's frames";

    int removed = -1;
    ASSERT_EQ(QBAL_BusClearEffect(0, 0, &removed), 0);
    for (float v : RenderFloat(64)) ASSERT_EQ(v, 0.0f);
}

TEST_F(BusTest, ABufferResizeClearsAndOutOfRangeAccessIsIgnored) {
    AudioBuffer b;
    b.Resize(2, 4);
    b.Write(1, 3, 0.5f);
    // Channel 2 is past the two channels, so the write is dropped and reads out of range give 0.
    b.Write(2, 0, 1.0f);
    EXPECT_EQ(b.Read(1, 3), 0.5f);
    EXPECT_EQ(b.Read(5, 5), 0.0f);
    // Asking for no channels still leaves one, and the 0.5 written before is gone.
    b.Resize(0, 2);
    EXPECT_EQ(b.Channels(), 1);
    EXPECT_EQ(b.Read(0, 1), 0.0f);
}

}  // namespace
}  // namespace VH_UNITY_ID
