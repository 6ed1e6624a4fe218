// A sprite record of the game data: 32-bit little-endian words, offsets absolute in the file.
//   0 name, 4 width, 8 height, 12 bbox left, 16 right, 20 bottom, 24 top, 28 transparent, 32 smooth,
//   36 preload, 40 bbox mode, 44 collision kind, 48 x origin, 52 y origin,
//   56 frame count (non-zero: the frame list follows at 60; 0: the count is at 60 and the list at
//      64), or -1 for the extended layout: 60 version, 64 type, 68 playback speed (f32), 72 speed
//      type, then from version 2 the sequence offset and from version 3 the nine-slice offset; then
//      the type's part (bitmap: frame count and frame list).
// A frame list is the frames' texture-page entry offsets, the mask count and the masks (each R x S
// bytes over the record's box). Every offset and count is checked against the file.
#include <cmath>
#include <cstdio>
#include <string>

#include "runner/assets/nine_slice.h"
#include "runner/assets/sprite.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite_sequence_hook.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/gfx/texture_gamedata.h"

namespace {

constexpr int32_t kSkeletonFrames = 2147483647;

int32_t Count(const GameDataFile& file, uint64_t at, const char* what) {
    const uint32_t value = file.U32(at);
    if (value > uint32_t(INT32_MAX)) GameData_Fail("Game data: %s %u is out of range\n", what, value);
    return int32_t(value);
}

// `count` entry offsets at `at` (0: no entry); the list is the sprite's.
TexturePageEntry** ReadEntries(const GameDataFile& file, uint64_t at, int32_t count) {
    file.RequireArray(at, uint64_t(count), 4, "sprite frame list");
    if (count == 0) return nullptr;
    auto* list = new TexturePageEntry*[size_t(count)]();
    try {
        for (int32_t i = 0; i < count; ++i)
            if (const uint32_t offset = file.U32(at + 4ull * uint64_t(i)))
                list[i] = GR_Texture_GameDataTpeRead(file, offset);
    } catch (const GameDataError&) {
        delete[] list;
        throw;
    }
    return list;
}

// Sizes, origins and box ends stay within 2^24: floats hold such whole numbers exactly, and the mask
// strides and the culling radius computed from them stay far inside their integer types.
constexpr int64_t kCoordinateLimit = int64_t(1) << 24;

void RequireCoordinates(const CSprite& s) {
    const auto within = [](int64_t v, int64_t low) { return v >= low && v <= kCoordinateLimit; };
    if (!within(s.width, 0) || !within(s.height, 0))
        GameData_Fail("Game data: sprite size %d x %d is out of range\n", s.width, s.height);
    if (!within(s.xOrigin, -kCoordinateLimit) || !within(s.yOrigin, -kCoordinateLimit))
        GameData_Fail("Game data: sprite origin (%d, %d) is out of range\n", s.xOrigin, s.yOrigin);
    for (float v : {s.bbox.left, s.bbox.top, s.bbox.right, s.bbox.bottom})
        if (!within(int64_t(v), -kCoordinateLimit))
            GameData_Fail("Game data: sprite box (%.0f, %.0f, %.0f, %.0f) is out of range\n", double(s.bbox.left),
                          double(s.bbox.top), double(s.bbox.right), double(s.bbox.bottom));
}

void PrintBangs() { Console_Printf("%s\n", std::string(77, '!').c_str()); }

// The skeleton part: its page entries, then the data texts and page sizes the skeleton data is read
// from. A record that does not load reports the kit's error; the sprite stays a skeleton sprite.
uint64_t ReadSkeleton(CSprite& s, const GameDataFile& file, uint64_t at, const char* name) {
    const int32_t pages = Count(file, at, "skeleton page count");
    s.tpes = ReadEntries(file, at + 4, pages);
    s.numTPEs = pages;
    uint64_t pos = at + 4 + 4ull * uint64_t(pages);
    file.RequireArray(pos, 4, 4, "skeleton data header");
    const int32_t version = file.I32(pos);
    const uint32_t jsonLength = file.U32(pos + 8), atlasLength = file.U32(pos + 12);
    const uint64_t texts = uint64_t(jsonLength) + atlasLength;
    pos += 16;
    s.numFrames = kSkeletonFrames;
    if (version == 0 || version == 1) {
        file.Require(pos, 12 + texts, "skeleton texts");
        s.skeletonData = new CSkeletonSprite();
        s.skeletonData->LoadFromData(file.Data() + pos + 12, jsonLength, atlasLength, file.I32(pos + 4),
                                     file.I32(pos + 8), &s);
    } else if (version == 2 || version == 3) {
        const int32_t pageRecords = Count(file, pos, "skeleton page record count");
        file.Require(pos + 4, texts, "skeleton texts");
        file.RequireArray(pos + 4 + texts, uint64_t(pageRecords), 12, "skeleton page records");
        s.skeletonData = new CSkeletonSprite();
        s.skeletonData->LoadFromDataPaged(file.Data() + pos + 4, jsonLength, atlasLength, pageRecords, &s);
    } else {
        CSkeletonSprite::SetLastError("unknown skeleton data version");
    }
    if (s.skeletonData && s.skeletonData->IsLoaded()) return pos;
    char text[1024];
    std::snprintf(text, sizeof text, "Spine Error Detected: %s - %s\n", name ? name : "", CSkeletonSprite::LastError());
    CSkeletonSprite::SetLastError(text);
    PrintBangs();
    PrintBangs();
    Console_Printf("%s", text);
    PrintBangs();
    PrintBangs();
    return pos;
}

void ReadNineSlice(CSprite& s, const GameDataFile& file, uint32_t at) {
    file.RequireArray(at, 9, 4, "sprite nine-slice block");
    auto* nine = new CNineSliceData();
    nine->left = file.I32(at);
    nine->top = file.I32(at + 4);
    nine->right = file.I32(at + 8);
    nine->bottom = file.I32(at + 12);
    nine->enabled = file.U32(at + 16) != 0;
    for (int i = 0; i < 5; ++i) nine->tileMode[i] = file.I32(at + 20 + 4u * uint32_t(i));
    nine->dirty = true;
    s.SetNineSlice(nine);
}

}  // namespace

