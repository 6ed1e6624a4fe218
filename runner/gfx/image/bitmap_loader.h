#pragma once
// Holds one 32-bit image and hands out TBitmap copies of it.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"

class TBitmap;

class IBitmapLoader : public ManagedAlloc {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsAnimated() = 0;
    virtual int GetImageCount() = 0;
    virtual TBitmap* GetBitmap(int index) = 0;
};

class BitmapLoader final : public IBitmapLoader {
public:
    // Copies width x height RGBA pixels into a bitmap block.
    static BitmapLoader* CreateFromPixels(const uint8_t* pixels, int width, int height);
    ~BitmapLoader() override;
    bool IsAnimated() override { return false; }
    int GetImageCount() override { return m_count; }
    // A new TBitmap over its own copy of the image; null when index is out of range.
    TBitmap* GetBitmap(int index) override;

private:
    BitmapLoader() = default;
    uint8_t* m_block = nullptr;  // the image as a bitmap block (owned), header and pixels
    size_t m_blockSize = 0;  // bytes of m_block
    int32_t m_count = 0;  // images held: 1, or 0 when none was made
};
