#pragma once
// QIOF, the engine's own lossless image format: "fioq" (an operation stream) or "2zoq" (a whole
// "fioq" image compressed with bzip2). Pixels come out in stored channel order c0, c1, c2, c3.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/image_common.h"

// Decodes; null on failure. Release with Image_Free.
uint8_t* QIOF_Read(const void* data, size_t size, int* width, int* height);
// The outer header's width and height (the caller has checked the magic and at least 8 bytes).
bool QIOF_GetSize(const void* data, int* width, int* height);
// Queues QIOF_Read on a worker; the callback gets (pixels, width, height, user, extra).
bool QIOF_ReadAsync(const void* data, size_t size, ImageCallbackExtra callback, void* user,
                    int32_t token, uint8_t extra);
