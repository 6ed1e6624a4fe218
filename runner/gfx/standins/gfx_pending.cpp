/*
 * Reports the screen as the target, with nothing to free.
 */
#include "runner/gfx/standins/gfx_pending.h"

void Surface_FreeAll() {}
int Surface_CurrentTarget() { return -1; }
float Surface_RenderTargetSign() { return 1.0f; }
