#pragma once
// The output device family. Back ends (the SDL output, the null device, the offline device) live
// in platform/audio and derive from ALCdevice_struct; the library sees only this interface.
#include <atomic>
#include <cstdint>

#include "runner/audio/qbal/al.h"

struct ALCdevice_struct {
    ALCdevice_struct();
    virtual ~ALCdevice_struct();
    virtual void SetChannelOrder();
    virtual void OpenPlayback(const char*) {}
    virtual void StopPlayback() {}
    virtual void StartPlayback() {}
    virtual void StartMixThread() {}
    virtual void StopMixThread() {}
    // True when the device's owner makes the Ogg streams' passes itself (no stream threads).
    virtual bool RendersStreams() const { return false; }

    ALenum format = AL_FORMAT_STEREO16;
    int frequency = 48000;
    int updateSize = 1600;
    uint32_t deviceMask = 1;
    int outputChannels = 2;
    int speakers[9] = {};
    float panning[512][9] = {};
    std::atomic<bool> catchUp{false};
    void* thread = nullptr;
    void* blockBuffer = nullptr;
};

// Opens the output device of the selected back end, falling back to the null device; never null.
ALCdevice_struct* qbalcOpenDevice(const char* name);
bool qbalcCloseDevice(ALCdevice_struct* device);

// The process-wide default-device change signal.
int DeviceChange_Signal();
bool DeviceChange_TestAndReset();
bool DeviceChange_FirstDevice();
