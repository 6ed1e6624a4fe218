#pragma once
// Device-independent bitmaps: a block with a 52-byte header (pixel offset at 8, info-header size 40 at
// 12, width, height, planes, bits per pixel, compression) and rows of `stride` bytes from the pixel
// offset.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"

constexpr uint32_t kBitmapPixelOffset = 52;

// Pixel formats: 1 = 1 bit, 2 = 4, 3 = 8, 4 = 15, 5 = 16, 6 = 24, 7 = 32 bits per pixel.
enum BitmapFormat : int32_t {
    kBitmapFormat1 = 1,
    kBitmapFormat4 = 2,
    kBitmapFormat8 = 3,
    kBitmapFormat15 = 4,
    kBitmapFormat16 = 5,
    kBitmapFormat24 = 6,
    kBitmapFormat32 = 7,
};

class TBitmap;

class IBitmap : public ManagedAlloc {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() = 0;
    virtual uint8_t* Lock(int row, uint8_t** rowPointer, int* stride) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(TBitmap* source) = 0;
    virtual void Free() = 0;
    virtual void* SecondPointer() = 0;
    virtual void Attach(uint8_t* block, size_t size) = 0;
};

class TBitmap final : public IBitmap {
public:
    static TBitmap* Create();
    ~TBitmap() override;
    void SetWidth(int width) override;
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() override { return m_height; }
    void SetFormat(int format) override;
    int GetFormat() override { return m_format; }
    uint8_t* Lock(int row, uint8_t** rowPointer, int* stride) override;
    void Unlock() override {}
    void Assign(TBitmap* source) override;
    void Free() override;
    void* SecondPointer() override { return m_second; }
    // Adopts a memory-manager block, read as 32 bits per pixel; a block whose header does not fit
    // its size is freed and the bitmap stays empty.
    void Attach(uint8_t* block, size_t size) override;

    const uint8_t* Block() const { return m_block; }
    size_t BlockSize() const { return m_blockSize; }
    int Stride() const { return m_stride; }
    int ChangeCount() const { return m_changes; }
    // True when height rows of width x bytesPerPixel bytes, `stride` apart, lie inside the block (a
    // width or height changed after the block was made can make them overrun it).
    bool RowsFit(int bytesPerPixel) const;

    static int StrideFor(int format, int width);
    static int BitsPerPixel(int format);
    static int FormatForBits(int bits);
    // Writes the 52-byte header of a block.
    static void WriteHeader(uint8_t* block, int width, int height, int bitsPerPixel);

private:
    TBitmap() = default;
    void Recompute() { m_stride = StrideFor(m_format, m_width); }
    // True when the block's header describes rows that lie inside it.
    static bool HeaderFits(const uint8_t* block, size_t size);

    // The header and pixels, a memory-manager block (owned); made at the first Lock.
    uint8_t* m_block = nullptr;
    void* m_second = nullptr;  // never set here: SecondPointer answers null
    uint8_t* m_pixels = nullptr;  // inside m_block, at the header's pixel offset
    size_t m_blockSize = 0;  // bytes of m_block
    int32_t m_format = kBitmapFormat32;  // a BitmapFormat
    int32_t m_width = 0;  // pixels
    int32_t m_height = 0;  // rows
    int32_t m_stride = 0;  // bytes per row, as the format and width give it
    int32_t m_changes = -1;  // counts every change of size, format or pixels (0 after the first)
};
