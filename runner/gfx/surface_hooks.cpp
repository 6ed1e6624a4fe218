#include "runner/gfx/surface_hooks.h"

namespace {
const SurfaceHooks kNone = {[] {}, [] { return -1; }, [] { return true; }};
constinit const SurfaceHooks* g_hooks = &kNone;
}  // namespace

bool SurfaceHooks_Install(const SurfaceHooks& hooks) {
    g_hooks = &hooks;
    return true;
}

void Surface_FreeAll() { g_hooks->freeAll(); }
int Surface_CurrentTarget() { return g_hooks->currentTarget(); }
bool Surface_TargetShown() { return g_hooks->targetShown(); }
float Surface_RenderTargetSign() { return 1.0f; }
