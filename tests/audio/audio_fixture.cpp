/*
 * Lets tests run qbal without a sound card, using captured log lines, a clock moved by hand and an
 * offline device that renders only when asked. SetUp resets the hooks, StartOffline then
 * configures and initialises the library, and PlayConstant and RenderFloat work on the resulting
 * context. The log and clock are shared by the whole process, so SetUp clears the log and
 * StartOffline resets the clock.
 */
#include "tests/audio/audio_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "runner/audio/qbal/qbal_internal.h"

namespace audiotest {
namespace {
std::mutex g_logLock;
std::vector<std::string> g_log;
std::atomic<int64_t> g_now{0};

// Formats before taking the lock to hold it briefly; messages over 2047 characters are cut.
void CaptureLog(int, const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.emplace_back(text);
}
int64_t ManualClock(void*) { return g_now.load(); }
}  // namespace

std::vector<std::string>& Log() { return g_log; }
// Counts entries equal to the whole text, not ones that merely contain it.
int CountLog(const std::string& text) {
    std::lock_guard<std::mutex> hold(g_logLock);
    return static_cast<int>(std::count(g_log.begin(), g_log.end(), text));
}
void SetClock(int64_t ns) { g_now.store(ns); }
void AdvanceClock(int64_t ns) { g_now.fetch_add(ns); }
void UseManualClock(bool on) { qbal::SetClockSource(on ? ManualClock : nullptr, nullptr); }

void AudioTest::SetUp() {
    QBAL_SetAllocator(nullptr);
    QBAL_SetFileSystem(nullptr);
    QBAL_SetMutexFunctions(nullptr);
    QBAL_SetThreadFunctions(nullptr);
    // Static, so the pointer passed on stays valid after SetUp returns.
    static const QBAL_LoggingFunctions logger = {CaptureLog};
    QBAL_SetLogger(&logger);
    {
        std::lock_guard<std::mutex> hold(g_logLock);
        g_log.clear();
    }
    // Drops any error left pending by an earlier test.
    qbalGetError();
    AudioOutput_Configure({AudioBackend::Null});
}

void AudioTest::TearDown() {
    // Shutdown goes first, while the capturing logger and the test's clock are still installed.
    QBAL_Shutdown();
    UseManualClock(false);
    AudioOutput_Configure({});
    QBAL_SetLogger(nullptr);
}

void AudioTest::StartOffline(ALenum format, int frequency, bool streams) {
    AudioOutputConfig config;
    config.backend = AudioBackend::Offline;
    config.offlineFormat = format;
    config.offlineFrequency = frequency;
    config.offlineStreams = streams;
    AudioOutput_Configure(config);
    // Set to one second before the manual clock is switched on, so a time left by an earlier test
    // is never seen.
    SetClock(1000000000);
    UseManualClock(true);
    ASSERT_EQ(QBAL_Init(), 0);
}

ALCdevice_offline* AudioTest::Device() {
    // The cast is unchecked and holds only after StartOffline has chosen the offline backend.
    return static_cast<ALCdevice_offline*>(qbalcGetContextsDevice(qbalcGetCurrentContext()));
}

ALuint AudioTest::PlayConstant(float value, int frames, int rate) {
    // m_data keeps the samples after this call returns.
    m_data.emplace_back(static_cast<size_t>(frames), value);
    ALuint buffer = 0, source = 0;
    qbalGenBuffers(1, &buffer);
    qbalBufferData(buffer, AL_FORMAT_MONO_FLOAT32, m_data.back().data(), frames * 4, rate);
    qbalGenSources(1, &source);
    qbalSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    qbalSourcePlay(source);
    EXPECT_EQ(qbalGetError(), AL_NO_ERROR);
    return source;
}

std::vector<float> AudioTest::RenderFloat(int frames) {
    // Frames are multiplied by channels, so 64 stereo frames need 128 floats. The -99 filler
    // exposes samples that Render didn't write.
    std::vector<float> out(static_cast<size_t>(frames) * Device()->outputChannels, -99.0f);
    Device()->Render(out.data(), frames);
    return out;
}

}  // namespace audiotest
