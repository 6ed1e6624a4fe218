/*
 * Holds an image as 32-bit pixels with alpha in the top byte and rows packed without padding. An
 * image starts as a fill, a crop, a copy or an import from a TBitmap; both import paths end in
 * PostProcess, which can remove a background colour. Failed crops and imports still yield an
 * object, but one marked invalid, and the other operations test that mark before they touch
 * pixels. The static factories return new objects that the caller must delete.
 */
#include "runner/gfx/image/bitmap32.h"

#include <cstring>

#include "runner/gfx/image/tbitmap.h"

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
// Alpha taken from a pixel for each transparent pixel around it when edges are smoothed.
constexpr int kSmoothStep = 32;

uint32_t AlphaOf(uint32_t p) { return p >> 24; }

}  // namespace

// Does not release an earlier buffer, so it may only be called on an object without pixels. The
// size is kept in bytes: 10 by 10 pixels give 400.
void CBitmap32::Allocate(int width, int height) {
    m_valid = true;
    m_width = width;
    m_height = height;
    m_size = width * height * 4;
    m_pixels = static_cast<uint32_t*>(VH_ALLOC(static_cast<size_t>(m_size)));
}

CBitmap32::CBitmap32(int width, int height, uint32_t colour) {
    // Sizes below 1 are raised to 1, so a filled bitmap has at least one pixel.
    Allocate(width < 1 ? 1 : width, height < 1 ? 1 : height);
    // Swaps the lowest and third bytes and forces full alpha: 0x112233 becomes 0xFF332211. Any
    // alpha in the argument is dropped.
    uint32_t value = ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16) | kAlphaMask;
    for (int i = 0; i < m_width * m_height; ++i) m_pixels[i] = value;
}

CBitmap32::CBitmap32(const CBitmap32& source, int x, int y, int width, int height) {
    // A negative origin or an empty rectangle makes no sense here: invalid like any rectangle that
    // leaves the source.
    if (!source.m_valid || x < 0 || y < 0 || width < 1 || height < 1 || x + width > source.m_width ||
        y + height > source.m_height)
        return;
    Allocate(width, height);
    // Goes row by row because the source rows are usually longer. With a source 10 wide, x = 2 and
    // y = 1, the first row starts at pixel 12.
    for (int row = 0; row < height; ++row)
        std::memcpy(m_pixels + static_cast<size_t>(row) * width,
                    source.m_pixels + static_cast<size_t>(y + row) * source.m_width + x,
                    static_cast<size_t>(width) * 4);
}

CBitmap32::~CBitmap32() {
    MemoryManager::Free(m_pixels);
    m_pixels = nullptr;
    m_valid = false;
}

// An invalid source gives an invalid copy that has the dimensions but no pixels. The buffer needs
// no clearing, as the memcpy fills all of it.
CBitmap32* CBitmap32::Copy(const CBitmap32& source) {
    auto* copy = new CBitmap32();
    copy->m_valid = source.m_valid;
    copy->m_width = source.m_width;
    copy->m_height = source.m_height;
    if (source.m_valid && source.m_pixels) {
        copy->m_size = source.m_size;
        copy->m_pixels = static_cast<uint32_t*>(VH_ALLOC_NOCLEAR(static_cast<size_t>(source.m_size)));
        std::memcpy(copy->m_pixels, source.m_pixels, static_cast<size_t>(source.m_size));
    }
    return copy;
}

// The direct path keeps the source's alpha and takes only 32-bit bitmaps. The other accepts
// further depths but makes each pixel opaque.
CBitmap32* CBitmap32::FromTBitmap(TBitmap* bitmap, const BitmapImport& import) {
    return import.direct ? FromTBitmap32(bitmap, import) : FromTBitmapConverted(bitmap, import);
}

