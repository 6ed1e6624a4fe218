/*
 * Keeps the table of drawing surfaces, where an id leads to a CSurface record holding a colour
 * texture, an optional depth texture and a size. Creating, resizing and freeing keep record and
 * textures in step, and the drawing calls look up the id and pass its colour texture to the
 * texture drawing code. The application surface is special: its size is also stored separately,
 * and an ordinary free leaves it alone. Vertices still waiting in the batcher are flushed before
 * textures are freed or read, because they may use or fill those textures.
 */
#include "runner/draw/surface.h"

#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"

namespace {

SurfaceTable& S() { return DrawArea_State().surfaces; }

// Deletes the record alone, so its textures have to be released beforehand or never have been
// made. An unknown id is ignored.
void Remove(int32_t id) {
    auto it = S().byId.find(id);
    if (it == S().byId.end()) return;
    delete it->second;
    S().byId.erase(it);
}

// A failed creation leaves the application surface at 1 x 1.
int32_t Failed(int32_t id) {
    if (id == AppSurface_Id()) AppSurface_SetStoredSize(1, 1);
    Remove(id);
    return -1;
}

// The pixel block of a rectangle: refused when it is empty or too large to address.
bool SizeUsable(int32_t width, int32_t height) {
    // The product is taken in 64 bits so it cannot wrap, and the limit keeps four bytes per pixel
    // within an int: 32768 x 16384 is 536870912 pixels, one too many.
    return width > 0 && height > 0 && int64_t(width) * height <= INT_MAX / 4;
}

}  // namespace

// The record is made (and entered) before its textures, so a failure can take it out again by id;
// an existing id keeps its record and gets new textures.
int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format) {
    SurfaceTable& t = S();
    CSurface* surface = nullptr;
    // A negative id asks for a new one, and ids already in the table are passed over: with nextId
    // at 3 and both 3 and 4 taken, the surface gets 5 and nextId becomes 6. Any other id must
    // already exist.
    if (id < 0) {
        while (t.byId.count(t.nextId)) ++t.nextId;
        id = t.nextId++;
        surface = new CSurface();
        surface->id = id;
        surface->texture = surface->depthTexture = 0;
        t.byId[id] = surface;
    } else {
        surface = GR_Surface_Get(id);
        if (!surface) return -1;
    }
    const int32_t colour = GR_Texture_Create(width, height, true, format);
    if (colour < 0) return Failed(id);
    // Stays -1 when depth buffers are off, which is the value GR_Surface_HasDepth tests for.
    int32_t depth = -1;
    if (t.depthBuffer) {
        depth = GR_Texture_Create(width, height, false, 8);
        if (depth < 0) {
            // The record does not hold the colour texture yet, so it has to be freed here or
            // nothing would refer to it.
            GR_Texture_Free(colour);
            return Failed(id);
        }
    }
    // Filled in only once every texture needed exists, so a failure never leaves a record with
    // half of a new set.
    surface->texture = colour;
    surface->depthTexture = depth;
    surface->width = width;
    surface->height = height;
    if (id == AppSurface_Id()) AppSurface_SetStoredSize(width, height);
    return id;
}

void GR_Surface_Free(int32_t id, bool force) {
    // Without force the application surface is left alone; GR_Surface_FreeAll passes true to
    // include it.
    if (!force && id == AppSurface_Id()) return;
    // Waiting vertices may still use this surface's texture, so they are drawn while it exists.
    VertexBuilder_Flush();
    if (!GR_Surface_ReleaseTextures(id)) return;
    Remove(id);
}

// The ids are copied first: freeing a surface changes the map being walked.
void GR_Surface_FreeAll() {
    for (int32_t id : [] {
             std::vector<int32_t> ids;
             for (const auto& entry : S().byId) ids.push_back(entry.first);
             return ids;
         }())
        GR_Surface_Free(id, true);
    // The application surface has gone with the others, so its id must stop naming a table entry.
    AppSurface_SetId(kNoAppSurface);
}

