/*
 * Decodes a JPEG held in memory to four bytes a pixel, or only works out its size. The blocking
 * calls and the worker job all end in Run, which fills a Decoder on its stack, lets Decompress
 * make the libjpeg calls and then destroys the library state. A fatal libjpeg error jumps out of
 * the library to the setjmp in Decompress, which returns false; Run then frees the buffers, and
 * the error text travels up in the caller's message buffer.
 */
#include "runner/gfx/image/jpeg_reader.h"

// clang-format off
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/image_job.h"

namespace {

// Progressive streams can hold any number of scans; past this many the data is not a real image and
// decoding it would only burn time.
constexpr int kMaxScans = 500;

// `pub` must stay the first member: libjpeg holds only a pointer to it, and the callbacks cast
// that pointer back to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf escape;
    char* message;
};

// libjpeg requires that error_exit does not return, hence the jump into Decompress. The text is
// formatted first, while the error's code and parameters are still in `info`.
void OnFatalError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (err->message) info->err->format_message(info, err->message);
    longjmp(err->escape, 1);
}

// Replaces libjpeg's default, which prints to stderr. A mere warning does not fail the decode.
void OnMessage(j_common_ptr) {}

// libjpeg calls this while it works through the scans: scan 500 still passes, scan 501 ends the
// decode by the same jump as a library error.
void OnProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(info->err);
        if (err->message) std::snprintf(err->message, JMSG_LENGTH_MAX, "JPEG has too many scans");
        longjmp(err->escape, 1);
    }
}

void SourceNothing(j_decompress_ptr) {}

// The whole input is in the buffer from the start: asking for more means the stream ended early,
// which fails the decode instead of waiting for data that never comes.
boolean SourceFill(j_decompress_ptr info) {
    ERREXIT(info, JERR_INPUT_EOF);
    return TRUE;
}

