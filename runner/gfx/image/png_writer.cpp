/*
 * Encodes RGBA pixels as a PNG in memory and saves the result with one call. write_png_file checks
 * its arguments, Encode owns the libpng structures and the row table, and WriteSteps makes the
 * calls that can fail, with WriteToBuffer collecting their output in a vector. The save call is
 * reached only after a complete encode.
 */
#include "runner/gfx/image/png_writer.h"

#include <png.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"

namespace {

using Buffer = std::vector<uint8_t>;

// libpng is C: nothing may be thrown through it, so a failed append becomes a libpng error.
void WriteToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Buffer*>(png_get_io_ptr(png));
    // This check keeps the buffer at or below INT32_MAX, so the subtraction cannot wrap: at
    // 2147483000 bytes, 647 more fit and 648 are refused.
    bool ok = length <= static_cast<size_t>(INT32_MAX) - out->size();  // the save call takes 32-bit sizes
    if (ok) {
        try {
            out->insert(out->end(), data, data + length);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // Raised only after the catch block has ended, because the error jumps away and must not leave
    // an active handler.
    if (!ok) png_error(png, "short write");
}

// Needed although empty: given a null flush function, libpng may use its default, which treats the
// io pointer as a FILE.
void FlushNothing(png_structp) {}
void Warn(png_structp, png_const_charp) {}
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Each libpng step gets its own error return and message. Holds no objects with destructors.
bool WriteSteps(png_structp png, png_infop info, Buffer* out, const uint8_t* pixels, int width, int height,
                png_bytep* rows) {
    // Each setjmp refills the same jump buffer, so an error lands at the latest one passed.
    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during init_io\n");
        return false;
    }
    png_set_write_fn(png, out, WriteToBuffer, FlushNothing);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during writing header\n");
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during writing bytes");
        return false;
    }
    // The table points into the caller's pixels without copying; at width 100, row 2 starts at
    // byte 800. The cast only satisfies libpng's row type.
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
    png_write_image(png, rows);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during end of write");
        return false;
    }
    png_write_end(png, nullptr);
    return true;
}

bool Encode(Buffer* out, const uint8_t* pixels, int width, int height) {
    bool ok = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, Warn);
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    if (!png) {
        Console_PrintfDebug("[write_png_file] png_create_write_struct failed\n");
    } else if (!(info = png_create_info_struct(png))) {
        Console_PrintfDebug("[write_png_file] png_create_info_struct failed\n");
    } else {
        // Allocated outside the frame that calls setjmp, so the pointer is still valid for the
        // free below after an error.
        rows = static_cast<png_bytep*>(VH_ALLOC(sizeof(png_bytep) * static_cast<size_t>(height)));
        ok = WriteSteps(png, info, out, pixels, width, height, rows);
    }
    MemoryManager::Free(rows);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

}  // namespace

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height) {
    if (!fileName || !pixels || width <= 0 || height <= 0) return false;
    Buffer encoded;
    if (!Encode(&encoded, pixels, width, height)) return false;
    // The cast loses nothing, as WriteToBuffer caps the size at INT32_MAX.
    return LoadSave_WriteSaveFile(fileName, encoded.data(), static_cast<int32_t>(encoded.size()));
}
