#include "runner/gfx/texture_global_scale.h"

namespace {
int g_scale = 1;
}

int TextureGlobalScale() { return g_scale; }
void TextureGlobalScale_Set(int scale) { g_scale = scale; }
