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

// The text that refuses an image above the limit, naming the reader and the size (no newline).
void Image_SizeErrorText(char* out, size_t capacity, const char* reader, int64_t width, int64_t height);
// Image_SizeAllowed, checked from the header before anything is sized by it; a side above the limit
// also prints the refusal on the debug console, so a texture that stays blank says why.
bool Image_CheckSize(int64_t width, int64_t height, const char* reader);

// The densest each format can code pixels: the most pixels a byte of its data can give.
constexpr int64_t kGifPixelsPerByte = 16384;   // LZW codes of at least 2 bits, each at most 4096 pixels
constexpr int64_t kJpegPixelsPerByte = 512;    // at least 1 bit per 8 x 8 block
constexpr int64_t kPngPixelsPerByte = 8256;    // deflate's 1032:1 of 1-bit rows
constexpr int64_t kQiofPixelsPerByte = 4112;   // a 2-byte run of 8224 pixels
constexpr int64_t kImageFreePixels = 65536;     // any data may declare this many
// Whether `dataBytes` of a format can hold a width x height image (any of up to kImageFreePixels
// passes), checked from the header before anything is sized by it: a forged header of a few bytes
// must not make a decoder allocate and fill hundreds of megabytes. A refusal is said on the debug
// console.
bool Image_CheckData(int64_t width, int64_t height, size_t dataBytes, int64_t pixelsPerByte, const char* reader);

// Frees pixels returned by the QIOF, GIF, JPEG and DDS decoders (and by a PNG job).
void Image_Free(void* pixels);

// The asynchronous variants take a job-manager task token (-1 for none) that their job holds until it
// has called back, so a job waiting on the token runs after the decodes. Asynchronous results: pixels (owned by the callee, null on failure), width, height (-1, -1 on
// failure), the caller's user data and, for some formats, the job's extra byte.
using ImageCallback = void (*)(uint8_t* pixels, int width, int height, void* user);
using ImageCallbackExtra = void (*)(uint8_t* pixels, int width, int height, void* user, uint8_t extra);