CBitmap32* CBitmap32::FromTBitmapConverted(TBitmap* bitmap, const BitmapImport& import) {
    if (!bitmap) return new CBitmap32();
    int format = bitmap->GetFormat();
    if (format == kBitmapFormat24 || format == kBitmapFormat32) return ConvertingCopy(bitmap, import);
    // Other depths are copied first; the copy takes its format from the block's own bit count.
    TBitmap* copy = TBitmap::Create();
    copy->Assign(bitmap);
    CBitmap32* result = ConvertingCopy(copy, import);
    delete copy;
    return result;
}

CBitmap32* CBitmap32::ConvertingCopy(TBitmap* bitmap, const BitmapImport& import) {
    auto* result = new CBitmap32();
    int format = bitmap->GetFormat();
    int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if ((format != kBitmapFormat24 && format != kBitmapFormat32) || w < 0 || h < 0) return result;
    // The fourth byte of a 32-bit pixel is stepped over but not read.
    const int bytes = format == kBitmapFormat24 ? 3 : 4;
    uint8_t* row = nullptr;
    int stride = 0;
    bitmap->Lock(0, &row, &stride);
    if (!bitmap->RowsFit(bytes)) return result;
    result->Allocate(w, h);
    // The source advances by the stride from Lock, since its rows may be padded, while the output
    // rows are packed.
    for (int y = 0; y < h; ++y, row += stride) {
        uint32_t* out = result->m_pixels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * bytes;
            // Byte order is kept and alpha forced to 255: bytes 0x10, 0x20, 0x30 give 0xFF302010.
            out[x] = p[0] | (p[1] << 8) | (p[2] << 16) | kAlphaMask;
        }
    }
    bitmap->Unlock();
    result->PostProcess(import);
    return result;
}

CBitmap32* CBitmap32::FromTBitmap32(TBitmap* bitmap, const BitmapImport& import) {
    auto* result = new CBitmap32();
    if (!bitmap || bitmap->GetFormat() != kBitmapFormat32) return result;
    int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w < 0 || h < 0) return result;
    uint8_t* row = nullptr;
    int stride = 0;
    bitmap->Lock(0, &row, &stride);
    if (!bitmap->RowsFit(4)) return result;
    result->Allocate(w, h);
    for (int y = 0; y < h; ++y, row += stride)
        std::memcpy(result->m_pixels + static_cast<size_t>(y) * w, row, static_cast<size_t>(w) * 4);
    bitmap->Unlock();
    result->PostProcess(import);
    return result;
}

void CBitmap32::PostProcess(const BitmapImport& import) {
    if (!import.removeBackground || !m_valid || m_width == 0 || m_height == 0) return;
    const int w = m_width, h = m_height;
    uint32_t* px = m_pixels;
    // The key is the first pixel of the last row in memory, index 8 in a 4 by 3 image. Alpha is
    // masked off, so pixels match by colour alone.
    const uint32_t key = px[static_cast<size_t>(h - 1) * w] & kColourMask;
    for (int i = 0; i < w * h; ++i)
        if ((px[i] & kColourMask) == key) px[i] &= kColourMask;

    // Transparent pixels take an opaque neighbour's colour so filtering does not bleed the key in.
    for (int y = 0; y < h; ++y) {
        // Neighbours are tried left, right, above, below, and the first with any alpha wins. The
        // filled pixel keeps alpha 0, so it never serves as a source for the next one.
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px[y * w + x];
            if (AlphaOf(p)) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
                uint32_t q = px[ny[k] * w + nx[k]];
                if (AlphaOf(q)) {
                    p = q & kColourMask;
                    break;
                }
            }
        }
    }

    if (!import.smooth) return;
    // Each transparent pixel takes 32 from the alpha of its neighbours, diagonals included. An
    // opaque pixel touching three of them ends at 255 - 96 = 159; after seven steps it stands at
    // 31, below the step, and drops no further.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (AlphaOf(px[y * w + x])) continue;
            for (int sy = y - 1; sy <= y + 1; ++sy) {
                if (sy < 0 || sy >= h) continue;
                for (int sx = x - 1; sx <= x + 1; ++sx) {
                    if (sx < 0 || sx >= w) continue;
                    uint32_t& q = px[sy * w + sx];
                    uint32_t a = AlphaOf(q);
                    if (a >= kSmoothStep) q = (q & kColourMask) | ((a - kSmoothStep) << 24);
                }
            }
        }
    }
}

