/*
 * Turns draw requests into quads of two triangles in the vertex batcher, at the depth held in the
 * global draw state. Calls given an id or entry first find its page and return false without one;
 * true can also mean that nothing needed drawing.
 */
#pragma once
// Texture drawing: quads of the batcher's 24-byte vertices on a texture id (whole texture or a
// rectangle of it) or on a texture-page entry (the cropped frame put back in its full frame).
// Angles are in radians.
#include <cstdint>

struct GRTexture;
struct TexturePageEntry;

// Corners and colours run top left, top right, bottom right, bottom left.
bool GR_Texture_DrawQuad(GRTexture* t, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         float u0, float v0, float u1, float v1, const uint32_t colours[4]);
bool GR_Texture_Draw(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
bool GR_Texture_DrawSimple(int id, float x, float y);
bool GR_Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
// Steps are cut to whole pixels: width 10 at scale 1.55 steps by 15. A step below 1 draws nothing.
void GR_Texture_DrawTiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, bool tilex,
                          bool tiley, float left, float top, float width, float height, uint32_t colour, float alpha);
// Writes to the entry: a zero crop size becomes 1.
bool GR_Texture_DrawTPE(TexturePageEntry* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawTPESimple(TexturePageEntry* tpe, float x, float y);
bool GR_Texture_DrawTPEPart(TexturePageEntry* tpe, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha);
// Colours belong to the requested part, so cropping blends them: with 5 of 10 columns cropped off
// the left, the left edge starts halfway from c1 to c2.
bool GR_Texture_DrawTPEGeneral(TexturePageEntry* tpe, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                               uint32_t c3, uint32_t c4, float alpha);
// The corners place the whole frame; a cropped entry fills only its share.
bool GR_Texture_DrawTPEPos(TexturePageEntry* tpe, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                           float y4, uint32_t colour, float alpha);
// Covers the view, but draws a single tile under a perspective camera.
bool GR_Texture_DrawTPETiled(TexturePageEntry* tpe, float xorig, float yorig, float x, float y, float xscale,
                             float yscale, bool tilex, bool tiley, uint32_t colour, float alpha);
