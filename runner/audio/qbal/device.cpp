// The device base and the process-wide default-device change signal.
#include "runner/audio/qbal/device.h"

#include "runner/audio/qbal/qbal_state.h"
#include "runner/audio/qbal/spatial.h"

// DeviceChange_Signal clears firstDevice, so a device constructed after a signal starts with
// catchUp set.
ALCdevice_struct::ALCdevice_struct() { catchUp.store(!DeviceChange_FirstDevice()); }
ALCdevice_struct::~ALCdevice_struct() = default;
void ALCdevice_struct::SetChannelOrder() { Device_SetChannelOrder(this); }

int DeviceChange_Signal() {
    QbalState& state = Qbal_State();
    int old = state.deviceValid.exchange(0);
    state.firstDevice.store(false);
    return old;
}
// Test and reset are one atomic exchange, so a signal is reported to a single caller; signals
// raised before the test merge into one.
bool DeviceChange_TestAndReset() { return Qbal_State().deviceValid.exchange(1) == 0; }
bool DeviceChange_FirstDevice() { return Qbal_State().firstDevice.load(); }

bool qbalcCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    // The mixing thread stops first, so that it cannot use playback or the device while they are
    // torn down.
    device->StopMixThread();
    device->StopPlayback();
    qbal::Delete(device);
    return true;
}
