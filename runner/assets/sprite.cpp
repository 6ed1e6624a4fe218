// The sprite object: defaults, clearing, frames and their textures and texture-page entries, the
// nine-slice attachment and the scaled box.
#include "runner/assets/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/assets/nine_slice.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite_sequence_hook.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/gfx/texture_table.h"


// Run-time entries are unregistered from the texture table and deleted; the game data's entries
// stay with the table, only a list the sprite copied goes.
void CSprite::FreeOwnedTPEs() {
    if (!ownsTPEs) {
        if (ownsTpeList) delete[] tpes;
        ownsTpeList = false;
        tpes = nullptr;
        numTPEs = 0;
        return;
    }
    for (int32_t i = 0; i < numTPEs; ++i) {
        GR_Texture_UnregisterTpe(tpes[i]);
        delete tpes[i];
    }
    delete[] tpes;
    tpes = nullptr;
    numTPEs = 0;
    ownsTPEs = false;
}

// The texture ids stay allocated (-1 each), so the frames can be uploaded again in place.
void CSprite::ReleaseTextures() {
    for (int32_t i = 0; i < numTextures; ++i) {
        if (textures[i] >= 0) GR_Texture_Free(textures[i]);
        textures[i] = -1;
    }
}

// Keeps the first `count` bitmaps, deleting the rest.
void CSprite::SetBitmapCount(int32_t count) {
    CBitmap32** fresh = count > 0 ? new CBitmap32*[size_t(count)]() : nullptr;
    for (int32_t i = 0; i < numBitmaps; ++i) {
        if (i < count) fresh[i] = bitmaps[i];
        else delete bitmaps[i];
    }
    delete[] bitmaps;
    bitmaps = fresh;
    numBitmaps = std::min(numBitmaps, count);
}

void CSprite::Clear() {
    FreeVectorData();
    delete skeletonData;
    skeletonData = nullptr;
    FreeOwnedTPEs();
    SetBitmapCount(0);
    // The collector owns the nine-slice object and the sequence; the sprite only lets them go.
    SpriteSequence_Release(sequence);
    sequence = nullptr;
    if (gcProxy) gcProxy->Drop();
    gcProxy = nullptr;
    nineSlice = nullptr;
    ReleaseTextures();
    delete[] textures;
    textures = nullptr;
    numTextures = 0;
    numFrames = 0;
    bbox = {};
    width = height = 1;
    xOrigin = yOrigin = 0;
    transparent = true;
    smooth = false;
    preload = true;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    collisionKind = SPRITE_COLLISION_PRECISE;
    tpes = nullptr;
    numTPEs = 0;
    FreeMasks();
    name = nullptr;
    index = 0;
    spriteType = SPRITE_TYPE_BITMAP;
}

int32_t CSprite::WrapFrame(double frame) const {
    if (numFrames <= 0) return 0;
    // Nearly every draw asks for a frame already in range: no rounding down, no 64-bit division.
    if (frame >= 0 && frame < numFrames) return int32_t(frame);
    const double f = std::floor(frame);
    // Far-off or non-finite frames would not convert: they wrap from 0.
    const int64_t whole = std::isfinite(f) && std::fabs(f) < 9.2e18 ? int64_t(f) : 0;
    int64_t r = whole % numFrames;
    if (r < 0) r += numFrames;
    return int32_t(r);
}

// The texture handle of a frame (wrapped): its entry's, else its own texture; -1 for vector sprites.
int64_t CSprite::GetTexture(int32_t frame) const {
    if (spriteType == SPRITE_TYPE_VECTOR || numFrames <= 0) return -1;
    const int32_t f = WrapFrame(frame);
    if (tpes) return f < numTPEs && tpes[f] ? GR_Texture_TpeHandle(tpes[f]) : -1;
    return f < numTextures ? textures[f] : -1;
}

// A copy of a frame's pixels (the caller deletes it); null without them.
TBitmap* CSprite::GetFrameBitmap(int32_t frame) const {
    if (frame < 0 || frame >= numFrames || spriteType != SPRITE_TYPE_BITMAP || frame >= numBitmaps || !bitmaps[frame])
        return nullptr;
    return bitmaps[frame]->ToTBitmap();
}

// [left, top, right, bottom] of a frame's content (new[], the caller deletes it): the entry's
// trimmed rectangle, or the opaque bounds of its pixels.
float* CSprite::GetFrameRect(int32_t frame) const {
    float* r = new float[4]();
    if (frame < 0 || frame >= numFrames) return r;
    if (spriteType == SPRITE_TYPE_VECTOR) return r;  // no shape data is loaded here
    if (!tpes) {
        if (frame < numBitmaps && bitmaps[frame]) {
            OpaqueBounds* b = bitmaps[frame]->GetOpaqueBounds();
            r[0] = b->left, r[1] = b->top, r[2] = b->right, r[3] = b->bottom;
            delete b;
        }
        return r;
    }
    if (frame < numTPEs && tpes[frame]) {
        const TexturePageEntry* e = tpes[frame];
        r[0] = e->x_offset, r[1] = e->y_offset, r[2] = float(e->x_offset + e->w), r[3] = float(e->y_offset + e->h);
    }
    return r;
}

