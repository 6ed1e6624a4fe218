// Sprites built or changed at run time: frames read back from texture pages, copies (assign),
// merges, frames added from surfaces and sprites made from one bitmap.
#include <algorithm>
#include <cstring>

#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"

namespace {
constexpr uint32_t kRGBA8 = 6;

// The resident device texture of an id, or null (not loaded, or standing in with the fallback).
GRTexture* Resident(int32_t id) {
    TexturePage* page = GR_Texture_Fetch(id, {.force = true, .synchronous = true});
    return page && !page->fallback ? page->texture : nullptr;
}

// A transparent bitmap, for a frame whose pixels cannot be had.
CBitmap32* EmptyBitmap(int32_t w, int32_t h) {
    auto* b = new CBitmap32(w, h, 0);
    int bytes = 0;
    if (uint32_t* bits = b->GetBits(&bytes)) std::memset(bits, 0, size_t(bytes));
    return b;
}

// Copies of the source's entries, remapped from the source's textures to their duplicates.
TexturePageEntry* CopyEntry(const TexturePageEntry& e, const CSprite& source, const int32_t* duplicates,
                            const char* who) {
    auto* copy = new TexturePageEntry(e);
    copy->texture = -1;
    for (int32_t k = 0; k < source.numTextures; ++k)
        if (source.textures[k] == e.texture) {
            copy->texture = duplicates[k];
            return copy;
        }
    Console_PrintfDebug("%s Error duplicating TPE data for sprite %d\n", who, source.index);
    return copy;
}
}  // namespace

// Copies a texture through a read-back, so a copied sprite can outlive the original.
int32_t CSprite::DuplicateTexture(int32_t id) {
    GRTexture* t = id >= 0 ? Resident(id) : nullptr;
    if (!t) return -1;
    uint8_t* pixels = GR_D3D_ReadTextureRect(t, 0, 0, t->width, t->height);
    if (!pixels) return -1;
    const int length = t->width * t->height * GR_Texture_BytesPerPixel(t->format);
    const int copy = GR_Texture_CreateFromPixels(t->width, t->height, pixels, length, int(t->format));
    MemoryManager::Free(pixels);
    return copy;
}

// A frame's pixels read back from its page: the cropped content placed at its offset inside a
// transparent frame of the untrimmed size (scaled content is sampled nearest). Only RGBA8 pages can
// be read; another format is a runtime error.
CBitmap32* CSprite::GenerateBitmapDataForFrame(int32_t frame) const {
    if (spriteType != SPRITE_TYPE_BITMAP || frame < 0 || frame >= numFrames || !tpes || frame >= numTPEs) return nullptr;
    const TexturePageEntry* e = tpes[frame];
    GRTexture* t = e ? Resident(e->texture) : nullptr;
    if (!t) return nullptr;
    if (t->format != kRGBA8) {
        const char* have = GR_Texture_FormatName(t->format);
        Error_Raise("GenerateBitmapDataForFrame() - can't use texture with format %s, must be %s", have ? have : "?",
                    GR_Texture_FormatName(kRGBA8));
        return nullptr;
    }
    if (e->w <= 0 || e->h <= 0) return nullptr;
    uint8_t* pixels = GR_D3D_ReadTextureRect(t, e->x, e->y, e->w, e->h);
    if (!pixels) return nullptr;
    const float sx = float(e->crop_width) / float(e->w), sy = float(e->crop_height) / float(e->h);
    const int W = std::max<int>(e->crop_width, int(float(e->original_width) * sx));
    const int H = std::max<int>(e->crop_height, int(float(e->original_height) * sy));
    TBitmap* out = TBitmap::Create();
    out->SetFormat(kBitmapFormat32);
    out->SetWidth(W);
    out->SetHeight(H);
    uint8_t* rows = nullptr;
    int stride = 0;
    out->Lock(0, &rows, &stride);
    for (int y = 0; y < H; ++y) std::memset(rows + size_t(y) * size_t(stride), 0, size_t(W) * 4);
    int dx = int(float(e->x_offset) * sx), dy = int(float(e->y_offset) * sy);
    if (dx + e->crop_width > W) dx = W - e->crop_width;
    if (dy + e->crop_height > H) dy = H - e->crop_height;
    const float stepX = sx > 0 ? 1 / sx : 1, stepY = sy > 0 ? 1 / sy : 1;
    float fy = float(e->y_offset) * sy;
    fy -= float(int(fy));
    for (int y = 0; y < e->crop_height; ++y, fy += stepY) {
        const int srcY = e->crop_height == e->h ? y : std::min(int(fy), e->h - 1);
        float fx = float(e->x_offset) * sx;
        fx -= float(int(fx));
        uint8_t* row = rows + size_t(y + dy) * size_t(stride) + size_t(dx) * 4;
        for (int x = 0; x < e->crop_width; ++x, fx += stepX) {
            const int srcX = e->crop_width == e->w ? x : std::min(int(fx), e->w - 1);
            std::memcpy(row + size_t(x) * 4, pixels + (size_t(srcY) * size_t(e->w) + size_t(srcX)) * 4, 4);
        }
    }
    out->Unlock();
    MemoryManager::Free(pixels);
    CBitmap32* bitmap = CBitmap32::FromTBitmap(out, {.direct = true});
    delete out;
    return bitmap;
}

