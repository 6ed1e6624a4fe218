// Sprite creation, copy and save built-ins: sprites from files and surface regions, copies, merges,
// deletes, and frames saved as PNG files in the save area.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/assets/resource_args.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/surface.h"
#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/png_writer.h"
#include "runner/gfx/image/tbitmap.h"

namespace {

constexpr uint32_t kSpriteRef = AssetRefType(ASSET_SPRITE);

// Sprite results are references of the sprite type (-1 for none).
void SpriteResult(RValue* result, int32_t index) { Resource_AssignRef(result, kSpriteRef, index); }

// The flags here are numbers: only above 0 counts as on.
bool Flag(const RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i) > 0; }

// The remove-background and smooth flags at `first`.
BitmapImport SurfaceImport(const RValue* args, int argc, int first) {
    return KeyedImport(Flag(args, argc, first), Flag(args, argc, first + 1));
}

// The surface region as a new bitmap, or null.
TBitmap* Capture(const RValue* args, int argc, int first) {
    const int32_t surface = Arg_GetRefValidated(args, argc, first, kRefTypeSurface, nullptr);
    const int32_t x = Arg_GetInt32(args, argc, first + 1), y = Arg_GetInt32(args, argc, first + 2);
    const int32_t w = Arg_GetInt32(args, argc, first + 3), h = Arg_GetInt32(args, argc, first + 4);
    if (w <= 0 || h <= 0) return nullptr;
    return GR_Surface_Screenshot_Part(surface, x, y, w, h);
}

// Writes a locked bitmap's rows as a PNG of its own size.
void SaveBitmap(const char* file, TBitmap* bitmap) {
    uint8_t* rows = nullptr;
    int stride = 0;
    bitmap->Lock(0, &rows, &stride);
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (rows && stride == w * 4) {
        write_png_file(file, rows, w, h);
    } else if (rows) {
        std::vector<uint8_t> packed(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&packed[size_t(y) * size_t(w) * 4], rows + size_t(y) * size_t(stride), size_t(w) * 4);
        write_png_file(file, packed.data(), w, h);
    }
    bitmap->Unlock();
}

// sprite_add(file, frames, removeback, smooth, xorig, yorig): a new sprite, or -1.
BUILTIN_HANDLER(F_SpriteAdd) {
    const char* name = Arg_GetString(args, argc, 0);
    const int32_t frames = Arg_GetInt32(args, argc, 1);
    const bool remove = Flag(args, argc, 2), smooth = Flag(args, argc, 3);
    const int32_t x = Arg_GetInt32(args, argc, 4), y = Arg_GetInt32(args, argc, 5);
    SpriteResult(result, Sprite_AddFromFile(name, frames, remove, smooth, x, y));
}

// sprite_add_ext(file, frames, xorig, yorig, prefetch): a sprite whose file loads in the background;
// the game hears of it through an asynchronous event.
BUILTIN_HANDLER(F_SpriteAddExt) {
    const char* name = Arg_GetString(args, argc, 0);
    const int32_t frames = Arg_GetInt32(args, argc, 1);
    const int32_t x = Arg_GetInt32(args, argc, 2), y = Arg_GetInt32(args, argc, 3);
    const bool prefetch = Arg_GetBool(args, argc, 4);
    SpriteResult(result, Sprite_AddFromFileAsync(name, frames, x, y, prefetch));
}

// sprite_replace: 1 or 0 for the load, -1 for an index outside the table.
BUILTIN_HANDLER(F_SpriteReplace) {
    const int32_t index = SpriteArg(args, argc, 0);
    if (index < 0 || index >= Sprite_Count()) {
        SpriteResult(result, -1);
        return;
    }
    const char* name = Arg_GetString(args, argc, 1);
    const int32_t frames = Arg_GetInt32(args, argc, 2);
    const bool remove = Flag(args, argc, 3), smooth = Flag(args, argc, 4);
    const int32_t x = Arg_GetInt32(args, argc, 5), y = Arg_GetInt32(args, argc, 6);
    SpriteResult(result, Sprite_Replace(index, name, frames, remove, smooth, x, y) ? 1 : 0);
}

