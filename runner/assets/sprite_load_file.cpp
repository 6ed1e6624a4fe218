// Sprites from image files: the file's first bytes pick the decoder, and the image is cut into a
// strip of equal frames.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/bitmap_loader.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/image/tbitmap.h"

namespace {

enum class ImageKind { Unknown, Jpeg, Gif, Png };

// The image kind by its first bytes, whatever the file's extension says.
ImageKind KindOf(const uint8_t* b, size_t n) {
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    if (n >= 4 && std::memcmp(b, "GIF8", 4) == 0) return ImageKind::Gif;
    if (n >= 4 && b[0] == 0x89 && std::memcmp(b + 1, "PNG", 3) == 0) return ImageKind::Png;
    // Compressed texture files (and anything else) are refused: nothing here turns them into pixels.
    return ImageKind::Unknown;
}

}  // namespace

// The skeleton replaces the sprite's contents only when it loaded.
bool CSprite::LoadSkeletonFromFile(const char* path) {
    auto* skeleton = new CSkeletonSprite();
    skeleton->LoadFromFile(path, -1);
    if (!skeleton->IsLoaded()) {
        delete skeleton;
        return false;
    }
    TakeSkeleton(skeleton);
    return true;
}

bool CSprite::LoadSkeletonFile(const char* path, int32_t originX, int32_t originY) {
    if (!LoadSkeletonFromFile(path)) return false;
    xOrigin = originX;
    yOrigin = originY;
    return true;
}

// A skeleton sprite has "every" frame (the animation decides) and collides by its full box.
void CSprite::TakeSkeleton(CSkeletonSprite* skeleton) {
    CSprite& s = *this;
    delete s.skeletonData;
    s.skeletonData = skeleton;
    s.numFrames = 2147483647;
    s.spriteType = SPRITE_TYPE_SKELETON;
    // The size of the setup pose in the default skin, as a fresh skeleton of the sprite shows it.
    spBone_setYDown(1);
    spSkeleton* posed = spSkeleton_create(skeleton->data);
    spSkeleton_setSkin(posed, skeleton->data->defaultSkin);
    spSkeleton_setSlotsToSetupPose(posed);
    int32_t width = 0, height = 0;
    if (CSprite::GetSkeletonSize(posed, &width, &height)) s.width = width, s.height = height;
    spSkeleton_dispose(posed);
    s.bboxMode = SPRITE_BBOX_FULL_IMAGE;
    s.collisionKind = SPRITE_COLLISION_BOX;
    s.ComputeBoundingBox();
}

bool CSprite::LoadFromFile(const char* path, int32_t frames, int32_t kind, const BitmapImport& import,
                           int32_t originX, int32_t originY) {
    if (!path) return false;
    const size_t length = std::strlen(path);
    // A skeleton file that does not load as one is tried as an image.
    if (length > 4 && strcasecmp(path + length - 5, ".json") == 0 && LoadSkeletonFromFile(path)) return true;
    int32_t size = 0;
    char* block = LoadSave_SaveFileExists(path) ? File_LoadFromSave(path, &size)
                  : File_ExistsForRead(path)    ? File_LoadForRead(path, &size)
                                                : nullptr;
    if (!block) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    const size_t n = size > 0 ? size_t(size) : 0;
    bool loaded = false;
    switch (KindOf(bytes, n)) {
    case ImageKind::Jpeg:
        loaded = LoadFromJPEGData(bytes, n, frames, kind, import, originX, originY);
        break;
    case ImageKind::Gif:
        loaded = LoadFromGIFData(bytes, n, frames, kind, import, originX, originY);
        break;
    case ImageKind::Png:
        loaded = LoadFromPNGData(bytes, n, frames, kind, import, originX, originY);
        break;
    case ImageKind::Unknown:
        break;
    }
    VH_FREE(block);
    return loaded;
}

