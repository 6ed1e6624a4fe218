/*
 * Keeps one 32-bit image as a ready-made bitmap block, header first and pixels at
 * kBitmapPixelOffset, and answers each valid request with a separate copy wrapped in a TBitmap.
 */
#include "runner/gfx/image/bitmap_loader.h"

#include <cstring>

#include "runner/gfx/image/tbitmap.h"

BitmapLoader* BitmapLoader::CreateFromPixels(const uint8_t* pixels, int width, int height) {
    auto* loader = new BitmapLoader();
    if (!pixels || width <= 0 || height <= 0) return loader;  // no image: count 0
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    loader->m_blockSize = bytes + kBitmapPixelOffset;
    loader->m_block = static_cast<uint8_t*>(VH_ALLOC(loader->m_blockSize));
    TBitmap::WriteHeader(loader->m_block, width, height, 32);
    std::memcpy(loader->m_block + kBitmapPixelOffset, pixels, bytes);
    loader->m_count = 1;
    return loader;
}

BitmapLoader::~BitmapLoader() { MemoryManager::Free(m_block); }

TBitmap* BitmapLoader::GetBitmap(int index) {
    // Creation without an image leaves the count at 0, so this refuses every index.
    if (index < 0 || index >= m_count || !m_block) return nullptr;
    // No clearing is needed, as the copy overwrites the whole block.
    auto* copy = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(m_blockSize));
    std::memcpy(copy, m_block, m_blockSize);
    TBitmap* bitmap = TBitmap::Create();
    bitmap->Attach(copy, m_blockSize);
    return bitmap;
}
