#pragma once
// Surfaces: off-screen render targets game code draws into, then draws, copies, reads back or saves.
// Each is a render-target texture of the texture table with an optional depth texture (format 8),
// kept in one table by id; ids come from a counter and are never reused while it grows. Surface
// formats are the texture kinds 6 and 9..15. Main thread only.
#include <cstdint>

class TBitmap;

struct CSurface {
    int32_t id = -1;            // its key in the table, the index scripts hold
    int32_t texture = -1;       // the colour texture (-1 while being rebuilt)
    int32_t depthTexture = -1;  // -1: no depth buffer
    int32_t width = 0, height = 0;  // pixels
};

// The application surface's id while there is none.
constexpr int32_t kNoAppSurface = int32_t(0xFEEEDEAD);

// A new surface (id below 0) or the textures of an existing record; the id, or -1 when the textures
// cannot be made (the record then goes).
int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format);
// Without force the application surface stays.
void GR_Surface_Free(int32_t id, bool force);
// Device loss, reset and display changes: every surface's textures go, the table empties.
void GR_Surface_FreeAll();
// Pops the target stack once when the surface is a current target, then frees its textures.
CSurface* GR_Surface_ReleaseTextures(int32_t id);
// Rebuilt in format 6 at the new size (contents lost); refused for a current or saved target.
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height);
bool GR_Surface_Exists(int32_t id);
CSurface* GR_Surface_Get(int32_t id);
// The application surface answers its stored size; -1 for an unknown id.
int32_t GR_Surface_GetWidth(int32_t id);
int32_t GR_Surface_GetHeight(int32_t id);
int32_t GR_Surface_GetTexture(int32_t id);
int32_t GR_Surface_GetDepthTexture(int32_t id);
// The colour texture's kind; 0 when unknown.
int32_t GR_Surface_GetFormat(int32_t id);
bool GR_Surface_HasDepth(int32_t id);
// The id the next new surface takes.
int32_t GR_Surface_NextId();

bool GR_Surface_IsValidFormat(int32_t format);
const char* GR_Surface_FormatName(int32_t format);
int32_t GR_Surface_FormatBytesPerPixel(int32_t format);

// surface_depth_disable: surfaces made while it is on get a depth texture (on at start).
bool GR_Surface_DepthBufferEnabled();
void GR_Surface_SetDepthBufferEnabled(bool on);

// A new 32-bit bitmap of the rectangle (zero outside the surface); null without a device, for an
// unknown surface, a format other than 6, or a size that is not positive or too large.
TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// The rectangle's 32-bit pixels as a new block the caller frees (zero outside the surface); the
// same refusals as GR_Surface_Screenshot_Part.
uint8_t* GR_Surface_ReadPart(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// Drawing a surface's colour texture; nothing for an unknown id (only DrawPart reports it).
void GR_Surface_DrawSimple(int32_t id, float x, float y);
void GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha);
void GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha);
void GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tilex, bool tiley,
                          float left, float top, float width, float height, uint32_t colour, float alpha);
