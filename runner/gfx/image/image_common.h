#pragma once
// What every image decoder shares: the release call, the size limit and the callback shapes of the
// asynchronous variants.
#include <cstddef>
#include <cstdint>

// Decoders refuse images wider or taller than the largest texture: nothing could use the pixels, and
// a forged header must not make them allocate gigabytes.
constexpr int kImageMaxDimension = 16384;

inline bool Image_SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kImageMaxDimension && height <= kImageMaxDimension;
}

// Frees pixels returned by the QIOF, GIF, JPEG and DDS decoders (and by a PNG job).
void Image_Free(void* pixels);

// The asynchronous variants take a job-manager task token (-1 for none) that their job holds until it
// has called back, so a job waiting on the token runs after the decodes. Asynchronous results: pixels (owned by the callee, null on failure), width, height (-1, -1 on
// failure), the caller's user data and, for some formats, the job's extra byte.
using ImageCallback = void (*)(uint8_t* pixels, int width, int height, void* user);
using ImageCallbackExtra = void (*)(uint8_t* pixels, int width, int height, void* user, uint8_t extra);
