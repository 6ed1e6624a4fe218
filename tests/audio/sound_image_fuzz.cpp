// A sound of the game data whose image is any bytes, in each of the ways a sound plays: a WAV image,
// an Ogg image decoded whole on load, and an Ogg image decoded as it plays. It is played from any
// position at any pitch, looping or not, through the offline device for some blocks, its length
// and position read, and stopped. A bad image gives no sound, never a read outside it, and memory
// in proportion to what it holds. The first byte picks the way, pitch, loop and offset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal.h"
#include "runner/audio/qbal/qbal_sound.h"

namespace {
void Quiet(int, const char*, ...) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const QBAL_LoggingFunctions logger = {Quiet};
    QBAL_SetLogger(&logger);
    const uint8_t how = data[0];
    static const int kinds[4] = {0, 102, 103, 0};
    static const double pitches[8] = {1, 1, 0.5, 2, 0.01, 100, 1e-9, 1e9};
    static const double offsets[4] = {-1, 0, 0.1, 1e9};
    std::vector<uint8_t> entry(4 + size - 1);
    const uint32_t n = uint32_t(size - 1);
    std::memcpy(entry.data(), &n, 4);
    if (n) std::memcpy(entry.data() + 4, data + 1, n);

    AudioOutputConfig config;
    config.backend = AudioBackend::Offline;
    config.offlineFormat = AL_FORMAT_STEREO_FLOAT32;
    config.offlineFrequency = 48000;
    config.offlineStreams = true;  // no stream thread: each render makes the streams' passes
    AudioOutput_Configure(config);
    int group = 0;
    QBAL_GroupCreate("default", &group);
    SoundAssetDesc desc{"fuzzed", nullptr, kinds[how & 3], 1.0f, 0, 0, -1.0f};
    int slot = -1;
    QBAL_AssetAdd(&desc, &slot);
    QBAL_GroupSetAssetData(0, 0, entry.data());
    if (QBAL_Init() == 0) {
        float length = 0;
        QBAL_AudioGetDuration(slot, &length);
        AudioPlayParams p{};
        p.sound = slot;
        p.loop = (how >> 2) & 1;
        p.gain = 1;
        p.offset = offsets[(how >> 3) & 3];
        p.pitch = pitches[(how >> 5) & 7];
        p.listenerMask = 1;
        p.falloffFactor = 1;
        p.emitter = -1;
        int id = -1;
        if (QBAL_AudioPlay(&p, &id) == 0 && id >= 0) {
            auto* device = static_cast<ALCdevice_offline*>(qbalcGetContextsDevice(qbalcGetCurrentContext()));
            std::vector<float> out(size_t(1024) * 2);
            for (int block = 0; block < 8; ++block) {
                device->Render(out.data(), 1024);
                QBAL_Tick();
                float at = 0;
                QBAL_AudioGetPlaybackPosition(id, &at);
                if (block == 3) QBAL_AudioSetPlaybackPosition(id, length * 0.5f);
            }
            QBAL_AudioStop(id);
            device->Render(out.data(), 1024);
            QBAL_Tick();
        }
    }
    QBAL_Shutdown();
    AudioOutput_Configure({});
    return 0;
}
