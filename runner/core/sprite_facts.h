#pragma once
// A sprite as the areas below the sprite table read it: the instances, their collision tests, the
// collision pass, the layer update and the tilemap tests. The sprite class derives from SpriteFacts,
// so these fields are the sprite's own; the table sits above and installs its lookup from above.
// Without it no sprite exists.
//
// The base answers every precise test true: a sprite without masks collides like its box. The
// sprite class overrides the tests with its masks.
#include <cstdint>

// Collision kinds of a sprite; any other value is an axis-aligned rectangle.
constexpr int32_t SPRITE_COLLISION_BOX = 0;
constexpr int32_t SPRITE_COLLISION_PRECISE = 1;
constexpr int32_t SPRITE_COLLISION_ROTATED_RECT = 2;
constexpr int32_t SPRITE_COLLISION_SKELETON = 3;

constexpr int32_t SPRITE_TYPE_BITMAP = 0;
constexpr int32_t SPRITE_TYPE_VECTOR = 1;
constexpr int32_t SPRITE_TYPE_SKELETON = 2;

// Left, top, right, bottom; a sprite's box is in image pixels with inclusive right and bottom.
struct SpriteBox {
    float left = 0, top = 0, right = 0, bottom = 0;  // edges in the box's space; right >= left when set
};

// Four corners of a tilemap cell or of its tile in the tileset image: top-left, top-right,
// bottom-right, bottom-left.
struct TileQuad {
    float x[4];  // corner x, in the order above
    float y[4];  // corner y, in the order above
};

class SpriteFacts {
public:
    SpriteFacts() = default;
    virtual ~SpriteFacts() = default;

    // The number of collision masks: more than one is one mask per frame, 0 none.
    virtual int32_t CollisionMaskCount() const { return 1; }
    // The box relative to the origin for these scales, mirrored for negative ones (nine-slice aware).
    virtual void GetScaledBBox(SpriteBox* out, float xscale, float yscale) const;
    virtual bool NineSliceEnabled() const { return false; }

    // The precise tests of a transformed frame: box is the instance's box in room coordinates.
    virtual bool CollidePointInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                                 float angle, int32_t px, int32_t py) const;
    virtual bool CollidePoint(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                              float angle, float px, float py) const;
    virtual bool CollideRectangleInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale,
                                     float yscale, float angle, const SpriteBox& query) const;
    virtual bool CollideRectangle(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                                  float angle, const SpriteBox& query) const;
    virtual bool CollideLineInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                                float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    virtual bool CollideLine(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                             float angle, float x1, float y1, float x2, float y2) const;
    virtual bool CollideEllipse(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                                float angle, const SpriteBox& ellipse) const;
    virtual bool CollideSpriteInt(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                                  float angle, const SpriteFacts* other, int32_t otherFrame, const SpriteBox& otherBox,
                                  float ox, float oy, float oxscale, float oyscale, float oangle) const;
    virtual bool CollideSprite(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                               float angle, const SpriteFacts* other, int32_t otherFrame, const SpriteBox& otherBox,
                               float ox, float oy, float oxscale, float oyscale, float oangle) const;

    // Tile tests, on the tileset's sprite: its frame-0 mask under one cell (cell corners, tile corners).
    virtual bool CollideTileRectangle(const TileQuad& cell, const TileQuad& tile, const SpriteBox& query) const;
    virtual bool CollideTileEllipse(const TileQuad& cell, const TileQuad& tile, const SpriteBox& ellipse) const;
    // The caller passes x1 <= x2.
    virtual bool CollideTileLine(const TileQuad& cell, const TileQuad& tile, float x1, float y1, float x2,
                                 float y2) const;
    // The tile pixel at (x, y) of the tileset image, read from the frame-0 mask with this box.
    virtual bool TestTilePixel(int32_t x, int32_t y) const;
    // On the instance's sprite: a solid pixel of its transformed frame meets a solid pixel of the tile.
    virtual bool CollideTileInstance(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                                     float angle, const TileQuad& cell, const TileQuad& tile,
                                     const SpriteFacts* tileset) const;

    // The sprite's own fields (see the sprite class).
    int32_t numFrames = 0;
    int32_t width = 1, height = 1;  // frame size in image pixels
    int32_t xOrigin = 0, yOrigin = 0;  // the point placed at the instance's position, image pixels
    SpriteBox bbox;  // the collision box in image pixels
    int32_t collisionKind = SPRITE_COLLISION_PRECISE;  // SPRITE_COLLISION_*
    int32_t spriteType = SPRITE_TYPE_BITMAP;  // SPRITE_TYPE_*
    float playbackSpeed = 30.0f;  // in the unit playbackSpeedType names
    int32_t playbackSpeedType = 0;  // 1: frames per game frame, else frames per second
};

// The sprite table's lookup, installed by the table; null uninstalls.
struct SpriteTableSource {
    SpriteFacts* (*get)(int32_t index) = nullptr;  // null outside the table or for an empty slot
    int32_t (*count)() = nullptr;                  // table length; null answers 0
};
void SpriteFacts_Install(const SpriteTableSource* source);
const SpriteTableSource* SpriteFacts_Source();

// The sprite, or null when the index is out of range or the slot is empty.
SpriteFacts* SpriteFacts_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// Size of the sprite table (the range a sprite reference is checked against).
int32_t Sprite_Count();
// 0 for no sprite; the frame count; for a skeleton sprite its default animation's frames (1 when
// its skeleton data did not load).
int32_t Sprite_GetFrameCount(int32_t index);
