// The device base and the process-wide default-device change signal.
#include "runner/audio/qbal/device.h"

#include "runner/audio/qbal/spatial.h"

namespace {
std::atomic<int> g_deviceValid{1};
std::atomic<bool> g_firstDevice{true};
}  // namespace

ALCdevice_struct::ALCdevice_struct() { catchUp.store(!DeviceChange_FirstDevice()); }
ALCdevice_struct::~ALCdevice_struct() = default;
void ALCdevice_struct::SetChannelOrder() { Device_SetChannelOrder(this); }

int DeviceChange_Signal() {
    int old = g_deviceValid.exchange(0);
    g_firstDevice.store(false);
    return old;
}
bool DeviceChange_TestAndReset() { return g_deviceValid.exchange(1) == 0; }
bool DeviceChange_FirstDevice() { return g_firstDevice.load(); }

bool qbalcCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    device->StopMixThread();
    device->StopPlayback();
    qbal::Delete(device);
    return true;
}
