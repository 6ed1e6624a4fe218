#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "runner/audio/qbal/default_services.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/ogg_channel.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/audio/gamedata_sound.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/audio/sound_builtins_fixture.h"
#include "tests/support/wait_until.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/sound_writers.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

ALSourceRecord Snapshot(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    ALSourceRecord* s = Context_FindSource(c, name);
    ALSourceRecord copy;
    copy.buffersQueued = s->buffersQueued;
    copy.buffersProcessed = s->buffersProcessed;
    copy.state = s->state;
    return copy;
}

// Waits (bounded) until the stream thread has refilled the voice's source.
bool WaitFilled(ALuint source) {
    for (int i = 0; i < 2000; ++i) {
        ALSourceRecord s = Snapshot(source);
        if (s.buffersQueued >= 2 && s.buffersProcessed == 0 && s.state == AL_PLAYING) return true;
        if (s.state == AL_STOPPED && s.buffersQueued == 0 && i > 100) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Renders frames in small steps, letting the stream thread refill before each one.
std::vector<float> RenderStream(ALCdevice_offline* device, ALuint source, int frames, int step) {
    std::vector<float> out;
    std::vector<float> block(static_cast<size_t>(step));
    for (int done = 0; done < frames; done += step) {
        EXPECT_TRUE(WaitFilled(source)) << "at frame " << done;
        device->Render(block.data(), step);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

class StreamTest : public SoundTest {
protected:
    // Registers the sweep twice: streamed (kind 102) and decoded whole (kind 103).
    void StartSweep() {
        m_sweep = AssetEntry(ReadFixture("sweep_mono_44100.ogg"));
        int group = 0;
        QBAL_GroupCreate("default", &group);
        AddSound("streamed", 102, 0, 0, -1.0f);
        AddSound("decoded", 103, 0, 1, -1.0f);
        QBAL_GroupSetAssetData(0, 0, m_sweep.data());
        QBAL_GroupSetAssetData(0, 1, m_sweep.data());
        StartOffline(AL_FORMAT_MONO_FLOAT32, 44100);
    }
    std::vector<uint8_t> m_sweep;
};

TEST_F(StreamTest, StreamedOutputEqualsTheWholeDecodedSound) {
    StartSweep();
    int streamed = Play(0);
    ASSERT_GT(streamed, 0);
    ALuint source = Noise_Find(streamed)->Source();
    std::vector<float> a = RenderStream(Device(), source, 44100, 1024);
    // The same start on a fresh library, from the sound decoded whole.
    QBAL_Shutdown();
    StartSweep();
    int decoded = Play(1);
    ASSERT_GT(decoded, 0);
    std::vector<float> b(a.size());
    Device()->Render(b.data(), static_cast<int>(b.size()));
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
}

TEST_F(StreamTest, TheTrackPositionFollowsTheFramesPlayed) {
    StartSweep();
    int id = Play(0);
    ALuint source = Noise_Find(id)->Source();
    const int step = 441;
    for (int played = step; played <= 20 * step; played += step) {
        ASSERT_TRUE(WaitFilled(source));
        Device()->Render(std::vector<float>(step).data(), step);
        float position = -1;
        ASSERT_EQ(QBAL_AudioGetPlaybackPosition(id, &position), 0);
        EXPECT_NEAR(position, played / 44100.0, 1.0 / 44100.0) << played;
    }
    QBAL_AudioStop(id);
}

TEST_F(StreamTest, AStreamThatEndsFreesItsVoice) {
    StartSweep();
    AudioPlayParams p{};
    p.sound = 0;
    p.gain = 1;
    p.pitch = 1;
    p.offset = 2.4;  // 0.1 s before the end
    p.listenerMask = 1;
    p.emitter = -1;
    int id = -1;
    ASSERT_EQ(QBAL_AudioPlay(&p, &id), 0);
    ASSERT_GT(id, 0);
    int playing = 1;
    for (int i = 0; i < 2000 && playing; ++i) {
        Device()->Render(std::vector<float>(1024).data(), 1024);
        QBAL_Tick();
        QBAL_AudioIsPlaying(id, &playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(playing, 0);
    QBAL_PlaybackEnded e;
    bool ended = false;
    while (QBAL_PollPlaybackEnded(&e) == 0) ended |= e.soundInstanceId == id;
    EXPECT_TRUE(ended);
}

// A pause that comes while the stream's source has run dry between two buffers (stopped, the thread
// about to refill it) holds: the refilled source stays still and the voice reads as paused until it
// is resumed, then plays. Resuming reads back at once as not paused.
TEST_F(StreamTest, APauseWhileTheSourceRanDryHoldsUntilTheResume) {
    StartSweep();
    const int id = Play(0);
    ASSERT_GT(id, 0);
    const ALuint source = Noise_Find(id)->Source();
    ASSERT_TRUE(WaitFilled(source));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        qbalSourceStop(source);  // as when the device plays the last queued frame before a refill
        ASSERT_EQ(QBAL_AudioPause(id), 0);
        int paused = 0;
        ASSERT_EQ(QBAL_AudioIsPaused(id, &paused), 0);
        EXPECT_EQ(paused, 1) << "paused from the call on";
        // The thread refills the source; it must not start it again.
        vhtest::WaitUntil([&] { return Snapshot(source).buffersQueued >= 2; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(Snapshot(source).state, AL_PLAYING);
        ASSERT_EQ(QBAL_AudioIsPaused(id, &paused), 0);
        EXPECT_EQ(paused, 1);

        ASSERT_EQ(QBAL_AudioResume(id), 0);
        ASSERT_EQ(QBAL_AudioIsPaused(id, &paused), 0);
        EXPECT_EQ(paused, 0) << "playing from the call on";
        EXPECT_TRUE(WaitFilled(source)) << "the resumed source plays its refilled buffers";
        ASSERT_EQ(QBAL_AudioIsPaused(id, &paused), 0);
        EXPECT_EQ(paused, 0);
    }
    QBAL_AudioStop(id);
}

// A sound of kind 100 streams from its own file beside the game, as the game data names it.
class FileStreamTest : public SoundBuiltinsTest {
protected:
    // The sound chunks of a game whose sound 0 is the sweep: streamed from "sweep.ogg" (kind 100) or
    // decoded whole from the default group's data (kind 103).
    void LoadGame(int kind, bool nullDevice = false) {
        SoundRecord sweep;
        sweep.name = "snd_sweep";
        sweep.kind = kind;
        if (kind == 100) sweep.file = "sweep.ogg";
        GameDataWriter w;
        GameData_WriteAudioGroups(w.Add(GameData_Tag("AGRP")), {"audiogroup_default"});
        GameData_WriteSounds(w.Add(GameData_Tag("SOND")), {sweep});
        std::vector<std::vector<uint8_t>> images;
        if (kind != 100) images.push_back(m_image);
        GameData_WriteAudioData(w.Add(GameData_Tag("AUDO")), images);
        m_file = std::make_unique<GameDataFile>(GameDataFile::FromBytes(w.Finish()));
        const GameDataChunk* groups = m_file->Find(GameData_Tag("AGRP"));
        const GameDataChunk* sounds = m_file->Find(GameData_Tag("SOND"));
        const GameDataChunk* data = m_file->Find(GameData_Tag("AUDO"));
        ASSERT_TRUE(groups && sounds && data);
        Audio_LoadGroupChunk(*m_file, *groups);
        Audio_LoadSoundChunk(*m_file, *sounds);
        Audio_LoadAudioChunk(*m_file, *data);
        if (nullDevice)
            Audio_Init();
        else
            StartOffline(AL_FORMAT_MONO_FLOAT32, 44100);
    }
    // audio_play_sound(0, 0, false) through the call gate: the voice's id.
    int PlayThroughTheGate() {
        Result r = Call("audio_play_sound", {Num(0), Num(0), Num(0)});
        EXPECT_EQ(r.error, "");
        return RValue_Kind(&r.value) == KIND_NUMBER ? static_cast<int>(r.value.real) : -1;
    }

    static int LinesWith(const std::string& text) {
        int n = 0;
        for (const std::string& line : Log()) n += line.find(text) != std::string::npos;
        return n;
    }

    std::vector<uint8_t> m_image = ReadFixture("sweep_mono_44100.ogg");
    std::unique_ptr<GameDataFile> m_file;
};

TEST_F(FileStreamTest, AnExternalOggFilePlaysAsTheSoundDecodedWhole) {
    Runner_SetWorkingDirectory(GameFolder().c_str());
    WriteGameFile("sweep.ogg", m_image);
    LoadGame(100);
    int type = -1;
    ASSERT_EQ(QBAL_AudioGetType(0, &type), 0);
    EXPECT_EQ(type, 1);
    const int streamed = PlayThroughTheGate();
    ASSERT_GT(streamed, 0);
    const std::vector<float> a = RenderStream(Device(), Noise_Find(streamed)->Source(), 44100, 1024);
    // The position needs the stream's rate, which the library probes from the file.
    float position = -1;
    ASSERT_EQ(QBAL_AudioGetPlaybackPosition(streamed, &position), 0);
    EXPECT_NEAR(position, a.size() / 44100.0, 1.0 / 44100.0);
    QBAL_Tick();
    EXPECT_EQ(LinesWith("Failed to open"), 0);

    QBAL_Shutdown();
    LoadGame(103);
    const int decoded = PlayThroughTheGate();
    ASSERT_GT(decoded, 0);
    std::vector<float> b(a.size());
    Device()->Render(b.data(), static_cast<int>(b.size()));
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
}

// A file system whose opens from any thread but the game's hold until the test lets them go, as a
// slow disk would: the stream thread is still opening when the game stops the sound.
std::thread::id g_gameThread;
std::atomic<bool> g_openHeld{false}, g_openReleased{false};
int HeldOpen(const char* path, void* context, int (*onOpened)(void*, void*), int (*onFailed)(void*)) {
    if (std::this_thread::get_id() != g_gameThread) {
        g_openHeld = true;
        vhtest::WaitUntil([] { return g_openReleased.load(); });
    }
    return qbal::kDefaultFiles.open(path, context, onOpened, onFailed);
}

// The stop ends the sound, and from the call on neither the voice nor its sound reads as playing:
// not through the soft stop's ticks, nor after them while the stream has yet to close its channel.
TEST_F(FileStreamTest, AStopWhileTheStreamOpensEndsTheSound) {
    Runner_SetWorkingDirectory(GameFolder().c_str());
    WriteGameFile("sweep.ogg", m_image);
    LoadGame(100, true);
    g_gameThread = std::this_thread::get_id();
    g_openHeld = false;
    g_openReleased = false;
    QBAL_FileSystemFunctions held = qbal::kDefaultFiles;
    held.open = HeldOpen;
    ASSERT_EQ(QBAL_SetFileSystem(&held), 0);
    // Looped, so only the stop can end it.
    Result r = Call("audio_play_sound", {Num(0), Num(0), Num(1)});
    ASSERT_EQ(r.error, "");
    const double id = r.value.real;
    const CNoise* voice = Noise_Find(static_cast<int>(id));
    ASSERT_NE(voice, nullptr);
    const auto playing = [&](double index) {
        Result p = Call("audio_is_playing", {Num(index)});
        EXPECT_EQ(p.error, "");
        return p.value.real != 0;
    };
    const bool opening = vhtest::WaitUntil([] { return g_openHeld.load(); }, std::chrono::milliseconds(10000));
    if (opening) {
        EXPECT_TRUE(playing(id));
        EXPECT_EQ(Call("audio_stop_sound", {Num(id)}).error, "");
        // The soft stop reaches the stream at the second tick and its countdown ends at the third;
        // the stream thread, held in its open, has not closed the channel yet.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(playing(id)) << "tick " << i;
            EXPECT_FALSE(playing(0)) << "tick " << i;
            Audio_Tick();
        }
        EXPECT_TRUE(voice->active) << "the channel is still open";
    }
    g_openReleased = true;
    ASSERT_TRUE(opening) << "the stream thread never opened the file";
    EXPECT_TRUE(vhtest::WaitUntil([&] { return !voice->active; }, [&] {
        Audio_Tick();
        EXPECT_FALSE(playing(id) || playing(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, std::chrono::milliseconds(10000)));
    EXPECT_FALSE(playing(id) || playing(0));
}

TEST_F(FileStreamTest, AMissingFileEndsTheVoiceWithTheFailure) {
    Runner_SetWorkingDirectory(GameFolder().c_str());
    WriteGameFile("sweep.ogg", m_image);
    LoadGame(100);
    const int id = PlayThroughTheGate();  // found once at the first play of the run
    ASSERT_GT(id, 0);
    QBAL_AudioStop(id);
    std::filesystem::remove(GameFolder() / "sweep.ogg");
    const int again = PlayThroughTheGate();
    ASSERT_GT(again, 0);
    int playing = 1;
    for (int i = 0; i < 2000 && playing; ++i) {
        QBAL_Tick();
        QBAL_AudioIsPlaying(again, &playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(playing, 0);
    EXPECT_GE(LinesWith("Failed to open " + (GameFolder() / "sweep.ogg").string() + "\n"), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
