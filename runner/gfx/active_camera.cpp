#include "runner/gfx/active_camera.h"

namespace {
using Answer = bool (*)();
constinit Answer g_isPerspective = nullptr;
}  // namespace

bool Camera_ActiveIsPerspective() { return g_isPerspective && g_isPerspective(); }

bool ActiveCamera_Install(bool (*isPerspective)()) {
    g_isPerspective = isPerspective;
    return true;
}
