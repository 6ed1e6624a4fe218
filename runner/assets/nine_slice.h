#pragma once
// A sprite's nine-slice settings (border widths, enabled, the fill modes of the four edges and the
// centre) as a script object with six properties, their drawing as a 3 x 3 grid fitted to a target
// size, and the collector proxy through which the sprite keeps them alive.
#include <cstdint>

#include "runner/core/object.h"

class CSprite;

constexpr uint32_t OBJECT_KIND_NINESLICE = 20;

// Fill modes of the edges and the centre; any other stored value draws like one copy.
enum NineSliceMode : int32_t {
    NINESLICE_STRETCH = 0,
    NINESLICE_REPEAT = 1,
    NINESLICE_MIRROR = 2,
    NINESLICE_BLANK_REPEAT = 3,  // one copy at the slice's own size in its top-left corner
    NINESLICE_HIDE = 4,
};

// Tiled slices as triangles (positions relative to the draw position, already mirrored), kept
// until the size, frame, sprite or settings change.
struct NineSliceCache {
    NineSliceCache() = default;
    NineSliceCache(const NineSliceCache&) = delete;
    NineSliceCache& operator=(const NineSliceCache&) = delete;
    ~NineSliceCache();

    float width = 0, height = 0;  // signed target size of the key
    int32_t spriteIndex = 0, frame = 0;  // the sprite and frame of the key
    float originX = 0, originY = 0;      // the sprite's origin of the key
    int32_t capacity = 0, count = 0;     // vertices allocated and in use
    float* positions = nullptr;  // (x, y) pairs
    float* uvs = nullptr;        // (u, v) pairs
};

class CNineSliceData : public QBObjectBase {
public:
    CNineSliceData();
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    // Draws frame of a bitmap sprite at (x, y) fitted to width x height (negative mirrors), rotated
    // by angle degrees; ignoreOrigin draws from the top-left corner.
    void Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha, int32_t frame,
              const CSprite* sprite, bool ignoreOrigin);

    int32_t left = 0, top = 0, right = 0, bottom = 0;  // border widths in pixels of the frame
    bool enabled = false;  // the sprite draws as a grid (else as a plain frame)
    int32_t tileMode[5] = {0, 0, 0, 0, 0};  // left, top, right, bottom edge, centre
    bool dirty = true;  // the drawing cache must be rebuilt
    NineSliceCache cache;  // the last draw's triangles

    struct Source;  // the frame's texture and trimmed content, for one draw

private:
    void BuildCache(const Source& src, const CSprite& sprite, float width, float height, int32_t frame);
    void AddCacheVertex(float x, float y, float u, float v);
    void DrawCache(const Source& src, float x, float y, float angle, uint32_t colour, float alpha, bool ignoreOrigin);
};

// A collector root that marks its sprite's nine-slice object while the sprite holds it.
class Sprite_GCProxy : public QBObjectBase {
public:
    explicit Sprite_GCProxy(CSprite* sprite);
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    CSprite* Sprite() const { return m_sprite; }
    // The sprite lets it go: no longer a root, marks nothing; the collector frees it later.
    void Drop();

private:
    CSprite* m_sprite;  // the sprite, not owned; null once dropped
};
