/*
 * Holds one float, 0 at first, between setter and getter calls.
 */
#include "runner/core/standins/draw_depth.h"

namespace {
float g_depth = 0;
}

float GR_GetDrawDepth() { return g_depth; }
void GR_SetDrawDepth(float depth) { g_depth = depth; }