bool CSprite::LoadFromGameData(const GameDataFile& file, uint32_t at) {
    Clear();
    file.Require(at, 60, "sprite record");
    const char* recordName = file.String(file.U32(at));
    width = file.I32(at + 4);
    height = file.I32(at + 8);
    bbox = {float(file.I32(at + 12)), float(file.I32(at + 24)), float(file.I32(at + 16)), float(file.I32(at + 20))};
    transparent = file.U32(at + 28) != 0;
    smooth = file.U32(at + 32) != 0;
    preload = file.U32(at + 36) != 0;
    bboxMode = file.I32(at + 40);
    collisionKind = file.I32(at + 44);
    xOrigin = file.I32(at + 48);
    yOrigin = file.I32(at + 52);
    fromGameData = true;
    RequireCoordinates(*this);
    maskData = nullptr;
    maskDataCount = 0;
    separateMasks = true;
    const int32_t word = file.I32(at + 56);

    uint64_t frames = 0;  // where a bitmap sprite's frame count lies
    uint32_t sequenceAt = 0, nineSliceAt = 0;
    if (word != -1) {
        if (word < 0) GameData_Fail("Game data: sprite frame count %d is out of range\n", word);
        spriteType = SPRITE_TYPE_BITMAP;
        frames = word != 0 ? at + 56 : at + 60;
    } else {
        file.Require(at + 60, 16, "sprite record");
        const int32_t version = file.I32(at + 60);
        spriteType = file.I32(at + 64);
        playbackSpeed = file.F32(at + 68);
        playbackSpeedType = file.I32(at + 72);
        uint64_t pos = at + 76;
        if (version >= 2) sequenceAt = file.U32(pos), pos += 4;
        if (version >= 3) nineSliceAt = file.U32(pos), pos += 4;
        if (spriteType == SPRITE_TYPE_BITMAP) {
            frames = pos;
        } else if (spriteType == SPRITE_TYPE_VECTOR) {
            const int32_t dataVersion = file.I32(pos);
            pos += 4;
            if (dataVersion >= 8) {
                numTPEs = Count(file, pos, "vector page count");
                tpes = ReadEntries(file, pos + 4, numTPEs);
                ownsTpeList = true;
                pos += 4 + 4ull * uint64_t(numTPEs);
            }
            numFrames = 0;
            LoadVectorData(file.Data() + pos, file.Size() - pos, xOrigin, yOrigin);
        } else if (spriteType == SPRITE_TYPE_SKELETON) {
            ownsTpeList = true;
            ReadSkeleton(*this, file, pos, recordName);
        } else {
            GameData_Fail("Game data: sprite type %d is not a sprite type\n", spriteType);
        }
    }

    if (spriteType == SPRITE_TYPE_BITMAP) {
        numFrames = Count(file, frames, "sprite frame count");
        const uint64_t list = frames + 4;
        tpes = ReadEntries(file, list, numFrames);
        ownsTpeList = true;
        numTPEs = numFrames;
        const uint64_t masksAt = list + 4ull * uint64_t(numFrames);
        const int32_t count = Count(file, masksAt, "sprite mask count");
        if (count > 0) {
            const int32_t rows = SpriteMask_Rows(bbox), stride = SpriteMask_Stride(bbox);
            if (rows <= 0 || stride <= 0) GameData_Fail("Game data: sprite masks over an empty box\n");
            file.RequireArray(masksAt + 4, uint64_t(count), uint64_t(rows) * uint64_t(stride), "sprite masks");
            maskDataCount = count;
            separateMasks = count == numFrames;
            maskData = file.Data() + masksAt + 4;
            maskDataBox = bbox;
        }
        ComputeBoundingRadius();
    }
    if (sequenceAt) {
        // The record starts past a leading word; the sprite takes the sequence's origin.
        file.Require(sequenceAt, 8, "sprite sequence");
        float x = float(xOrigin), y = float(yOrigin);
        sequence = SpriteSequence_Load(file, sequenceAt + 4, &x, &y);
        if (sequence) {
            if (!(std::fabs(x) <= float(kCoordinateLimit) && std::fabs(y) <= float(kCoordinateLimit)))
                GameData_Fail("Game data: sprite sequence origin (%.0f, %.0f) is out of range\n", double(x), double(y));
            xOrigin = int32_t(x), yOrigin = int32_t(y);
        }
    }
    if (nineSliceAt) ReadNineSlice(*this, file, nineSliceAt);
    return true;
}
