#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/gfx_state.h"

#include <png.h>

#include <cstring>

#include "platform/gpu/gpu_heap.h"
#include "runner/gfx/texture_global_scale.h"
#include "runner/gfx/image/image_halve.h"
#include "runner/gfx/image/image_job.h"
#include "runner/core/base/console.h"

PNGReader::~PNGReader() {
    if (ownsPixels) MemoryManager::Free(pixels);
}

namespace {

constexpr size_t kSignatureSize = 8;
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->cursor) png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->cursor, count);
    reader->cursor += count;
}

void Warn(png_structp, png_const_charp) {}
// libpng would print its message on stderr; the caller's console line says it instead.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Sets up the transformations that turn every colour type and depth into 8-bit RGBA. Everything
// that can longjmp happens in here and in Decode, which hold no objects with destructors.
bool SetUp(png_structp png, png_infop info, PNGReader& reader) {
    png_set_read_fn(png, &reader, ReadFromMemory);
    // A forged chunk length must not make libpng allocate (and clear) a gigabyte before it finds
    // the data missing; no chunk we use comes near this.
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Only the header, palette, transparency and image data matter here; every other chunk is
    // skipped unread rather than parsed (and buffered) by libpng.
    static const png_byte kIgnored[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
        "sTER\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, sizeof kIgnored / 5);
    png_set_sig_bytes(png, kSignatureSize);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, which catches damaged image data; the stream's own
    // checksum on top of it was half the decode time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // libpng's own width and height limits would refuse with no word on why; ours speaks instead.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    if (!Image_CheckData(png_get_image_width(png, info), png_get_image_height(png, info), reader.size,
                         kPngPixelsPerByte, "ReadPNG"))
        return false;
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Expanding also turns a transparency chunk into alpha, for every colour type.
    png_set_expand(png);
    if (depth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !hasTransparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!Image_SizeAllowed(w, h) || png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
    reader.width = static_cast<int>(w);
    reader.height = static_cast<int>(h);
    return true;
}

// A page's pixels are a fresh block of megabytes, filled row by row: faulted in at once (in large
// pages where they fit), not a page fault per 4 KiB row stretch.
uint8_t* NewPixels(size_t bytes) {
    auto* p = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(bytes));
    if (p && bytes >= (size_t(1) << 20)) GpuHeap_PrefaultForWrite(p, bytes);
    return p;
}

bool Decode(png_structp png, png_infop info, PNGReader& reader, bool pixelsToo, png_bytep* rows,
            uint32_t rowCount) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!SetUp(png, info, reader)) return false;
    if (!pixelsToo) return true;
    if (static_cast<uint32_t>(reader.height) > rowCount) return false;
    size_t bytes = static_cast<size_t>(reader.width) * reader.height * 4;
    if (!reader.pixels) {
        reader.pixels = NewPixels(bytes);
        reader.pixelBytes = bytes;
        reader.ownsPixels = true;
    } else if (reader.pixelBytes < bytes) {
        return false;
    }
    for (int y = 0; y < reader.height; ++y) rows[y] = reader.pixels + static_cast<size_t>(y) * reader.width * 4;
    png_read_image(png, rows);
    return true;
}

