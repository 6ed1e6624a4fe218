// Sounds made from buffers and play queues as game code uses them: made through the call gate,
// played on the offline device with the manual clock, the played blocks reported as event 74 by
// the runner's tick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/audio/qbal/buffer_sound.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "tests/audio/struct_fixture.h"

namespace VH_UNITY_ID {

namespace {
using audiotest::Num;
using audiotest::Result;

constexpr int kU8 = 1, kS16 = 4;
constexpr int kMono = 0, kStereo = 1;

// Plays buffers through script calls and renders the result. Every buffer made by Buffer() is
// recorded in m_buffers, so a test need not destroy its own.
class BufferSounds : public audiotest::StructTest {
protected:
    // The base tear-down runs last, so the buffers are destroyed while what the base set up is
    // still there.
    void TearDown() override {
        for (int b : m_buffers) Buffer_Destroy(b);
        StructTest::TearDown();
    }
    // A fixed buffer holding the frames (interleaved when stereo), used up to its end.
    int Buffer(const std::vector<int16_t>& samples, int kind = eBuffer_Fixed) {
        // The size is in bytes, two for each 16-bit sample: 100 samples make a buffer of 200
        // bytes.
        const int index = Buffer_Create(int(samples.size() * 2), kind, 1);
        Buffer_Lookup(index)->WriteBytes(samples.data(), 2, int64_t(samples.size()));
        m_buffers.push_back(index);
        return index;
    }
    // Keeps the low 32 bits only, so the index comes out right whatever the upper half holds, and
    // a refused call still reads as -1.
    int32_t Index(const Result& r) { return int32_t(r.value.i64 & 0xFFFFFFFF); }
    std::vector<float> Frames(int frames) { return RenderFloat(frames); }
    // Renders a block and runs the runner's tick, as a frame does.
    void Frame(int frames) {
        Frames(frames);
        Audio_Tick();
    }
    std::vector<int> m_buffers;
};

TEST_F(BufferSounds, AStereoBlockBecomesASoundOfItsLengthThatPlaysItsSamples) {
    Start(44100);
    std::vector<int16_t> samples;
    // 4410 frames of two samples are 8820 samples or 17640 bytes, the length passed below. At
    // 44100 Hz that is the 0.1 s expected from audio_sound_length.
    for (int i = 0; i < 4410; ++i) samples.insert(samples.end(), {16384, -8192});
    const int buffer = Buffer(samples);
    const Result made = Call("audio_create_buffer_sound", {Num(buffer), Num(kS16), Num(44100), Num(0), Num(17640), Num(kStereo)});
    ASSERT_EQ(made.error, "");
    ASSERT_EQ(Index(made), 100000);
    EXPECT_NEAR(Call("audio_sound_length", {LocalValue(made.value)}).value.real, 0.1, 1e-6);
    // The sound holds a use of the buffer from its creation until it is freed, whether or not it
    // plays.
    EXPECT_EQ(Buffer_Lookup(buffer)->m_UseCount, 1);
    Call("audio_play_sound", {LocalValue(made.value), Num(0), Num(0)});
    const std::vector<float> out = Frames(1024);
    // Left and right keep their own samples: half and minus a quarter of full scale, scaled alike.
    ASSERT_NE(out[200], 0.0f);
    // Output is interleaved, so 200 and 201 are the left and right of frame 100, and -8192 / 16384
    // = -0.5. Comparing ratios keeps the test independent of the gain used in mixing.
    EXPECT_NEAR(out[201] / out[200], -0.5, 1e-3);
    EXPECT_NEAR(out[200] / out[1000], 1.0, 1e-3);

    EXPECT_TRUE(Call("audio_free_buffer_sound", {LocalValue(made.value)}).value.real != 0);
    EXPECT_EQ(Buffer_Lookup(buffer)->m_UseCount, 0);
    // The second free is refused with a warning and must not lower the use count again.
    EXPECT_FALSE(Call("audio_free_buffer_sound", {LocalValue(made.value)}).value.real != 0);
    EXPECT_TRUE(Printed("Warning: Index did not map to an existing buffer sound\n"));
    EXPECT_EQ(Buffer_Lookup(buffer)->m_UseCount, 0);
}

TEST_F(BufferSounds, ArgumentsAreCheckedInTheirOrder) {
    Start(44100);
    // Holds 200 bytes, which is why offset 100 with length 120 asks for too much below: 220 bytes.
    const int fixed = Buffer(std::vector<int16_t>(100, 1));
    const int grow = Buffer(std::vector<int16_t>(100, 1), eBuffer_Grow);
    const std::string create = "audio_create_buffer_sound: ";
    struct Case {
        std::vector<double> args;
        std::string error;
    };
    // The arguments are buffer, format, rate, offset, length and channels. A row with several bad
    // values pins which check wins: the grow buffer is named before its bad format, rate, offset,
    // length and channels, and bad channels are named before a zero length. The last two rows show
    // that 8000 and 48000 are themselves accepted.
    const Case cases[] = {
        {{double(grow), 99, 7, -1, 0, 3}, create + "unsupported buffer type (buffer_grow)\n"},
        {{double(fixed), kS16, 44100, 0, 0, 3}, create + "channels should be audio_mono, audio_stereo, or audio_3d"},
        {{double(fixed), kS16, 44100, 0, 0, kMono}, create + "length must be greater than zero"},
        {{double(fixed), 2, 44100, 0, 2, kMono}, create + "unsupported format (use buffer_u8 or buffer_s16)\n"},
        {{double(fixed), kS16, 7999, 0, 2, kMono}, create + "unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
        {{double(fixed), kS16, 48001, 0, 2, kMono}, create + "unsupported sample rate (use a value between 8kHz and 48kHz)\n"},
        {{double(fixed), kS16, 8000, -2, 2, kMono}, create + "offset cannot be a negative value\n"},
        {{double(fixed), kS16, 8000, 100, 120, kMono}, create + "not enough data in buffer to create sound with offset 100 length 120"},
        {{double(fixed), kS16, 8000, 0, 2, kMono}, ""},
        {{double(fixed), kU8, 48000, 0, 2, kStereo}, ""},
    };
    for (const Case& c : cases) {
        std::vector<LocalValue> args;
        for (double a : c.args) args.push_back(Num(a));
        const Result r = Call("audio_create_buffer_sound", std::move(args));
        EXPECT_EQ(r.error, c.error) << c.args[2];
        if (!c.error.empty()) {
            EXPECT_EQ(Index(r), -1);
        }
    }
    EXPECT_EQ(Call("audio_create_play_queue", {Num(kS16), Num(44100), Num(3)}).error,
              "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
    // Format 99 is neither of the two supported ones, yet the message is about the rate.
    EXPECT_EQ(Call("audio_create_play_queue", {Num(99), Num(1), Num(kMono)}).error,
              "audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
    // No queue exists at this point, since both creations above failed. The zero length here and
    // the bad buffer id below are therefore reported before the queue id matters.
    EXPECT_EQ(Call("audio_queue_sound", {Num(200000), Num(fixed), Num(0), Num(0)}).error,
              "audio_queue_sound: length must be greater than zero");
    EXPECT_EQ(Call("audio_queue_sound", {Num(200000), Num(9999), Num(0), Num(2)}).error,
              "audio_queue_sound: invalid buffer id: 9999\n");
}

TEST_F(BufferSounds, AQueuePlaysItsBlocksInOrderAndHandsEachBackOnce) {
    Start(44100);
    const Result queue = Call("audio_create_play_queue", {Num(kS16), Num(44100), Num(kMono)});
    ASSERT_EQ(queue.value.i32, 200000);
    std::vector<int> blocks;
    std::vector<int32_t> ids;
    for (int16_t level : {8000, 16000, 24000}) {
        // Each block is 4410 mono samples, 8820 bytes, so it lasts 0.1 s.
        blocks.push_back(Buffer(std::vector<int16_t>(4410, level)));
        ids.push_back(Call("audio_queue_sound", {Num(200000), Num(blocks.back()), Num(0), Num(8820)}).value.i32);
    }
    EXPECT_GT(ids[0], 0);
    // All blocks of the queue get the same id, so the events are matched to blocks by buffer_id
    // instead.
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    for (int b : blocks) EXPECT_EQ(Buffer_Lookup(b)->m_UseCount, 1);
    // Throws away earlier events, so that seen collects only what playing causes.
    Events();
    EXPECT_GT(Call("audio_play_sound", {Num(200000), Num(0), Num(0)}).value.real, 0);
    EXPECT_EQ(Call("audio_play_sound", {Num(200000), Num(0), Num(0)}).value.real, -1);
    EXPECT_TRUE(Printed("Warning: Can only play one instance of each audio queue.\n"));

    // The blocks sound one after another at rising levels.
    std::vector<float> levels;
    std::vector<AsyncEventRecord> seen;
    // Eight renders of 2205 frames cover 0.4 s, more than the 0.3 s queued. A block spans two
    // renders, so levels 0, 2 and 4 sample the first, second and third block.
    for (int frame = 0; frame < 8; ++frame) {
        const std::vector<float> out = Frames(2205);
        levels.push_back(out[1000]);
        // A finished block is turned into its event by the tick, so one has to follow each render.
        Audio_Tick();
        for (const AsyncEventRecord& e : Events()) seen.push_back(e);
    }
    EXPECT_LT(levels[0], levels[2]);
    EXPECT_LT(levels[2], levels[4]);
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].eventType, 74);
        EXPECT_EQ(audiotest::EventNumber(seen[i], "queue_id"), 200000);
        EXPECT_EQ(audiotest::EventNumber(seen[i], "buffer_id"), blocks[i]);
        // By the time a block's event has been read, the queue has given up its use of the buffer
        // and game code may fill it again.
        EXPECT_EQ(Buffer_Lookup(blocks[i])->m_UseCount, 0);
    }
    // The last block ends the voice, which releases it as the queue's voice goes.
    EXPECT_EQ(audiotest::EventNumber(seen[0], "queue_shutdown"), 0);
    EXPECT_EQ(audiotest::EventNumber(seen[1], "queue_shutdown"), 0);
    // The table may keep its length; only the entries must be null once the last block is done.
    for (CSoundAsset* s : BufferSound_Table()) EXPECT_EQ(s, nullptr);
}

TEST_F(BufferSounds, FreeingAQueueHandsBackItsWaitingBlocksAtOnce) {
    Start(44100);
    Call("audio_create_play_queue", {Num(kS16), Num(44100), Num(kMono)});
    const int a = Buffer(std::vector<int16_t>(100, 1)), b = Buffer(std::vector<int16_t>(100, 2));
    Call("audio_queue_sound", {Num(200000), Num(a), Num(0), Num(200)});
    Call("audio_queue_sound", {Num(200000), Num(b), Num(0), Num(200)});
    Events();
    // The queue was never played and no tick follows, so the free call itself posts the events, in
    // the order the blocks were queued.
    EXPECT_TRUE(Call("audio_free_play_queue", {Num(200000)}).value.real != 0);
    const std::vector<AsyncEventRecord> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(audiotest::EventNumber(events[0], "buffer_id"), a);
    EXPECT_EQ(audiotest::EventNumber(events[1], "buffer_id"), b);
    // The flag tells game code that the block came back because the queue was freed; blocks played
    // to their end carry 0 while the queue goes on.
    for (const AsyncEventRecord& e : events) EXPECT_EQ(audiotest::EventNumber(e, "queue_shutdown"), 1);
    EXPECT_EQ(Buffer_Lookup(a)->m_UseCount + Buffer_Lookup(b)->m_UseCount, 0);
    EXPECT_FALSE(Call("audio_free_play_queue", {Num(200000)}).value.real != 0);

    // A queue that does not ask for events frees its blocks silently.
    int queue = -1, id = -1;
    const std::vector<int16_t> block(100, 3);
    ASSERT_EQ(QBAL_QueueCreate(2, 44100, 0, 0, &queue), QBAL_OK);
    // 200 is the byte length of the 100 samples in block.
    ASSERT_EQ(QBAL_QueueBuffer(queue, block.data(), -1, 0, 200, &id), QBAL_OK);
    ASSERT_EQ(QBAL_QueueFree(queue), QBAL_OK);
    int count = -1;
    // The count starts at -1, so reading 0 proves that the call wrote it.
    QBAL_QueueGetEventCount(&count);
    EXPECT_EQ(count, 0);
    for (CSoundAsset* s : BufferSound_Table()) EXPECT_EQ(s, nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