// A surface freed while bound would leave the device drawing into a freed texture: its push is undone.
CSurface* GR_Surface_ReleaseTextures(int32_t id) {
    // The record keeps the old texture ids after this, so the caller has to remove it, as
    // GR_Surface_Free does, or overwrite them, as GR_Surface_Resize does.
    CSurface* surface = GR_Surface_Get(id);
    if (!surface) return nullptr;
    if (SurfaceStack_IsCurrentTarget(id)) GR_Surface_ResetTarget();
    GR_Texture_Free(surface->texture);
    GR_Texture_Free(surface->depthTexture);
    return surface;
}

bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height) {
    // Tested before anything is released, so a refused resize leaves the surface as it was.
    if (GR_Surface_IsTarget(id)) {
        Error_Raise("Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface stack.");
        return false;
    }
    VertexBuilder_Flush();
    CSurface* surface = GR_Surface_ReleaseTextures(id);
    if (!surface) return false;
    // The freed ids are cleared before creation starts, so the record does not name dead textures
    // while new ones are being made.
    surface->texture = -1;
    surface->depthTexture = -1;
    surface->width = surface->height = 0;
    if (id == AppSurface_Id()) AppSurface_SetStoredSize(1, 1);
    // The id is kept but the new textures use format 6, whatever the old format was. If creation
    // fails the record is removed too, so false from here means that the surface no longer exists.
    return GR_Surface_Create(width, height, id, 6) == id;
}

// The table owns the record; the pointer is good only until the surface is freed or a failed
// creation removes it.
CSurface* GR_Surface_Get(int32_t id) {
    auto it = S().byId.find(id);
    return it == S().byId.end() ? nullptr : it->second;
}
bool GR_Surface_Exists(int32_t id) { return GR_Surface_Get(id) != nullptr; }

// The application surface answers its stored size, which the frame sets before it exists.
int32_t GR_Surface_GetWidth(int32_t id) {
    if (id == AppSurface_Id()) return AppSurface_StoredWidth();
    const CSurface* s = GR_Surface_Get(id);
    return s ? s->width : -1;
}
int32_t GR_Surface_GetHeight(int32_t id) {
    if (id == AppSurface_Id()) return AppSurface_StoredHeight();
    const CSurface* s = GR_Surface_Get(id);
    return s ? s->height : -1;
}
int32_t GR_Surface_GetTexture(int32_t id) {
    const CSurface* s = GR_Surface_Get(id);
    return s ? s->texture : -1;
}
int32_t GR_Surface_GetDepthTexture(int32_t id) {
    const CSurface* s = GR_Surface_Get(id);
    return s ? s->depthTexture : -1;
}
// Answers 0 both for an unknown surface and for one whose texture cannot be obtained.
int32_t GR_Surface_GetFormat(int32_t id) {
    const CSurface* s = GR_Surface_Get(id);
    const GRTexture* texture = s ? GR_Texture_GetResident(s->texture) : nullptr;
    return texture ? int32_t(texture->format) : 0;
}
bool GR_Surface_HasDepth(int32_t id) {
    const CSurface* s = GR_Surface_Get(id);
    return s && s->depthTexture != -1;
}
// Only a look at the counter: GR_Surface_Create moves past it if that id is taken.
int32_t GR_Surface_NextId() { return S().nextId; }

bool GR_Surface_IsValidFormat(int32_t format) { return format == 6 || (format >= 9 && format <= 15); }
const char* GR_Surface_FormatName(int32_t format) {
    return GR_Surface_IsValidFormat(format) ? GR_Texture_FormatName(uint32_t(format)) : "surface_unknown";
}
// Format 8, which surface creation uses for depth textures, is measured here although it is not a
// valid surface format. Anything else unknown counts as 1 byte.
int32_t GR_Surface_FormatBytesPerPixel(int32_t format) {
    return GR_Surface_IsValidFormat(format) || format == 8 ? GR_Texture_BytesPerPixel(uint32_t(format)) : 1;
}

bool GR_Surface_DepthBufferEnabled() { return S().depthBuffer; }
// Applies to textures made from now on; an existing surface keeps what it has until it is resized.
void GR_Surface_SetDepthBufferEnabled(bool on) { S().depthBuffer = on; }

