/*
 * Drives the qbal calls against an offline device and checks parameter ranges, name reuse, gain
 * read-back, buffer queues, loop points, offsets and WAV parsing. SetUp gives each test a running
 * context and one fresh source, and results are read back through the getters or the internal
 * records. Errors are sticky until qbalGetError reads them, so a test that provokes one has to
 * read it before its next error check. The Chunk, Fmt and Wav helpers assemble RIFF images in
 * memory for the WAV test.
 */
#include <cstring>
#include <string>

#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class AlTest : public AudioTest {
protected:
    // The base SetUp selects the Null backend, so StartOffline has to come after it to replace
    // that choice, and generating the source needs the context that StartOffline creates.
    void SetUp() override {
        AudioTest::SetUp();
        StartOffline();
        qbalGenSources(1, &source);
    }
    ALuint source = 0;
};

TEST_F(AlTest, PitchZeroIsStoredAsTheMinimumAndNegativeIsRefused) {
    float pitch = 0;
    qbalSourcef(source, AL_PITCH, 0);
    qbalGetSourcef(source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 0.001f);
    EXPECT_EQ(qbalGetError(), AL_NO_ERROR);
    qbalSourcef(source, AL_PITCH, -1);
    ALenum error = qbalGetError();
    EXPECT_EQ(error, AL_INVALID_VALUE);
    EXPECT_STREQ(qbalErrorText(error), "Invalid value");
    // Reading again after the refused -1 shows that the failed write left the stored 0.001 alone.
    qbalGetSourcef(source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 0.001f);
    EXPECT_STREQ(qbalErrorText(0x1234), "Unknown error");
}

TEST_F(AlTest, ParameterRangesAndUnknownNames) {
    const struct {
        ALenum parameter;
        float value;
        ALenum error;
    } cases[] = {{AL_CONE_INNER_ANGLE, 361, AL_INVALID_VALUE}, {AL_MIN_GAIN, 1.5f, AL_INVALID_VALUE},
                 {AL_GAIN, -0.1f, AL_INVALID_VALUE},         {AL_DOPPLER_SCALE_QB, 1, AL_NO_ERROR},
                 {AL_SOURCE_STATE, 1, AL_INVALID_ENUM},      {AL_MAX_DISTANCE, 0, AL_NO_ERROR}};
    // Reading the error also clears it: the AL_DOPPLER_SCALE_QB row expects no error straight
    // after a refused AL_GAIN. AL_SOURCE_STATE is refused as a name, not for its value, because it
    // can't be set this way.
    for (const auto& c : cases) {
        qbalSourcef(source, c.parameter, c.value);
        EXPECT_EQ(qbalGetError(), c.error) << std::hex << c.parameter;
    }
    float v;
    // The getter reports an unknown source, unlike the setter further down, which stays silent for
    // the same name.
    qbalGetSourcef(999, AL_GAIN, &v);
    EXPECT_EQ(qbalGetError(), AL_INVALID_NAME);
    qbalGetSourcef(source, AL_GAIN, nullptr);
    EXPECT_EQ(qbalGetError(), AL_INVALID_VALUE);
    qbalSourcef(999, AL_GAIN, 0.5f);  // a setter on no source records nothing
    EXPECT_EQ(qbalGetError(), AL_NO_ERROR);
    ALint i = 0;
    // 3.4e38 fits a float but not an ALint, so the integer getter has to saturate at 2147483647
    // instead of converting directly.
    qbalSourcef(source, AL_MAX_DISTANCE, 3.4e38f);
    qbalGetSourcei(source, AL_MAX_DISTANCE, &i);
    EXPECT_EQ(i, 2147483647);
}

TEST_F(AlTest, DeletedSourcesAreHandedOutAgainWithTheirProperties) {
    ALuint names[4];
    qbalGenSources(4, names);
    qbalSourcef(names[3], AL_PITCH, 2);
    qbalDeleteSources(1, &names[3]);
    EXPECT_FALSE(qbalIsSource(names[3]));
    ALuint again = 0;
    qbalGenSources(1, &again);
    EXPECT_EQ(again, names[3]);
    float pitch;
    // Neither deleting nor generating resets a source, so the pitch of 2 survives. Code that
    // reuses names must set every property it depends on.
    qbalGetSourcef(again, AL_PITCH, &pitch);
    EXPECT_EQ(pitch, 2.0f);
}