// sprite_create_from_surface(surface, x, y, w, h, removeback, smooth, xorig, yorig): an empty
// size gives -1; the slot is taken before the capture, so a capture that fails leaves an empty sprite.
BUILTIN_HANDLER(F_SpriteCreateFromSurface) {
    if (Arg_GetInt32(args, argc, 3) <= 0 || Arg_GetInt32(args, argc, 4) <= 0) {
        SpriteResult(result, -1);
        return;
    }
    const int32_t index = Sprite_AddEmpty();
    SpriteResult(result, index);
    TBitmap* bitmap = Capture(args, argc, 0);
    if (!bitmap) return;
    const int32_t x = Arg_GetInt32(args, argc, 7), y = Arg_GetInt32(args, argc, 8);
    Sprite_Get(index)->CreateFromBitmap(bitmap, SPRITE_COLLISION_PRECISE, SurfaceImport(args, argc, 5), x, y);
    delete bitmap;
}

BUILTIN_HANDLER(F_SpriteAddFromSurface) {
    CSprite* s = Sprite_Get(SpriteArg(args, argc, 0));
    if (!s) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    // Frames drawn only from texture pages (the game data's) cannot be extended; an empty sprite can.
    if (s->numFrames > 0 && s->numBitmaps == 0) {
        Error_RaiseText("sprite_add_from_surface() requires the destination sprite to have been duplicated");
        return;
    }
    TBitmap* bitmap = Capture(args, argc, 1);
    if (!bitmap) return;
    s->AddFromSurface(bitmap, SurfaceImport(args, argc, 6));
    delete bitmap;
}

BUILTIN_HANDLER(F_SpriteDuplicate) {
    const int32_t index = SpriteArg(args, argc, 0);
    const CSprite* s = Sprite_Get(index);
    if (s && s->spriteType == SPRITE_TYPE_VECTOR) {
        Error_RaiseText("sprite_duplicate: not supported for vector sprites");
        return;
    }
    if (s && s->spriteType == SPRITE_TYPE_SKELETON) {
        Error_RaiseText("sprite_duplicate: not supported for skeleton based sprites");
        return;
    }
    SpriteResult(result, Sprite_Duplicate(index));
}

// The refusals sprite_assign and sprite_merge share; the two sprites when the pair may be used.
bool PairAllowed(const char* verb, const CSprite* to, const CSprite* from) {
    if (!to || !from) {
        Error_Raise("Cannot %s to or from non-existing sprite", verb);
        return false;
    }
    const char* fn = std::strcmp(verb, "assign") == 0 ? "sprite_assign" : "sprite_merge";
    const struct {
        const CSprite* sprite;
        int32_t type;
        const char* what;
    } refusals[] = {
        {to, SPRITE_TYPE_VECTOR, "vector sprites - destination sprite is a vector sprite"},
        {from, SPRITE_TYPE_VECTOR, "vector sprites - source sprite is a vector sprite"},
        {to, SPRITE_TYPE_SKELETON, "skeleton based sprites - destination sprite is a skeleton sprite"},
        {from, SPRITE_TYPE_SKELETON, "skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& r : refusals)
        if (r.sprite->spriteType == r.type) {
            Error_Raise("%s: not supported for %s", fn, r.what);
            return false;
        }
    return true;
}

BUILTIN_HANDLER(F_SpriteAssign) {
    const int32_t to = SpriteArg(args, argc, 0), from = SpriteArg(args, argc, 1);
    if (!PairAllowed("assign", Sprite_Get(to), Sprite_Get(from))) return;
    if (!Sprite_Assign(to, from)) Error_RaiseText("Error assigning a sprite.");
}

BUILTIN_HANDLER(F_SpriteMerge) {
    CSprite* to = Sprite_Get(SpriteArg(args, argc, 0));
    const CSprite* from = Sprite_Get(SpriteArg(args, argc, 1));
    if (PairAllowed("merge", to, from)) to->AddFromSprite(*from);
}

// 1 deleted, 0 not, -1 for no such sprite.
BUILTIN_HANDLER(F_SpriteDelete) {
    const int32_t index = SpriteArg(args, argc, 0);
    RValue_AssignReal(result, Sprite_Get(index) ? (Sprite_Delete(index) ? 1 : 0) : -1);
}

BUILTIN_HANDLER(F_SpriteSetAlphaFromSprite) {
    CSprite* s = Sprite_Get(SpriteArg(args, argc, 0));
    const CSprite* from = Sprite_Get(SpriteArg(args, argc, 1));
    if (!s || !from) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                        "vector sprite");
        return;
    }
    if (from->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                        "transparency from is a vector sprite");
        return;
    }
    s->SetAlphaFromSprite(*from);
}

