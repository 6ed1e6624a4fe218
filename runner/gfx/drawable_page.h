#pragma once
// The page a draw may use as it stands, inline for the per-sprite path.
#include "runner/gfx/gfx_state.h"

// The slot of texture id when it is drawable without asking the load manager: resident with its own
// texture and not in a dynamic group still to load whole. Null sends the draw to GR_Texture_Fetch.
inline TexturePage* GR_Texture_DrawablePage(int id) {
    const GfxState& g = Gfx_State();
    if (id < 0 || id >= g.textures.count) return nullptr;
    TexturePage* e = g.textures.slots[id];
    if (!e->inUse || !e->texture || e->fallback) return nullptr;
    if (e->group >= 0 && size_t(e->group) < g.textureGroups.size()) {
        const TextureGroup& group = g.textureGroups[size_t(e->group)];
        if (group.type == 1 && !group.status[0]) return nullptr;
    }
    return e;
}
