// Audio tracks through the frame loop: a room's sequence element plays its audio keys on the
// runner's audio over the offline device, and the voices, emitters, bus and effects are read back
// from the audio library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/audio_emitters.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/qbal.h"
#include "runner/audio/qbal/qbal_sound.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/tracks.h"
#include "tests/sequences/sequence_room_fixture.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using layertest::N;

constexpr const char* kRooms = R"([
  {"name": "rm", "record_version": 2, "layers": [{"name": "Props", "id": 6, "type": "assets", "depth": 200,
   "assets": {"sequences": [{"name": "seq", "sequence": 0}]}}]}])";

// A WAV image of one second of silence at 22050 Hz, mono, 16-bit, after its u32 byte count (the
// form of a sound's entry in an audio group).
std::vector<uint8_t> SilentSoundEntry() {
    const uint32_t samples = 22050, data = samples * 2;
    // The entry is the file's length then the file; written in place behind a zeroed length, which
    // is filled in last.
    std::vector<uint8_t> entry(4, 0);
    entry.reserve(4 + 44 + data);
    const auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) entry.push_back(uint8_t(s[i]));
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) entry.push_back(uint8_t(v >> (8 * i)));
    };
    const auto u16 = [&](uint16_t v) {
        entry.push_back(uint8_t(v));
        entry.push_back(uint8_t(v >> 8));
    };
    text("RIFF");
    u32(36 + data);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    text("data");
    u32(data);
    entry.resize(entry.size() + data, 0);
    const uint32_t n = uint32_t(entry.size() - 4);
    std::memcpy(entry.data(), &n, 4);
    return entry;
}

