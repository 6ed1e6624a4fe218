#pragma once
// The raw image block "RAW ": {magic, u32 width, u32 height, u32 kind} and then width x height
// pixels from offset 16: 2 bytes each (4-bit RGBA) for kind 1, else 4 (8-bit RGBA).
#include <cstddef>
#include <cstdint>

constexpr size_t kRawImageHeaderSize = 16;

inline unsigned RawImage_BytesPerPixel(uint32_t kind) { return kind == 1 ? 2 : 4; }

// True when the header is whole and the data holds every pixel it declares.
bool RawImage_GetInfo(const void* data, size_t size, int* width, int* height, uint32_t* kind);
inline const uint8_t* RawImage_Pixels(const void* data) {
    return static_cast<const uint8_t*>(data) + kRawImageHeaderSize;
}
