/*
 * Decodes a GIF held in memory by giving giflib a read callback over the bytes. ReadGIF opens the
 * stream, checks the screen size, collects the first image's colour indices with its transparent
 * index, and then paints them through a colour table onto an RGBA screen. The optional colour fill
 * runs last, on the finished screen. The asynchronous variant wraps the same call in an image job.
 */
#include "runner/gfx/image/gif_reader.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_job.h"
#include "runner/core/base/console.h"

namespace {

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t cursor;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    if (count <= 0) return 0;
    // The cursor never passes size, so this cannot wrap. At the end of the data fewer bytes than
    // asked are returned, which giflib takes as a read error.
    size_t n = in->size - in->cursor;
    if (n > static_cast<size_t>(count)) n = static_cast<size_t>(count);
    std::memcpy(out, in->data + in->cursor, n);
    in->cursor += n;
    return static_cast<int>(n);
}

// Closes the GIF on every way out of the readers, including early returns and throws; gif is null
// when opening failed.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// The first image's indices and the extension blocks before it. Only the first frame is read: later
// frames are never shown, and their sizes are never trusted.
struct FirstFrame {
    // A shallow copy: its ColorMap still belongs to the open GIF, so it must be used before the
    // file is closed.
    GifImageDesc desc{};
    std::vector<GifByteType> raster;
    // Stays -1 when no index is transparent, which no raster value (0 to 255) can equal.
    int transparent = -1;
};

// Walks the records in file order until the first image is complete. Any giflib error, or a
// terminator met before an image, gives false.
bool ReadFirstFrame(GifFileType* gif, FirstFrame& frame, size_t dataBytes) {
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            // block[0] is the length of the data that follows. Bit 0 of the flags in block[1] says
            // whether the index in block[4] counts as transparent.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4 && (block[1] & 1))
                frame.transparent = block[4];
            // The remaining sub-blocks must be read to the end, or the next record type would be
            // read from the middle of this extension.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
            frame.desc = gif->Image;
            int w = frame.desc.Width, h = frame.desc.Height;
            // The frame has its own size, separate from the screen's, and the raster is allocated
            // from it, so it needs its own check.
            if (!Image_CheckData(w, h, dataBytes, kGifPixelsPerByte, "ReadGIF")) return false;
            frame.raster.assign(static_cast<size_t>(w) * h, 0);
            // Interlaced rows arrive in four passes, and each line is stored straight at its final
            // row. With 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            if (frame.desc.Interlace) {
                static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4; ++pass)
                    for (int y = kStart[pass]; y < h; y += kStep[pass])
                        if (DGifGetLine(gif, &frame.raster[static_cast<size_t>(y) * w], w) == GIF_ERROR) return false;
            } else {
                for (int y = 0; y < h; ++y)
                    if (DGifGetLine(gif, &frame.raster[static_cast<size_t>(y) * w], w) == GIF_ERROR) return false;
            }
            return true;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return false;
}

uint8_t* DecodeJob(const ImageJob& job, int* width, int* height, char*) {
    // The error text is left untouched, so a GIF that ReadGIF rejects reaches the callback as null
    // without an error being raised.
    return ReadGIF(job.data, job.size, width, height, job.extra, true);
}

}  // namespace

// Alpha stays 0 in filled pixels, so they never serve as a source for others. That makes the
// result independent of scan order and limits the fill to pixels touching an opaque one, diagonals
// included.
void GIF_FillTransparent(uint8_t* pixels, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                if (ny < 0 || ny >= height) continue;
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx < 0 || nx >= width) continue;
                    const uint8_t* q = pixels + (static_cast<size_t>(ny) * width + nx) * 4;
                    if (q[3] == 0) continue;
                    r += q[0];
                    g += q[1];
                    b += q[2];
                    ++n;
                }
            }
            // Without an opaque neighbour the pixel keeps its colour, and a division by zero is
            // avoided. The average rounds down: reds of 200 and 101 give 150.
            if (n) {
                p[0] = static_cast<uint8_t>(r / n);
                p[1] = static_cast<uint8_t>(g / n);
                p[2] = static_cast<uint8_t>(b / n);
            }
        }
    }
}

