/*
 * Moves a page from encoded bytes to a texture installed in its table entry. Ownership passes
 * along the way: the new texture takes the request's data, the request holds that texture as
 * `made` while the page decoders work, and a later step frees it or gives it to the entry.
 */
#include "runner/gfx/texture_load_pages.h"

#include <utility>

#include "platform/gpu/gpu_device.h"
#include "runner/core/base/console.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"

GRTexture* TextureLoad_FromData(TextureLoadRequest* r, int* width, int* height) {
    if (GR_D3D_TextureDebugLevel() > 0)
        Console_PrintfDebug("Loaded texture - %s - %d(%08x)\n", r->fileName.c_str(), int(r->length), r->length);
    int kind = 6;
    GRTexture* t = GR_D3D_CreateTextureFromImage(r->data, r->length, width, height, &kind, false);
    // On failure the data stays with the request, so another decode path can still use it.
    if (t) r->data = nullptr;  // now the texture's source
    return t;
}

void TextureLoad_Attach(TextureLoadRequest* r, GRTexture* t, int w, int h) {
    TexturePage* e = r->entry;
    t->textureId = r->textureId;
    e->texture = t;
    e->width = e->deviceWidth = int16_t(w);
    e->height = e->deviceHeight = int16_t(h);
    // A width of 2048 gives 1/2048; a zero size divides by 1 instead.
    e->texelWidth = 1.0f / float(w ? w : 1);
    e->texelHeight = 1.0f / float(h ? h : 1);
    e->fallback = 0;
}

bool TextureLoad_ToPageDecoders(TextureLoadRequest* r) {
    GpuDevice* device = GR_D3D_Device();
    if (!device || !device->ConcurrentCreates()) return false;
    GRTexture* t = TextureLoad_FromData(r, &r->width, &r->height);
    if (!t) return false;
    t->textureId = r->textureId;
    r->made = t;
    TexturePredecode_Queue(t, {}, true);
    return true;
}

PageStep TextureLoad_StepOnPageDecoders(TextureLoadRequest* r) {
    TexturePage* e = r->entry;
    if (r->cancelled) {
        GR_D3D_FreeTexture(std::exchange(r->made, nullptr));
        return PageStep::Cancelled;
    }
    // `made` stays with the request here, unlike the other finishing paths.
    if (!e) return PageStep::NoEntry;
    // A fallback texture does not count as resident, so the finished page still replaces it.
    if (e->texture && !e->fallback) {  // resident meanwhile
        GR_D3D_FreeTexture(std::exchange(r->made, nullptr));
        return PageStep::Upload;
    }
    if (!TexturePredecode_Settled(r->made)) return PageStep::Waiting;
    TextureLoad_Attach(r, std::exchange(r->made, nullptr), r->width, r->height);
    return PageStep::Upload;  // takes what the worker made
}