class SequenceAudio : public seqtest::SequenceRoomTest {
protected:
    void SetUp() override {
        SequenceRoomTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Audio_SetNoAudio(false);
        AudioOutputConfig config;
        config.backend = AudioBackend::Offline;
        AudioOutput_Configure(config);
        m_sound = SilentSoundEntry();
        int group = -1, slot = -1;
        ASSERT_EQ(QBAL_GroupCreate("audiogroup_default", &group), 0);
        const SoundAssetDesc desc{"snd", nullptr, 0, 1.0f, 0, 0, 1.0f};
        ASSERT_EQ(QBAL_AssetAdd(&desc, &slot), 0);
        ASSERT_EQ(QBAL_GroupSetAssetData(0, 0, m_sound.data()), 0);
        Audio_Init();
    }
    void TearDown() override {
        SequenceRoomTest::TearDown();
        Audio_Shutdown();
        AudioOutput_Configure({});
    }
    // Starts the room with sequence 0 ({"name": ..., settings, "tracks": [tracks]}) and more sequences.
    void Start(const std::string& tracks, const std::string& settings, const std::string& more = "") {
        StartGame(R"({"version": 17, "general": {"name": "seq"}, "objects": [{"name": "obj"}], "sequences": [{"name": "s", )" +
                      settings + R"(, "tracks": [)" + tracks + "]}" + more + R"(], "rooms": )" + kRooms + "}",
                  {{"obj", -1, {}}}, 0, true);
        element = OfKind("Props", eLayerElement_Sequence)->id;
    }
    void Set(const char* name, double value) { Call(name, {N(element), N(value)}); }
    // The first node of the track named so, depth first.
    static TrackEvalNode* Named(TrackEvalNode* node, const char* name) {
        for (; node; node = node->next) {
            if (node->track && std::strcmp(node->track->name.Get(), name) == 0) return node;
            if (TrackEvalNode* inner = Named(node->firstChild, name)) return inner;
        }
        return nullptr;
    }
    int32_t Voice(const char* track = "a") { return Named(Instance()->rootNode, track)->slots[1]; }
    int32_t Emitter(const char* track = "a") { return Named(Instance()->rootNode, track)->slots[0]; }
    static std::string AudioTrack(const char* name, double frame, double length, const std::string& children = "",
                                  const char* extra = "") {
        return std::string(R"({"type": "AudioTrack", "name": ")") + name + "\"" + extra +
               R"(, "keyframes": [{"frame": )" + std::to_string(frame) + R"(, "length": )" + std::to_string(length) +
               R"(, "channels": [{"channel": 0, "soundIndex": 0, "playbackMode": 1}]}], "tracks": [)" + children + "]}";
    }
    static std::string Param(const char* type, int kind, std::vector<std::pair<int, double>> channels) {
        std::string list;
        for (const auto& [c, v] : channels)
            list += std::string(list.empty() ? "" : ", ") + R"({"channel": )" + std::to_string(c) + R"(, "value": )" +
                    std::to_string(v) + "}";
        return std::string(R"({"type": ")") + type + R"(", "name": "p", "subType": )" + std::to_string(kind) +
               R"(, "interpolation": 0, "keyframes": [{"frame": 0, "length": 100, "channels": [)" + list + "]}]}";
    }

    std::vector<uint8_t> m_sound;
    int32_t element = -1;
};

// Entering a key going forward starts the voice at the head's time into the key in seconds; entering
// it backwards starts it from the key's end, never before the sound's start. The emitter takes the
// track's world position and the node's gain by the sequence's volume.
TEST_F(SequenceAudio, AKeyEnteredStartsItsVoiceAtTheHeadsOffsetOnItsEmitter) {
    const std::string position = Param("RealTrack", 14, {{0, 5}, {1, 6}}), gain = Param("RealTrack", 5, {{0, 0.5}});
    Start(AudioTrack("a", 10, 10, position + ", " + gain), R"("length": 30, "playbackSpeed": 30, "volume": 0.5)");
    Set("layer_sequence_headpos", 10);
    Frames(1);  // 10 -> 10.5 at 30 frames a second and 60 game frames
    const int32_t voice = Voice(), emitter = Emitter();
    ASSERT_GE(voice, 0);
    EXPECT_NEAR(Audio_GetTrackPosition(voice), 0.5 / 30, 1e-3);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    float x = 0, y = 0, z = -1, g = 0;
    ASSERT_EQ(QBAL_EmitterGetPosition(emitter, &x, &y, &z), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(z, 0);
    ASSERT_EQ(QBAL_EmitterGetGain(emitter, &g), 0);
    EXPECT_FLOAT_EQ(g, 0.25f);
    // Leaving the key stops the voice.
    Set("layer_sequence_headpos", 25);
    Frames(1);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_EQ(Voice(), -1);
    EXPECT_EQ(Emitter(), -1);

    // Backwards into the key at 19.5: 10 + 10 - 1 - 19.5 is below 0, so the sound's start.
    Set("layer_sequence_headdir", -1);
    Set("layer_sequence_headpos", 20);
    Frames(1);
    ASSERT_GE(Voice(), 0);
    EXPECT_NEAR(Audio_GetTrackPosition(Voice()), 0, 1e-4);
    const int32_t backwards = Voice();
    Frames(1);
    EXPECT_EQ(Voice(), backwards) << "moving on through the key keeps the voice";
}

// A loop wrap inside a key that spans the sequence restarts the voice in the same update; pausing,
// an invisible track and finishing stop or start nothing.
TEST_F(SequenceAudio, WrapsRestartVoicesAndPausedFinishedOrMutedTracksStaySilent) {
    Start(AudioTrack("a", 0, 4) + ", " + AudioTrack("muted", 0, 4, "", R"(, "tags": [{"kind": 1}])"),
          R"("length": 4, "loopmode": 1, "playbackSpeedType": 1, "playbackSpeed": 1)");
    Frames(1);
    const int32_t first = Voice();
    ASSERT_GE(first, 0);
    EXPECT_EQ(Voice("muted"), -1);
    EXPECT_EQ(Instance()->soundMap.Count(), 2) << "the muted track has its emitter all the same";
    Frames(2);
    EXPECT_EQ(Voice(), first);
    Frames(1);  // 3 -> 4 wraps to 0
    ASSERT_TRUE(Instance()->wrapped);
    EXPECT_NE(Voice(), first);
    EXPECT_GE(Voice(), 0);
    EXPECT_FALSE(Audio_IsPlaying(first));
    const int32_t second = Voice();

    Call("layer_sequence_pause", {N(element)});
    Set("layer_sequence_headpos", 1);  // the change makes the paused instance evaluate
    Frames(1);
    EXPECT_FALSE(Audio_IsPlaying(second));
    EXPECT_EQ(Voice(), -1);
}

TEST_F(SequenceAudio, AFinishedOrDestroyedInstanceLetsItsSoundsGo) {
    Start(AudioTrack("a", 0, 3), R"("length": 3, "playbackSpeedType": 1, "playbackSpeed": 1)");
    Frames(1);
    const int32_t voice = Voice(), emitter = Emitter();
    ASSERT_GE(voice, 0);
    Frames(2);  // reaches the end of the one-shot sequence
    ASSERT_TRUE(Instance()->finished);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_TRUE(Audio_EmitterExists(emitter));
    Call("layer_sequence_destroy", {N(element)});
    EXPECT_FALSE(Audio_EmitterExists(emitter));
}

// A nested sequence played by two keys reaches its audio key through two paths: an emitter and a
// voice for each.
TEST_F(SequenceAudio, ANestedSequencePlayedTwiceHasAVoicePerPlace) {
    Start(R"({"type": "SequenceTrack", "name": "s", "keyframes": [
             {"frame": 0, "length": 10, "channels": [{"channel": 0, "sequence": 1}]},
             {"frame": 10, "length": 10, "channels": [{"channel": 0, "sequence": 1}]}]})",
          R"("length": 20, "playbackSpeedType": 1, "playbackSpeed": 1)",
          R"(, {"name": "inner", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 1, "tracks": [)" +
              AudioTrack("a", 0, 10) + "]}");
    Frames(1);
    ASSERT_EQ(Instance()->soundMap.Count(), 2);
    const int32_t firstEmitter = Emitter();
    ASSERT_GE(Voice(), 0);
    Set("layer_sequence_headpos", 12);
    Frames(1);
    ASSERT_GE(Voice(), 0);
    // 3 frames into the nested key, at one frame a game frame and 60 game frames a second.
    EXPECT_NEAR(Audio_GetTrackPosition(Voice()), 3.0 / 60, 1e-3);
    EXPECT_NE(Emitter(), firstEmitter);
    EXPECT_GE(firstEmitter, 0);
}

