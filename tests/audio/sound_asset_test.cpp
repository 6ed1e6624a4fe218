/*
 * Follows sound assets from their registration through the making of their AL buffers to the
 * unloading of their group. The tests register groups and sounds, hand over file images, start the
 * engine offline and then use a sound, since for group 0 the buffer is made at first use and not
 * at start-up. Results are read from three places: the asset's buffer number, the library's return
 * codes with their last error text, and the log. The last test drives group 1, which needs an
 * explicit load and repeated ticks.
 */
#include <thread>

#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

TEST_F(SoundTest, KindsSetTheirFlagsAndNamesKeepTheirFirstSlot) {
    const struct {
        int kind;
        bool streamed, compressed, decompress;
    } cases[] = {{0, false, false, false},  {1, true, true, false},    {99, true, true, false},
                 {100, true, true, false},  {101, false, false, false}, {102, false, true, false},
                 {103, false, false, true}, {104, false, false, false}};
    // Adds eight assets under one name, one for each kind in the table. None has a buffer yet, as
    // no use has been made of them.
    for (const auto& c : cases) {
        int slot = AddSound("same", c.kind, 0, 0, 1.0f);
        CSoundAsset* a = Audio_GetSound(slot);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->streamed, c.streamed) << c.kind;
        EXPECT_EQ(a->compressed, c.compressed) << c.kind;
        EXPECT_EQ(a->decompressOnLoad, c.decompress) << c.kind;
        EXPECT_EQ(a->alBuffer.load(), 0);
    }
    int found = -1;
    // All eight slots carry this name, and the lookup has to settle on slot 0, the first added.
    EXPECT_EQ(QBAL_AssetFindByName("same", &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(QBAL_AssetFindByName("other", &found), 7);
    EXPECT_STREQ(QBAL_GetLastError(), "Name did not map to an existing audio asset\n");
    int count = 0;
    EXPECT_EQ(QBAL_AssetGetCount(&count), 0);
    EXPECT_EQ(count, 8);
}

// Three lookups return null but only two subscript lines are expected, so one of them has to miss
// without logging.
TEST_F(SoundTest, SoundIndicesOutsideTheTablesNameNothing) {
    AddSound("a", 0, 0, 0, 1.0f);
    EXPECT_EQ(Audio_GetSound(-1), nullptr);
    EXPECT_EQ(Audio_GetSound(250000), nullptr);
    EXPECT_EQ(Audio_GetSound(7), nullptr);
    EXPECT_EQ(CountLog("invalid vector subscript\n"), 2);
    int type = -1;
    EXPECT_EQ(QBAL_AudioGetType(5, &type), 5);
    EXPECT_STREQ(QBAL_GetLastError(), "Index did not map to an existing audio asset\n");
}

TEST_F(SoundTest, GroupZeroIsPreparedOnFirstUseFromItsWavData) {
    StartWithWavSounds(2);
    CSoundAsset* a = Audio_GetSound(0);
    // A buffer number above zero is a real buffer; zero or less means there is none, hence the
    // comparison with LE here.
    EXPECT_LE(a->alBuffer.load(), 0) << "nothing is made at start-up";
    // Asking for the sample rate already counts as a use and makes the buffer, so the check that
    // nothing exists yet has to stay above this call.
    EXPECT_EQ(a->GetSampleRate(), 22050);
    ASSERT_GT(a->alBuffer.load(), 0);
    EXPECT_LE(Audio_GetSound(1)->alBuffer.load(), 0) << "only the sound used";
    // Voice numbers lie above 400000 while a failed play gives a negative value, so this tells
    // success from failure.
    EXPECT_GT(Play(1), 400000);
    EXPECT_GT(Audio_GetSound(1)->alBuffer.load(), 0);
    int progress = 0;
    // Group 0 reports full progress although its state stays 0, and it refuses to be unloaded.
    EXPECT_EQ(QBAL_GroupGetLoadProgress(0, &progress), 0);
    EXPECT_EQ(progress, 100);
    int state = -1;
    EXPECT_EQ(QBAL_GroupGetState(0, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(QBAL_GroupUnload(0), 4);
}

TEST_F(SoundTest, ABadWavImageLeavesTheAssetWithoutABuffer) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    AddSound("bad", 0, 0, 0, 1.0f);
    // The image stops two bytes after its RIFF tag, far too short to hold a format or samples.
    std::vector<uint8_t> bad = AssetEntry({'R', 'I', 'F', 'F', 0, 0});
    QBAL_GroupSetAssetData(0, 0, bad.data());
    StartOffline();
    EXPECT_LT(Play(0), 0);
    EXPECT_EQ(Audio_GetSound(0)->alBuffer.load(), 0);
    EXPECT_EQ(CountLog("Error: Failed to create AL buffer from file image\n"), 1);
}

TEST_F(SoundTest, AnOggAssetDecodedOnLoadBecomesA16BitBuffer) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    // The length given is -1, so the 0.25 s expected below can only come from decoding.
    AddSound("ogg", 103, 0, 0, -1.0f);
    QBAL_GroupSetAssetData(0, 0, m_ogg.data());
    StartOffline();
    EXPECT_EQ(CountLog("Decoding ogg ogg ...\n"), 0) << "decoded when first used";
    float length = 0;
    EXPECT_EQ(QBAL_AudioGetDuration(0, &length), 0);
    EXPECT_NEAR(length, 0.25f, 1e-4) << "the length comes from the decoded image";
    CSoundAsset* a = Audio_GetSound(0);
    ASSERT_GT(a->alBuffer.load(), 0);
    EXPECT_GT(Play(0), 400000);
    ALint size = 0, channels = 0, rate = 0;
    qbalGetBufferi(static_cast<ALuint>(a->alBuffer.load()), AL_SIZE, &size);
    qbalGetBufferi(static_cast<ALuint>(a->alBuffer.load()), AL_CHANNELS, &channels);
    qbalGetBufferi(static_cast<ALuint>(a->alBuffer.load()), AL_FREQUENCY, &rate);
    // 0.25 s at 44100 Hz is 11025 frames, and two channels of two bytes make 4 bytes a frame:
    // 44100 bytes.
    EXPECT_EQ(size, 11025 * 4);  // stereo 16-bit frames
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_NEAR(a->duration, 0.25f, 1e-4);
    // Both the duration query and the play needed the decoded image, yet it was decoded once.
    EXPECT_EQ(CountLog("Decoding ogg ogg ...\n"), 1);
}

TEST_F(SoundTest, ACorruptOggImageIsLoggedAndGivesNoBuffer) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    AddSound("junk", 103, 0, 0, -1.0f);
    std::vector<uint8_t> junk = AssetEntry({'O', 'g', 'g', 'S', 1, 2, 3, 4, 5});
    QBAL_GroupSetAssetData(0, 0, junk.data());
    StartOffline();
    // Played twice on purpose: the second attempt must fail as the first did without logging the
    // error again.
    EXPECT_LT(Play(0), 0);
    EXPECT_LT(Play(0), 0);
    EXPECT_EQ(Audio_GetSound(0)->alBuffer.load(), 0);
    // Either error number will do, but the two counts together must come to one.
    EXPECT_EQ(CountLog("Error -132 opening ogg stream for junk\n") + CountLog("Error -133 opening ogg stream for junk\n"),
              1);
}

