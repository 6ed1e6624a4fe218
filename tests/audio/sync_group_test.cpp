/*
 * Drives sync groups, sets of tracks mixed sample by sample into one source, through the built-in
 * functions that game code calls. Start registers the sounds and brings up the offline device;
 * Frame then renders and runs the audio update, and tests compare the output with whole decodes of
 * the same files. A started group queues one silent block of 8192 frames ahead of its first mixed
 * block, which is why most expected positions are shifted by 8192. Refusals, slot reuse, file
 * streams and the debug display are checked through return values and console text.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "runner/audio/audio_sync_debug.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_sync_group.h"
#include "runner/audio/qbal/ogg_sync_table.h"
#include "runner/core/game_options_state.h"
#include "tests/audio/sound_builtins_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// SyncGroup_MixBlock adds src times a gain to dst in place. Its length is in bytes, so 4 means two
// samples and 8 means four.
TEST(SyncGroupMix, EachSampleRampsItsGainTruncatesAndClamps) {
    const struct {
        int16_t dst, src;
        float g0, g1;
        int16_t sample0;  // the first sample: the gain is g0 exactly
    } cases[] = {
        {0, 1000, 1.0f, 1.0f, 1000},       {100, -7, 1.0f, 1.0f, 93},
        {0, 3, 0.5f, 0.5f, 1},             // 1.5 truncates toward zero
        {0, -3, 0.5f, 0.5f, -1},           // -1.5 too
        {30000, 30000, 1.0f, 1.0f, 32767}, {-30000, -30000, 1.0f, 1.0f, -32767},  // never -32768
        {-32767, -32768, 1.0f, 1.0f, -32767},
    };
    for (const auto& c : cases) {
        int16_t dst[2] = {c.dst, c.dst};
        const int16_t src[2] = {c.src, c.src};
        SyncGroup_MixBlock(dst, src, 4, c.g0, c.g1);
        EXPECT_EQ(dst[0], c.sample0) << c.dst << " + " << c.src;
    }
    // A ramp from 0 to 1 over four samples: gains 0, 0.25, 0.5, 0.75.
    int16_t dst[4] = {0, 0, 0, 0};
    const int16_t src[4] = {1000, 1000, 1000, 1000};
    SyncGroup_MixBlock(dst, src, 8, 0.0f, 1.0f);
    // The gain steps by a quarter from 0 and stops short of the end value, 1, which is where a
    // following block would begin.
    EXPECT_EQ(std::vector<int16_t>(dst, dst + 4), (std::vector<int16_t>{0, 250, 500, 750}));
}

// Sounds of the default group in memory (kind 102 for Ogg images, 0 for the WAV), the runner's audio
// started on the offline device whose renders make the sync groups' passes.
class SyncGroupTest : public SoundBuiltinsTest {
protected:
    // With `unloaded`, the last fixture is the one sound of a second group that is not loaded.
    void Start(const std::vector<std::string>& fixtures, bool unloaded = false) {
        int group = 0;
        QBAL_GroupCreate("default", &group);
        if (unloaded) QBAL_GroupCreate("music", &group);
        for (size_t i = 0; i < fixtures.size(); ++i) {
            const bool wav = fixtures[i].ends_with(".wav");
            // With unloaded set, the last fixture goes to group 1 at index 0 and is given no data;
            // the others use their list position as index in group 0.
            const int in = unloaded && i + 1 == fixtures.size() ? 1 : 0;
            // When m_entries grows, the inner vectors are moved and keep their heap buffers, so
            // pointers already handed to the group stay valid.
            m_entries.push_back(AssetEntry(ReadFixture(fixtures[i])));
            AddSound(fixtures[i].c_str(), wav ? 0 : 102, in, in ? 0 : static_cast<int>(i), -1.0f);
            if (in == 0) QBAL_GroupSetAssetData(0, static_cast<int>(i), m_entries.back().data());
        }
        AudioOutputConfig config;
        config.backend = AudioBackend::Offline;
        config.offlineFormat = AL_FORMAT_MONO_FLOAT32;
        // Mono at 44100 Hz matches the mono 44100 Hz fixtures, so one output frame is one decoded
        // sample and the tests can compare them by index.
        config.offlineFrequency = 44100;
        // Without a stream thread the passes happen inside the renders, which makes block timing
        // repeatable.
        config.offlineStreams = true;
        AudioOutput_Configure(config);
        SetClock(1000000000);
        UseManualClock(true);
        Audio_Init();
    }
    int Group(bool loop = false) { return Call("audio_create_sync_group", {Num(loop ? 1 : 0)}).value.i32; }
    int AddTrack(int group, int sound) {
        return Call("audio_play_in_sync_group", {Num(group), Num(sound)}).value.i32;
    }
    bool Is(const char* query, int group) { return Call(query, {Num(group)}).value.real != 0; }
    double TrackPos(int group) { return Call("audio_sync_group_get_track_pos", {Num(group)}).value.real; }
    // A frame of the game: the device renders, then the frame loop's audio update.
    std::vector<float> Frame(int frames) {
        std::vector<float> out = RenderFloat(frames);
        Audio_Update();
        return out;
    }
    std::vector<std::vector<uint8_t>> m_entries;
};

TEST_F(SyncGroupTest, TwoTracksPlayASilentBlockThenTheirMixAndFollowTheCommands) {
    Start({"sweep_mono_44100.ogg", "loud_mono_44100.ogg"});
    const int g = Group();
    ASSERT_EQ(g, 0);
    // The result is the track's index in the group, counted from 0.
    EXPECT_EQ(AddTrack(g, 0), 0);
    EXPECT_EQ(AddTrack(g, 1), 1);
    EXPECT_FALSE(Is("audio_sync_group_is_playing", g));
    Call("audio_start_sync_group", {Num(g)});
    EXPECT_TRUE(Is("audio_sync_group_is_playing", g)) << "the queued play counts at once";

    const std::vector<int16_t> a = DecodeOggWhole(ReadFixture("sweep_mono_44100.ogg"));
    const std::vector<int16_t> b = DecodeOggWhole(ReadFixture("loud_mono_44100.ogg"));
    std::vector<float> out;
    // 16 * 1024 = 16384 frames: the silent block, then one full block of the mix.
    for (int i = 0; i < 16; ++i) {
        std::vector<float> block = Frame(1024);
        out.insert(out.end(), block.begin(), block.end());
    }
    // 16,384 bytes of mono silence, then both tracks summed from their first sample.
    for (size_t i = 0; i < 8192; ++i) ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    int clamped = 0;
    for (size_t i = 8192; i < out.size(); ++i) {
        // The two samples are added as int, so the sum can't wrap before the clamp.
        const int sum = std::clamp(a[i - 8192] + b[i - 8192], -32767, 32767);
        clamped += std::abs(sum) == 32767;
        ASSERT_NEAR(out[i] * 32768.0f, sum, 0.5f) << "frame " << i;
    }
    EXPECT_GT(clamped, 0) << "the loud track drives the sum past full scale";

    const double at = TrackPos(g);
    // The position leaves out the leading silence: 8192 / 44100, about 0.186 s, give or take one
    // render.
    EXPECT_NEAR(at, (out.size() - 8192) / 44100.0, 1024 / 44100.0);
    Frame(4410);
    EXPECT_NEAR(TrackPos(g), at + 0.1, 1024 / 44100.0);

    Call("audio_pause_sync_group", {Num(g)});
    EXPECT_TRUE(Is("audio_sync_group_is_paused", g));
    EXPECT_TRUE(Is("audio_sync_group_is_playing", g)) << "a paused group counts as playing";
    const std::vector<float> paused = Frame(1024);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float f) { return f == 0.0f; }));
    Call("audio_resume_sync_group", {Num(g)});
    EXPECT_FALSE(Is("audio_sync_group_is_paused", g));
    Call("audio_stop_sync_group", {Num(g)});
    // Stop shows in both queries at once, before a frame has run, and the paused state goes with
    // it.
    EXPECT_FALSE(Is("audio_sync_group_is_playing", g));
    EXPECT_FALSE(Is("audio_sync_group_is_paused", g));
    Frame(1024);
    EXPECT_FALSE(Is("audio_sync_group_is_playing", g));
    EXPECT_EQ(TrackPos(g), 0.0);
}

// A track's sound gain is read at each block: the next block fades the track out, the one after
// leaves it out.
TEST_F(SyncGroupTest, ATracksGainFadesAcrossTheNextBlock) {
    Start({"sweep_mono_44100.ogg", "loud_mono_44100.ogg"});
    const int g = Group();
    AddTrack(g, 0);
    AddTrack(g, 1);
    Call("audio_start_sync_group", {Num(g)});
    std::vector<float> out = Frame(1024);  // the silence and the first block are queued
    Call("audio_sound_gain", {Num(1), Num(0), Num(0)});
    // With the first frame this makes 32 * 1024 = 32768 frames, four blocks: silence, both tracks
    // at full gain, the fade, and the sweep alone.
    for (int i = 1; i < 32; ++i) {
        const std::vector<float> block = Frame(1024);
        out.insert(out.end(), block.begin(), block.end());
    }
    const std::vector<int16_t> a = DecodeOggWhole(ReadFixture("sweep_mono_44100.ogg"));
    const std::vector<int16_t> b = DecodeOggWhole(ReadFixture("loud_mono_44100.ogg"));
    auto heard = [&](size_t frame) { return out[frame] * 32768.0f; };
    // The block mixed before the gain change covers output 8192 to 16383, so the fade begins at
    // output 16384, which is track sample 8192.
    EXPECT_NEAR(heard(16384), std::clamp(a[8192] + b[8192], -32767, 32767), 0.5f) << "the fade starts at gain 1";
    // At the last of 8192 samples the ramp has reached 1 - 8191 / 8192, not zero.
    const float late = b[16383] / 8192.0f + a[16383];  // the last sample's gain is 1/8192
    EXPECT_NEAR(heard(16384 + 8191), static_cast<int>(late), 1.0f);
    // Halfway through the fade, 4096 samples in, the gain is 0.5 and the track sample is 8192 +
    // 4096 = 12288.
    EXPECT_NEAR(heard(16384 + 4096), std::clamp(static_cast<int>(0.5f * b[12288] + a[12288]), -32767, 32767), 1.0f);
    for (size_t i = 0; i < 8192; ++i) ASSERT_NEAR(heard(24576 + i), a[16384 + i], 0.5f) << "frame " << i;
}

// A pause that comes while the group's source has run dry between two blocks holds until the resume,
// and the resumed group plays on.
TEST_F(SyncGroupTest, APauseWhileTheSourceRanDryHoldsUntilTheResume) {
    Start({"sweep_mono_44100.ogg"});
    const int g = Group();
    AddTrack(g, 0);
    Call("audio_start_sync_group", {Num(g)});
    Frame(1024);
    // One long render makes no pass in its middle, so the queue can't be refilled in time: 1024 +
    // 24576 frames against 16384 queued.
    Frame(3 * 8192);  // past both queued blocks: the source stopped
    Call("audio_pause_sync_group", {Num(g)});
    for (int i = 0; i < 4; ++i) {
        const std::vector<float> out = Frame(1024);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float f) { return f == 0.0f; })) << i;
        EXPECT_TRUE(Is("audio_sync_group_is_paused", g)) << i;
    }
    Call("audio_resume_sync_group", {Num(g)});
    // This frame's output isn't checked; sound is required in the one after it.
    Frame(1024);
    const std::vector<float> out = Frame(1024);
    EXPECT_FALSE(Is("audio_sync_group_is_paused", g));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float f) { return f != 0.0f; }));
}

TEST_F(SyncGroupTest, AGroupWhoseTracksEndStopsOnceItsQueueHasPlayed) {
    Start({"loud_mono_44100.ogg"});  // half a second
    const int g = Group();
    AddTrack(g, 0);
    Call("audio_start_sync_group", {Num(g)});
    int frames = 0;
    // The cap of three seconds turns a group that never stops into a failed check instead of an
    // endless loop.
    while (Is("audio_sync_group_is_playing", g) && frames < 44100 * 3) {
        Frame(1024);
        frames += 1024;
    }
    EXPECT_FALSE(Is("audio_sync_group_is_playing", g));
    // 22050 + 8192 = 30242, and frames moves in steps of 1024, so the smallest count that passes
    // is 30720.
    EXPECT_GE(frames, 22050 + 8192) << "the silent block and the whole track played first";
    EXPECT_LT(frames, 44100 * 3);
}

TEST_F(SyncGroupTest, ALoopedGroupReadsTheEndOfItsLoopJustAfterTheWrapNeverANegativeTime) {
    Start({"loud_mono_44100.ogg"});
    const int g = Group(true);
    AddTrack(g, 0);
    Call("audio_start_sync_group", {Num(g)});
    const double length = 22050 / 44100.0;
    double previous = 0;
    bool wrapped = false, nearEnd = false;
    // 120 steps of 10 ms are 1.2 s; less the 0.186 s of silence, that is enough to go past the end
    // of the half-second loop.
    for (int i = 0; i < 120; ++i) {
        Frame(441);
        const double t = TrackPos(g);
        ASSERT_GE(t, 0.0) << "pass " << i;
        ASSERT_LE(t, length + 0.01) << "pass " << i;
        // Time moving backwards is taken as the wrap, and the reading just before it must lie
        // within 0.05 s of the loop's end.
        if (t < previous) {
            wrapped = true;
            nearEnd |= previous > length - 0.05;
        }
        previous = t;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(nearEnd) << "the time runs up to the loop's end before it starts again";
    EXPECT_TRUE(Is("audio_sync_group_is_playing", g)) << "a looped group never ends";
    // An index that names no group reads as -1, which can't be mistaken for the 0 of a stopped
    // group.
    EXPECT_EQ(TrackPos(7), -1.0);
    EXPECT_EQ(TrackPos(-1), -1.0);
}

TEST_F(SyncGroupTest, TracksThatDoNotFitTheGroupAreRefusedAndLeaveItUnchanged) {
    Start({"loud_mono_44100.ogg", "loud_mono_48000.ogg", "tone_stereo_44100.ogg", "tone_mono_22050.wav",
           "sweep_mono_44100.ogg"},
          true);
    const int g = Group();
    // The first track fixes the group's format, here mono at 44100 Hz, which the later sounds are
    // held to.
    ASSERT_EQ(AddTrack(g, 0), 0);
    // The index is the fixture's place in Start's list. Sound 3 also differs in rate, but being
    // uncompressed is what gets reported; sound 4 is the one in the group without data.
    const struct {
        int sound;
        const char* note;
        const char* warning;
    } cases[] = {
        {1,
         "Note: Sync group 0 uses assets with a sample rate of 44100Hz, but asset loud_mono_48000.ogg has a sample "
         "rate of 48000Hz\n",
         "Warning: Cannot mix assets of differing sample rates in a sync group.\n"},
        {2, "Note: Sync group 0 uses assets with 1 channel(s), but asset tone_stereo_44100.ogg has 2 channel(s)\n",
         "Warning: Cannot mix assets of differing channel formats in a sync group.\n"},
        {3, nullptr, "Warning: Cannot play uncompressed sounds in an audio sync group\n"},
        {4, nullptr, "Warning: Audio group for asset has not been loaded\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        m_console->Clear();
        EXPECT_EQ(AddTrack(g, c.sound), -1);
        if (c.note) {
            EXPECT_TRUE(m_console->Contains(c.note)) << m_console->Text();
        }
        EXPECT_TRUE(m_console->Contains(c.warning)) << m_console->Text();
        EXPECT_EQ(Ogg_SyncGroup(g)->trackCount, 1);
    }
    // Any rate and layout for the first track of an empty group.
    EXPECT_EQ(AddTrack(Group(), 2), 0);

    const int capacity = Ogg_SyncGroup(g)->capacity;
    EXPECT_EQ(capacity, 32);  // 128 voices over four stream threads
    // The same sound may be added again and again, each time as a further track; track 0 is
    // already there.
    for (int i = 1; i < capacity; ++i) ASSERT_EQ(AddTrack(g, 0), i);
    m_console->Clear();
    // A full group answers with its capacity, 32, and an error, not with the -1 of the refusals
    // above.
    EXPECT_EQ(AddTrack(g, 0), capacity);
    EXPECT_TRUE(m_console->Contains("Error: Audio sync groups cannot contain more than 32 tracks.\n"));
    // The 0 returned here is also the index of a first track, so the return value alone doesn't
    // prove that a track was added.
    EXPECT_EQ(AddTrack(9, 0), 0) << "a group index beyond the table adds nothing";
}

TEST_F(SyncGroupTest, DestroyedSlotsAreReusedHighestFirst) {
    Start({"loud_mono_44100.ogg"});
    ASSERT_EQ(Group(), 0);
    ASSERT_EQ(Group(), 1);
    ASSERT_EQ(Group(), 2);
    Call("audio_destroy_sync_group", {Num(3)});  // the table's size: nothing
    Call("audio_destroy_sync_group", {Num(-1)});
    ASSERT_NE(Ogg_SyncGroup(2), nullptr);
    Call("audio_destroy_sync_group", {Num(1)});
    Call("audio_destroy_sync_group", {Num(2)});
    EXPECT_EQ(Ogg_SyncGroup(1), nullptr);
    // With 1 and 2 free, 2 is given out first, then 1; with no free slot left, the table grows to
    // 3.
    EXPECT_EQ(Group(), 2);
    EXPECT_EQ(Group(), 1);
    EXPECT_EQ(Group(), 3);
    // Commands to an index that names no group do nothing.
    Call("audio_destroy_sync_group", {Num(1)});
    Call("audio_start_sync_group", {Num(1)});
    EXPECT_FALSE(Is("audio_sync_group_is_playing", 1));
}

TEST_F(SyncGroupTest, AGroupWhoseTrackFileCannotBeOpenedIsGoneAfterTheNextTick) {
    Start({});
    WriteGameFile("tone.ogg", ReadFixture("tone_stereo_44100.ogg"));
    LocalValue name;
    RValue_InitString(name.get(), "tone.ogg");
    const Result made = Call("audio_create_stream", {std::move(name)});
    // The built-in returns a reference whose low 32 bits are the sound index, and streams are
    // numbered from 300000.
    const int sound = static_cast<int>(static_cast<uint32_t>(made.value.i64));
    ASSERT_EQ(sound, 300000);
    const int g = Group();
    ASSERT_EQ(AddTrack(g, sound), 0);
    // The file is removed after the track was accepted, so the failure comes when playing starts
    // and not from AddTrack.
    std::filesystem::remove(GameFolder() / "tone.ogg");
    Call("audio_start_sync_group", {Num(g)});
    Frame(1024);
    EXPECT_TRUE(m_console->Contains("Error (thread index 0): ")) << m_console->Text();
    EXPECT_TRUE(m_console->Contains("failed to open stream file!")) << m_console->Text();
    // The failed open removes the group itself, so its index then answers like one that was never
    // made.
    EXPECT_EQ(Ogg_SyncGroup(g), nullptr);
    EXPECT_FALSE(Is("audio_sync_group_is_playing", g));
    EXPECT_EQ(TrackPos(g), -1.0);
}

TEST_F(SyncGroupTest, AStreamPlaysFromItsFileUntilItIsDestroyed) {
    Start({});
    WriteGameFile("tone.ogg", ReadFixture("tone_stereo_44100.ogg"));
    auto text = [](const char* s) {
        LocalValue v;
        RValue_InitString(v.get(), s);
        return v;
    };
    const Result missing = Call("audio_create_stream", {text("nope.ogg")});
    EXPECT_EQ(missing.error, "audio_create_stream: could not find file 'nope.ogg'\n");
    EXPECT_EQ(RValue_Kind(&missing.value), KIND_REF);
    // A missing file still yields a reference, with -1 as its index, next to the error text.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(missing.value.i64)), -1);

    const Result made = Call("audio_create_stream", {text("tone.ogg")});
    ASSERT_EQ(made.error, "");
    const int sound = static_cast<int>(static_cast<uint32_t>(made.value.i64));
    ASSERT_EQ(sound, 300000);
    EXPECT_EQ(Call("audio_exists", {Num(sound)}).value.real, 1);
    // The sound is played looping, so its end later in the test comes from destroying the stream
    // and not from running out.
    const Result played = Call("audio_play_sound", {Num(sound), Num(0), Num(1)});
    const int id = static_cast<int>(played.value.real);
    ASSERT_GT(id, 0);
    std::vector<float> out = Frame(2048);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float f) { return f != 0.0f; })) << "decoded while it plays";
    EXPECT_TRUE(Is("audio_is_playing", id));

    EXPECT_EQ(Call("audio_destroy_stream", {Num(sound)}).value.real, 1);
    EXPECT_EQ(Call("audio_exists", {Num(sound)}).value.real, 0);
    Frame(1024);
    Frame(1024);
    EXPECT_FALSE(Is("audio_is_playing", id));
    m_console->Clear();
    // A second destroy finds no stream in the slot and returns -1, as does an index that was never
    // given out.
    EXPECT_EQ(Call("audio_destroy_stream", {Num(sound)}).value.real, -1);
    EXPECT_TRUE(m_console->Contains("Index did not map to an existing audio stream\n")) << m_console->Text();
    EXPECT_EQ(Call("audio_destroy_stream", {Num(400000)}).value.real, -1);
    // The freed slot is taken again.
    EXPECT_EQ(static_cast<int>(static_cast<uint32_t>(Call("audio_create_stream", {text("tone.ogg")}).value.i64)),
              300000);
}

// Records what the debug display draws: each text with its whole-number position in front, its
// colour, and a count of rectangles.
struct Drawn {
    std::vector<std::string> texts;
    std::vector<uint32_t> colours;
    int rects = 0;
};

TEST_F(SyncGroupTest, TheDebugDisplayShowsTheGroupUnderDebug) {
    Start({"loud_mono_44100.ogg", "sweep_mono_44100.ogg"});
    Drawn drawn;
    // The callbacks capture nothing and reach the record through the user pointer. Assigning a new
    // Drawn later clears it in place, so that pointer stays good.
    const SyncDebugCanvas canvas{
        10.0f,
        [](void* u, float x, float y, const char* t, uint32_t colour, uint32_t outline) {
            auto* d = static_cast<Drawn*>(u);
            d->texts.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + t);
            d->colours.push_back(colour);
            EXPECT_EQ(outline, 0xFF000000u);
        },
        [](void* u, float, float, float, float, uint32_t) { ++static_cast<Drawn*>(u)->rects; }, &drawn};

    Core_State().options.debugFlags = 0x7;
    // An index of -1 turns the display off and clears the whole flag word, including bits set by
    // others.
    EXPECT_EQ(Call("audio_sync_group_debug", {Num(-1)}).value.real, 0);
    EXPECT_EQ(Core_State().options.debugFlags, 0u);
    Audio_DrawSyncGroupDebug(canvas);
    EXPECT_EQ(drawn.texts, std::vector<std::string>{"10,100 Audio Sync Count 0"});

    const int g = Group();
    AddTrack(g, 0);
    AddTrack(g, 1);
    Call("audio_start_sync_group", {Num(g)});
    Frame(1024);
    Call("audio_sync_group_debug", {Num(g)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000020u);
    drawn = Drawn{};
    Audio_DrawSyncGroupDebug(canvas);
    ASSERT_EQ(drawn.texts.size(), 4u);
    EXPECT_EQ(drawn.texts[0], "10,100 Audio Sync Count 1 Debug 0, 2 channels, 0 fails");
    EXPECT_EQ(drawn.texts[1], "10,120 2 buffers queued");
    // rfind with position 0 tests for a prefix, which leaves the rest of the line free to differ.
    EXPECT_EQ(drawn.texts[2].rfind("10,140 Channel 0 : loud_mono_44100.ogg : 22050 bytes 1 channels 44100 hz synclen 8192 (8192)", 0), 0u)
        << drawn.texts[2];
    EXPECT_EQ(drawn.texts[3].rfind("10,150 Channel 1 : sweep_mono_44100.ogg : ", 0), 0u) << drawn.texts[3];
    EXPECT_EQ(drawn.colours[2], 0xFF0000FFu);
    EXPECT_EQ(drawn.rects, 3) << "two buffers and the play marker";

    // The device plays past both queued blocks before the next pass: the source runs dry, and the
    // pass that starts it again counts an underrun (the first start after the play counted none).
    Frame(3 * 8192);
    Frame(1024);
    drawn = Drawn{};
    Audio_DrawSyncGroupDebug(canvas);
    EXPECT_EQ(drawn.texts.at(0), "10,100 Audio Sync Count 1 Debug 0, 2 channels, 1 fails");
    // The flags live in Core_State and not in this fixture, so the test sets them back to zero
    // itself.
    Core_State().options.debugFlags = 0;
}

}  // namespace
}  // namespace VH_UNITY_ID