bool Run(PNGReader& reader, bool pixelsToo) {
    if (!reader.data || reader.size < kSignatureSize || png_sig_cmp(reader.data, 0, kSignatureSize) != 0) {
        Console_PrintfDebug("Not a PNG\n");
        reader.error = true;
        return false;
    }
    reader.cursor = kSignatureSize;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, Warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    // Row pointers live outside the longjmp frame so a libpng error cannot leak them.
    png_bytep* rows = nullptr;
    bool ok = false;
    if (endInfo) {
        // The header must be read before the row table can be sized: peek at IHDR directly.
        uint32_t h = 0;
        if (reader.size >= 24) h = png_get_uint_32(reader.data + 20);
        if (pixelsToo && h > 0 && h <= static_cast<uint32_t>(kImageMaxDimension))
            rows = static_cast<png_bytep*>(VH_ALLOC(sizeof(png_bytep) * h));
        if (!pixelsToo || rows) ok = Decode(png, info, reader, pixelsToo, rows, rows ? h : 0);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    MemoryManager::Free(rows);
    if (!ok) {
        reader.error = true;
        Console_PrintfDebug("ReadPNG :: a PNG error occured\n");
    }
    return ok;
}

uint8_t* DecodeJob(const ImageJob& job, int* width, int* height, char*) {
    PNGReader header(job.data, job.size);
    if (!ReadPNG_Header(header)) return nullptr;
    size_t bytes = static_cast<size_t>(header.width) * header.height * 4;
    PNGReader full(job.data, job.size);
    full.pixels = NewPixels(bytes);
    full.pixelBytes = bytes;
    full.ownsPixels = true;
    if (!ReadPNG(full) || full.width != header.width || full.height != header.height) return nullptr;
    int w = full.width, h = full.height;
    if (job.extra) Image_HalveByScale(full.pixels, &w, &h, TextureGlobalScale());
    full.ownsPixels = false;
    *width = w;
    *height = h;
    return full.pixels;
}

// The header and transformations of a row reader; everything that can longjmp is in here.
bool OpenRows(png_structp png, png_infop info, PNGReader& reader, bool* interlaced) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!SetUp(png, info, reader)) return false;
    *interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    return true;
}

bool ReadRows(png_structp png, uint8_t* rows, size_t pitch, int count) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < count; ++y) png_read_row(png, rows + pitch * static_cast<size_t>(y), nullptr);
    return true;
}

}  // namespace

PNGRowReader::PNGRowReader(const void* data, size_t size) : reader_(data, size) {
    if (!reader_.data || size < kSignatureSize || png_sig_cmp(reader_.data, 0, kSignatureSize) != 0) return;
    reader_.cursor = kSignatureSize;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, Warn);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    ok_ = info_ && OpenRows(png_, info_, reader_, &interlaced_);
}

PNGRowReader::~PNGRowReader() {
    png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr);
}

bool PNGRowReader::Read(uint8_t* rows, int count) {
    if (!Streams() || count < 0 || count > reader_.height - next_) return false;
    ok_ = ReadRows(png_, rows, static_cast<size_t>(reader_.width) * 4, count);
    next_ += count;
    return ok_;
}

bool ReadPNG(PNGReader& reader) { return Run(reader, true); }

bool ReadPNG_Header(PNGReader& reader) { return Run(reader, false); }

bool ReadPNG_GetSize(const void* data, size_t size, int* width, int* height) {
    PNGReader reader(data, size);
    bool ok = ReadPNG_Header(reader);
    *width = ok ? reader.width : -1;
    *height = ok ? reader.height : -1;
    return ok;
}

uint8_t* ReadPNG_Downscaled(const void* data, size_t size, int* width, int* height, bool mayScale) {
    PNGReader*& kept = Gfx_State().pngReader;
    if (!kept) {
        kept = new PNGReader(data, size);
        if (!ReadPNG(*kept)) {
            delete kept;
            kept = nullptr;
            *width = *height = -1;
            return nullptr;
        }
        // The kept image is the halved one, so a second call returns the same pixels and size.
        Image_HalveByScale(kept->pixels, &kept->width, &kept->height, mayScale ? TextureGlobalScale() : 1);
        kept->data = nullptr;
        kept->size = 0;
    }
    *width = kept->width;
    *height = kept->height;
    return kept->pixels;
}

void ReadPNG_Release() {
    PNGReader*& kept = Gfx_State().pngReader;
    delete kept;
    kept = nullptr;
}

bool ReadPNG_Async(const void* data, size_t size, ImageCallback callback, void* user, int32_t token,
                   bool mayScale) {
    return ImageJob_Submit(data, size, reinterpret_cast<void*>(callback), user, token, mayScale ? 1 : 0,
                           DecodeJob, ImageJob_Deliver);
}
