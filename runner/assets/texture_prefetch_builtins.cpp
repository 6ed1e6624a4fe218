// Texture and sprite prefetch built-ins: loading a texture, a group's textures or a sprite's pages
// ahead of drawing, dropping their device copies again, and asking whether they are ready.
#include <cstdint>

#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace {

constexpr uint32_t kSpriteRef = AssetRefType(ASSET_SPRITE);

// An entry that stands for its own texture (not one borrowed while it loads).
TexturePage* OwnEntry(int id) {
    TexturePage* e = GR_Texture_GetEntry(id);
    return e && !e->fallback ? e : nullptr;
}

// Requests the texture's load when it is not resident and brings a resident one in line with the
// mip setting; gives its group (-1 for none).
int FetchTexture(int id) {
    TexturePage* e = GR_Texture_Fetch(id, {.pendingOk = true, .force = true});
    if (!e || e->fallback) return -1;
    if (e->texture) GR_D3D_SyncTextureMips(e->texture);
    return e->group;
}

// Drops the texture's device copy; its source stays for the next use.
void FlushTexture(int id) {
    if (TexturePage* e = OwnEntry(id); e && e->texture) GR_D3D_UnloadTexture(e->texture);
}

bool TextureReady(int id) {
    const TexturePage* e = OwnEntry(id);
    return e && e->texture && (e->texture->flags & kTexObjectsMade);
}

// A frame's texture id: a page-entry handle names its entry's texture; any other value is an id only
// inside the table (-1 for none).
int FrameTextureId(const CSprite& s, int32_t frame) {
    const int64_t handle = s.GetTexture(frame);
    if (const TexturePageEntry* tpe = GR_Texture_TpeFromHandle(handle)) return tpe->texture;
    return handle >= 0 && handle < GR_Texture_SlotCount() ? int(handle) : -1;
}

// A texture id, or the group that a name argument names (null with *isGroup for an unknown name).
struct TextureTarget {
    bool isGroup = false;
    int id = -1;
    int groupIndex = -1;
    TextureGroup* group = nullptr;
};

TextureTarget TargetOf(const RValue* args, int argc, const char* name) {
    TextureTarget t;
    if (argc > 0 && RValue_Kind(&args[0]) == KIND_STRING) {
        t.isGroup = true;
        const char* groupName = Arg_GetString(args, argc, 0);
        t.group = TextureGroup_Find(groupName, &t.groupIndex);
        if (!t.group) Console_PrintfDebug("%s(): Texture group %s not found\n", name, groupName);
    } else {
        t.id = Arg_GetInt32(args, argc, 0);
    }
    return t;
}

BUILTIN_HANDLER(F_TexturePrefetch) {
    RValue_AssignReal(result, -1);
    const TextureTarget t = TargetOf(args, argc, "texture_prefetch");
    if (!t.isGroup) {
        TextureGroup_RefreshStatus(FetchTexture(t.id));
    } else if (t.group) {
        for (int32_t id : t.group->textures) FetchTexture(id);
        TextureGroup_RefreshStatus(t.groupIndex);
    }
}

BUILTIN_HANDLER(F_TextureFlush) {
    RValue_AssignReal(result, -1);
    const TextureTarget t = TargetOf(args, argc, "texture_flush");
    TextureLoadManager& m = TextureLoadManager_Get();
    if (!t.isGroup) {
        m.CancelTextureLoads(t.id, true);
        FlushTexture(t.id);
    } else if (t.group) {
        m.CancelGroupLoads(t.groupIndex, true);
        for (int32_t id : t.group->textures) FlushTexture(id);
    }
}

BUILTIN_HANDLER(F_TextureIsReady) {
    const TextureTarget t = TargetOf(args, argc, "texture_is_ready");
    bool ready = false;
    if (!t.isGroup) {
        ready = TextureReady(t.id);
    } else if (t.group) {
        ready = true;
        for (int32_t id : t.group->textures) ready = ready && TextureReady(id);
    }
    RValue_AssignReal(result, ready ? 1 : 0);
}

