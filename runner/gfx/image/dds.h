#pragma once
// DDS headers of block-compressed textures (DXT5 and BC7), read in place.
#include <cstddef>
#include <cstdint>

constexpr int kDDSKindDXT5 = 5;
constexpr int kDDSKindBC7 = 16;

// Checks the header; width, height and kind (5 for "DXT5", 16 for "DX10" with DXGI format 98; left
// as the caller set it for "DX10" with another format). False for short data or any other header.
bool DDS_GetInfo(const void* data, size_t size, int* width, int* height, int* kind);
// A new copy of the top mip level's blocks (16 bytes per 4 x 4 block); null for another code or when
// the data holds fewer blocks. Release with Image_Free.
uint8_t* DDS_ReadBlocks(const void* data, size_t size, int width, int height);
// Bytes of the top level of a width x height block-compressed image.
size_t DDS_BlockBytes(int width, int height);
