/*
 * Checks the runner's layer over the audio library: registering groups and sounds from game data
 * chunks, loading and unloading group files, checking streamed files, printing result codes and
 * posting audio events. Tests that need game data build it in memory with ChunkBuilder and
 * register it through LoadChunks before Audio_Init. A group load finishes over later ticks, so the
 * tests that wait for one call Audio_Tick in a loop until the event or state arrives or the wait
 * limit passes. Outcomes are read from the posted events, the captured console and the library's
 * own getters.
 */
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "runner/audio/qbal/sound_asset.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/files/save_area.h"
#include "runner/audio/gamedata_sound.h"
#include "tests/audio/runner_audio_fixture.h"
#include "tests/support/wait_until.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// A game data file of one chunk whose payload is a counted offset list; entries are appended after
// it and their offsets patched in.
struct ChunkBuilder {
    // The first 16 bytes are the FORM header and the chunk header, then come the count and one
    // offset per entry. With count 3 the start is 16 + 4 + 12 = 32 bytes. resize fills it with
    // zeros, so an entry that is never set keeps offset 0 and reads as empty.
    explicit ChunkBuilder(const char* tag, size_t count) : tag(tag), count(count) {
        bytes.resize(16 + 4 + 4 * count);
        Put(16, static_cast<uint32_t>(count));
    }
    void Put(size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    // Returns the offset from the start of the file, taken before the insert. Callers keep offsets
    // rather than pointers because a later append may move the storage.
    uint32_t Append(const void* data, size_t n) {
        uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        return at;
    }
    uint32_t Text(const char* text) { return Append(text, std::strlen(text) + 1); }
    // The index must be below count; a larger one would overwrite appended data. Entry 2 lies at
    // 20 + 8 = 28.
    void SetEntry(size_t i, uint32_t offset) { Put(20 + 4 * i, offset); }
    // Call this after the last append, because both sizes come from the current length. Each size
    // leaves out what precedes its own payload: a file of 100 bytes stores 92 for FORM and 84 for
    // the chunk.
    GameDataFile Finish() {
        std::memcpy(bytes.data(), "FORM", 4);
        Put(4, static_cast<uint32_t>(bytes.size() - 8));
        std::memcpy(bytes.data() + 8, tag, 4);
        Put(12, static_cast<uint32_t>(bytes.size() - 16));
        return GameDataFile::FromBytes(bytes);
    }
    const char* tag;
    size_t count;
    std::vector<uint8_t> bytes;
};

// Appends the name first, since the 40-byte record stores the name's offset in its first word. The
// two floats are copied in as bit patterns; a plain assignment would convert them to integers.
uint32_t SoundEntry(ChunkBuilder& b, const char* name, int kind, int group, int index, float duration) {
    uint32_t entry[10] = {};
    entry[0] = b.Text(name);
    entry[1] = static_cast<uint32_t>(kind);
    float gain = 1.0f;
    std::memcpy(&entry[5], &gain, 4);
    entry[7] = static_cast<uint32_t>(group);
    entry[8] = static_cast<uint32_t>(index);
    std::memcpy(&entry[9], &duration, 4);
    return b.Append(entry, sizeof entry);
}

// Registers "default" and "music" and one sound of each, as the game data would.
void LoadChunks(bool expected = true) {
    ChunkBuilder groups("AGRP", 2);
    // A group entry is a single word holding the offset of its name, so a reader goes from list to
    // entry to name.
    uint32_t g0 = groups.Text("audiogroup_default"), g1 = groups.Text("music");
    uint32_t e0 = groups.Append(&g0, 4), e1 = groups.Append(&g1, 4);
    groups.SetEntry(0, e0);
    groups.SetEntry(1, e1);
    GameDataFile agrp = groups.Finish();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(Audio_LoadGroupChunk(agrp, agrp.Chunks()[0]), expected);
    ChunkBuilder sounds("SOND", 3);
    sounds.SetEntry(0, SoundEntry(sounds, "snd_click", 0, 0, 0, 0.1f));
    // Entry 1 is skipped on purpose, which leaves its offset 0 and gives snd_song index 2, the
    // number the tests below use.
    sounds.SetEntry(2, SoundEntry(sounds, "snd_song", 0, 1, 0, 0.1f));
    GameDataFile sond = sounds.Finish();
    ASSERT_EQ(Audio_LoadSoundChunk(sond, sond.Chunks()[0]), expected);
}

TEST_F(RunnerAudioTest, WithoutAudioNothingReachesTheLibrary) {
    // Has to come before the chunks are loaded: both loaders then return false and no asset is
    // registered.
    Audio_SetNoAudio(true);
    LoadChunks(false);
    Audio_Init();
    EXPECT_EQ(qbalcGetCurrentContext(), nullptr);
    int count = -1;
    QBAL_AssetGetCount(&count);
    EXPECT_EQ(count, 0);
    AudioPlayParams p;
    AudioPlayParams_Init(&p);
    p.sound = 0;
    EXPECT_EQ(Audio_PlaySound(p), -1);
    EXPECT_FALSE(Audio_GroupLoad(1));
    Audio_Tick();
    Audio_PostSystemStatus();
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType, 75);
    EXPECT_EQ(EventText(events[0], "event_type"), "audio_system_status");
    EXPECT_EQ(EventText(events[0], "status"), "unavailable");
}