TEST_F(AlTest, GainReadsTheLastMixedValueAndBufferOnlyChangesWhenNotPlaying) {
    ALuint playing = PlayConstant(0.5f, 48000);
    qbalSourcef(playing, AL_GAIN, 0.5f);
    float gain;
    qbalGetSourcef(playing, AL_GAIN, &gain);
    // The new gain of 0.5 isn't visible yet, because the getter reports what the mixer last
    // applied. It still reads 1 until a block of 64 frames has been rendered.
    EXPECT_EQ(gain, 1.0f);
    RenderFloat(64);
    qbalGetSourcef(playing, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    qbalSourcei(playing, AL_BUFFER, 0);
    EXPECT_EQ(qbalGetError(), AL_INVALID_VALUE);
}

TEST_F(AlTest, UnqueueNeedsEnoughProcessedBuffers) {
    static int16_t data[8] = {};
    ALuint buffers[2];
    qbalGenBuffers(2, buffers);
    for (ALuint b : buffers) qbalBufferData(b, AL_FORMAT_MONO16, data, sizeof data, 8000);
    qbalSourceQueueBuffers(source, 2, buffers);
    ALint queued = 0;
    qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    ALuint out[2] = {};
    // The source has never played, so none of its two buffers is processed, and asking for even
    // one is refused.
    qbalSourceUnqueueBuffers(source, 1, out);
    EXPECT_EQ(qbalGetError(), AL_INVALID_VALUE);
    qbalSourceStop(source);  // everything queued counts as processed
    qbalSourceUnqueueBuffers(source, 2, out);
    EXPECT_EQ(qbalGetError(), AL_NO_ERROR);
    EXPECT_EQ(out[0], buffers[0]);
    EXPECT_EQ(out[1], buffers[1]);
    // Starts at 1 so that the expected 0 can only have been written by the getter.
    ALint hasBuffer = 1;
    qbalGetSourcei(source, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(hasBuffer, 0);
}

TEST_F(AlTest, ABufferCannotSitInTwoQueues) {
    static int16_t data[8] = {};
    ALuint buffer, other;
    qbalGenBuffers(1, &buffer);
    qbalBufferData(buffer, AL_FORMAT_MONO16, data, sizeof data, 8000);
    qbalGenSources(1, &other);
    qbalSourceQueueBuffers(source, 1, &buffer);
    qbalSourceQueueBuffers(other, 1, &buffer);
    EXPECT_EQ(qbalGetError(), AL_INVALID_OPERATION);
    ALint queued = -1;
    // The refused call must leave the second queue empty, not partly filled.
    qbalGetSourcei(other, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
}

TEST_F(AlTest, BufferDataChecksSizeAndFormat) {
    static char data[1001];
    ALuint b;
    qbalGenBuffers(1, &b);
    // A stereo 16-bit frame takes 2 * 2 = 4 bytes, and 1001 leaves one byte over. The later 1000
    // bytes make exactly 250 frames.
    qbalBufferData(b, AL_FORMAT_STEREO16, data, 1001, 44100);
    EXPECT_EQ(qbalGetError(), AL_INVALID_VALUE);
    // 1000 bytes would be 125 whole quad frames, so this refusal is about the format and not the
    // size.
    qbalBufferData(b, AL_FORMAT_QUAD16, data, 1000, 44100);
    EXPECT_EQ(qbalGetError(), AL_INVALID_ENUM);
    // An unknown buffer gives AL_INVALID_VALUE here, while qbalGetBufferi answers AL_INVALID_NAME
    // for name 0.
    qbalBufferData(999, AL_FORMAT_MONO8, data, 10, 44100);
    EXPECT_EQ(qbalGetError(), AL_INVALID_VALUE);
    qbalBufferData(b, AL_FORMAT_STEREO16, data, 1000, 44100);
    ALint v = 0;
    qbalGetBufferi(b, AL_BITS, &v);
    EXPECT_EQ(v, 16);
    qbalGetBufferi(b, AL_SIZE, &v);
    EXPECT_EQ(v, 1000);
    qbalGetBufferi(0, AL_SIZE, &v);
    EXPECT_EQ(qbalGetError(), AL_INVALID_NAME);
}

TEST_F(AlTest, LoopPointsInSeconds) {
    static std::vector<int16_t> data(44100);
    ALuint b;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO16, data.data(), 88200, 44100);
    qbalSourcei(source, AL_BUFFER, static_cast<ALint>(b));
    ALCcontext_struct* c = qbalcGetCurrentContext();
    // Loop points are set through the source but stored in the record of its attached buffer, so
    // the buffer must be attached first.
    ALBufferRecord* rec = Context_FindBuffer(c, b);
    // At 44100 Hz, 0.5 s becomes sample 22050. The steps below build on each other, since each
    // start is limited by the end then in force.
    qbalSourced(source, AL_LOOP_END_QB, 0.5);
    EXPECT_EQ(rec->loopEnd, 22050u);
    // 0.75 s would be sample 33075, past the end at 22050, so the start is pulled back to one
    // sample before it.
    qbalSourced(source, AL_LOOP_START_QB, 0.75);
    EXPECT_EQ(rec->loopStart, 22049u);
    // An end of 0 selects the full length of 44100 samples.
    qbalSourced(source, AL_LOOP_END_QB, 0);
    EXPECT_EQ(rec->loopEnd, 44100u);
    // A negative start doesn't become 0 but lands on the last sample before the end, 44100 - 1.
    qbalSourced(source, AL_LOOP_START_QB, -1);
    EXPECT_EQ(rec->loopStart, 44099u);
}

TEST_F(AlTest, OffsetsReadZeroUnlessPlayingOrPaused) {
    static std::vector<int16_t> data(48000);
    ALuint b;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO16, data.data(), 96000, 48000);
    qbalSourcei(source, AL_BUFFER, static_cast<ALint>(b));
    qbalSourcef(source, AL_SEC_OFFSET, 0.5f);
    ALint offset = -1;
    qbalGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 0);
    // The 0.5 s offset was kept while it read as 0. Pausing makes it visible as 0.5 * 48000 =
    // 24000, even though the source never played.
    qbalSourcePause(source);
    qbalGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 24000);
    qbalSourcef(source, AL_SAMPLE_OFFSET, 1e9f);  // capped at the length
    qbalGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 48000);
}

