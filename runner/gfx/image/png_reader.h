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

struct png_struct_def;
struct png_info_def;

// Decodes a PNG a band of rows at a time, top first, into the same 8-bit RGBA as ReadPNG: for making
// a texture without holding the whole image. An interlaced PNG's rows come in passes over the whole
// image, so it cannot be read so (Streams() is false).
class PNGRowReader {
public:
    // Reads the header; Streams() says whether rows can be read.
    PNGRowReader(const void* data, size_t size);
    ~PNGRowReader();
    PNGRowReader(const PNGRowReader&) = delete;
    PNGRowReader& operator=(const PNGRowReader&) = delete;

    bool Interlaced() const { return interlaced_; }
    bool Streams() const { return ok_ && !interlaced_; }
    int Width() const { return reader_.width; }
    int Height() const { return reader_.height; }
    // The next `count` rows into `rows`, width * 4 bytes apart; false on damaged data (every later
    // read fails too) or past the last row.
    bool Read(uint8_t* rows, int count);

private:
    PNGReader reader_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    int next_ = 0;  // the next row to read
    bool ok_ = false;
    bool interlaced_ = false;
};
