// The texture table: slots, creation and freeing by id, fetch with the fallback rule, TPE handles
// and embedded images.
#include "runner/gfx/texture_table.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/drawable_page.h"

#include "runner/core/memory_manager.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/core/base/console.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {
TextureTableState& TextureSlots() { return Gfx_State().textures; }

// A free slot: no texture, no group, made at run time.
void ClearEntry(TexturePage* e) {
    std::memset(e, 0, sizeof *e);
    e->group = -1;
    e->dataIndex = -1;
}

// Device size and texel size from the device texture.
void TakeDeviceSize(TexturePage* e, const GRTexture* t) {
    e->deviceWidth = int16_t(t->width);
    e->deviceHeight = int16_t(t->height);
    e->texelWidth = t->width ? 1.0f / float(t->width) : 1.0f;
    e->texelHeight = t->height ? 1.0f / float(t->height) : 1.0f;
}

// A new entry in use for a device texture, with the size the runner sees.
int NewEntry(GRTexture* t, int width, int height) {
    const int id = GR_Texture_AllocSlot();
    TexturePage* e = TextureSlots().slots[id];
    t->textureId = id;
    e->texture = t;
    e->width = int16_t(width);
    e->height = int16_t(height);
    TakeDeviceSize(e, t);
    e->inUse = 1;
    return id;
}

// Lends the entry's own device texture of `source` to `e` when it has one.
bool Substitute(TexturePage* e, int source) {
    TexturePage* s = GR_Texture_GetEntry(source);
    if (!s || !s->texture || s->fallback) return false;
    e->texture = s->texture;
    e->fallback = 1;
    return true;
}

// A script's texture handle as a texture id, asking for the texture to load: -1 stays "no texture",
// -2 is a handle that names nothing (or a slot not in use).
int HandleToId(int64_t handle) {
    if (handle == -1) return -1;
    if (handle >= 0 && handle < TextureSlots().count) {
        TexturePage* e = TextureSlots().slots[handle];
        if (e->inUse && TextureLoadManager_Get().RequestTexture(int(handle), {.pendingOk = true, .viaGroup = true}))
            return int(handle);
        return -2;
    }
    if (TexturePageEntry* tpe = GR_Texture_TpeFromHandle(handle)) return tpe->texture;
    return -2;
}

// The size the runner sees; 1 for a handle that names nothing, so divisions by it stay finite.
float PageSize(int64_t handle, bool width) {
    const TexturePage* e = GR_Texture_GetEntry(HandleToId(handle));
    if (!e) return 1.0f;
    return float(width ? e->width : e->height);
}

// The used part of the device texture, 0..1: a page smaller than its device texture ends short of 1.
float UV(int64_t handle, bool width) {
    const int id = HandleToId(handle);
    if (id == -1 || id == -2) return 1.0f;
    TexturePage* e = GR_Texture_Fetch(id, {.pendingOk = true, .viaGroup = true});
    if (!e) return 1.0f;
    return width ? float(e->width) * e->texelWidth : float(e->height) * e->texelHeight;
}
}  // namespace

int GR_Texture_SlotCount() { return TextureSlots().count; }

// The first free slot, else a new one at the end: ids stay small and a freed id is taken again.
int GR_Texture_AllocSlot() {
    TextureTableState& table = TextureSlots();
    for (int i = 0; i < table.count; ++i)
        if (!table.slots[i]->inUse) {
            ClearEntry(table.slots[i]);
            return i;
        }
    table.slots = static_cast<TexturePage**>(VH_REALLOC(table.slots, sizeof(TexturePage*) * size_t(table.count + 1)));
    table.slots[table.count] = static_cast<TexturePage*>(VH_ALLOC(sizeof(TexturePage)));
    ClearEntry(table.slots[table.count]);
    return table.count++;
}

// The slot is taken even for an image that cannot be read (it stays 1 x 1 with no texture): the game
// data's texture indices must map one to one onto ids.
int GR_Texture_CreateFromGameData(const void* image, uint32_t length, bool mayScale) {
    const int id = GR_Texture_AllocSlot();
    TexturePage* e = TextureSlots().slots[id];
    int w = 0, h = 0, kind = 6;
    GRTexture* t = image ? GR_D3D_CreateTextureFromImage(image, length, &w, &h, &kind, mayScale) : nullptr;
    if (t) {
        t->textureId = id;
        e->texture = t;
        e->width = e->deviceWidth = int16_t(w);
        e->height = e->deviceHeight = int16_t(h);
        e->texelWidth = 1.0f / float(w ? w : 1);
        e->texelHeight = 1.0f / float(h ? h : 1);
    } else {
        e->width = e->height = e->deviceWidth = e->deviceHeight = 1;
        e->texelWidth = e->texelHeight = 1.0f;
    }
    e->inUse = 1;
    return id;
}

