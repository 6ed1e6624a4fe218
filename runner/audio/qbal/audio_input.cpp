/*
 * Records from capture devices and hands the sound to the game as 16-bit mono PCM. The calls that
 * take a device index refresh the list of names first, and a start then goes by name. Starting
 * opens the device under a pooled handle, which the read, availability and stop calls take.
 * Stopping closes the device and gives the handle back, so the next start opens it afresh. Names,
 * open inputs and the handle pool live in the shared Qbal_State.
 */
#include "runner/audio/qbal/audio_input.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/qbal_state.h"

using namespace qbal;

namespace {
constexpr int kRate = 16000;
// Room for two seconds of unread sound: 32000 samples at 16000 a second.
constexpr int kBufferSamples = 32000;

std::map<int, CAudioInput>& Inputs() { return Qbal_State().inputs.open; }
AudioInputHandles& Pool() { return Qbal_State().inputs.handles; }
std::vector<std::string>& Names() { return Qbal_State().inputs.devices; }

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NotActive() { return Fail(QBAL_INVALID_HANDLE, "Handle did not map to an active audio input\n"); }

void Enumerate() {
    std::vector<std::string> names;
    // The list is a run of zero-ended names closed by an empty one, so each step skips a name and
    // its terminator.
    if (const char* list = qbalcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER))
        for (const char* at = list; *at; at += std::strlen(at) + 1) names.emplace_back(at);
    // Replacing the names only when they differ keeps pointers given out by
    // QBAL_InputGetDeviceName valid while the devices stay the same.
    if (names != Names()) Names() = std::move(names);
}

CAudioInput* Active(int handle) {
    auto it = Inputs().find(handle);
    return it != Inputs().end() && it->second.capturing ? &it->second : nullptr;
}

// The device is null after a failed open, hence the test before closing. An unknown handle returns
// early, so it cannot enter the pool a second time.
void Forget(int handle) {
    auto it = Inputs().find(handle);
    if (it == Inputs().end()) return;
    if (it->second.device) qbalcCaptureCloseDevice(it->second.device);
    Inputs().erase(it);
    Pool().Release(handle);
}
}  // namespace

void Input_DeleteAll() {
    for (auto& [handle, input] : Inputs()) {
        if (input.capturing) qbalcCaptureStop(input.device);
        if (input.device) qbalcCaptureCloseDevice(input.device);
    }
    Inputs().clear();
    // A fresh pool makes the handles count from 0 again.
    Pool() = AudioInputHandles{};
}

extern "C" {

int QBAL_InputGetDeviceCount(int* out) {
    if (!out) return NullArg();
    Enumerate();
    *out = static_cast<int>(Names().size());
    return QBAL_OK;
}

int QBAL_InputGetDeviceName(int index, const char** out) {
    if (!out) return NullArg();
    Enumerate();
    if (index < 0 || static_cast<size_t>(index) >= Names().size())
        return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio input device\n");
    *out = Names()[static_cast<size_t>(index)].c_str();
    return QBAL_OK;
}

int QBAL_InputStart(int index, int* out) {
    if (!out) return NullArg();
    Enumerate();
    if (index < 0 || static_cast<size_t>(index) >= Names().size())
        return Fail(QBAL_INVALID_HANDLE, "Index does not map to an existing audio input device\n");
    const std::string& name = Names()[static_cast<size_t>(index)];
    int handle = -1;
    // Matching by name finds a device that is already open, even if its index has moved; the start
    // then fails below instead of opening it twice.
    for (auto& [h, input] : Inputs())
        if (input.name == name) handle = h;
    if (handle < 0) {
        handle = Pool().Take();
        CAudioInput& input = Inputs()[handle];
        input.name = name;
        input.device = qbalcCaptureOpenDevice(name.c_str(), kRate, AL_FORMAT_MONO16, kBufferSamples);
        if (!input.device) {
            QBAL_LOG(2, "Error: Unable to open audio input device '%s'\n", name.c_str());
            // Removes the entry made above and returns its handle to the pool.
            Forget(handle);
            return Fail(QBAL_FAILED, "Failed to open audio input device\n");
        }
    }
    CAudioInput& input = Inputs()[handle];
    if (input.capturing) return Fail(QBAL_NOT_ALLOWED, "Audio input device is already active\n");
    qbalcCaptureStart(input.device);
    input.capturing = true;
    *out = handle;
    return QBAL_OK;
}

int QBAL_InputStop(int handle) {
    CAudioInput* input = Active(handle);
    if (!input) return NotActive();
    qbalcCaptureStop(input->device);
    input->capturing = false;
    Forget(handle);
    return QBAL_OK;
}

// Counts all entries, yet agrees with the handles listed below: failed and stopped inputs are
// forgotten at once, so those left between calls are capturing.
int QBAL_InputGetActiveCount(int* out) {
    if (!out) return NullArg();
    *out = static_cast<int>(Inputs().size());
    return QBAL_OK;
}

// The array needs room for the count from QBAL_InputGetActiveCount.
int QBAL_InputGetActiveHandles(int* out) {
    if (!out) return NullArg();
    int i = 0;
    for (auto& [handle, input] : Inputs())
        if (input.capturing) out[i++] = handle;
    return QBAL_OK;
}

int QBAL_InputGetAvailable(int handle, int* out) {
    if (!out) return NullArg();
    CAudioInput* input = Active(handle);
    if (!input) return NotActive();
    int samples = 0;
    // The device counts samples, the caller bytes: 800 waiting samples are reported as 1600.
    qbalcGetIntegerv(input->device, ALC_CAPTURE_SAMPLES, 1, &samples);
    *out = samples * 2;
    return QBAL_OK;
}

int QBAL_InputRead(int handle, void* destination, int bytes) {
    if (!destination) return NullArg();
    if (bytes < 0) return Fail(QBAL_OUT_OF_RANGE, "Requested audio input data size cannot be less than 0\n");
    if (bytes % 2 != 0) return Fail(QBAL_OUT_OF_RANGE, "Requested audio input data size must be a multiple of 2\n");
    CAudioInput* input = Active(handle);
    if (!input) return NotActive();
    qbalcCaptureSamples(input->device, destination, bytes / 2);
    return QBAL_OK;
}

}  // extern "C"