// Every frame read back; false at the first that cannot be (the frames read so far are kept).
bool CSprite::GenerateAllBitmaps() {
    if (spriteType != SPRITE_TYPE_BITMAP) return false;
    SetBitmapCount(0);
    bitmaps = numFrames > 0 ? new CBitmap32*[size_t(numFrames)]() : nullptr;
    for (int32_t i = 0; i < numFrames; ++i) {
        bitmaps[i] = GenerateBitmapDataForFrame(i);
        if (!bitmaps[i]) return false;
        numBitmaps = i + 1;
    }
    return true;
}

// A sprite drawing from the game data's pages gets pixels and textures of its own before it is
// changed, so the change cannot reach the pages other sprites share.
bool CSprite::TakeOwnFrames() {
    if (!tpes || ownsTPEs) return true;
    if (!GenerateAllBitmaps()) {
        SetBitmapCount(0);
        return false;
    }
    FreeOwnedTPEs();  // lets go of the shared list, never of the game data's entries
    FreeTextures();
    CreateTextures(SpriteTextureSource::Converted);
    RebuildTPEs();
    RebuildPreciseMasks();
    return true;
}

// sprite_assign: a bitmap sprite becomes a copy of the source. The game data's entries are shared;
// run-time textures are duplicated; frames held as pixels are copied and uploaded again.
void CSprite::Assign(const CSprite& source) {
    if (source.spriteType != SPRITE_TYPE_BITMAP || &source == this) return;
    Clear();
    width = source.width, height = source.height;
    bbox = source.bbox;
    transparent = source.transparent, smooth = source.smooth, preload = source.preload;
    bboxMode = source.bboxMode;
    collisionKind = source.collisionKind;
    xOrigin = source.xOrigin, yOrigin = source.yOrigin;
    numFrames = source.numFrames;
    boundingRadius = source.boundingRadius;
    if (source.tpes && !source.ownsTPEs) {
        // The game data's entries are shared as they stand.
        tpes = source.tpes;
        numTPEs = source.numTPEs;
    } else if (source.ownsTPEs && source.numBitmaps == 0) {
        textures = source.numTextures > 0 ? new int32_t[size_t(source.numTextures)] : nullptr;
        numTextures = source.numTextures;
        for (int32_t k = 0; k < numTextures; ++k) textures[k] = DuplicateTexture(source.textures[k]);
        tpes = source.numTPEs > 0 ? new TexturePageEntry*[size_t(source.numTPEs)] : nullptr;
        for (int32_t i = 0; i < source.numTPEs; ++i) {
            tpes[i] = CopyEntry(*source.tpes[i], source, textures, "CSprite::Assign()");
        }
        numTPEs = source.numTPEs;
        ownsTPEs = true;
        RebuildPreciseMasks();
        numBitmaps = 0;
    }
    if (!(source.ownsTPEs && source.numBitmaps == 0)) {
        SetBitmapCount(0);
        bitmaps = source.numBitmaps > 0 ? new CBitmap32*[size_t(source.numBitmaps)]() : nullptr;
        for (int32_t i = 0; i < source.numBitmaps; ++i)
            bitmaps[i] = source.bitmaps[i] ? CBitmap32::Copy(*source.bitmaps[i]) : nullptr;
        numBitmaps = source.numBitmaps;
        ReleaseTextures();
        if (!tpes || ownsTPEs) CreateTextures(SpriteTextureSource::Converted);
        if (!source.tpes || source.ownsTPEs) RebuildTPEs();
        RebuildPreciseMasks();
    }
    if (const CNineSliceData* from = source.nineSlice) {
        auto* nine = new CNineSliceData();
        nine->left = from->left, nine->top = from->top, nine->right = from->right, nine->bottom = from->bottom;
        nine->enabled = from->enabled;
        std::copy(std::begin(from->tileMode), std::end(from->tileMode), nine->tileMode);
        nine->dirty = true;
        SetNineSlice(nine);
    }
}

