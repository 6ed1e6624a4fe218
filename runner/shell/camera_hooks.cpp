#include "runner/shell/camera_hooks.h"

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
constinit const CameraHooks* g_hooks = &kNone;
}  // namespace

bool CameraHooks_Install(const CameraHooks& hooks) {
    g_hooks = &hooks;
    return true;
}

const CameraHooks& CameraHooks_Get() { return *g_hooks; }
