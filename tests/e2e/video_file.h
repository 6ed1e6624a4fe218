#pragma once
// Small video files made at test time: flat-coloured YUYV 4:2:2 pictures (stored raw, so the colours
// arrive exactly) and a sine tone as 16-bit PCM, in a Matroska file.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace videotest {

struct Yuv {
    uint8_t y, u, v;
};

struct VideoToWrite {
    int width = 64, height = 48;
    int framesPerSecond = 10;
    std::vector<Yuv> frames;  // one colour per picture
    int sampleRate = 8000;
    int16_t amplitude = 8000;  // of a 440 Hz sine; 0: no sound stream
};

// Sample `index` of the file's tone (the sound is frames x sampleRate / framesPerSecond samples).
int16_t ToneSample(const VideoToWrite& want, int64_t index);
// False when the file cannot be written.
bool WriteVideo(const std::filesystem::path& path, const VideoToWrite& want);
// The whole file's bytes.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace videotest
