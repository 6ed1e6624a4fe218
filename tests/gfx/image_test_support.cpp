/*
 * Makes and decodes image bytes in memory for the image tests. The GIF encoder collects giflib's
 * output through a write callback, the JPEG encoder copies a buffer that libjpeg allocates, and
 * the PNG functions use libpng's simplified API. Callers pass raw indices or samples and get back
 * a complete file as a vector, so an encoder's result can go straight into a decoder under test.
 */
#include "tests/gfx/image_test_support.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "runner/core/base/console.h"

namespace imagetest {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {
// giflib hands back through UserData the pointer given to EGifOpen, here the output vector.
// Returning the full count reports the write as complete; a smaller number would count as a failed
// write.
int GifWrite(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}
}  // namespace

std::vector<uint8_t> EncodeGif(const GifToWrite& want) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    // GifMakeMapObject accepts only power-of-two counts, so a palette of 12 bytes (4 entries)
    // works and one of 9 bytes (3 entries) does not.
    int entries = static_cast<int>(want.palette.size() / 3);
    ColorMapObject* map = GifMakeMapObject(entries, nullptr);
    for (int i = 0; i < entries; ++i)
        map->Colors[i] = {want.palette[i * 3], want.palette[i * 3 + 1], want.palette[i * 3 + 2]};
    // Stays null without a global palette, so a GIF with only a local map gets no screen table.
    // GifFreeMapObject accepts null.
    ColorMapObject* global = nullptr;
    if (!want.globalPalette.empty()) {
        const int n = static_cast<int>(want.globalPalette.size() / 3);
        global = GifMakeMapObject(n, nullptr);
        for (int i = 0; i < n; ++i)
            global->Colors[i] = {want.globalPalette[i * 3], want.globalPalette[i * 3 + 1], want.globalPalette[i * 3 + 2]};
    }
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, want.screenWidth, want.screenHeight, 8, 0, want.localMap ? global : map);
    if (want.transparent >= 0) {
        // Flags with only the transparency bit set, a two-byte delay of zero, then the transparent
        // index. The block applies to the image that follows, so it must precede the image
        // descriptor.
        GifByteType gce[4] = {1, 0, 0, static_cast<GifByteType>(want.transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    int w = want.width ? want.width : want.screenWidth, h = want.height ? want.height : want.screenHeight;
    EGifPutImageDesc(gif, want.left, want.top, w, h, false, want.localMap ? map : nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) line[x] = want.indices[static_cast<size_t>(y) * w + x];
        EGifPutLine(gif, line.data(), w);
    }
    // Closing writes the trailer through GifWrite, so the vector is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    GifFreeMapObject(global);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& samples, int width, int height, int components,
                                int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer and zero size make libjpeg allocate with malloc; the final pointer and size
    // are set by jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and also reset the quantisation tables, so this goes
    // after the colour space and before the quality.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(c.next_scanline) * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

bool ReferencePng(const std::vector<uint8_t>& file, std::vector<uint8_t>* rgba, int* width, int* height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    // The format is chosen after the header is read, because that call fills in the file's own
    // format. PNG_IMAGE_SIZE then gives width x height x 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    png_image_free(&image);
    return ok;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, this pass only reports the size needed; the second pass writes the
    // file.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace imagetest
