#pragma once
// JPEG decoding through libjpeg into 8-bit RGBA.
#include <cstddef>
#include <cstdint>

#include "runner/gfx/image/image_common.h"

// Decodes; null on failure. A library error is raised as a runtime error (Error_Raise) on the calling
// thread; should the raise return, the result is still null and -1, -1.
uint8_t* ReadJPEG(const void* data, size_t size, int* width, int* height);
bool ReadJPEG_GetSize(const void* data, size_t size, int* width, int* height);
// Queues the decode on a worker; the callback gets (pixels, width, height, user, extra). A library
// error fails the decode (null, -1, -1) and goes to Shell_RaiseError, never thrown on the worker.
bool ReadJPEG_Async(const void* data, size_t size, ImageCallbackExtra callback, void* user, int32_t token,
                    uint8_t extra);

// The decode without raising: the library's message goes to `error` (at least 200 bytes).
uint8_t* JPEG_Decode(const void* data, size_t size, int* width, int* height, char* error);