int GR_Texture_CreateFromImage(const void* image, uint32_t length) {
    int w = 0, h = 0, kind = 6;
    GRTexture* t = GR_D3D_CreateTextureFromImage(image, length, &w, &h, &kind, false);
    if (!t) return -1;
    return NewEntry(t, w, h);
}

int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int length, int kind) {
    const int64_t expected = int64_t(width) * height * GR_Texture_BytesPerPixel(uint32_t(kind));
    GRTexture* t = nullptr;
    int w = 0, h = 0, k = kind;
    if (length >= 0 && length == expected) t = GR_D3D_CreateTextureFromPixels(pixels, uint32_t(length), width, height, &w, &h, uint32_t(kind));
    else t = GR_D3D_CreateTextureFromImage(pixels, uint32_t(length), &w, &h, &k, false);
    if (!t) return -1;
    return NewEntry(t, width, height);
}

int GR_Texture_CreateFromBitmap(CBitmap32* bitmap) {
    if (!bitmap) return -1;
    int bytes = 0;
    uint32_t* bits = bitmap->GetBits(&bytes);
    return GR_Texture_CreateFromPixels(bitmap->GetWidth(), bitmap->GetHeight(), bits,
                                       bitmap->GetWidth() * bitmap->GetHeight() * 4, 6);
}

int GR_Texture_Create(int width, int height, bool renderTarget, int kind) {
    uint32_t flags = renderTarget ? uint32_t(kCreateRenderTarget) : 0u;
    if (kind == 7 || kind == 8) flags |= kCreateDepth;
    GRTexture* t = GR_D3D_CreateTexture(width, height, 0, flags, uint32_t(kind));
    return NewEntry(t, width, height);
}

// White pixels carrying the bytes as alpha (glyph and mask images).
int GR_Texture_CreateFromAlpha(int width, int height, const uint8_t* bytes) {
    if (width <= 0 || height <= 0 || !bytes) return -1;
    const size_t n = size_t(width) * height;
    auto* pixels = static_cast<uint32_t*>(VH_ALLOC(n * 4));
    for (size_t i = 0; i < n; ++i) pixels[i] = 0x00FFFFFFu | uint32_t(bytes[i]) << 24;
    const int id = GR_Texture_Create(width, height, false, 6);
    TexturePage* e = GR_Texture_Fetch(id, {});
    bool ok = e && !e->fallback && e->texture &&
              Graphics_CopySurface(e->texture, width, height, pixels, uint32_t(n * 4), 6);
    VH_FREE(pixels);
    if (ok) return id;
    GR_Texture_Free(id);
    return -1;
}

// A texture the device still uses stays (GR_D3D_FreeTexture refuses it). The game data's slots stay
// in use, so their ids keep naming their pages; only run-time slots are freed for reuse.
void GR_Texture_Free(int id) {
    if (id < 0 || id >= TextureSlots().count) return;
    TexturePage* e = TextureSlots().slots[id];
    if (e->texture && !e->fallback) {
        if (!GR_D3D_FreeTexture(e->texture)) return;
        e->texture = nullptr;
    }
    if (e->group >= 0)
        if (TextureGroup* g = TextureGroup_Get(e->group)) g->status[0] = 0;
    if (e->dataIndex == -1) e->inUse = 0;
}

void GR_Texture_FreeAll() {
    for (int i = 0; i < TextureSlots().count; ++i) {
        TexturePage* e = TextureSlots().slots[i];
        if (e->texture && !e->fallback && GR_D3D_FreeTexture(e->texture)) e->texture = nullptr;
        if (e->group >= 0)
            if (TextureGroup* g = TextureGroup_Get(e->group)) g->status[0] = 0;
        if (e->dataIndex == -1) e->inUse = 0;
    }
    GR_Texture_ResetTable();
}

void GR_Texture_ResetTable() {
    TextureTableState& table = TextureSlots();
    for (int i = 0; i < table.count; ++i) VH_FREE(table.slots[i]);
    VH_FREE(table.slots);
    table.slots = nullptr;
    table.count = 0;
}

TexturePage* GR_Texture_GetEntry(int id) {
    const TextureTableState& table = TextureSlots();
    if (id < 0 || id >= table.count || !table.slots[id]->inUse) return nullptr;
    return table.slots[id];
}