// sprite_merge: the source's frames are appended, scaled to this sprite's size. With pixels of its
// own the frames are added as pixels; otherwise the source's textures are duplicated and its entries
// scaled, and the box grows to cover both.
void CSprite::AddFromSprite(const CSprite& source) {
    if (numFrames == 0) width = source.width, height = source.height;
    if (fromGameData) {
        Error_Raise(
            "sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
        return;
    }
    if (source.numFrames <= 0) return;
    if (&source == this) {
        // Merged with itself: its frames are appended from a copy, as they stood before the merge.
        CSprite own;
        own.Assign(*this);
        AddFromSprite(own);
        return;
    }
    const int32_t total = numFrames + source.numFrames;
    if (numBitmaps > 0) {
        CBitmap32** grown = new CBitmap32*[size_t(total)]();
        std::copy(bitmaps, bitmaps + numBitmaps, grown);
        delete[] bitmaps;
        bitmaps = grown;
        for (int32_t j = 0; j < source.numFrames; ++j) {
            CBitmap32* b = j < source.numBitmaps && source.bitmaps[j] ? CBitmap32::Copy(*source.bitmaps[j])
                                                                       : source.GenerateBitmapDataForFrame(j);
            // A frame that can be neither copied nor read back is added empty.
            if (!b) b = EmptyBitmap(width, height);
            if (b->GetWidth() != width || b->GetHeight() != height) b->Resize(width, height);
            bitmaps[numFrames + j] = b;
        }
        numBitmaps = total;
        numFrames = total;
        CreateTextures(SpriteTextureSource::Converted);
        RebuildTPEs();
        ComputeBoundingBox();
        RebuildPreciseMasks();
        return;
    }
    // Drawn from textures and entries: a list shared with the game data becomes this sprite's first.
    if (tpes && !ownsTPEs) {
        auto** own = numTPEs > 0 ? new TexturePageEntry*[size_t(numTPEs)] : nullptr;
        for (int32_t i = 0; i < numTPEs; ++i) own[i] = tpes[i] ? new TexturePageEntry(*tpes[i]) : nullptr;
        FreeOwnedTPEs();
        tpes = own;
        numTPEs = numFrames;
        ownsTPEs = true;
    }
    const float sx = float(width) / float(source.width), sy = float(height) / float(source.height);
    int32_t* duplicates = source.numTextures > 0 ? new int32_t[size_t(source.numTextures)] : nullptr;
    for (int32_t k = 0; k < source.numTextures; ++k) duplicates[k] = DuplicateTexture(source.textures[k]);
    int32_t* grownTextures = new int32_t[size_t(numTextures + source.numTextures) + 1];
    std::copy(textures, textures + numTextures, grownTextures);
    std::copy(duplicates, duplicates + source.numTextures, grownTextures + numTextures);
    delete[] textures;
    textures = grownTextures;
    numTextures += source.numTextures;
    auto** grownTpes = new TexturePageEntry*[size_t(numTPEs + source.numFrames)]();
    std::copy(tpes, tpes + numTPEs, grownTpes);
    for (int32_t j = 0; j < source.numFrames; ++j) {
        const TexturePageEntry* from = j < source.numTPEs ? source.tpes[j] : nullptr;
        if (!from) continue;
        TexturePageEntry* e = CopyEntry(*from, source, duplicates, "CSprite::AddFromSprite()");
        e->crop_width = int16_t(float(e->crop_width) * sx);
        e->x_offset = int16_t(float(e->x_offset) * sx);
        e->crop_height = int16_t(float(e->crop_height) * sy);
        e->y_offset = int16_t(float(e->y_offset) * sy);
        grownTpes[numTPEs + j] = e;
    }
    delete[] duplicates;
    delete[] tpes;
    tpes = grownTpes;
    numTPEs += source.numFrames;
    ownsTPEs = true;
    numFrames = total;
    bbox.left = std::min(bbox.left, sx * source.bbox.left);
    bbox.top = std::min(bbox.top, sy * source.bbox.top);
    bbox.right = std::max(bbox.right, sx * source.bbox.right);
    bbox.bottom = std::max(bbox.bottom, sy * source.bbox.bottom);
    RebuildPreciseMasks();
}

// sprite_add_from_surface: one more frame from the pixels, resized to the sprite's size; the
// sprite then draws from textures of its own.
void CSprite::AddFromSurface(TBitmap* bitmap, const BitmapImport& import) {
    if (numFrames == 0 && bitmap) width = bitmap->GetWidth(), height = bitmap->GetHeight();
    CBitmap32* frame = CBitmap32::FromTBitmap(bitmap, import);
    CBitmap32** grown = new CBitmap32*[size_t(numFrames + 1)]();
    std::copy(bitmaps, bitmaps + std::min(numBitmaps, numFrames), grown);
    for (int32_t i = numFrames; i < numBitmaps; ++i) delete bitmaps[i];
    delete[] bitmaps;
    bitmaps = grown;
    bitmaps[numFrames] = frame;
    ++numFrames;
    FreeOwnedTPEs();
    tpes = nullptr;
    numBitmaps = numFrames;
    frame->Resize(width, height);
    CreateTextures(SpriteTextureSource::Converted);
    RebuildTPEs();
    ComputeBoundingBox();
    RebuildPreciseMasks();
}

// One frame from a bitmap, in place of whatever the sprite held; its name and index stay.
void CSprite::CreateFromBitmap(TBitmap* bitmap, int32_t kind, const BitmapImport& import, int32_t originX,
                               int32_t originY) {
    const char* keptName = name;
    const int32_t keptIndex = index;
    Clear();
    name = keptName;
    index = keptIndex;
    numFrames = 1;
    width = bitmap ? bitmap->GetWidth() : 1;
    height = bitmap ? bitmap->GetHeight() : 1;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    transparent = import.removeBackground, smooth = import.smooth, preload = false;
    collisionKind = kind;
    xOrigin = originX, yOrigin = originY;
    bitmaps = new CBitmap32*[1];
    bitmaps[0] = CBitmap32::FromTBitmap(bitmap, import);
    numBitmaps = 1;
    CreateTextures(SpriteTextureSource::Converted);
    RebuildTPEs();
    ComputeBoundingBox();
    RebuildPreciseMasks();
}
