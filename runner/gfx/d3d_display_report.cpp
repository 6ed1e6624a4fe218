// The one reporter of failed device calls.
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/core/base/console.h"

#include <cstdio>
#include <cstring>

// Once deviceLost is set, further failures return silently, so a lost device is reported once and
// not for each call that fails after it.
void GR_D3D_CheckResult(GpuResult hr, const char* call, const char* file, int line) {
    D3DDisplay& d = GR_D3D_Display();
    if (hr >= 0 || d.deviceLost) return;
    const char* part = file ? file : "";
    // The separator itself is kept, so "a/b.cpp" becomes "/b.cpp".
    if (const char* slash = std::strrchr(part, '/')) part = slash;
    if (const char* back = std::strrchr(part, '\\')) part = back;
    char text[1024];
    int n = std::snprintf(text, sizeof text, "Win32 function failed: HRESULT: 0x%x\n\nCall: %s at line %d in file %s",
                          static_cast<unsigned>(hr), call ? call : "", line, part);
    if (n < 0) n = 0;
    // snprintf returns the length it wanted, which can exceed the buffer; capping it at 1023 keeps
    // text + n inside for the append below.
    if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
    if (hr == GPU_E_DEVICE_REMOVED) {
        d.deviceLost = true;
        const GpuResult reason = d.device ? d.device->GetDeviceRemovedReason() : hr;
        std::snprintf(text + n, sizeof text - n, "\nDevice lost - reason: 0x%x\n", static_cast<unsigned>(reason));
        // With no device, reason equals hr and this branch logs without a dialog.
        if (reason == GPU_E_DEVICE_REMOVED) {
            Console_PrintfDebug("%s", text);
            return;
        }
    }
    GR_D3D_BeforeDialog();
    Win32_MessageBox(text);
}
