#pragma once
// Device storage held for texture pages asked for ahead of their creation (platform/gpu/gpu_heap.h):
// a page queued for decoding, or fetched by the load manager, holds a heap block of its size, faulted
// in by a worker while the page decodes; the block is given back right before the page's device
// texture is made, so the driver's storage is carved from memory already mapped. Main thread.
#include <cstdint>

// RGBA8 pages of width x height; one block per key, a second hold of the key does nothing. Before
// the first frame is presented the hold waits for it (TextureStorage_HoldDeferred).
void TextureStorage_Hold(const void* key, int width, int height);
// The display, after each present: makes the holds that waited for the first frame.
void TextureStorage_HoldDeferred();
// Gives the key's block back; nothing when it holds none.
void TextureStorage_Give(const void* key);
// Keys holding a block or waiting for one (tests).
int TextureStorage_Held();
