/*
 * Holds one pointer to the installed camera table in the shell's state and falls back to a table
 * of do-nothing functions, so callers need no null test.
 */
#include "runner/shell/camera_hooks.h"
#include "runner/shell/shell_state.h"

namespace {
const CameraHooks kNone = {
    [] {},
    [](const RoomView&) { return int32_t(-1); },
    [](int32_t) { return int32_t(-1); },
    [](CRoom*) {},
    [](CRoom*) {},
    [](int32_t, Matrix*) { return false; },
    [] {},
    [] {},
};
}  // namespace

bool CameraHooks_Install(const CameraHooks& hooks) {
    // Keeps the address, not a copy, so the table must outlive its use.
    Shell_State().hooks.camera = &hooks;
    return true;
}

const CameraHooks& CameraHooks_Get() {
    const CameraHooks* hooks = Shell_State().hooks.camera;
    return hooks ? *hooks : kNone;
}
