#pragma once
// Moving pixels between device textures and memory, and copying surface rectangles. Every
// operation flushes the batcher first, so pending drawing reaches the texture before it is read or
// overwritten. Returned blocks come from the memory manager and belong to the caller.
#include <cstdint>

struct GRTexture;
struct RValue;

// The rectangle into a zeroed w x h block of the texture's format; parts outside the texture stay
// 0. Null when nothing of it lies inside, or the texture has no device objects.
uint8_t* GR_D3D_ReadTextureRect(GRTexture* t, int x, int y, int w, int h);
uint8_t* GR_D3D_ReadFrameRect(int x, int y, int& w, int& h, uint32_t* formatOut);
// The pixel at (x, y) of the current render target (the window's frame when none is bound) as a
// value of its format (Surface_PixelToValue); false with the number 0 when it cannot be read.
bool GR_ReadPixelValue(int x, int y, RValue* result);
// One float per pixel: the 24-bit depth / 16777215. Null for multisampled or object-less textures.
float* GR_D3D_ReadDepthFloats(GRTexture* t);
// Each float clamped to 0..1 and stored as 24-bit depth; false below feature level 10_1.
bool GR_D3D_WriteDepthFloats(const float* values, GRTexture* t);
void GR_D3D_UpdateTextureRect(const void* pixels, GRTexture* t, int x, int y, int w, int h);
bool GR_D3D_UploadRectFromCopy(GRTexture* t, int x, int y, int w, int h);
// Draws the source rectangle into the bound target (the destination) at (x, y).
void GR_D3D_CopySurfaceRect(GRTexture* dest, int x, int y, GRTexture* src, int sx, int sy, int sw, int sh);
