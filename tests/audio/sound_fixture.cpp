/*
 * Turns fixture files into the sound data that the audio tests feed the library. A file image is
 * read whole, wrapped with its byte count by AssetEntry, then handed to a group once a sound is
 * registered at that place in it. SetUp prepares the two common entries, and the StartWith helpers
 * create the group, register, attach the data and then start the offline device, in that order.
 */
#include "tests/audio/sound_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runner/audio/qbal/ogg_memory.h"

namespace audiotest {

// A file that can't be opened fails the test without stopping it, and the result is then an empty
// vector.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::filesystem::path path = std::filesystem::path(VH_SOURCE_DIR) / "tests/audio/fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> AssetEntry(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> entry(4 + image.size());
    uint32_t n = static_cast<uint32_t>(image.size());
    std::memcpy(entry.data(), &n, 4);
    // An empty image gives a bare four-byte count of zero; memcpy must not be handed the null
    // pointer an empty vector may return.
    if (!image.empty()) std::memcpy(entry.data() + 4, image.data(), image.size());
    return entry;
}

std::vector<int16_t> DecodeOggWhole(const std::vector<uint8_t>& image) {
    OggMemoryReader reader{image.data(), image.size()};
    OggVorbis_File vf;
    std::memset(&vf, 0, sizeof vf);
    EXPECT_EQ(Ogg_OpenMemory(&vf, &reader), 0);
    // ov_pcm_total counts samples per channel, so it is multiplied by the channels to size the
    // interleaved output.
    std::vector<int16_t> out(static_cast<size_t>(ov_pcm_total(&vf, -1)) * static_cast<size_t>(ov_info(&vf, -1)->channels));
    size_t got = 0;
    int section = 0;
    // ov_read returns less than asked, so got advances in bytes, two per sample. Zero or an error
    // ends the loop early and leaves the tail as zeros.
    while (got < out.size() * 2) {
        long n = ov_read(&vf, reinterpret_cast<char*>(out.data()) + got, static_cast<int>(out.size() * 2 - got), &section);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ov_clear(&vf);
    return out;
}

int AddSound(const char* name, int kind, int group, int groupIndex, float duration) {
    SoundAssetDesc d{name, nullptr, kind, 1.0f, group, groupIndex, duration};
    int slot = -1;
    EXPECT_EQ(QBAL_AssetAdd(&d, &slot), 0);
    return slot;
}

void SoundTest::SetUp() {
    AudioTest::SetUp();
    m_wav = AssetEntry(ReadFixture("tone_mono_22050.wav"));
    m_ogg = AssetEntry(ReadFixture("tone_stereo_44100.ogg"));
}

void SoundTest::StartWithWavSounds(int n) {
    int group = 0;
    ASSERT_EQ(QBAL_GroupCreate("audiogroup_default", &group), 0);
    for (int i = 0; i < n; ++i) {
        std::string name = "snd" + std::to_string(i);
        AddSound(name.c_str(), 0, 0, i, 0.1f);
        ASSERT_EQ(QBAL_GroupSetAssetData(0, i, m_wav.data()), 0);
    }
    StartOffline();
}

void SoundTest::StartWithImage(const char* name, int kind, const std::vector<uint8_t>& image) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    AddSound(name, kind, 0, 0, -1.0f);
    // Held in a member so that the bytes outlive this call.
    m_image = AssetEntry(image);
    QBAL_GroupSetAssetData(0, 0, m_image.data());
    StartOffline();
}

int SoundTest::Play(int sound, double priority, bool loop) {
    AudioPlayParams p{};
    p.kind = 0;
    p.sound = sound;
    p.priority = priority;
    p.loop = loop;
    p.gain = 1;
    p.offset = -1;
    p.pitch = 1;
    p.listenerMask = 1;
    p.falloffFactor = 1;
    p.emitter = -1;
    int id = -2;
    EXPECT_EQ(QBAL_AudioPlay(&p, &id), 0);
    return id;
}

}  // namespace audiotest
