#pragma once
// A sprite: frames of a common size with an origin, a bounding box and optional precise collision
// masks. Bitmap sprites draw from texture-page entries (the game data's, or run-time ones over their
// own textures); vector sprites keep shapes and a timeline (vector_data.h); skeleton sprites draw
// from their skeleton data (`CSkeletonSprite`). The
// fields the lower areas read (size, origin, box, frame count, collision kind, playback) are the
// SpriteFacts base's. Main thread only.
#include <cstddef>
#include <cstdint>

#include "runner/core/memory_manager.h"
#include "runner/core/sprite_facts.h"
#include "runner/gfx/image/bitmap_import.h"

class CBitmap32;
class IBitmapLoader;
class CInstance;
class CNineSliceData;
class CSequence;
class CSkeletonSprite;
class GameDataFile;
struct spSkeleton;
class Sprite_GCProxy;
struct SpriteLoadRequest;
class TBitmap;
struct VectorItem;
struct VectorTimeline;
struct TexturePageEntry;

// How CSprite::LoadFromFileAsync reads the file and decodes it.
struct SpriteFileLoad {
    bool prefetch = false;    // decode on the job workers and keep the pixels for when the sprite is built
    bool bundlePath = false;  // a file of the game's folders, read on a worker; else the save area's, read at once
};
// What CSprite::CreateTextures uploads per frame: the bitmap through the usual conversion, or its
// stored bytes unchanged as RGBA8.
enum class SpriteTextureSource { Converted, RawBytes };

// One run-time collision mask: R x S bytes over the box it was built for.
struct SpriteMask {
    int32_t size = 0;         // bytes: R x S
    uint8_t* bits = nullptr;  // one bit per pixel, rows of S bytes, as SpriteMask_Stride lays them out
};

// Bounding-box modes.
constexpr int32_t SPRITE_BBOX_AUTOMATIC = 0;
constexpr int32_t SPRITE_BBOX_FULL_IMAGE = 1;
constexpr int32_t SPRITE_BBOX_MANUAL = 2;

// Shape kinds of mask generation (sprite_collision_mask).
constexpr int32_t SPRITE_SHAPE_PRECISE = 0;
constexpr int32_t SPRITE_SHAPE_RECTANGLE = 1;
constexpr int32_t SPRITE_SHAPE_ELLIPSE = 2;
constexpr int32_t SPRITE_SHAPE_DIAMOND = 3;

// Row stride S and row count R of a mask over a box.
inline int32_t SpriteMask_Stride(const SpriteBox& box) {
    return int32_t(uint32_t(int32_t(box.right - box.left + 1) + 7) >> 3);
}
inline int32_t SpriteMask_Rows(const SpriteBox& box) { return int32_t(box.bottom - box.top + 1); }