// Builds one RIFF chunk: a four-character tag, a 32-bit size, the body and padding. The size is
// copied in host byte order, which matches RIFF only on a little-endian machine.
std::string Chunk(const char* tag, const std::string& body) {
    uint32_t n = static_cast<uint32_t>(body.size());
    std::string out(tag, 4);
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += body;
    // Chunks start on even offsets, but the pad byte isn't counted in the size: a 5-byte body is
    // stored as 4 + 4 + 5 + 1 = 14 bytes.
    if (n & 1) out += '\0';
    return out;
}

// Fills a 16-byte format body but leaves bytes 8 to 13, the byte rate and block align, at zero.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string b(16, '\0');
    std::memcpy(&b[0], &tag, 2);
    std::memcpy(&b[2], &channels, 2);
    std::memcpy(&b[4], &rate, 4);
    std::memcpy(&b[14], &bits, 2);
    return Chunk("fmt ", b);
}

// The RIFF size stays zero, so an accepted image shows that the reader doesn't insist on that
// field.
std::string Wav(const std::string& chunks) { return "RIFF" + std::string(4, '\0') + "WAVE" + chunks; }

TEST_F(AlTest, WavImagesAreReadInPlace) {
    std::string samples(8, '\x01');
    // The odd-sized LIST chunk comes first, so the reader has to skip an unknown chunk together
    // with its pad byte to find the format.
    std::string image = Wav(Chunk("LIST", std::string(5, 'x')) + Fmt(1, 2, 22050, 16) + Chunk("data", samples));
    ALuint b = qbalBufferFromWav(image.data(), static_cast<int>(image.size()));
    ASSERT_NE(b, 0u);
    ALint v = 0;
    qbalGetBufferi(b, AL_CHANNELS, &v);
    EXPECT_EQ(v, 2);
    qbalGetBufferi(b, AL_FREQUENCY, &v);
    EXPECT_EQ(v, 22050);
    // The buffer points at the last 8 bytes of the image itself, so the image must outlive any use
    // of the buffer.
    EXPECT_EQ(Context_FindBuffer(qbalcGetCurrentContext(), b)->data, image.data() + image.size() - 8);

    // The cuts fall inside chunks. 30 bytes keep 10 of the 16 format bytes, and 48 of 52 bytes
    // keep 4 of the 8 samples bytes that the data chunk declares.
    const std::string refused[] = {
        Wav(Fmt(3, 1, 48000, 32) + Chunk("data", std::string(8, '\0'))),      // float
        Wav(Fmt(1, 1, 48000, 16)).substr(0, 30),                              // truncated header
        Wav(Fmt(1, 1, 48000, 16) + Chunk("data", samples)).substr(0, 48),     // truncated data
        Wav(Chunk("fmt ", std::string(12, '\0')) + Chunk("data", samples)),   // short fmt
        "RIFX" + std::string(8, '\0'),
    };
    for (const std::string& bad : refused) EXPECT_EQ(qbalBufferFromWav(bad.data(), static_cast<int>(bad.size())), 0u);
}

TEST_F(AlTest, DeletingABufferStillInUseDetachesItFromItsSources) {
    ALuint playing = PlayConstant(0.5f, 48000);
    // Standard OpenAL refuses to delete a buffer in use; here the deletion succeeds, stops the
    // source and detaches the buffer.
    qbalDeleteBuffers(1, &Context_FindSource(qbalcGetCurrentContext(), playing)->currentBuffer->name);
    ALint state = 0, hasBuffer = 1;
    qbalGetSourcei(playing, AL_SOURCE_STATE, &state);
    qbalGetSourcei(playing, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(hasBuffer, 0);
    std::vector<float> out = RenderFloat(256);
    // RenderFloat fills its buffer with -99 beforehand, so zeros prove that silence was really
    // written.
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace VH_UNITY_ID
