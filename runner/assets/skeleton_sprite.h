#pragma once
// The shared skeleton data of a skeleton sprite: the skeleton text read over its atlas, whose pages
// are the sprite's texture-page entries (game data) or textures of their own. Every instance showing
// the sprite poses its own skeleton from this data, so the sprite outlives them.
#include <cstdint>
#include <string>
#include <vector>

struct spAtlas;
struct spSkeletonJson;
struct spSkeletonData;
struct spSkeletonClipping;
struct spSkeleton;
struct spSkeletonBounds;
struct TexturePageEntry;
class CInstance;
class CSprite;
class CSkeletonAnimation;

// The engine's record on every atlas page: where the page's image is.
struct SkeletonPageTexture {
    TexturePageEntry* entry = nullptr;  // game data: the texture-page entry holding the page
    int textureId = -1;                 // a texture of the page's own, -1 when none
    bool borrowed = false;              // the texture is someone else's and stays when the page goes
};

class CSkeletonSprite {
public:
    CSkeletonSprite() = default;
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    // Records of versions 2 and 3: texts holds the scrambled skeleton text (jsonLength bytes), the
    // scrambled atlas text (atlasLength bytes), then pageRecords records {width, height, spare} of
    // three little-endian words; atlas page i lies on the sprite's texture-page entry i.
    void LoadFromDataPaged(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, int32_t pageRecords,
                           const CSprite* sprite);
    // Records of versions 0 and 1: one page of the given size, on the sprite's first entry.
    void LoadFromData(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, int32_t width, int32_t height,
                      const CSprite* sprite);

    // From the files beside a ".json" path: "<directory><name>.atlas" and "<directory><name>.json",
    // each from the save area, else the bundle; the page images named by the atlas beside them.
    // requestId >= 0 is the background load, which sprite load requests make.
    void LoadFromFile(const char* path, int32_t requestId);
    bool LoadFiles(const std::string& name, const std::string& directory);
    // The background load of sprite load request `requestId`: the two texts load on file jobs, a
    // job reads them (state 2, or 13 when a text is missing or does not read, 12 without this
    // object) and the request loads the pages. False when the request is gone.
    bool LoadFilesAsync(const std::string& name, const std::string& directory, int32_t requestId);
    // Reads the two texts on the background job; the atlas's pages are collected, not loaded.
    bool ReadCollecting(const char* atlasText, uint32_t atlasLength, const char* json, uint32_t jsonLength,
                        const std::string& directory, std::vector<std::string>* pagePaths,
                        std::vector<void*>* pageRecords);
    // The request's page images become the pages' textures (prefetched pixels written into them);
    // false unless the request holds this object, read.
    bool CompleteAsyncTextures(int32_t requestId);
    // The directory (up to and including the last separator, "\\" or "/") and the base name (up to
    // the last "." after it) of a path; a path without separator has an empty directory.
    static void SplitPath(const char* path, std::string* directory, std::string* name);

    bool IsLoaded() const { return reader && data && atlas; }
    bool IsPremultiplied() const { return premultiplied; }
    int GetAtlasPageCount() const;
    // The texture of page n (n <= 0 or past the last page: the first page); -1 without one.
    int GetAtlasPageTexture(int n) const;
    // Every attachment name any skin has for the slot, once each, in byte order.
    std::vector<std::string> GetSlotAttachmentNames(const char* slot) const;

    // Drawing (one triangle-list batch per region or mesh attachment, rotated by angle about (x, y)).
    void DrawSkeleton(spSkeleton* skeleton, uint32_t colour, float alpha, float angle, float x, float y);
    // An instance drawing its own skeleton sprite (the current drawing instance), else the sprite's
    // first animation in its default skin.
    void DrawForInstance(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha, const CSprite* sprite);
    // Null names: the first animation, the default skin. An instance's own skeleton keeps them.
    void DrawWithAnimation(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha, CInstance* instance,
                           const CSprite* sprite);
    void DrawAtTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha);
    void DrawInstanceCopy(const CSkeletonAnimation* source, const char* animation, const char* skin, float frame,
                          float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                       const CSprite* sprite);
    static void DrawBounds(const spSkeletonBounds* bounds);
    // The names of the slots under (px, py) into the list, topmost first; the count found.
    int FindSlotsAt(CInstance* instance, const char* animation, const char* skin, float frame, float x, float y,
                    float xscale, float yscale, float angle, float px, float py, int32_t list);

    // The skeletal-animation kit's last error text (what a failed load reports).
    static const char* LastError();
    static void SetLastError(const char* text);

    spSkeletonJson* reader = nullptr;  // the reader that made data (owned; kept until the data goes)
    spSkeletonData* data = nullptr;    // bones, slots, skins and animations (owned); null: nothing loaded
    spAtlas* atlas = nullptr;          // the pages and regions attachments draw from (owned)
    spSkeletonClipping* clipper = nullptr;  // made by the first drawing that meets a clipping attachment
    // Some atlas page holds premultiplied alpha ("pma: true"); drawing follows each page's own flag.
    bool premultiplied = false;

private:
    void Clear();
    // Keeps the atlas read (null: none) and takes the premultiplied flag from its pages.
    void UseAtlas(spAtlas* read);
    // Restores both texts and reads them; the page slots are set up by the caller.
    void Read(const uint8_t* texts, uint32_t jsonLength, uint32_t atlasLength, const char* directory);
};