BUILTIN_HANDLER(F_TextureDebugMessages) {
    GR_D3D_SetTextureDebugLevel(Arg_GetInt32(args, argc, 0));
    RValue_AssignReal(result, -1);
}

// What a sprite walk does to each frame texture, and the messages it prints under its name.
struct SpriteWalk {
    const char* name;
    bool flush;
    int lastGroup = -1;

    void Textures(const CSprite& s) {
        for (int32_t f = 0; f < s.numFrames; ++f) {
            const int id = FrameTextureId(s, f);
            if (flush)
                FlushTexture(id);
            else if (id >= 0)
                lastGroup = FetchTexture(id);
        }
        if (!flush) TextureGroup_RefreshStatus(lastGroup);
    }
    // A skeleton sprite's atlas textures: the stand-in loads no skeleton, so it has none.
    void Skeleton(const CSprite& s, int32_t index) {
        if (!s.skeletonData)
            Console_PrintfDebug("%s: spine sprite does not have skeleton (sprite id %d)\n", name, int(index));
    }
    // One sprite: 0 handled (or missing), -1 when the walk is to stop.
    int Sprite(int32_t index) {
        const CSprite* s = Sprite_Get(index);
        if (!s) {
            Console_PrintfDebug("%s: Sprite id %d not found\n", name, int(index));
            return 0;
        }
        if (s->spriteType == SPRITE_TYPE_VECTOR) {
            Console_PrintfDebug("%s: not supported for vector sprites (sprite id %d)\n", name, int(index));
            return -1;
        }
        if (s->spriteType == SPRITE_TYPE_SKELETON) {
            Skeleton(*s, index);
            return -1;
        }
        Textures(*s);
        return 0;
    }
};

int32_t SpriteAt(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kSpriteRef, Sprite_Count(), Sprite_Slots());
}

void SpriteOne(RValue* result, const RValue* args, int argc, const char* name, bool flush) {
    const int32_t index = SpriteAt(args, argc, 0);
    if (flush) VertexBuilder_Flush();  // nothing batched may still draw with the textures
    SpriteWalk walk{name, flush};
    RValue_AssignReal(result, walk.Sprite(index));
}

void SpriteMulti(RValue* result, const RValue* args, int argc, const char* name, bool flush) {
    RValue_AssignReal(result, -1);
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_ARRAY) {
        Console_PrintfDebug("%s: parameter should be array of sprite indices\n", name);
        return;
    }
    const RValueArray* a = args[0].arr;
    if (!a || (a->length > 0 && !a->elements)) {
        Console_PrintfDebug("%s: array parameter invalid\n", name);
        return;
    }
    if (flush) VertexBuilder_Flush();
    SpriteWalk walk{name, flush};
    for (int32_t k = 0; k < a->length; ++k)
        if (walk.Sprite(SpriteAt(&a->elements[k], 1, 0)) < 0) return;
    RValue_AssignReal(result, 0);
}

BUILTIN_HANDLER(F_SpritePrefetch) { SpriteOne(result, args, argc, "sprite_prefetch", false); }
BUILTIN_HANDLER(F_SpriteFlush) { SpriteOne(result, args, argc, "sprite_flush", true); }
BUILTIN_HANDLER(F_SpritePrefetchMulti) { SpriteMulti(result, args, argc, "sprite_prefetch_multi", false); }
BUILTIN_HANDLER(F_SpriteFlushMulti) { SpriteMulti(result, args, argc, "sprite_flush_multi", true); }

constexpr NamedHandler kRows[] = {
    {"texture_prefetch", F_TexturePrefetch},
    {"texture_flush", F_TextureFlush},
    {"texture_is_ready", F_TextureIsReady},
    {"texture_debug_messages", F_TextureDebugMessages},
    {"sprite_prefetch", F_SpritePrefetch},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti},
    {"sprite_flush", F_SpriteFlush},
    {"sprite_flush_multi", F_SpriteFlushMulti},
};

}  // namespace

std::span<const NamedHandler> TexturePrefetchBuiltins() { return kRows; }
