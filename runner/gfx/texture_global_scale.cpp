/*
 * Keeps the texture scale in the shared graphics state, unchecked.
 */
#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/gfx_state.h"

int TextureGlobalScale() { return Gfx_State().textureScale; }
void TextureGlobalScale_Set(int scale) { Gfx_State().textureScale = scale; }