// The caller owns the returned block and releases it with VH_FREE. It is width x height pixels of
// four bytes, even where the rectangle leaves the surface.
uint8_t* GR_Surface_ReadPart(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!GR_D3D_Device() || !SizeUsable(width, height)) return nullptr;
    const CSurface* s = GR_Surface_Get(id);
    GRTexture* texture = s ? GR_Texture_GetResident(s->texture) : nullptr;
    if (!texture) return nullptr;
    // Drawing still in the batcher may be aimed at this surface, and would be absent from the
    // pixels if it were not flushed first.
    VertexBuilder_Flush();
    if (texture->format != 6) {
        Console_PrintfDebug("GR_Surface_Screenshot_Part - can't add surface with format %s, must be %s\n",
                            GR_Surface_FormatName(int32_t(texture->format)), "surface_rgba8unorm");
        return nullptr;
    }
    // This only reports; the read goes on. The sums are made in 64 bits so that a large x or y
    // cannot wrap and pass the test.
    if (x < 0 || y < 0 || int64_t(x) + width > texture->width || int64_t(y) + height > texture->height)
        Console_PrintfDebug("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                            width, height);
    // The read-back places the part inside the surface in a zeroed block of the requested size.
    uint8_t* pixels = GR_D3D_ReadTextureRect(texture, x, y, width, height);
    // A failed read-back still yields a block of the right size, so null tells the caller that the
    // request was refused earlier.
    if (!pixels) pixels = static_cast<uint8_t*>(VH_ALLOC(size_t(width) * size_t(height) * 4));
    return pixels;
}

TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    uint8_t* pixels = GR_Surface_ReadPart(id, x, y, width, height);
    if (!pixels) return nullptr;
    // Cannot exceed an int's range, since GR_Surface_ReadPart has already refused larger sizes; 64
    // x 32 gives 8192 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto* block = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(bytes + kBitmapPixelOffset));
    TBitmap::WriteHeader(block, width, height, 32);
    std::memcpy(block + kBitmapPixelOffset, pixels, bytes);
    // The pixels now live in the bitmap's block, behind the header, so the read-back copy is
    // finished with. The block itself is handed to the bitmap and not freed here.
    VH_FREE(pixels);
    TBitmap* bitmap = TBitmap::Create();
    bitmap->Attach(block, bytes + kBitmapPixelOffset);
    return bitmap;
}

void GR_Surface_DrawSimple(int32_t id, float x, float y) {
    if (const CSurface* s = GR_Surface_Get(id)) GR_Texture_DrawSimple(s->texture, x, y);
}

// Angles arrive in degrees; the texture drawing takes radians.
void GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha) {
    if (const CSurface* s = GR_Surface_Get(id))
        GR_Texture_Draw(s->texture, 0, 0, x, y, xscale, yscale, angle * 0.017453292f, colour, alpha);
}

void GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    const CSurface* s = GR_Surface_Get(id);
    // The zero tests on the surface's size protect the divisions below; a target size of zero or
    // less draws nothing.
    if (!s || width <= 0 || height <= 0 || s->width == 0 || s->height == 0) return;
    // The target size becomes a scale: a 320 x 180 surface stretched to 640 x 360 is drawn at 2 by
    // 2.
    GR_Texture_Draw(s->texture, 0, 0, x, y, width / float(s->width), height / float(s->height), 0, colour, alpha);
}

bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha) {
    const CSurface* s = GR_Surface_Get(id);
    // Unlike the other drawing calls here, a missing surface raises an error and is reported to
    // the caller as false.
    if (!s) {
        Error_Raise("Trying to use non-existing surface.");
        return false;
    }
    GR_Texture_DrawPart(s->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
    return true;
}

void GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha) {
    // A missing surface is skipped silently. The angle is converted from degrees, so 90 is passed
    // on as about 1.5708.
    if (const CSurface* s = GR_Surface_Get(id))
        GR_Texture_DrawGeneral(s->texture, left, top, width, height, x, y, xscale, yscale, angle * 0.017453292f, c1,
                               c2, c3, c4, alpha);
}

void GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tilex, bool tiley,
                          float left, float top, float width, float height, uint32_t colour, float alpha) {
    // The scales and the area go through unchanged, and an unknown id draws nothing.
    if (const CSurface* s = GR_Surface_Get(id))
        GR_Texture_DrawTiled(s->texture, 0, 0, x, y, xscale, yscale, tilex, tiley, left, top, width, height, colour,
                             alpha);
}
