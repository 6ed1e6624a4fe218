// Opening the output device: the configured back end first, the null device when that fails.
#include "runner/audio/devices/null_device.h"
#include "runner/audio/devices/offline_device.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/audio/devices/sdl_device.h"
#include "runner/audio/qbal/spatial.h"

namespace {

AudioOutputConfig g_config;

// Runs the opening steps; false as soon as one leaves an AL-style error.
bool Start(ALCdevice_struct* d) {
    // The steps return nothing, so the AL-style error is read after each one. Speakers are set up
    // only after opening, because a back end may settle its channel count there: SDL can grant 6
    // channels where 2 were asked for.
    d->OpenPlayback("null");
    if (qbalGetError() != AL_NO_ERROR) return false;
    Device_SetupSpeakers(d);
    if (qbalGetError() != AL_NO_ERROR) return false;
    d->StartPlayback();
    if (qbalGetError() != AL_NO_ERROR) return false;
    d->StartMixThread();
    return qbalGetError() == AL_NO_ERROR;
}

}  // namespace

// Takes effect at the next qbalcOpenDevice, which picks the back end from this copy; a device
// already open stays as it is.
void AudioOutput_Configure(const AudioOutputConfig& config) { g_config = config; }
const AudioOutputConfig& AudioOutput_Config() { return g_config; }

ALCdevice_struct* qbalcOpenDevice(const char*) {
    ALCdevice_struct* device = nullptr;
    switch (g_config.backend) {
        case AudioBackend::Offline:
            device = qbal::New<ALCdevice_offline>(g_config.offlineFormat, g_config.offlineFrequency,
                                                   g_config.offlineStreams);
            // The result of Start is not used here: the offline device goes to its owner either
            // way, with no fallback to the null one.
            Start(device);
            return device;
        case AudioBackend::Sdl:
            device = qbal::New<ALCdevice_sdl>();
            if (Start(device)) return device;
            qbalcCloseDevice(device);
            QBAL_LOG(3, "No sound device could be opened: the game runs silent.\n");
            break;
        case AudioBackend::Null: break;
    }
    // Both the Null setting and a failed SDL start arrive here.
    device = qbal::New<ALCdevice_null>();
    Start(device);
    return device;
}
