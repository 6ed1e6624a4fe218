/*
 * Records sound through SDL and offers it to the audio library behind OpenAL-style capture calls.
 * SDL's audio thread delivers packets into a locked byte ring, and the library takes them out on
 * its own thread by asking how much is there and then reading. A device is opened only by a name
 * from the back end's list, and closing it stops SDL's callback before the ring goes away. The
 * back end is held in one replaceable slot.
 */
#include "runner/audio/devices/capture_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "runner/audio/qbal/qbal_internal.h"

namespace {
constexpr size_t kListBytes = 1024;

// SDL's capture devices, opened at the capture format; SDL converts what the hardware gives.
class SdlCapture final : public ALCdevice_capture {
public:
    // Runs before the base class destroys the ring, which SDL's callback may still be writing to
    // until the device is closed. After an explicit close the id is 0 and nothing more happens.
    ~SdlCapture() override { CloseCapture(); }
    bool Open(const std::string& name) {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = [](void* self, Uint8* stream, int length) {
            // SDL gives the length in bytes; a packet of 1024 bytes is 512 mono samples.
            static_cast<SdlCapture*>(self)->Deliver(reinterpret_cast<const int16_t*>(stream), size_t(length) / 2);
        };
        want.userdata = this;
        // The last argument allows no changes to the wanted format, so the callback gets exactly
        // that format.
        m_id = SDL_OpenAudioDevice(name.c_str(), 1, &want, nullptr, 0);
        if (!m_id) return false;
        OpenCapture(kRate, kBufferSamples);
        // SDL opens a device paused. The ring is made first, so it exists when the first packet
        // arrives.
        SDL_PauseAudioDevice(m_id, 0);
        return true;
    }
    void CloseCapture() override {
        if (m_id) SDL_CloseAudioDevice(m_id);
        m_id = 0;
    }

private:
    SDL_AudioDeviceID m_id = 0;
};

class SdlCaptureBackend final : public CaptureBackend {
public:
    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        if (!Ready()) return names;
        for (int i = 0, n = SDL_GetNumAudioDevices(1); i < n; ++i)
            if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
        return names;
    }
    ALCdevice_capture* Open(const std::string& name) override {
        if (!Ready()) return nullptr;
        auto* device = qbal::New<SdlCapture>();
        if (device->Open(name)) return device;
        qbal::Delete(device);
        return nullptr;
    }

private:
    // Starts SDL's audio part on first use if nothing else has.
    static bool Ready() { return SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
};

std::unique_ptr<CaptureBackend>& Backend() {
    static std::unique_ptr<CaptureBackend> backend;
    // An empty slot is filled with the SDL back end on the next use, which is how installing null
    // restores it.
    if (!backend) backend = std::make_unique<SdlCaptureBackend>();
    return backend;
}

char g_list[kListBytes];
}  // namespace

size_t CaptureRing::Write(const void* data, size_t n) {
    std::lock_guard hold(m_lock);
    const size_t c = m_bytes.size();
    // One byte stays free so that a full ring differs from an empty one. With 8 bytes, read at 2
    // and write at 5, 3 are available and 4 free. Adding c first keeps the unsigned sum from
    // wrapping, and what does not fit is dropped from the end of the new data.
    const size_t room = (c + m_read - m_write - 1) % c;
    n = std::min(n, room);
    const auto* in = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) m_bytes[(m_write + i) % c] = in[i];
    m_write = (m_write + n) % c;
    return n;
}

size_t CaptureRing::Read(void* out, size_t n) {
    std::lock_guard hold(m_lock);
    const size_t c = m_bytes.size();
    n = std::min(n, (c + m_write - m_read) % c);
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) bytes[i] = m_bytes[(m_read + i) % c];
    m_read = (m_read + n) % c;
    return n;
}

size_t CaptureRing::Available() const {
    std::lock_guard hold(m_lock);
    const size_t c = m_bytes.size();
    return (c + m_write - m_read) % c;
}