TEST_F(RunnerAudioTest, AnEmptySoundEntryIsAnUnusedPlaceholderKeepingIndicesInStep) {
    LoadChunks();
    Audio_Init();
    CSoundAsset* placeholder = Audio_GetSound(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->name, "unused");
    EXPECT_TRUE(placeholder->compressed);
    EXPECT_EQ(placeholder->duration, -1.0f);
    EXPECT_EQ(placeholder->groupId, -1);
    EXPECT_EQ(Audio_FindByName("snd_song"), 2);
    EXPECT_EQ(Audio_GetName(2), "snd_song");
    EXPECT_EQ(Audio_GetName(123), "<undefined>");
    Audio_PostSystemStatus();
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(EventText(events[0], "status"), "available");
}

TEST_F(RunnerAudioTest, GroupFilesThatAreMissingOrMalformedAreRefused) {
    LoadChunks();
    Audio_Init();
    EXPECT_FALSE(Audio_GroupLoad(0));
    EXPECT_FALSE(Audio_GroupLoad(2));  // equal to the number of groups
    // Groups 0 and 2 are turned down without a message; only the missing file of group 1 prints
    // one.
    EXPECT_TRUE(m_console->Taken().empty());
    EXPECT_FALSE(Audio_GroupLoad(1));
    EXPECT_TRUE(Printed("Failed to load audiogroup1.dat\n"));

    std::vector<uint8_t> wrongTag = GroupFile({m_wav}, 0x41424344);
    WriteGameFile("audiogroup1.dat", wrongTag);
    // The result is true although the content is bad, so it cannot be used to detect a malformed
    // file. That shows in the printed line, in group state 0 and in the sound's null data.
    EXPECT_TRUE(Audio_GroupLoad(1));
    char expected[160];
    std::snprintf(expected, sizeof expected, "Format error loading audiogroup1.dat, id=%08x, size=%08x\n", 0x41424344u,
                  static_cast<uint32_t>(wrongTag.size() - 16));
    EXPECT_TRUE(Printed(expected));

    // An entry whose byte count runs past the end of the file takes the same path.
    std::vector<uint8_t> truncated = GroupFile({m_wav});
    truncated.resize(truncated.size() - 10);
    WriteGameFile("audiogroup1.dat", truncated);
    m_console->Clear();
    EXPECT_TRUE(Audio_GroupLoad(1));
    EXPECT_TRUE(m_console->Contains("Format error loading audiogroup1.dat"));
    int state = -1;
    QBAL_GroupGetState(1, &state);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(Audio_GetSound(2)->data, nullptr);
}

