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
    // Capture: only capture devices do anything here.
    virtual void OpenCapture(int /*rate*/, int /*bufferSamples*/) {}
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void* /*out*/, int /*count*/) {}
    virtual int AvailableSamples() { return 0; }

    ALenum format = AL_FORMAT_STEREO16;  // the output sample format: channel layout and sample width
    int frequency = 48000;               // output frames per second
    int updateSize = 1600;               // frames per mixed block
    uint32_t deviceMask = 1;             // the listener bits whose sources this device mixes
    int outputChannels = 2;              // channels per output frame, 1..8
    int speakers[9] = {};                // the Speaker at each output channel, in the device's order
    // Gain per speaker (Speaker index) for each of 512 directions around the listener (see
    // Pan_DirectionToTableIndex); built when the device opens.
    float panning[512][9] = {};
    // Set for a device opened after a default-device change: its first block first moves every
    // source on by the time the switch took, so sounds keep their place. Cleared by that block.
    std::atomic<bool> catchUp{false};
    void* thread = nullptr;  // the mixing thread's handle (thread table), for back ends that run one
};

// Opens the output device of the selected back end, falling back to the null device; never null.
ALCdevice_struct* qbalcOpenDevice(const char* name);
bool qbalcCloseDevice(ALCdevice_struct* device);

// Capture devices: the list of capture device names (each ending in a zero byte, the list ending in an
// empty name, at most 1,024 bytes), opening one by name (16 kHz mono 16-bit, two seconds of buffer;
// the arguments are ignored), and reading what it captured.
enum : ALenum { ALC_CAPTURE_DEVICE_SPECIFIER = 0x310, ALC_CAPTURE_SAMPLES = 0x312, ALC_DEVICE_SPECIFIER = 0x1005 };
const char* qbalcGetString(ALCdevice_struct* device, ALenum parameter);
void qbalcGetIntegerv(ALCdevice_struct* device, ALenum parameter, int size, int* out);
ALCdevice_struct* qbalcCaptureOpenDevice(const char* name, int rate, ALenum format, int bufferSize);
bool qbalcCaptureCloseDevice(ALCdevice_struct* device);
void qbalcCaptureStart(ALCdevice_struct* device);
void qbalcCaptureStop(ALCdevice_struct* device);
void qbalcCaptureSamples(ALCdevice_struct* device, void* out, int count);

// The process-wide default-device change signal.
int DeviceChange_Signal();
bool DeviceChange_TestAndReset();
bool DeviceChange_FirstDevice();
