/*
 * Routes the surface calls through the hook table held in the graphics state, looked up on each
 * call, with defaults while none is installed.
 */
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/gfx_state.h"

namespace {
const SurfaceHooks kNone = {[] {}, [] { return -1; }, [] { return true; }};

const SurfaceHooks& Hooks() {
    const SurfaceHooks* hooks = Gfx_State().surfaceHooks;
    return hooks ? *hooks : kNone;
}
}  // namespace

bool SurfaceHooks_Install(const SurfaceHooks& hooks) {
    // Only the address is kept, so the table must outlive its use.
    Gfx_State().surfaceHooks = &hooks;
    return true;
}

void Surface_FreeAll() { Hooks().freeAll(); }
int Surface_CurrentTarget() { return Hooks().currentTarget(); }
bool Surface_TargetShown() { return Hooks().targetShown(); }
float Surface_RenderTargetSign() { return 1.0f; }
