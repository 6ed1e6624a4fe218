#pragma once
// A plain 32-bit pixel array (alpha in the top byte) with what sprite creation does to it: colour-key
// removal, edge colour fill, edge smoothing, opaque bounds, alpha masks and resizing.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/bitmap_import.h"

class TBitmap;

struct OpaqueBounds : ManagedAlloc {
    float left, top, right, bottom;  // pixels of the frame, inclusive
};

class CBitmap32 : public ManagedAlloc {
public:
    // An invalid bitmap: no pixels.
    CBitmap32() = default;
    // Filled with the colour (0xBBGGRR script colour) at full alpha; sizes below 1 become 1.
    CBitmap32(int width, int height, uint32_t colour);
    // A sub-rectangle; invalid when the source is invalid or the rectangle leaves it.
    CBitmap32(const CBitmap32& source, int x, int y, int width, int height);
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32&) = delete;
    CBitmap32& operator=(const CBitmap32&) = delete;

    // New bitmap owned by the caller; invalid (never null) when the image cannot be read.
    static CBitmap32* FromTBitmap(TBitmap* bitmap, const BitmapImport& import);
    static CBitmap32* Copy(const CBitmap32& source);

    bool IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t* GetBits(int* byteSize) const {
        if (byteSize) *byteSize = m_size;
        return m_pixels;
    }
    TBitmap* ToTBitmap() const;
    // New record owned by the caller.
    OpaqueBounds* GetOpaqueBounds() const;
    void ApplyAlphaMask(const CBitmap32* mask);
    void Resize(int width, int height);

private:
    void Allocate(int width, int height);
    static CBitmap32* FromTBitmapConverted(TBitmap* bitmap, const BitmapImport& import);
    static CBitmap32* FromTBitmap32(TBitmap* bitmap, const BitmapImport& import);
    void PostProcess(const BitmapImport& import);
    static CBitmap32* ConvertingCopy(TBitmap* bitmap, const BitmapImport& import);

    bool m_valid = false;  // it holds pixels
    int32_t m_width = 0;  // pixels
    int32_t m_height = 0;  // pixels
    int32_t m_size = 0;  // bytes of m_pixels
    uint32_t* m_pixels = nullptr;  // rows of m_width pixels (owned), alpha in the top byte
};
