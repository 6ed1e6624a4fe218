/*
 * Keeps a callback in the shared graphics state and answers through it, or with false while none
 * is installed.
 */
#include "runner/gfx/active_camera.h"
#include "runner/gfx/gfx_state.h"

bool Camera_ActiveIsPerspective() {
    const auto isPerspective = Gfx_State().activeCameraIsPerspective;
    return isPerspective && isPerspective();
}

bool ActiveCamera_Install(bool (*isPerspective)()) {
    Gfx_State().activeCameraIsPerspective = isPerspective;
    return true;
}