// Audio-effect tracks: each effect takes a bus slot from 7 down and the slots below stay empty; the
// bus track sets the bus's own settings; the emitter plays through the bus. A ninth effect has no slot.
TEST_F(SequenceAudio, EffectTracksFillTheBusSlotsFromTheTop) {
    const std::string effects = Param("AudioEffectTrack", 38, {{1, 0.25}}) + ", " +
                                Param("AudioEffectTrack", 44, {}) + ", " + Param("AudioEffectTrack", 34, {{1, 0.5}});
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += std::string(i ? ", " : "") + Param("AudioEffectTrack", 35 + i % 11, {});
    Start(AudioTrack("a", 0, 10, effects) + ", " + AudioTrack("nine", 0, 10, nine),
          R"("length": 10, "playbackSpeedType": 1, "playbackSpeed": 1)");
    vhtest::ConsoleCapture console;
    Frames(1);
    EXPECT_NE(console.Text().find("Failed to push effect to bus. Audio tracks cannot hold more than 8 audio effect tracks\n"),
              std::string::npos)
        << console.Text();
    Core_State().errors.ending = false;
    auto* track = Sequence_As<CSequenceAudioTrack>(Named(Instance()->rootNode, "a")->track);
    auto* bus = static_cast<AudioBusStruct*>(track->bus);
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(bus->GetEffect(7), nullptr);
    ASSERT_NE(bus->GetEffect(6), nullptr);
    AudioEffectStruct* gain = bus->GetEffect(7)->Type() == 2 ? bus->GetEffect(7) : bus->GetEffect(6);
    AudioEffectStruct* reverb = bus->GetEffect(7)->Type() == 5 ? bus->GetEffect(7) : bus->GetEffect(6);
    EXPECT_EQ(gain->Type(), 2);
    EXPECT_EQ(reverb->Type(), 5);
    EXPECT_DOUBLE_EQ(gain->GetParamValues()[1], 0.25);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(bus->GetEffect(slot), nullptr) << slot;
    EXPECT_DOUBLE_EQ(bus->GetParamValues()[1], 0.5);
    EXPECT_EQ(Audio_EmitterGetBus(Emitter()), bus);
}

}  // namespace
}  // namespace VH_UNITY_ID
