// A video file of any bytes, played the way video_open plays one: the player opens it on its
// session's thread, its pictures are copied out as video_draw copies them each frame, it is paused,
// resumed and sought to a place the input's last byte picks, then closed and shut down over the
// following updates. A bad file gives no video or an error, never a read outside what the decoders
// hand over, a hang or memory out of proportion. Each input plays for a fraction of a second of
// wall-clock time, since the presentation runs on the clock. The sound goes to an output that takes
// it at once: SDL's device costs a third of a second an input to open and close.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/video/video_audio_sink.h"
#include "runner/audio/video/video_player.h"
#include "runner/core/base/console.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr auto kPlayFor = std::chrono::milliseconds(200);
// Closing waits for the session's thread to leave a read or a decode: a second is generous.
constexpr auto kCloseWithin = std::chrono::seconds(5);

const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/vh_video_fuzz_" + std::to_string(getpid()) + ".bin";
    }();
    return path;
}

class DroppingSink final : public VideoAudioSink {
public:
    bool Open(int rate, int channels) override { return rate > 0 && channels > 0; }
    void Queue(const int16_t* samples, size_t count) override {
        volatile int16_t last = count ? samples[count - 1] : 0;  // every sample must be there to read
        (void)last;
    }
    size_t Pending() const override { return 0; }
    void Clear() override {}
    void Pause(bool) override {}
};

// One frame's worth of the game: the update after drawing, then video_draw's copy of the picture.
void Frame(std::vector<uint8_t>& pixels) {
    Video_Update();
    const int w = int(Video_GetWidth()), h = int(Video_GetHeight());
    if (w <= 0 || h <= 0) return;
    pixels.resize(size_t(w) * size_t(h) * 4);
    Video_CopyFrame(pixels.data(), w, h);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static const bool sinkSet = (VideoAudio_SetSinkFactory([] { return std::make_unique<DroppingSink>(); }), true);
    (void)sinkSet;
    {
        FILE* f = std::fopen(ScratchFile().c_str(), "wb");
        if (!f) return 0;
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The last byte, which a container rarely minds, picks where to seek and whether to pause.
    const uint8_t how = size ? data[size - 1] : 0;
    std::vector<uint8_t> pixels;
    Video_Open(ScratchFile().c_str());
    const Clock::time_point start = Clock::now();
    bool sought = false, paused = false;
    while (Clock::now() - start < kPlayFor && Video_State() > 0 && Video_State() < 6) {
        Frame(pixels);
        const auto elapsed = Clock::now() - start;
        if (!paused && (how & 1) && elapsed > kPlayFor / 4) {
            Video_Pause();
            Video_Resume();
            paused = true;
        }
        if (!sought && elapsed > kPlayFor / 2) {
            Video_SeekTo((how >> 1) * 40.0 - 200.0);
            sought = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Clock::time_point closing = Clock::now();
    while (Video_State() != -1 && Video_State() != 9) {
        Video_Close();  // a player still preparing takes it once it plays
        if (Clock::now() - closing > kCloseWithin) std::abort();  // the session never said it closed
        Frame(pixels);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Video_Free();
    return 0;
}