// A vector sprite's shape data from the save area, else from the game's files.
bool CSprite::LoadVectorFromFile(const char* path, int32_t originX, int32_t originY) {
    if (!path) return false;
    int32_t size = 0;
    char* block = LoadSave_SaveFileExists(path) ? File_LoadFromSave(path, &size)
                  : File_ExistsForRead(path)    ? File_LoadForRead(path, &size)
                                                : nullptr;
    if (!block) return false;
    const bool loaded =
        LoadVectorData(reinterpret_cast<const uint8_t*>(block), size > 0 ? size_t(size) : 0, originX, originY);
    if (loaded) spriteType = SPRITE_TYPE_VECTOR;
    VH_FREE(block);
    return loaded;
}

// A strip of RGBA pixels cut into frames; preloaded textures, automatic box, masks by kind.
bool CSprite::LoadFromImageData(const uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t frames,
                                int32_t kind, const BitmapImport& import, int32_t originX, int32_t originY) {
    BitmapLoader* loader = BitmapLoader::CreateFromPixels(pixels, imageWidth, imageHeight);
    LoadStrip(loader, import, frames);
    delete loader;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    preload = true;
    collisionKind = kind;
    xOrigin = originX, yOrigin = originY;
    CreateTextures(SpriteTextureSource::Converted);
    RebuildTPEs();
    ComputeBoundingBox();
    RebuildPreciseMasks();
    return true;
}

// Frames side by side, each width / frames pixels; the name and index stay through the clear.
void CSprite::LoadStrip(IBitmapLoader* loader, const BitmapImport& import, int32_t frames) {
    TBitmap* image = loader ? loader->GetBitmap(0) : nullptr;
    const char* keptName = name;
    const int32_t keptIndex = index;
    Clear();
    name = keptName;
    index = keptIndex;
    transparent = import.removeBackground, smooth = import.smooth;
    numFrames = frames;
    if (!image) {
        Console_PrintfDebug("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    // At least one frame, and no more frames than pixel columns: no frame is 0 pixels wide.
    numFrames = std::clamp(frames, 1, std::max(1, image->GetWidth()));
    width = image->GetWidth() / numFrames;
    height = image->GetHeight();
    CBitmap32* whole = CBitmap32::FromTBitmap(image, import);
    delete image;
    SetBitmapCount(0);
    bitmaps = new CBitmap32*[size_t(numFrames)]();
    for (int32_t i = 0; i < numFrames; ++i) bitmaps[i] = new CBitmap32(*whole, i * width, 0, width, height);
    numBitmaps = numFrames;
    delete whole;
}

namespace {

// Decodes with `decode` and loads the pixels as a strip; `release` gives the pixels back.
template <class Decode, class Release>
bool LoadDecoded(CSprite& sprite, Decode decode, Release release, int32_t frames, int32_t kind,
                 const BitmapImport& import, int32_t originX, int32_t originY) {
    int w = 0, h = 0;
    uint8_t* pixels = decode(&w, &h);
    const bool loaded = pixels && sprite.LoadFromImageData(pixels, w, h, frames, kind, import, originX, originY);
    release(pixels);
    return loaded;
}

}  // namespace

bool CSprite::LoadFromGIFData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                              int32_t originX, int32_t originY) {
    return LoadDecoded(
        *this, [&](int* w, int* h) { return ReadGIF(data, size, w, h, 0, true); }, Image_Free, frames, kind,
        import, originX, originY);
}

bool CSprite::LoadFromJPEGData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                               int32_t originX, int32_t originY) {
    return LoadDecoded(
        *this, [&](int* w, int* h) { return ReadJPEG(data, size, w, h); }, Image_Free, frames, kind, import,
        originX, originY);
}

// The PNG reader keeps the decoded image until it is released.
bool CSprite::LoadFromPNGData(const void* data, size_t size, int32_t frames, int32_t kind, const BitmapImport& import,
                              int32_t originX, int32_t originY) {
    return LoadDecoded(
        *this, [&](int* w, int* h) { return ReadPNG_Downscaled(data, size, w, h, false); },
        [](uint8_t*) { ReadPNG_Release(); }, frames, kind, import, originX, originY);
}