// The slot with a drawable texture, asking the load manager for it. While it is not loaded the
// fallback sprite's first frame, else the game data's fallback image, lends its texture; null when
// neither can.
TexturePage* GR_Texture_Fetch(int id, TextureFetch how) {
    // What the load manager would answer at once for a drawable page, without asking it.
    if (TexturePage* drawable = GR_Texture_DrawablePage(id)) return drawable;
    TexturePage* e = GR_Texture_GetEntry(id);
    if (!e) return nullptr;
    TextureLoadManager& m = TextureLoadManager_Get();
    if (m.RequestSlot(id, e, how)) return e;
    if (e->texture && !e->fallback) {
        Console_PrintfDebug("State error for texture %d\n", id);
        return e;
    }
    TexturePageEntry* tpe = nullptr;
    int first = -1;
    if (m.fallbackSprite >= 0 && Sprite_FirstFrame(m.fallbackSprite, &tpe, &first)) {
        const int source = tpe ? tpe->texture : first;
        m.RequestTexture(source, {.pendingOk = how.pendingOk, .force = how.force});
        if (Substitute(e, source)) return e;
    }
    if (TextureSlots().fallback && TextureSlots().fallback->tpe) {
        const int source = TextureSlots().fallback->tpe->texture;
        if (m.RequestTexture(source, {.force = how.force}) && Substitute(e, source)) return e;
    }
    return nullptr;
}

GRTexture* GR_Texture_GetResident(int id) {
    TexturePage* e = GR_Texture_GetEntry(id);
    return e && !e->fallback ? e->texture : nullptr;
}

void GR_Texture_Prefetch(int id) {
    TextureLoadManager_Get().RequestTexture(id, {.pendingOk = true, .viaGroup = true});
    if (GRTexture* t = GR_Texture_GetResident(id)) GR_D3D_PrefetchTexture(t);
}

void GR_Texture_SetPriority(int id, int priority) {
    if (GRTexture* t = GR_Texture_GetResident(id)) GR_D3D_SetTexturePriority(t, priority);
}

float GR_Texture_GetWidth(int64_t handle) { return PageSize(handle, true); }
float GR_Texture_GetHeight(int64_t handle) { return PageSize(handle, false); }

// Touching a texture only makes sure it is asked for; the priority is not used here.
void GR_Texture_Touch(int64_t handle, int) {
    const int id = HandleToId(handle);
    if (id >= 0) GR_Texture_Fetch(id, {.pendingOk = true, .viaGroup = true});
}

float GR_Texture_GetUVWidth(int64_t handle) { return UV(handle, true); }
float GR_Texture_GetUVHeight(int64_t handle) { return UV(handle, false); }
bool GR_Texture_IsFormatSupported(int kind) { return GR_D3D_IsFormatSupported(uint32_t(kind)); }

void GR_Texture_RefreshGroupStatus(int id) {
    if (TexturePage* e = GR_Texture_GetEntry(id)) TextureGroup_RefreshStatus(e->group);
}

int64_t GR_Texture_TpeHandle(TexturePageEntry* tpe) {
    if (!tpe) return -1;
    GR_Texture_RegisterTpe(tpe);
    return kTpeHandleTag | int64_t(TextureSlots().tpeIndex[tpe]);
}

TexturePageEntry* GR_Texture_TpeFromHandle(int64_t handle) {
    if ((handle & ~(kTpeHandleTag - 1)) != kTpeHandleTag) return nullptr;
    const uint64_t index = uint64_t(handle & (kTpeHandleTag - 1));
    return index < TextureSlots().tpes.size() ? TextureSlots().tpes[index] : nullptr;
}

void GR_Texture_RegisterTpe(TexturePageEntry* tpe) {
    if (!tpe || TextureSlots().tpeIndex.count(tpe)) return;
    TextureSlots().tpeIndex.emplace(tpe, TextureSlots().tpes.size());
    TextureSlots().tpes.push_back(tpe);
}

void GR_Texture_UnregisterTpe(TexturePageEntry* tpe) {
    auto it = TextureSlots().tpeIndex.find(tpe);
    if (it == TextureSlots().tpeIndex.end()) return;
    TextureSlots().tpes[it->second] = nullptr;  // the index is never handed out again
    TextureSlots().tpeIndex.erase(it);
}

void GR_Texture_SetEmbeddedImages(const EmbeddedImage* images, size_t count) {
    TextureSlots().embedded.assign(images, images + count);
    TextureSlots().fallback = nullptr;
}

EmbeddedImage* GR_Texture_FindEmbedded(const char* name, bool substring) {
    if (!name) return nullptr;
    for (EmbeddedImage& e : TextureSlots().embedded) {
        if (!e.name) continue;
        if (substring ? std::strstr(e.name, name) != nullptr : std::strcmp(e.name, name) == 0) return &e;
    }
    return nullptr;
}

void GR_Texture_FindFallback() { TextureSlots().fallback = GR_Texture_FindEmbedded("fallbacktexture", true); }
EmbeddedImage* GR_Texture_Fallback() { return TextureSlots().fallback; }