// sprite_save(sprite, frame, file): the frame as a PNG; a frame without pixels only says so.
BUILTIN_HANDLER(F_SpriteSave) {
    const CSprite* s = Sprite_Get(SpriteArg(args, argc, 0));
    const int32_t frame = Arg_GetInt32(args, argc, 1);
    const char* file = Arg_GetString(args, argc, 2);
    if (!s) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_save: not supported for vector sprites");
        return;
    }
    TBitmap* bitmap = s->GetFrameBitmap(frame);
    if (!bitmap) {
        Console_PrintfDebug("sprite_save() failed - no bitmap data available\n");
        return;
    }
    SaveBitmap(file, bitmap);
    delete bitmap;
}

// sprite_save_strip(sprite, file): every frame side by side in one PNG; needs each frame's pixels
// (a sprite drawn only from the game data's pages has none).
BUILTIN_HANDLER(F_SpriteSaveStrip) {
    const CSprite* s = Sprite_Get(SpriteArg(args, argc, 0));
    const char* file = Arg_GetString(args, argc, 1);
    if (!s || !file || !*file) return;
    if (s->spriteType != SPRITE_TYPE_BITMAP) {
        Error_RaiseText("sprite_save_strip: not supported for vector sprites");
        return;
    }
    if (s->numFrames <= 0) return;
    const int w = s->width, h = s->height, stripWidth = w * s->numFrames;
    CBitmap32 strip(stripWidth, h, 0);
    uint32_t* out = strip.GetBits(nullptr);
    for (int32_t i = 0; i < s->numFrames; ++i) {
        const CBitmap32* frame = i < s->numBitmaps ? s->bitmaps[i] : nullptr;
        if (!frame || !frame->IsValid()) {
            Console_PrintfDebug("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        // Each frame stays inside its own place in the strip, whatever its bitmap's size.
        const int cols = std::min(frame->GetWidth(), w), rows = std::min(frame->GetHeight(), h);
        const uint32_t* in = frame->GetBits(nullptr);
        for (int y = 0; y < rows; ++y)
            std::memcpy(out + size_t(y) * size_t(stripWidth) + size_t(i) * size_t(w),
                        in + size_t(y) * size_t(frame->GetWidth()), size_t(cols) * 4);
    }
    TBitmap* lockable = strip.ToTBitmap();
    if (!lockable) return;
    SaveBitmap(file, lockable);
    delete lockable;
}

constexpr NamedHandler kRows[] = {
    {"sprite_add", F_SpriteAdd},
    {"sprite_add_ext", F_SpriteAddExt},
    {"sprite_replace", F_SpriteReplace},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface},
    {"sprite_add_from_surface", F_SpriteAddFromSurface},
    {"sprite_duplicate", F_SpriteDuplicate},
    {"sprite_assign", F_SpriteAssign},
    {"sprite_merge", F_SpriteMerge},
    {"sprite_delete", F_SpriteDelete},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite},
    {"sprite_save", F_SpriteSave},
    {"sprite_save_strip", F_SpriteSaveStrip},
};

}  // namespace

std::span<const NamedHandler> SpriteCreationBuiltins() { return kRows; }
