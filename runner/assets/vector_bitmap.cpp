// Embedded images of vector bitmap items (data versions below 8), decoded at load into textures.
// Kinds: 0 JPEG after the shared prefix, 1 JPEG, 2 JPEG with a zlib alpha plane, 3 PNG, 4 GIF,
// 5 and 8 palette-indexed, 6, 7 and 9 raw pixels. Blocks shorter than their kind needs are refused
// as a decoder would refuse them.
#include <zlib.h>

#include <cstring>
#include <vector>

#include "runner/assets/vector_data.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/texture_table.h"

namespace {

// Decoded pixels, bytes 0..3 of each in the texture's order.
struct Pixels {
    // Four bytes per pixel with no row padding, so a filled image holds width * height * 4 bytes.
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

// Copies a decoder's four-byte pixels into out and leaves the buffer to the caller, who must still
// free it. A null buffer or an empty size is refused before out is touched.
bool FromDecoder(uint8_t* decoded, int w, int h, Pixels& out) {
    if (!decoded || w <= 0 || h <= 0) return false;
    out.width = w, out.height = h;
    out.rgba.assign(decoded, decoded + size_t(w) * size_t(h) * 4);
    return true;
}

bool Jpeg(const uint8_t* bytes, size_t size, Pixels& out) {
    // Bytes that do not start a JPEG are refused here, not raised as a decoder error.
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    int w = 0, h = 0;
    uint8_t* decoded = ReadJPEG(bytes, size, &w, &h);
    const bool ok = FromDecoder(decoded, w, h, out);
    // The pixels have been copied by now, so the buffer is freed whether or not the image was
    // accepted.
    if (decoded) Image_Free(decoded);
    return ok;
}

// One alpha byte per pixel, inflated from a zlib stream; fewer bytes than pixels refuse the image.
bool ApplyAlpha(const uint8_t* alpha, size_t alphaSize, Pixels& p) {
    const size_t pixels = size_t(p.width) * size_t(p.height);
    std::vector<uint8_t> plane(pixels);
    uLongf length = uLongf(pixels);
    const int status = uncompress(plane.data(), &length, alpha, uLong(alphaSize));
    // Z_BUF_ERROR passes because a stream longer than the plane also ends that way once the plane
    // is full. For a 10 x 10 image, 120 inflated bytes fill the 100 needed and the rest is
    // dropped, while a stream of 80 ends with Z_OK but is refused by the length test.
    if ((status != Z_OK && status != Z_BUF_ERROR) || length < pixels) return false;
    for (size_t i = 0; i < pixels; ++i) p.rgba[i * 4 + 3] = plane[i];
    return true;
}

// Turns one image block into four-byte pixels. The JPEG, PNG and GIF kinds take their size from
// the decoder and ignore width and height; the palette and raw kinds have no header here and rely
// on both.
bool Decode(int32_t kind, int32_t width, int32_t height, const uint8_t* image, size_t imageSize,
            const uint8_t* alpha, size_t alphaSize, const uint8_t* palette, size_t paletteSize,
            const uint8_t* prefix, size_t prefixSize, Pixels& out) {
    switch (kind) {
        case 0:
            if (prefixSize > 0) {
                // The start marker is tested on the joined bytes, so it is the prefix that must
                // begin with FF D8. Without a prefix the image block must be a whole JPEG itself.
                std::vector<uint8_t> joined(prefix, prefix + prefixSize);
                joined.insert(joined.end(), image, image + imageSize);
                return Jpeg(joined.data(), joined.size(), out);
            }
            return Jpeg(image, imageSize, out);
        case 1: return Jpeg(image, imageSize, out);
        // The JPEG has to come first: ApplyAlpha takes the pixel count from the decoded size and
        // overwrites the fourth byte of pixels already in place.
        case 2: return Jpeg(image, imageSize, out) && ApplyAlpha(alpha, alphaSize, out);
        case 3: {
            int w = 0, h = 0;
            uint8_t* decoded = ReadPNG_Downscaled(image, imageSize, &w, &h, false);
            const bool ok = FromDecoder(decoded, w, h, out);
            // The PNG reader takes its buffer back through its own release call, made after the
            // copy and also when decoding failed.
            ReadPNG_Release();
            return ok;
        }
        case 4: {
            int w = 0, h = 0;
            uint8_t* decoded = ReadGIF(image, imageSize, &w, &h, 0, true);
            const bool ok = FromDecoder(decoded, w, h, out);
            if (decoded) Image_Free(decoded);
            return ok;
        }
        case 5:
        case 8: {
            // The size comes from the caller, so it is checked before any row length or allocation
            // is worked out from it.
            if (!Image_SizeAllowed(width, height)) return false;
            // Index rows are padded to a multiple of 4 bytes: a width of 5 gives rows of 8, so a
            // height of 3 needs 24 bytes. The output rows are not padded, hence the two different
            // offsets in the loop.
            const size_t row = (size_t(width) + 3) & ~size_t(3);
            if (imageSize < row * size_t(height)) return false;
            out.width = width, out.height = height;
            // The resize fills with zeros, which is what makes the skipped pixels below
            // transparent.
            out.rgba.resize(size_t(width) * size_t(height) * 4);
            // Entries are 4 bytes each and a partial last one is not counted: 1022 bytes give 255
            // entries, so index 255 is skipped.
            const size_t entries = paletteSize / 4;
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t index = image[size_t(y) * row + size_t(x)];
                    uint8_t* px = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                    if (index >= entries) continue;  // past the palette: transparent
                    const uint8_t* e = palette + size_t(index) * 4;
                    px[0] = e[2], px[1] = e[1], px[2] = e[0], px[3] = e[3];
                }
            return true;
        }
        case 6:
        case 7:
        case 9: {
            if (!Image_SizeAllowed(width, height)) return false;
            const size_t bytes = size_t(width) * size_t(height) * 4;
            if (imageSize < bytes) return false;
            out.width = width, out.height = height;
            out.rgba.resize(bytes);
            // Bytes 0 and 2 trade places, as in the palette case; bytes 1 and 3 keep theirs.
            for (size_t i = 0; i < bytes; i += 4) {
                out.rgba[i] = image[i + 2], out.rgba[i + 1] = image[i + 1];
                out.rgba[i + 2] = image[i], out.rgba[i + 3] = image[i + 3];
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace

void Vector_DecodeBitmap(VectorItem& item, int32_t kind, int32_t width, int32_t height, const uint8_t* image,
                         size_t imageSize, const uint8_t* alpha, size_t alphaSize, const uint8_t* palette,
                         size_t paletteSize, const uint8_t* prefix, size_t prefixSize) {
    // The pixels live only for this call. When decoding is refused the item is left unchanged, so
    // its texture id keeps the value it came in with.
    Pixels p;
    if (!Decode(kind, width, height, image, imageSize, alpha, alphaSize, palette, paletteSize, prefix, prefixSize, p))
        return;
    item.textureId = GR_Texture_CreateFromPixels(p.width, p.height, p.rgba.data(), int(p.rgba.size()), 6);
    // Leaving here keeps the item's size unset when no texture was made.
    if (item.textureId < 0) return;
    if (TexturePage* e = GR_Texture_Fetch(item.textureId, {})) item.texture = e->texture;
    // The decoded size is stored, which for JPEG, PNG and GIF may differ from the width and height
    // passed in.
    item.width = p.width, item.height = p.height;
}