void CSprite::FreeTextures() { ReleaseTextures(); }

// One texture per frame held as pixels (prefetched when the sprite preloads); a sprite drawing
// from the game data's pages keeps them.
void CSprite::CreateTextures(SpriteTextureSource source) {
    ReleaseTextures();
    if (tpes && !ownsTPEs) return;
    delete[] textures;
    textures = numFrames > 0 ? new int32_t[size_t(numFrames)] : nullptr;
    numTextures = numFrames;
    for (int32_t i = 0; i < numFrames; ++i) {
        textures[i] = -1;
        CBitmap32* b = i < numBitmaps ? bitmaps[i] : nullptr;
        if (!b || !b->IsValid()) continue;
        if (source == SpriteTextureSource::RawBytes) {
            int bytes = 0;
            const uint32_t* bits = b->GetBits(&bytes);
            textures[i] = GR_Texture_CreateFromPixels(b->GetWidth(), b->GetHeight(), bits,
                                                      b->GetWidth() * b->GetHeight() * 4, 6);
        } else {
            textures[i] = GR_Texture_CreateFromBitmap(b);
        }
        if (preload && textures[i] >= 0) GR_Texture_Prefetch(textures[i]);
    }
}

// Entries over the sprite's own textures, one per frame, each covering the whole texture.
void CSprite::RebuildTPEs() {
    if (tpes && !ownsTPEs) return;
    FreeOwnedTPEs();
    tpes = numBitmaps > 0 ? new TexturePageEntry*[size_t(numBitmaps)] : nullptr;
    for (int32_t i = 0; i < numBitmaps; ++i) {
        const int16_t w = int16_t(bitmaps[i] ? bitmaps[i]->GetWidth() : 0);
        const int16_t h = int16_t(bitmaps[i] ? bitmaps[i]->GetHeight() : 0);
        const int32_t texture = i < numTextures ? textures[i] : -1;
        tpes[i] = new TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, texture};
    }
    ownsTPEs = true;
    numTPEs = numBitmaps;
}

bool CSprite::NineSliceEnabled() const { return nineSlice && nineSlice->enabled; }

// The proxy keeps the nine-slice object marked for the collector while the sprite holds it.
void CSprite::SetNineSlice(CNineSliceData* nine) {
    nineSlice = nine;
    if (nine) {
        if (!gcProxy) gcProxy = new Sprite_GCProxy(this);
        GC_WriteBarrier(gcProxy, nine);
    } else if (gcProxy) {
        gcProxy->Drop();
        gcProxy = nullptr;
    }
}

namespace {
// One axis of a nine-slice box: edge v of the image (size n, caps a and b) mapped into the scaled size.
float SliceEdge(float v, float n, float a, float b, float scaled) {
    float cap = a, middle = 0;
    if (a > scaled) {
        cap = scaled;
    } else {
        middle = scaled < a + b ? 0 : scaled - (a + b);
    }
    float out;
    if (v <= a) out = v;
    else if (v >= n - b) out = v - (n - b) + middle + cap;
    else out = (v - a) / (n - b - a) * middle + cap;
    return std::min(out, scaled);
}
}  // namespace

// With nine-slicing on, the box scales as the slices do: the borders keep their size and only the
// middle stretches (a box covering the whole frame simply scales).
void CSprite::GetScaledBBox(SpriteBox* out, float xscale, float yscale) const {
    if (!NineSliceEnabled()) {
        SpriteFacts::GetScaledBBox(out, xscale, yscale);
        return;
    }
    const float e = Instance_IntegerCollisions() ? 1.0f : 0.0f;
    const float ax = std::fabs(xscale), ay = std::fabs(yscale);
    const float L = bbox.left, T = bbox.top, R = bbox.right + 1, B = bbox.bottom + 1;
    SpriteBox b;
    if (L == 0 && T == 0 && int32_t(R) == width - 1 + int32_t(e) && int32_t(B) == height - 1 + int32_t(e)) {
        b = {0, 0, R * ax, B * ay};
    } else {
        const float w = float(width), h = float(height), sw = w * ax, sh = h * ay;
        const float l = float(nineSlice->left), r = float(nineSlice->right);
        const float t = float(nineSlice->top), bt = float(nineSlice->bottom);
        b = {SliceEdge(L, w, l, r, sw), SliceEdge(T, h, t, bt, sh), SliceEdge(R, w, l, r, sw),
             SliceEdge(B, h, t, bt, sh)};
    }
    b.left -= float(xOrigin) * ax, b.right -= float(xOrigin) * ax;
    b.top -= float(yOrigin) * ay, b.bottom -= float(yOrigin) * ay;
    if (xscale < 0) b.left = -b.left, b.right = -b.right;
    if (yscale < 0) b.top = -b.top, b.bottom = -b.bottom;
    if (b.left > b.right) std::swap(b.left, b.right);
    if (b.top > b.bottom) std::swap(b.top, b.bottom);
    b.right -= e;
    b.bottom -= e;
    *out = b;
}
