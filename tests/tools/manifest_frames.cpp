/*
 * Resolves a sprite and frame index of a built manifest to pixels that a test can compare.
 * FrameEntry turns the two indices into a packed entry, and FrameRgba follows that entry to its
 * page's PNG and lays the crop back on a full-size canvas. RgbaPixel then reads single pixels of
 * that canvas, provided the caller passes the same width.
 */
#include "tests/tools/manifest_frames.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

namespace vhtest {
json_object* Get(json_object* o, const char* key) {
    // The result is borrowed from `o`, since json-c adds no reference here; callers must not
    // release it.
    json_object* v = nullptr;
    json_object_object_get_ex(o, key, &v);
    return v;
}

json_object* FrameEntry(json_object* manifest, int sprite, int frame) {
    json_object* s = json_object_array_get_idx(Get(manifest, "sprites"), sprite);
    return json_object_array_get_idx(Get(manifest, "tpes"),
                                     json_object_get_int(json_object_array_get_idx(Get(s, "frames"), frame)));
}

std::vector<uint8_t> FrameRgba(json_object* manifest, int sprite, int frame) {
    json_object* tpe = FrameEntry(manifest, sprite, frame);
    json_object* page = json_object_array_get_idx(Get(manifest, "texture_pages"), json_object_get_int(Get(tpe, "texture")));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, json_object_get_string(Get(page, "file"))));
    // Set between begin and finish: the buffer size and the decoded layout both follow this
    // format, four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    const int x0 = json_object_get_int(Get(tpe, "x")), y0 = json_object_get_int(Get(tpe, "y"));
    const int w = json_object_get_int(Get(tpe, "w")), h = json_object_get_int(Get(tpe, "h"));
    const int dx = json_object_get_int(Get(tpe, "x_offset")), dy = json_object_get_int(Get(tpe, "y_offset"));
    const int width = json_object_get_int(Get(tpe, "original_width"));
    std::vector<uint8_t> out(size_t(width) * size_t(json_object_get_int(Get(tpe, "original_height"))) * 4);
    // With page width 64 and a crop at (10, 20) three wide, the first row copies bytes 5160 to
    // 5172.
    for (int y = 0; y < h; ++y)
        std::copy(rgba.begin() + (size_t(y0 + y) * image.width + size_t(x0)) * 4,
                  rgba.begin() + (size_t(y0 + y) * image.width + size_t(x0 + w)) * 4,
                  out.begin() + (size_t(dy + y) * size_t(width) + size_t(dx)) * 4);
    return out;
}

uint32_t RgbaPixel(const std::vector<uint8_t>& rgba, int x, int y, int width) {
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    // Each byte is widened before its shift, so a red of 0x80 or more cannot overflow a signed
    // int.
    return uint32_t(rgba[at]) << 24 | uint32_t(rgba[at + 1]) << 16 | uint32_t(rgba[at + 2]) << 8 | rgba[at + 3];
}
}  // namespace vhtest