// Headers that open over an audio page failing its check (one byte of the sweep's only audio page
// changed) decode to nothing: no buffer, a logged error, and nothing plays.
TEST_F(SoundTest, AnOggImageWhoseAudioPagesAreDamagedGivesNoBuffer) {
    std::vector<uint8_t> image = ReadFixture("sweep_mono_44100.ogg");
    // Guards the write below against a shorter fixture file.
    ASSERT_GT(image.size(), 3700u);
    // XOR with a non-zero value changes the byte whatever it held before.
    image[3700] ^= 0x5A;
    StartWithImage("torn", 103, image);
    EXPECT_LT(Play(0), 0);
    EXPECT_EQ(Audio_GetSound(0)->alBuffer.load(), 0);
    EXPECT_EQ(CountLog("Error: no samples decoded from the ogg stream of torn\n"), 1);
}

// A chained image of the sweep with its rate set to 2 GHz, then a link at 1 Hz (the rate fields
// changed and the pages' checks made again): resampling the second link would make two billion
// frames of each of its frames. It decodes as far as the links whose rates are near the first's.
TEST_F(SoundTest, AChainedOggLinkAtAFarRateIsLeftOut) {
    StartWithImage("chain", 103, ReadFixture("chained_far_rates.ogg"));
    EXPECT_GT(Play(0), 0);
    CSoundAsset* a = Audio_GetSound(0);
    ASSERT_GT(a->alBuffer.load(), 0);
    ALint size = 0, rate = 0;
    qbalGetBufferi(static_cast<ALuint>(a->alBuffer.load()), AL_SIZE, &size);
    qbalGetBufferi(static_cast<ALuint>(a->alBuffer.load()), AL_FREQUENCY, &rate);
    EXPECT_EQ(rate, 2000000000);
    // 110250 frames of one 16-bit channel take 220500 bytes; frames from the second link would
    // make the buffer larger.
    EXPECT_EQ(size, 110250 * 2) << "the first link's mono 16-bit frames";
}

