#pragma once
// Sound assets for library tests: the committed WAV and Ogg fixtures as asset data entries (u32
// byte count, then the file image), and registration helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/audio/audio_fixture.h"

namespace audiotest {

std::vector<uint8_t> ReadFixture(const std::string& name);
// count prefix + bytes, as the asset data of a sound.
std::vector<uint8_t> AssetEntry(const std::vector<uint8_t>& image);
// Every sample of an Ogg image, decoded in one go.
std::vector<int16_t> DecodeOggWhole(const std::vector<uint8_t>& image);
// Registers a sound; returns its slot.
int AddSound(const char* name, int kind, int group, int groupIndex, float duration);

class SoundTest : public AudioTest {
protected:
    void SetUp() override;
    // Registers n copies of the WAV fixture in group 0 with their data, starts the library offline.
    void StartWithWavSounds(int n);
    int Play(int sound, double priority = 0, bool loop = false);
    // Registers sound 0 of the default group as `kind` with the file image, starts the library offline.
    void StartWithImage(const char* name, int kind, const std::vector<uint8_t>& image);

    std::vector<uint8_t> m_wav;
    std::vector<uint8_t> m_ogg;
    std::vector<uint8_t> m_image;  // the asset entry of StartWithImage
};

}  // namespace audiotest