void ALCdevice_capture::OpenCapture(int, int bufferSamples) {
    // Two bytes a sample: 32000 samples make a ring of 64000 bytes. The rate is not used.
    m_ring = std::make_unique<CaptureRing>(size_t(bufferSamples) * 2);
}

void ALCdevice_capture::CaptureSamples(void* out, int count) {
    // With fewer samples stored than asked for, the rest of out is left untouched and the caller
    // is not told, so AvailableSamples should be asked first.
    if (m_ring && out && count > 0) m_ring->Read(out, size_t(count) * 2);
}

int ALCdevice_capture::AvailableSamples() { return m_ring ? int(m_ring->Available() / 2) : 0; }

void ALCdevice_capture::Deliver(const int16_t* samples, size_t count) {
    if (!m_ring) return;
    if (m_capturing) {
        m_ring->Write(samples, count * 2);
        return;
    }
    // As long as the packet it replaces, so the samples arrive at the same rate whether capturing
    // or not.
    const std::vector<int16_t> silence(count, 0);
    m_ring->Write(silence.data(), count * 2);
}

void AudioCapture_SetBackend(std::unique_ptr<CaptureBackend> backend) { Backend() = std::move(backend); }

const char* qbalcGetString(ALCdevice_struct* device, ALenum parameter) {
    if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER && !device) {
        // The names go one after another, each with its terminating zero, and an empty string ends
        // the list: "Mic" and "Line" fill 4 + 5 bytes. The buffer is shared, so the next call
        // overwrites the list.
        std::memset(g_list, 0, sizeof g_list);
        size_t used = 0;
        int i = 0;
        for (const std::string& name : Backend()->Names()) {
            // With >= at least one zero byte is left over to end the list.
            if (used + name.size() + 1 >= kListBytes) {
                QBAL_LOG(2, "out of space for device string %d\n", i);
                break;
            }
            std::memcpy(g_list + used, name.c_str(), name.size() + 1);
            used += name.size() + 1;
            ++i;
        }
        return g_list;
    }
    if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
        QBAL_LOG(1, "REDozuDe qbalcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    if (parameter == ALC_DEVICE_SPECIFIER) return device ? "REDozuDE Device" : nullptr;
    QBAL_LOG(1, "REDozuDe qbalcGetIntegerv currently does not support parameter %d\n", parameter);
    return nullptr;
}

void qbalcGetIntegerv(ALCdevice_struct* device, ALenum parameter, int size, int* out) {
    if (parameter != ALC_CAPTURE_SAMPLES) {
        QBAL_LOG(1, "REDozuDe qbalcGetIntegerv currently does not support parameter %d\n", parameter);
        return;
    }
    // In the cases not served here *out keeps its value, so callers set it beforehand.
    if (device && out && size >= 1) *out = device->AvailableSamples();
}

// The unnamed arguments are ignored: the device opens at its own fixed rate, format and ring size.
// A name that did not fit in the list cannot be opened.
ALCdevice_struct* qbalcCaptureOpenDevice(const char* name, int, ALenum, int) {
    if (!name) return nullptr;
    const char* list = qbalcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    bool found = false;
    for (const char* at = list; *at; at += std::strlen(at) + 1)
        if (std::strcmp(at, name) == 0) found = true;
    if (!found) {
        QBAL_LOG(2, "could not find device %s\n", name);
        return nullptr;
    }
    return Backend()->Open(name);
}

bool qbalcCaptureCloseDevice(ALCdevice_struct* device) {
    if (!device) return false;
    device->StopCapture();
    device->CloseCapture();
    // The device came from qbal::New, so it must go back through qbal::Delete; the pointer is dead
    // afterwards.
    qbal::Delete(device);
    return true;
}

void qbalcCaptureStart(ALCdevice_struct* device) {
    if (device) device->StartCapture();
}
void qbalcCaptureStop(ALCdevice_struct* device) {
    if (device) device->StopCapture();
}
void qbalcCaptureSamples(ALCdevice_struct* device, void* out, int count) {
    if (device) device->CaptureSamples(out, count);
}