uint8_t* ReadGIF(const void* data, size_t size, int* width, int* height, uint8_t, bool fillTransparent) {
    *width = *height = -1;
    if (!data || size == 0) return nullptr;
    // giflib keeps a pointer to this record, so it is declared before the closer and thus outlives
    // the open file.
    MemoryInput in{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    GifCloser file{DGifOpen(&in, ReadFromMemory, &error)};
    GifFileType* gif = file.gif;
    if (!gif) return nullptr;
    // The output is the whole screen, so its size too must be one the data could fill.
    if (!Image_CheckData(gif->SWidth, gif->SHeight, size, kGifPixelsPerByte, "ReadGIF")) {
        Console_PrintfDebug("ReadGIF :: a GIF error occured\n");
        return nullptr;
    }
    FirstFrame frame;
    if (!ReadFirstFrame(gif, frame, size)) {
        Console_PrintfDebug("ReadGIF :: a GIF error occured\n");
        return nullptr;
    }
    int w = gif->SWidth, h = gif->SHeight;
    auto* out = static_cast<uint8_t*>(VH_ALLOC(static_cast<size_t>(w) * h * 4));
    *width = w;
    *height = h;
    // An image's own table overrides the screen's for that image.
    const ColorMapObject* map = frame.desc.ColorMap ? frame.desc.ColorMap : gif->SColorMap;
    // With no colour table at all, the result is still a success: a clear image of the screen's
    // size.
    if (!map || !map->Colors) return out;
    // The frame sits at its own place on the screen; what it does not cover stays clear.
    const int left = frame.desc.Left, top = frame.desc.Top;
    const int fw = frame.desc.Width, fh = frame.desc.Height;
    for (int fy = 0; fy < fh; ++fy) {
        int y = top + fy;
        // Parts of the frame lying outside the screen are dropped, as the output has no room for
        // them.
        if (y < 0 || y >= h) continue;
        for (int fx = 0; fx < fw; ++fx) {
            int x = left + fx;
            if (x < 0 || x >= w) continue;
            // The raster's rows are as long as the frame is wide, while the output's rows are as
            // long as the screen is wide.
            int index = frame.raster[static_cast<size_t>(fy) * fw + fx];
            uint8_t* p = out + (static_cast<size_t>(y) * w + x) * 4;
            // An index past the end of the table keeps the cleared colour, so it shows as opaque
            // black unless it is the transparent one.
            if (index < map->ColorCount) {
                p[0] = map->Colors[index].Red;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Blue;
            }
            p[3] = index == frame.transparent ? 0 : 255;
        }
    }
    // Must follow the whole painting, since the fill reads neighbours on all sides. Screen areas
    // outside the frame are filled along its edge too.
    if (fillTransparent) GIF_FillTransparent(out, w, h);
    return out;
}

bool ReadGIF_GetSize(const void* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (!data || size == 0) return false;
    MemoryInput in{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    // Opening already reads the screen descriptor, so the size is known without decoding any
    // record.
    GifCloser file{DGifOpen(&in, ReadFromMemory, &error)};
    if (!file.gif) return false;
    *width = file.gif->SWidth;
    *height = file.gif->SHeight;
    return true;
}

bool ReadGIF_Async(const void* data, size_t size, ImageCallback callback, void* user, int32_t token,
                   uint8_t extra) {
    // The callback travels as an untyped pointer; ImageJob_Deliver is the partner that casts it
    // back to ImageCallback.
    return ImageJob_Submit(data, size, reinterpret_cast<void*>(callback), user, token, extra, DecodeJob,
                           ImageJob_Deliver);
}