// Skipping past the end is an error, not a move: with 10 bytes left, a skip of 12 leaves through
// ERREXIT, so the subtraction below cannot wrap.
void SourceSkip(j_decompress_ptr info, long count) {
    jpeg_source_mgr* src = info->src;
    if (count <= 0) return;
    if (static_cast<size_t>(count) > src->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

// `info` ends up pointing at the other three members, so a Decoder must stay at one address while
// in use.
struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager err;
    jpeg_source_mgr src;
    jpeg_progress_mgr progress;
};

void Prepare(Decoder& d, const void* data, size_t size, char* message) {
    std::memset(&d, 0, sizeof d);
    // Set before jpeg_create_decompress, which can already report errors. jpeg_std_error fills the
    // whole table, so the two overrides must follow it.
    d.info.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = OnFatalError;
    d.err.pub.output_message = OnMessage;
    d.err.message = message;
    d.src.next_input_byte = static_cast<const JOCTET*>(data);
    d.src.bytes_in_buffer = size;
    d.src.init_source = SourceNothing;
    d.src.fill_input_buffer = SourceFill;
    d.src.skip_input_data = SourceSkip;
    d.src.resync_to_restart = jpeg_resync_to_restart;
    d.src.term_source = SourceNothing;
    d.progress.progress_monitor = OnProgress;
}

// Everything that can longjmp lives here; it holds no objects with destructors. `pixels` and `row`
// are owned by the caller so a failure cannot leak them.
bool Decompress(Decoder& d, size_t dataBytes, uint8_t** pixels, uint8_t** row, int* width, int* height,
                bool pixelsToo) {
    // A library error comes back here as a second return from setjmp, so this must precede the
    // first library call.
    if (setjmp(d.err.escape)) return false;
    // Creation clears `info` apart from its error manager, so the source and progress pointers can
    // only be attached afterwards.
    jpeg_create_decompress(&d.info);
    d.info.src = &d.src;
    d.info.progress = &d.progress;
    int rc;
    while ((rc = jpeg_read_header(&d.info, TRUE)) == JPEG_HEADER_TABLES_ONLY) {
    }
    if (rc != JPEG_HEADER_OK) return false;
    if (d.info.image_width > kImageMaxDimension || d.info.image_height > kImageMaxDimension) {
        if (d.err.message)
            Image_SizeErrorText(d.err.message, JMSG_LENGTH_MAX, "ReadJPEG", d.info.image_width, d.info.image_height);
        return false;
    }
    // Starting the decompression sizes its buffers (a whole coefficient plane for a progressive file).
    if (!Image_CheckData(d.info.image_width, d.info.image_height, dataBytes, kJpegPixelsPerByte, "ReadJPEG")) {
        if (d.err.message) std::snprintf(d.err.message, JMSG_LENGTH_MAX, "JPEG data too short for its size");
        return false;
    }
    // The size comes from the header alone; returning before jpeg_start_decompress avoids its
    // buffers and leaves both pixel pointers null.
    if (!pixelsToo) {
        jpeg_calc_output_dimensions(&d.info);
        *width = static_cast<int>(d.info.output_width);
        *height = static_cast<int>(d.info.output_height);
        return true;
    }
    jpeg_start_decompress(&d.info);
    const int w = static_cast<int>(d.info.output_width), h = static_cast<int>(d.info.output_height);
    const int components = d.info.output_components;
    if (!Image_SizeAllowed(w, h) || (components != 1 && components != 3 && components != 4)) {
        if (d.err.message) std::snprintf(d.err.message, JMSG_LENGTH_MAX, "JPEG image of %d x %d with %d components not supported", w, h, components);
        return false;
    }
    *row = static_cast<uint8_t*>(VH_ALLOC(static_cast<size_t>(w) * components));
    *pixels = static_cast<uint8_t*>(VH_ALLOC(static_cast<size_t>(w) * h * 4));
    while (d.info.output_scanline < d.info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline: at width
        // 100, row 3 starts at byte 1200.
        uint8_t* out = *pixels + static_cast<size_t>(d.info.output_scanline) * w * 4;
        JSAMPROW rows[1] = {*row};
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
        const uint8_t* in = *row;
        for (int x = 0; x < w; ++x, out += 4) {
            if (components == 1) {
                out[0] = out[1] = out[2] = in[x];
                out[3] = 255;
            } else if (components == 3) {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
                out[3] = 255;
            } else {
                std::memcpy(out, in + x * 4, 4);
            }
        }
    }
    // The setjmp still applies, so an error while finishing fails the decode even though every row
    // was read.
    jpeg_finish_decompress(&d.info);
    *width = w;
    *height = h;
    return true;
}

// Success is reported through `ok` because a size-only run returns null even when it succeeds. The
// size stays -1, -1 on every failure.
uint8_t* Run(const void* data, size_t size, int* width, int* height, char* message, bool pixelsToo, bool* ok) {
    *width = *height = -1;
    message[0] = '\0';
    *ok = false;
    if (!data || size == 0) {
        std::snprintf(message, JMSG_LENGTH_MAX, "Empty JPEG data");
        return nullptr;
    }
    Decoder d;
    Prepare(d, data, size, message);
    // Kept in this frame and passed by address: locals of Decompress changed after its setjmp
    // would be indeterminate after a jump.
    uint8_t* pixels = nullptr;
    uint8_t* row = nullptr;
    int w = -1, h = -1;
    *ok = Decompress(d, size, &pixels, &row, &w, &h, pixelsToo);
    jpeg_destroy_decompress(&d.info);
    MemoryManager::Free(row);
    if (!*ok) {
        MemoryManager::Free(pixels);
        // Some failures return false without writing a text; the empty string set at the start
        // reveals them.
        if (!message[0]) std::snprintf(message, JMSG_LENGTH_MAX, "Bad JPEG data");
        return nullptr;
    }
    *width = w;
    *height = h;
    return pixels;
}

// Messages are written with a limit of JMSG_LENGTH_MAX, so an image error buffer must hold at
// least that much.
static_assert(kImageErrorCapacity >= JMSG_LENGTH_MAX);

uint8_t* DecodeJob(const ImageJob& job, int* width, int* height, char* error) {
    return JPEG_Decode(job.data, job.size, width, height, error);
}

}  // namespace

uint8_t* JPEG_Decode(const void* data, size_t size, int* width, int* height, char* error) {
    // Not needed by the caller: with pixels requested, a null result already means failure.
    bool ok;
    return Run(data, size, width, height, error, true, &ok);
}

uint8_t* ReadJPEG(const void* data, size_t size, int* width, int* height) {
    char message[JMSG_LENGTH_MAX];
    uint8_t* pixels = JPEG_Decode(data, size, width, height, message);
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    if (!pixels) Error_Raise("%s", message);
    return pixels;
}

bool ReadJPEG_GetSize(const void* data, size_t size, int* width, int* height) {
    char message[JMSG_LENGTH_MAX];
    bool ok;
    Run(data, size, width, height, message, false, &ok);
    return ok;
}

bool ReadJPEG_Async(const void* data, size_t size, ImageCallbackExtra callback, void* user, int32_t token,
                    uint8_t extra) {
    return ImageJob_Submit(data, size, reinterpret_cast<void*>(callback), user, token, extra, DecodeJob,
                           ImageJob_DeliverExtra);
}
