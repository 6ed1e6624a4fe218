#include "runner/gfx/texture_draw_wait.h"

#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"

namespace {
// Whether a draw of `t` would wait for a worker. Only what reaches the window may show a page late: a
// game that draws into a surface of its own may read it back or keep it as a picture, so there the
// page is made before the draw.
bool Waiting(const GRTexture* t) {
    const TextureLoadManager& m = TextureLoadManager_Get();
    if (!t || t->d3d || !t->source || m.drawsWaitForPages || !m.asynchronous) return false;
    if (!Surface_TargetShown()) return false;
    return TexturePredecode_Need(t, GR_Texture_GameDataHolder(t));
}

// The fallback entry's own texture when it can be drawn now, asking for its load as a fetch does.
GRTexture* Usable(int id) {
    if (!TextureLoadManager_Get().RequestTexture(id, {.force = true})) return nullptr;
    GRTexture* t = GR_Texture_GetResident(id);
    return t && !Waiting(t) ? t : nullptr;
}

GRTexture* Fallback() {
    const TextureLoadManager& m = TextureLoadManager_Get();
    TexturePageEntry* tpe = nullptr;
    int first = -1;
    if (m.fallbackSprite >= 0 && Sprite_FirstFrame(m.fallbackSprite, &tpe, &first))
        if (GRTexture* t = Usable(tpe ? tpe->texture : first)) return t;
    if (const EmbeddedImage* image = GR_Texture_Fallback(); image && image->tpe) return Usable(image->tpe->texture);
    return nullptr;
}
}  // namespace

GRTexture* GR_Texture_ToDraw(GRTexture* t, bool* dropped) {
    *dropped = false;
    if (!Waiting(t)) return t;
    GRTexture* instead = Fallback();
    *dropped = instead == nullptr;
    return instead;
}
