/*
 * Reads block-compressed DDS data without decompressing it. One header test decides where the
 * blocks start, and both the information query and the block copy run it for themselves, so
 * neither relies on the other having been called. The copy takes its size from the caller's width
 * and height, not from the header.
 */
#include "runner/gfx/image/dds.h"

#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"

namespace {

constexpr size_t kHeaderEnd = 128;
constexpr size_t kDX10HeaderEnd = 148;
constexpr uint32_t kDXGIFormatBC7 = 98;

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The offset of the block data, or 0 when the header is not one we read.
size_t BlockOffset(const uint8_t* in, size_t size) {
    if (!in || size < kHeaderEnd || std::memcmp(in, "DDS ", 4) != 0) return 0;
    // These are the DDS header's own size, its pixel format's size and the flag saying that a
    // four-character code is present.
    if (ReadU32(in + 4) != 124 || ReadU32(in + 76) != 32 || ReadU32(in + 80) != 4) return 0;
    if (std::memcmp(in + 84, "DXT5", 4) == 0) return kHeaderEnd;
    if (std::memcmp(in + 84, "DX10", 4) == 0 && size >= kDX10HeaderEnd) return kDX10HeaderEnd;
    return 0;
}

}  // namespace

size_t DDS_BlockBytes(int width, int height) {
    // Sides round up to whole blocks: 5 x 5 pixels take 2 x 2 blocks, 64 bytes.
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) * 16;
}

bool DDS_GetInfo(const void* data, size_t size, int* width, int* height, int* kind) {
    const auto* in = static_cast<const uint8_t*>(data);
    size_t offset = BlockOffset(in, size);
    if (!offset) return false;
    uint32_t h = ReadU32(in + 12), w = ReadU32(in + 16);
    if (!Image_CheckSize(w, h, "DDS")) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    // With a DX10 header the offset is 148, and the DXGI format is the first field of that extra
    // header, at byte 128.
    if (offset == kHeaderEnd)
        *kind = kDDSKindDXT5;
    else if (ReadU32(in + kHeaderEnd) == kDXGIFormatBC7)
        *kind = kDDSKindBC7;
    return true;
}

uint8_t* DDS_ReadBlocks(const void* data, size_t size, int width, int height) {
    const auto* in = static_cast<const uint8_t*>(data);
    size_t offset = BlockOffset(in, size);
    if (!offset || !Image_CheckSize(width, height, "DDS")) return nullptr;
    // Whole blocks: an image whose sides are not multiples of 4 still has full edge blocks, and the
    // upload reads them.
    size_t bytes = DDS_BlockBytes(width, height);
    // BlockOffset has made sure that size is at least offset, so the subtraction cannot wrap. Data
    // beyond the top level, such as smaller mip levels, is allowed and ignored.
    if (bytes > size - offset) return nullptr;
    auto* out = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(bytes));
    std::memcpy(out, in + offset, bytes);
    return out;
}
