#pragma once
// PNG decoding through libpng into 8-bit RGBA, the global reader that texture loads share, and the
// asynchronous decode.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"

struct PNGReader : ManagedAlloc {
    const uint8_t* data = nullptr;  // the encoded PNG, not owned; null once decoded by ReadPNG_Downscaled
    size_t size = 0;  // bytes of data
    size_t cursor = 0;  // bytes of data libpng has read
    int width = 0;  // pixels, once the header is read
    int height = 0;  // pixels, once the header is read
    uint8_t* pixels = nullptr;   // width x height x 4 once decoded
    size_t pixelBytes = 0;       // capacity of pixels
    bool ownsPixels = false;  // pixels were allocated here and go with the reader
    bool error = false;  // libpng reported an error

    PNGReader() = default;
    PNGReader(const void* d, size_t n) : data(static_cast<const uint8_t*>(d)), size(n) {}
    ~PNGReader();
    PNGReader(const PNGReader&) = delete;
    PNGReader& operator=(const PNGReader&) = delete;
};

// Full decode into reader.pixels (allocated when the reader has none); true on success.
bool ReadPNG(PNGReader& reader);
// The same set-up without reading pixels: width and height into the reader.
bool ReadPNG_Header(PNGReader& reader);
// Header only; false and -1, -1 on failure.
bool ReadPNG_GetSize(const void* data, size_t size, int* width, int* height);
// Decodes with the one global reader (main thread) and halves by the texture global scale when
// mayScale; the global reader keeps the image until ReadPNG_Release. Null and -1, -1 on failure.
uint8_t* ReadPNG_Downscaled(const void* data, size_t size, int* width, int* height, bool mayScale);
void ReadPNG_Release();
// Queues a decode; the callback gets (pixels, width, height, user); pixels are released with
// Image_Free. False when data, size or callback is missing or the job manager refuses.
bool ReadPNG_Async(const void* data, size_t size, ImageCallback callback, void* user, int32_t token,
                   bool mayScale);