// Group 1 through a whole load and unload, as the runner drives it.
TEST_F(SoundTest, AGroupLoadsOnItsThreadAndUnloadsOnceNothingPlays) {
    int id = -1;
    QBAL_GroupCreate("default", &id);
    QBAL_GroupCreate("music", &id);
    ASSERT_EQ(id, 1);
    AddSound("tune", 0, 1, 0, 0.1f);
    StartOffline();
    // Group 2 was never created, so the load is refused.
    EXPECT_EQ(QBAL_GroupLoad(2, nullptr), 4);
    EXPECT_STREQ(QBAL_GetLastError(), "Failed to load audio group\n");
    // Only the address of this block matters here: the library keeps it during the load and must
    // hand the same pointer back after the unload. The sound's samples come from m_wav, and the
    // test frees the block itself at the end.
    void* file = std::malloc(16);
    ASSERT_EQ(QBAL_GroupSetAssetData(1, 0, m_wav.data()), 0);
    ASSERT_EQ(QBAL_GroupLoad(1, file), 0);
    // A second request while the first is under way is refused, not queued.
    EXPECT_EQ(QBAL_GroupLoad(1, file), 4);
    int state = 0;
    // Loading runs on another thread, so the state is polled with a tick per pass, up to 500
    // passes with a 1 ms sleep between them. State 2 is loaded; a load that never finishes fails
    // the assertion below instead of hanging.
    for (int i = 0; i < 500 && state != 2; ++i) {
        QBAL_Tick();
        QBAL_GroupGetState(1, &state);
        if (state != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(state, 2);
    int loaded = -1;
    // A finished load is reported once; the next poll gives 8 because nothing is left to report.
    EXPECT_EQ(QBAL_GroupPollLoaded(&loaded), 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(QBAL_GroupPollLoaded(&loaded), 8);

    int voice = Play(0);
    ASSERT_GT(voice, 400000);
    // Unloading is accepted while a voice of the group still plays. The group then passes through
    // state 3 until that voice has stopped, and reaches state 0 within four more ticks.
    ASSERT_EQ(QBAL_GroupUnload(1), 0);
    void* released = nullptr;
    QBAL_Tick();
    QBAL_GroupGetState(1, &state);
    EXPECT_EQ(state, 3);  // its voice is still stopping
    for (int i = 0; i < 4; ++i) QBAL_Tick();
    QBAL_GroupGetState(1, &state);
    EXPECT_EQ(state, 0);
    // The file pointer comes back only now that the group is down, and just once.
    ASSERT_EQ(QBAL_GroupPollReleasedData(&released), 0);
    EXPECT_EQ(released, file);
    EXPECT_EQ(QBAL_GroupPollReleasedData(&released), 8);
    EXPECT_EQ(Audio_GetSound(0)->data, nullptr);  // no pointer into the released file remains
    EXPECT_EQ(CountLog("Audio group 1 -> Unloaded\n"), 1);
    std::free(file);
}

}  // namespace
}  // namespace VH_UNITY_ID