// Returns null for an invalid image; otherwise the caller owns the new bitmap. Format and size are
// set before Lock, because the rows written below depend on them.
TBitmap* CBitmap32::ToTBitmap() const {
    if (!m_valid) return nullptr;
    TBitmap* bitmap = TBitmap::Create();
    bitmap->SetFormat(kBitmapFormat32);
    bitmap->SetWidth(m_width);
    bitmap->SetHeight(m_height);
    uint8_t* row = nullptr;
    int stride = 0;
    bitmap->Lock(0, &row, &stride);
    for (int y = 0; y < m_height; ++y, row += stride)
        std::memcpy(row, m_pixels + static_cast<size_t>(y) * m_width, static_cast<size_t>(m_width) * 4);
    bitmap->Unlock();
    return bitmap;
}

OpaqueBounds* CBitmap32::GetOpaqueBounds() const {
    auto* b = new OpaqueBounds();
    if (!m_valid || m_width == 0 || m_height == 0) return b;
    // The limits start crossed over so that pixels found can pull them into place. Both ends are
    // inclusive: a lone visible pixel at (3, 5) in an 8 by 8 image gives left and right 3, top and
    // bottom 5.
    int left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!AlphaOf(m_pixels[y * m_width + x])) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    if (right < left) return b;
    b->left = static_cast<float>(left);
    b->top = static_cast<float>(top);
    b->right = static_cast<float>(right);
    b->bottom = static_cast<float>(bottom);
    return b;
}

void CBitmap32::ApplyAlphaMask(const CBitmap32* mask) {
    if (!m_valid || !mask || !mask->m_valid) return;
    // Only the overlap of the two images is masked; pixels beyond the mask keep their alpha.
    int w = m_width < mask->m_width ? m_width : mask->m_width;
    int h = m_height < mask->m_height ? m_height : mask->m_height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t m = mask->m_pixels[y * mask->m_width + x];
            // The mask's brightness is the mean of its three colour bytes, so 90, 120 and 150 give
            // 120. Its own alpha plays no part. The level can only lower a pixel's alpha, never
            // raise it.
            uint32_t level = ((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3;
            uint32_t& p = m_pixels[y * m_width + x];
            if (level < AlphaOf(p)) p = (p & kColourMask) | (level << 24);
        }
    }
}

void CBitmap32::Resize(int width, int height) {
    if (!m_valid || (width == m_width && height == m_height) || width < 1 || height < 1) return;
    // A second buffer is needed because the old pixels are read until the last new one is written.
    auto* fresh = static_cast<uint32_t*>(VH_ALLOC(static_cast<size_t>(width) * height * 4));
    for (int y = 0; y < height; ++y) {
        // Picks the nearest source row at or before the scaled position: going from 4 rows to 8,
        // row 5 reads row 5 * 4 / 8 = 2. The 64-bit product avoids overflow on large sizes.
        int sy = static_cast<int>(static_cast<int64_t>(y) * m_height / height);
        for (int x = 0; x < width; ++x) {
            int sx = static_cast<int>(static_cast<int64_t>(x) * m_width / width);
            if (sx < m_width && sy < m_height) fresh[y * width + x] = m_pixels[sy * m_width + sx];
        }
    }
    MemoryManager::Free(m_pixels);
    m_pixels = fresh;
    m_width = width;
    m_height = height;
    // Must follow the new dimensions, since Copy allocates and copies by this byte count.
    m_size = width * height * 4;
}
