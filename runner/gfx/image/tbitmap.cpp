/*
 * Keeps a bitmap as one owned memory block, header first and rows after it, together with the
 * width, height, format and stride used to address those rows. The first Lock allocates the block
 * from the current fields, Assign copies another bitmap's, and Attach adopts the caller's; the
 * last two check the header and then take the size from it. The setters change only the fields, so
 * an existing block keeps its size and header until it is freed.
 */
#include "runner/gfx/image/tbitmap.h"

#include <cstring>

namespace {

int32_t ReadI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void WriteI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void WriteI16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

TBitmap* TBitmap::Create() { return new TBitmap(); }

TBitmap::~TBitmap() { Free(); }

int TBitmap::StrideFor(int format, int width) {
    switch (format) {
        case kBitmapFormat1: return width / 8;
        case kBitmapFormat4: return width / 2;
        case kBitmapFormat8: return width;
        case kBitmapFormat15:
        case kBitmapFormat16: return width * 2;
        case kBitmapFormat24: return width * 3;
        default: return width * 4;
    }
}

// Entry 0 only fills the gap before format 1; a format outside 1 to 7 counts as 32 bits, matching
// the default in StrideFor.
int TBitmap::BitsPerPixel(int format) {
    static const int kBits[] = {32, 1, 4, 8, 15, 16, 24, 32};
    return format >= 1 && format <= 7 ? kBits[format] : 32;
}

int TBitmap::FormatForBits(int bits) {
    switch (bits) {
        case 1: return kBitmapFormat1;
        case 4: return kBitmapFormat4;
        case 8: return kBitmapFormat8;
        case 15: return kBitmapFormat15;
        case 16: return kBitmapFormat16;
        case 24: return kBitmapFormat24;
        default: return kBitmapFormat32;
    }
}

// Bytes 0 to 7 and 32 to 51 are not written and stay as the block came.
void TBitmap::WriteHeader(uint8_t* block, int width, int height, int bitsPerPixel) {
    WriteI32(block + 8, kBitmapPixelOffset);
    WriteI32(block + 12, 40);
    WriteI32(block + 16, width);
    WriteI32(block + 20, height);
    WriteI16(block + 24, 1);
    WriteI16(block + 26, static_cast<int16_t>(bitsPerPixel));
    WriteI32(block + 28, 0);
}

bool TBitmap::HeaderFits(const uint8_t* block, size_t size) {
    if (!block || size < kBitmapPixelOffset) return false;
    int32_t offset = ReadI32(block + 8), width = ReadI32(block + 16), height = ReadI32(block + 20);
    int16_t bits;
    std::memcpy(&bits, block + 26, 2);
    if (offset < static_cast<int32_t>(kBitmapPixelOffset) || width < 0 || height < 0) return false;
    uint64_t rows = static_cast<uint64_t>(StrideFor(FormatForBits(bits), width)) * static_cast<uint64_t>(height);
    // The offset is compared with size first, so the subtraction cannot wrap. A 10 x 4 image at 24
    // bits needs 30 * 4 = 120 bytes after its offset.
    return static_cast<uint64_t>(offset) <= size && rows <= size - static_cast<uint64_t>(offset);
}

void TBitmap::SetWidth(int width) {
    ++m_changes;
    m_width = width;
    Recompute();
}

void TBitmap::SetHeight(int height) {
    ++m_changes;
    m_height = height;
    Recompute();
}

void TBitmap::SetFormat(int format) {
    ++m_changes;
    m_format = format;
    Recompute();
}

uint8_t* TBitmap::Lock(int row, uint8_t** rowPointer, int* stride) {
    if (!m_block) {
        // A zero or negative height gives a block that is a header alone. A 100 x 50 image at 32
        // bits takes 400 * 50 + 52 = 20052 bytes.
        int64_t rows = static_cast<int64_t>(m_stride) * (m_height > 0 ? m_height : 0);
        m_blockSize = static_cast<size_t>(rows > 0 ? rows : 0) + kBitmapPixelOffset;
        m_block = static_cast<uint8_t*>(VH_ALLOC(m_blockSize));
        WriteHeader(m_block, m_width, m_height, BitsPerPixel(m_format));
        m_pixels = m_block + kBitmapPixelOffset;
    }
    if (rowPointer) *rowPointer = m_pixels + static_cast<int64_t>(row) * m_stride;
    if (stride) *stride = m_stride;
    return m_pixels;
}

void TBitmap::Assign(TBitmap* source) {
    Free();
    if (!source) return;
    m_width = source->m_width;
    m_height = source->m_height;
    // Without a usable source block only the width and height carry over, and this bitmap keeps
    // its own format.
    if (!source->m_block || !HeaderFits(source->m_block, source->m_blockSize)) {
        ++m_changes;
        Recompute();
        return;
    }
    m_block = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(source->m_blockSize));
    std::memcpy(m_block, source->m_block, source->m_blockSize);
    m_blockSize = source->m_blockSize;
    m_pixels = m_block + ReadI32(m_block + 8);
    m_width = ReadI32(m_block + 16);
    m_height = ReadI32(m_block + 20);
    int16_t bits;
    std::memcpy(&bits, m_block + 26, 2);
    // The format comes from the copied header, not from source->m_format, which a setter may have
    // changed since the block was made.
    m_format = FormatForBits(bits);
    Recompute();
    ++m_changes;
}

// Width, height, format and stride survive, so the next Lock makes a block of the same shape.
void TBitmap::Free() {
    MemoryManager::Free(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
    ++m_changes;
}

// Ownership passes to the bitmap on entry: a rejected block is freed here, and the caller must not
// touch it again.
void TBitmap::Attach(uint8_t* block, size_t size) {
    Free();
    if (!HeaderFits(block, size)) {
        MemoryManager::Free(block);
        return;
    }
    m_block = block;
    m_blockSize = size;
    m_pixels = block + ReadI32(block + 8);
    m_width = ReadI32(block + 16);
    m_height = ReadI32(block + 20);
    m_format = kBitmapFormat32;
    m_stride = m_width * 4;
    // HeaderFits counted the rows at the header's own depth. A 10 x 10 block at 24 bits passes it
    // with 300 bytes of pixels, but needs 400 here.
    if (static_cast<uint64_t>(m_stride) * m_height > size - static_cast<size_t>(m_pixels - block)) {
        // The header said fewer bits per pixel than the 32 an attached block is read with.
        m_block = m_pixels = nullptr;
        m_blockSize = 0;
        m_width = m_height = m_stride = 0;
        MemoryManager::Free(block);
    }
}

bool TBitmap::RowsFit(int bytesPerPixel) const {
    if (!m_block || m_width < 0 || m_height < 0 || m_stride < 0) return false;
    if (m_height == 0 || m_width == 0) return true;
    uint64_t start = static_cast<uint64_t>(m_pixels - m_block);
    // The last row counts only its pixels, not a full stride. With stride 40, width 10, height 3
    // and 4 bytes per pixel, the end is 52 + 80 + 40 = 172.
    uint64_t end = start + static_cast<uint64_t>(m_stride) * (m_height - 1) +
                   static_cast<uint64_t>(m_width) * bytesPerPixel;
    return end <= m_blockSize;
}
