#include "runner/audio/devices/sdl_device.h"

#include <dlfcn.h>

#include <cstring>

#include "runner/audio/qbal/mixer.h"

namespace {

// ALSA prints its own lines to stderr for every device it fails to find (a dozen and more on a
// machine without a sound card); the runner says once that it runs silent instead. SDL opens the
// same shared library, so its handler is set here before SDL first calls it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
}

bool SupportedChannels(int n) { return n == 1 || n == 2 || n == 4 || n == 6 || n == 7 || n == 8; }

ALenum FloatFormatFor(int channels) {
    switch (channels) {
        case 2: return AL_FORMAT_STEREO_FLOAT32;
        case 4: return AL_FORMAT_QUAD32;
        case 6: return AL_FORMAT_51CHN32;
        case 7: return AL_FORMAT_61CHN32;
        case 8: return AL_FORMAT_71CHN32;
        default: return AL_FORMAT_MONO_FLOAT32;
    }
}

// Stopping SDL's audio on a machine without a sound device waits for its ALSA hotplug thread, a
// low-priority thread that sleeps in 100 ms steps and scans the devices once more before it ends:
// start-up would wait for it after every failed open. The first failed open keeps its start of the
// subsystem for the rest of the process (the thread sleeps on), and a later one gives its start
// back without stopping it.
bool g_keptAfterFailedOpen = false;

}  // namespace

ALCdevice_sdl::~ALCdevice_sdl() {
    StopMixThread();
    if (!m_subsystem) return;
    if (!m_opened && !g_keptAfterFailedOpen) {
        g_keptAfterFailedOpen = true;
        return;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool ALCdevice_sdl::Open(int allowedChanges) {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;  // SDL converts to whatever the hardware takes
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowedChanges);
    if (!m_id) return false;
    if (!SupportedChannels(have.channels)) {
        SDL_CloseAudioDevice(m_id);
        m_id = 0;
        return false;
    }
    frequency = have.freq;
    outputChannels = have.channels;
    format = FloatFormatFor(have.channels);
    return true;
}

void ALCdevice_sdl::OpenPlayback(const char*) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return qbalSetError(AL_INVALID_VALUE);
    m_subsystem = true;
    // A channel layout the mixer has no speakers for is asked for again as stereo.
    m_opened = Open(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) ||
               Open(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!m_opened) return qbalSetError(AL_INVALID_VALUE);
    const char* driver = SDL_GetCurrentAudioDriver();
    m_discards = driver && std::strcmp(driver, "dummy") == 0;
}

void ALCdevice_sdl::StartPlayback() {
    if (m_id) SDL_PauseAudioDevice(m_id, 0);
}

void ALCdevice_sdl::StopPlayback() {
    if (m_id) SDL_PauseAudioDevice(m_id, 1);
}

void ALCdevice_sdl::StopMixThread() {
    // Closing waits for a running callback; the caller holds no mixer or context lock.
    if (m_id) SDL_CloseAudioDevice(m_id);
    m_id = 0;
}

void ALCdevice_sdl::Callback(void* arg, Uint8* stream, int length) {
    auto* self = static_cast<ALCdevice_sdl*>(arg);
    const int frameBytes = self->outputChannels * static_cast<int>(sizeof(float));
    const int frames = length / frameBytes;
    if (frames > 0) {
        Mixer_CatchUp(self, frames);
        if (self->m_discards) Mixer_PassBlock(self, frames, true);
        else Mixer_MixBlock(self, stream, frames, true);
        Mixer_AdvanceSources(self, frames);
    }
    // Any tail shorter than a frame is still written, unless nothing reads the buffer at all.
    if (!self->m_discards)
        std::memset(stream + frames * frameBytes, 0, static_cast<size_t>(length - frames * frameBytes));
}