class CSprite : public SpriteFacts, public ManagedAlloc {
public:
    CSprite() = default;
    ~CSprite() override { Clear(); }
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Frees what the sprite owns and returns it to the defaults (playback, game-data masks and
    // fromGameData stay).
    void Clear();
    // The frame rule: floor, truncate, modulo numFrames made non-negative (0 without frames).
    int32_t WrapFrame(double frame) const;

    // --- the game data (the record's layout is in sprite_record.cpp) ---
    // Reads the record at `at`; throws GameDataError for a record that does not fit the file.
    bool LoadFromGameData(const GameDataFile& file, uint32_t at);

    // --- image files (sprite_load_file.cpp) ---
    // A horizontal strip of frames from a file of the save area, else of the game's folders: PNG, JPEG
    // or GIF by its first bytes. False when the file is in neither place or does not decode.
    bool LoadFromFile(const char* path, int32_t frames, int32_t kind, const BitmapImport& import, int32_t originX,
                      int32_t originY);
    // A skeleton sprite from the files beside a ".json" path; false (and nothing kept) when it does
    // not load.
    bool LoadSkeletonFromFile(const char* path);
    // A ".qbs" skeleton sprite file: the skeleton of the atlas and skeleton texts beside it (its
    // base name, as for a ".json" path), with the given origin. False (nothing kept) when it does not
    // load.
    bool LoadSkeletonFile(const char* path, int32_t originX, int32_t originY);
    // Becomes the skeleton sprite of a loaded skeleton (taking it), sized by its setup pose.
    void TakeSkeleton(CSkeletonSprite* skeleton);
    bool LoadFromImageData(const uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t frames,
                           int32_t kind, const BitmapImport& import, int32_t originX, int32_t originY);
    void LoadStrip(IBitmapLoader* loader, const BitmapImport& import, int32_t frames);
    bool LoadFromGIFData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                         int32_t originX, int32_t originY);
    bool LoadFromJPEGData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                          int32_t originX, int32_t originY);
    bool LoadFromPNGData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                         int32_t originX, int32_t originY);

    // --- background loads (sprite_async_load.cpp) ---
    // Queues a load request for this sprite and starts reading the file: on a worker for a file of
    // the game's folders (bundlePath), at once from the save area otherwise. The outcome comes later
    // as async event 60.
    bool LoadFromFileAsync(const char* path, int32_t frames, int32_t originX, int32_t originY, SpriteFileLoad how);
    // Builds the sprite from a decoded request: one texture for the image, the request's frames over
    // it, its bounds as the box. False (the sprite cleared) when the image makes no texture.
    bool CompleteAsyncLoad(SpriteLoadRequest& request);

    // --- run-time frames ---
    void Assign(const CSprite& source);
    void AddFromSprite(const CSprite& source);
    void AddFromSurface(TBitmap* bitmap, const BitmapImport& import);
    // One frame from the image; its texture is made here, so the sprite is marked not to preload.
    void CreateFromBitmap(TBitmap* bitmap, int32_t kind, const BitmapImport& import, int32_t originX, int32_t originY);
    void CreateTextures(SpriteTextureSource source);
    void RebuildTPEs();
    void FreeTextures();
    CBitmap32* GenerateBitmapDataForFrame(int32_t frame) const;
    bool GenerateAllBitmaps();
    // A sprite drawing from the game data's shared pages becomes a run-time sprite: its frames read
    // back into bitmaps, textures and entries of its own, its precise masks rebuilt. False
    // (unchanged) when a frame cannot be read back.
    bool TakeOwnFrames();
    // The frame's texture-page entry as a texture handle, else its texture id; -1 for none.
    int64_t GetTexture(int32_t frame) const;
    TBitmap* GetFrameBitmap(int32_t frame) const;
    // A new {left, top, right, bottom} (freed by the caller with delete[]).
    float* GetFrameRect(int32_t frame) const;
    void SetNineSlice(CNineSliceData* nine);

    // --- drawing (sprite_draw.cpp): frame real-valued, angles in degrees, colours 24-bit ---
    void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
              float alpha) const;
    void DrawInstance(CInstance* instance) const;
    void DrawSimple(float frame, float x, float y) const;
    void DrawInstanceSimple(CInstance* instance) const;
    void DrawPart(float frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha) const;
    void DrawGeneral(float frame, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha) const;
    void DrawPos(float frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha) const;
    void DrawStretched(float frame, float x, float y, float w, float h, uint32_t colour, float alpha) const;
    void DrawTiled(float frame, float x, float y, float xscale, float yscale, bool htile, bool vtile, float left,
                   float top, float regionWidth, float regionHeight, uint32_t colour, float alpha) const;

    // --- vector shape data (vector_load.cpp, vector_frame_draw.cpp) ---
    // Reads shape data of `size` bytes; false for null data. The box, origin and collision kind are
    // taken from it only when the sprite did not come from a sprite record.
    bool LoadVectorData(const uint8_t* data, size_t size, int32_t xOriginGiven, int32_t yOriginGiven);
    void FreeVectorData();
    // Shape data from a file of the save area, else of the game's folders; false when it is in neither.
    bool LoadVectorFromFile(const char* path, int32_t originX, int32_t originY);
    void DrawVectorFrame(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha) const;
    void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool htile, bool vtile,
                         float left, float top, float regionWidth, float regionHeight, uint32_t colour,
                         float alpha) const;

    // --- boxes and masks ---
    void ComputeBoundingRadius();
    void ComputeBoundingBox();
    // Skeleton sprites: the box of the region and mesh attachments a posed skeleton shows (each bound
    // truncated toward zero); false when it shows none.
    static bool GetSkeletonPoseBounds(const spSkeleton* skeleton, SpriteBox* out);
    // The box of the current pose, else of the first skin whose setup pose shows something.
    static bool GetSkeletonBBox(spSkeleton* skeleton, SpriteBox* out);
    static bool GetSkeletonSize(spSkeleton* skeleton, int32_t* width, int32_t* height);
    void FreeMasks();
    void RebuildPreciseMasks();
    void GenerateMasks(bool separate, int32_t mode, const SpriteBox& manual, int32_t kind, uint32_t tolerance);
    void BuildFrameMask(const SpriteMask* accumulator, SpriteMask* target, const CBitmap32* bitmap, int32_t kind,
                        uint32_t tolerance) const;
    // One precise mask per run-length stream over the current box (vector sprites).
    void MasksFromRunLengths(const uint8_t* const* streams, const int32_t* sizes, int32_t count);
    const uint8_t* GetCollisionMask(int32_t frame) const;
    bool TestMaskPixel(int32_t x, int32_t y, const uint8_t* mask) const;

    // --- box settings and alpha ---
    void SetAlphaFromSprite(const CSprite& source);
    void SetManualBBox(const SpriteBox& box);
    void SetBBoxMode(int32_t mode);

    // --- SpriteFacts ---
    int32_t CollisionMaskCount() const override { return masksBuilt ? maskCount : maskDataCount; }
    void GetScaledBBox(SpriteBox* out, float xscale, float yscale) const override;
    bool NineSliceEnabled() const override;
    bool CollidePointInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                         float angle, int32_t px, int32_t py) const override;
    bool CollidePoint(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                      float angle, float px, float py) const override;
    bool CollideRectangleInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                             float angle, const SpriteBox& query) const override;
    bool CollideRectangle(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                          float angle, const SpriteBox& query) const override;
    bool CollideLineInt(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                        float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const override;
    bool CollideLine(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale, float angle,
                     float x1, float y1, float x2, float y2) const override;
    bool CollideEllipse(int32_t frame, const SpriteBox& box, int32_t x, int32_t y, float xscale, float yscale,
                        float angle, const SpriteBox& ellipse) const override;
    bool CollideSpriteInt(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                          float angle, const SpriteFacts* other, int32_t otherFrame, const SpriteBox& otherBox,
                          float ox, float oy, float oxscale, float oyscale, float oangle) const override;
    bool CollideSprite(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale, float angle,
                       const SpriteFacts* other, int32_t otherFrame, const SpriteBox& otherBox, float ox, float oy,
                       float oxscale, float oyscale, float oangle) const override;
    bool CollideTileRectangle(const TileQuad& cell, const TileQuad& tile, const SpriteBox& query) const override;
    bool CollideTileEllipse(const TileQuad& cell, const TileQuad& tile, const SpriteBox& ellipse) const override;
    bool CollideTileLine(const TileQuad& cell, const TileQuad& tile, float x1, float y1, float x2,
                         float y2) const override;
    bool TestTilePixel(int32_t x, int32_t y) const override;
    bool CollideTileInstance(int32_t frame, const SpriteBox& box, float x, float y, float xscale, float yscale,
                             float angle, const TileQuad& cell, const TileQuad& tile,
                             const SpriteFacts* tileset) const override;

    // The fields beyond the base's, in the sprite's own terms.
    int32_t maskCount = 0;        // entries of masks: one per frame, or one for all
    SpriteMask* masks = nullptr;  // owned when masksBuilt
    int32_t numBitmaps = 0;          // entries of bitmaps
    CBitmap32** bitmaps = nullptr;   // run-time frames' pixels (owned array and bitmaps); null for the game data's
    int32_t numTextures = 0;         // entries of textures
    int32_t* textures = nullptr;  // -1 for none
    TexturePageEntry** tpes = nullptr;  // the game data's entries (not owned) or run-time ones (ownsTPEs)
    CSkeletonSprite* skeletonData = nullptr;  // a skeleton sprite's data (owned); null for other kinds
    VectorItem** vectorItems = nullptr;       // a vector sprite's shapes and bitmaps (owned)
    int32_t numVectorItems = 0;               // entries of vectorItems
    VectorTimeline* vectorTimeline = nullptr;  // a vector sprite's frames (owned)
    const uint8_t* maskData = nullptr;  // the game data's masks (not owned)
    const char* name = nullptr;         // set by the sprite table
    CSequence* sequence = nullptr;  // its own sequence (a collector root it holds); null: none
    CNineSliceData* nineSlice = nullptr;  // its nine-slice settings (collected); null until asked for
    Sprite_GCProxy* gcProxy = nullptr;    // keeps nineSlice alive for the collector while set
    int32_t bboxMode = SPRITE_BBOX_AUTOMATIC;  // SPRITE_BBOX_*: how the box follows the frames
    // Pixels from the origin to the farthest frame corner: the culling test's sphere.
    int32_t boundingRadius = 0;
    int32_t numTPEs = 0;        // entries of tpes
    int32_t index = 0;          // its slot in the sprite table
    int32_t maskDataCount = 0;  // masks in maskData; 0: none stored
    // The box the game data's masks were stored for: they are read only while the box is this one.
    SpriteBox maskDataBox;
    bool fromGameData = false;  // read from the game data (not made at run time)
    bool masksBuilt = false;    // masks was built here (and is owned)
    bool transparent = true;    // frames have see-through pixels: boxes and precise masks follow the opaque ones
    bool smooth = false;        // edges were smoothed when the frames were imported
    bool preload = true;        // its textures are fetched to the GPU when graphics start
    bool separateMasks = true;  // one mask per frame (else one mask for all frames)
    bool ownsTPEs = false;      // tpes and its entries are the sprite's own (run-time frames)

private:
    // The list of the game data's entries (not the entries) belongs to the sprite that read it.
    bool ownsTpeList = false;
    void FreeOwnedTPEs();
    void ReleaseTextures();
    void SetBitmapCount(int32_t count);
    // Duplicates a texture by read-back; -1 when it is not resident or cannot be read.
    static int32_t DuplicateTexture(int32_t id);
};
