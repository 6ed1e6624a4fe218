// Texture-group built-ins: what a group holds, its load status, loading and unloading it through the
// load manager, and the manager's mode (explicit loading, debug panel, fallback sprite).
#include <vector>

#include "runner/assets/resource_arrays.h"
#include "runner/assets/resource_families.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/game_options_state.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_load_manager.h"
#include "runner/core/core_state.h"

namespace {

// The debug-flags bits of the texture-group panel and of the overlay that shows it.
constexpr uint32_t kTextureGroupPanel = 1u << 7, kDebugOverlay = 1u << 30;

bool IsName(const RValue* args, int argc) { return argc > 0 && RValue_Kind(&args[0]) == KIND_STRING; }

// The group named by argument 0 (any case) and its index; null when the name names no group.
TextureGroup* NamedGroup(const RValue* args, int argc, int* index) {
    return TextureGroup_Find(Arg_GetString(args, argc, 0), index);
}

// One of the four list built-ins: the group's list as plain numbers, [] for an unknown name.
void ListOf(RValue* result, const RValue* args, int argc, const char* name,
            const std::vector<int32_t> TextureGroup::*list) {
    if (argc != 1) {
        Error_Raise("%s() - needs the name of the texture group", name);
        RValue_AssignReal(result, -1);
        return;
    }
    TextureGroup* g = NamedGroup(args, argc, nullptr);
    std::vector<double> values;
    if (g)
        for (int32_t v : g->*list) values.push_back(v);
    RValue_MakeRealArray(result, values.data(), int(values.size()));
}

BUILTIN_HANDLER(F_TextureGroupGetTextures) {
    ListOf(result, args, argc, "texturegroup_get_textures", &TextureGroup::textures);
}
BUILTIN_HANDLER(F_TextureGroupGetSprites) {
    ListOf(result, args, argc, "texturegroup_get_sprites", &TextureGroup::sprites);
}
BUILTIN_HANDLER(F_TextureGroupGetFonts) { ListOf(result, args, argc, "texturegroup_get_fonts", &TextureGroup::fonts); }
BUILTIN_HANDLER(F_TextureGroupGetTilesets) {
    ListOf(result, args, argc, "texturegroup_get_tilesets", &TextureGroup::tilesets);
}

BUILTIN_HANDLER(F_TextureGroupGetNames) {
    std::vector<const char*> names;
    for (const TextureGroup& g : TextureGroup_All()) names.push_back(g.name);
    Resource_MakeStringArray(result, names);
}

// The three group built-ins: result -1, then the group's index when argument 0 is a name that a
// group has (else -1, an unknown name printed with `notFound`).
int GroupCall(RValue* result, const RValue* args, int argc, const char* notFound) {
    RValue_AssignReal(result, -1);
    if (!IsName(args, argc)) return -1;
    int index = -1;
    if (!NamedGroup(args, argc, &index)) {
        Console_PrintfDebug(notFound, Arg_GetString(args, argc, 0));
        return -1;
    }
    return index;
}

constexpr const char* kNotFound = "texturegroup_load(): Texture group %s not found\n";

BUILTIN_HANDLER(F_TextureGroupGetStatus) {
    const int index = GroupCall(result, args, argc, kNotFound);
    if (index < 0) return;
    const int status = TextureGroup_GetStatus(index);
    if (status < 0)
        Console_PrintfDebug("texturegroup_load(): Texture group %s status can't be determined\n",
                            Arg_GetString(args, argc, 0));
    RValue_AssignReal(result, status);
}

BUILTIN_HANDLER(F_TextureGroupLoad) {
    const int index = GroupCall(result, args, argc, "texturegroup_load(): Texture group \"%s\" not found\n");
    if (index < 0) return;
    TextureLoadManager& m = TextureLoadManager_Get();
    const bool fetch = argc < 2 || Arg_GetBool(args, argc, 1);
    if (m.LoadGroup(index, fetch, m.asynchronous)) RValue_AssignReal(result, 0);
}

BUILTIN_HANDLER(F_TextureGroupUnload) {
    const int index = GroupCall(result, args, argc, kNotFound);
    if (index >= 0 && TextureLoadManager_Get().UnloadGroup(index)) RValue_AssignReal(result, 0);
}

// texturegroup_set_mode and texturegroup_mode: [explicit, [debug, [fallback sprite]]].
BUILTIN_HANDLER(F_TextureGroupSetMode) {
    RValue_AssignReal(result, -1);
    TextureLoadManager& m = TextureLoadManager_Get();
    if (argc >= 1) m.automatic = !Arg_GetBool(args, argc, 0);
    if (argc >= 2) {
        m.debug = Arg_GetBool(args, argc, 1);
        if (m.debug)
            Core_State().options.debugFlags |= kTextureGroupPanel | kDebugOverlay;
        else
            Core_State().options.debugFlags &= ~kTextureGroupPanel;
    }
    if (argc >= 3) {
        int32_t sprite = Arg_GetInt32(args, argc, 2);
        if (!Sprite_Exists(sprite)) {
            Console_PrintfDebug("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                                int(sprite));
            sprite = -1;
        }
        m.fallbackSprite = sprite;
    }
}

constexpr NamedHandler kRows[] = {
    {"texturegroup_get_textures", F_TextureGroupGetTextures},
    {"texturegroup_get_sprites", F_TextureGroupGetSprites},
    {"texturegroup_get_fonts", F_TextureGroupGetFonts},
    {"texturegroup_get_tilesets", F_TextureGroupGetTilesets},
    {"texturegroup_get_names", F_TextureGroupGetNames},
    {"texturegroup_get_status", F_TextureGroupGetStatus},
    {"texturegroup_load", F_TextureGroupLoad},
    {"texturegroup_unload", F_TextureGroupUnload},
    {"texturegroup_set_mode", F_TextureGroupSetMode},
    {"texturegroup_mode", F_TextureGroupSetMode},
};

}  // namespace

std::span<const NamedHandler> TextureGroupBuiltins() { return kRows; }