TEST_F(RunnerAudioTest, AGroupFileInTheSaveAreaLoadsAndPostsOneEvent) {
    LoadChunks();
    Audio_Init();
    std::filesystem::create_directories(m_root / "data" / "Kavrasto");
    std::vector<uint8_t> file = GroupFile({m_wav});
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the load starts.
    std::ofstream(m_root / "data" / "Kavrasto" / "audiogroup1.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(Audio_GroupLoad(1));
    EXPECT_FALSE(Audio_GroupLoad(1));
    EXPECT_TRUE(Printed("audio_group_load() -> Group 'music' is currently loading\n"));
    std::vector<AsyncEventRecord> loaded;
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    // Each pass takes the events posted so far and keeps those of type 72. The time limit turns a
    // load that never finishes into a failed assertion instead of a hang.
    while (loaded.empty() && std::chrono::steady_clock::now() < until) {
        Audio_Tick();
        for (auto& e : Events())
            if (e.eventType == 72) loaded.push_back(e);
        if (loaded.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(EventText(loaded[0], "type"), "audiogroup_load");
    EXPECT_EQ(EventNumber(loaded[0], "group_id"), 1);
    // One more tick shows that the load event is not posted a second time.
    Audio_Tick();
    for (auto& e : Events()) EXPECT_NE(e.eventType, 72);

    AudioPlayParams p;
    AudioPlayParams_Init(&p);
    p.sound = 2;
    int id = Audio_PlaySound(p);
    // The id names this playing sound, not asset 2; the end event below carries both numbers.
    EXPECT_GT(id, 400000);
    QBAL_AudioStop(id);
    Audio_Tick();
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType, 80);
    EXPECT_EQ(EventNumber(events[0], "sound_id"), id);
    EXPECT_EQ(EventNumber(events[0], "asset_id"), 2);
    EXPECT_EQ(EventNumber(events[0], "was_stopped"), 1);
    // Unloading hands the file back to the runner, which frees it.
    ASSERT_EQ(QBAL_GroupUnload(1), 0);
    for (int i = 0; i < 4; ++i) Audio_Tick();
    int state = -1;
    QBAL_GroupGetState(1, &state);
    EXPECT_EQ(state, 0);
}

TEST_F(RunnerAudioTest, ShutDownFreesTheFilesOfGroupsStillLoaded) {
    LoadChunks();
    Audio_Init();
    WriteGameFile("audiogroup1.dat", GroupFile({m_wav}));
    ASSERT_TRUE(Audio_GroupLoad(1));
    int state = 0;
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    // Waits on state 2 instead of the event, since the group has to be loaded when shut-down
    // begins.
    while (state != 2 && std::chrono::steady_clock::now() < until) {
        Audio_Tick();
        QBAL_GroupGetState(1, &state);
        if (state != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(state, 2);
    Audio_Shutdown();
    void* left = nullptr;
    // Nothing is left to collect, so Audio_Shutdown itself took the released file data.
    EXPECT_EQ(QBAL_GroupPollReleasedData(&left), QBAL_NOTHING_PENDING);
}

TEST_F(RunnerAudioTest, AFoundStreamIsCheckedOnceARunAndAgainAfterShutDown) {
    // The destructor turns dialogs back on even when an ASSERT leaves the test early.
    struct QuietErrors {
        QuietErrors() { Core_State().errors.showDialogs = false; }
        ~QuietErrors() { Core_State().errors.showDialogs = true; }
    } quiet;
    // Start-up makes the game's folder the working directory; the sound chunk's reader resolves a
    // streamed sound's file name against it.
    Runner_SetWorkingDirectory(GameFolder().c_str());
    char resolved[1024] = {};
    SaveArea_ResolveReadPath(resolved, sizeof resolved, "song.ogg");
    const std::string path = resolved;
    auto start = [&] {
        SoundAssetDesc d{"snd_song", path.c_str(), 100, 1.0f, 0, 0, 1.0f};
        int slot = -1;
        ASSERT_EQ(QBAL_AssetAdd(&d, &slot), 0);
        Audio_Init();
    };
    // Clears the error flag first, so that text is returned only for an error raised by this play.
    // It asks for sound 0, so start() has to put the asset in the first slot on both runs.
    auto play = [] {
        Core_State().errors.occurred = false;
        AudioPlayParams p;
        AudioPlayParams_Init(&p);
        p.sound = 0;
        QBAL_AudioStop(Audio_PlaySound(p));
        return Core_State().errors.occurred ? std::string(Error_LastText()) : std::string();
    };
    start();
    WriteGameFile("song.ogg", ReadFixture("tone_stereo_44100.ogg"));
    EXPECT_EQ(play(), "");
    std::filesystem::remove(GameFolder() / "song.ogg");
    EXPECT_EQ(play(), "");  // already found this run
    // Shut-down forgets that the file was found, so the next run looks for it again and reports it
    // gone.
    Audio_Shutdown();
    start();
    EXPECT_NE(play().find("Failed to find streamed sound with path '" + path + "'"), std::string::npos);
}

TEST_F(RunnerAudioTest, ResultCodesArePrintedAsWarningsOrAsUnknown) {
    const char* text = QBAL_GetLastError();
    (void)text;
    // Leaves the message that code 5 prints below; the report takes its text from the library's
    // last error.
    QBAL_ListenerGetInfo(1, nullptr);
    EXPECT_EQ(Audio_ReportError(5), 5);
    EXPECT_TRUE(Printed("Warning: Index did not map to an existing audio listener\n"));
    EXPECT_EQ(Audio_ReportError(9), 9);
    EXPECT_TRUE(Printed("[qbal] Unknown error - please report this as a bug!\n"));
    m_console->Clear();
    // Codes 8 and 0 are passed back without any output, unlike the unknown code 9.
    EXPECT_EQ(Audio_ReportError(8), 8);
    EXPECT_EQ(Audio_ReportError(0), 0);
    EXPECT_TRUE(m_console->Taken().empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
