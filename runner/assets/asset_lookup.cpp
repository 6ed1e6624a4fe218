/*
 * Gives one view over the separate asset tables: name by index and kind, index and kind by name,
 * and the indices of a kind. Each query is passed on to the table that owns the kind, and nothing
 * is cached here, so answers follow the tables as they change. A new kind has to be added to the
 * name switch, the search order and the list switch, which are independent of one another.
 */
#include "runner/assets/asset_lookup.h"

#include "runner/assets/background_table.h"
#include "runner/assets/font_table.h"
#include "runner/assets/particle_asset_names.h"
#include "runner/assets/resource_args.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/anim_curve_lookup.h"
#include "runner/assets/timeline_table.h"
#include "runner/core/builtin_table.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/builtins/asset_names.h"
#include "runner/core/object_table.h"
#include "runner/core/script.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/paths/path_table.h"
#include "runner/gfx/shader.h"
#include "runner/shell/room.h"

namespace {

// The audio library's asset name; "" outside its table.
const char* SoundName(int32_t index) {
    // The names come from a list apart from the audio library, so a sound can exist without an
    // entry in it; it then has an empty name, not a null one.
    const auto& names = Asset_Names();
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)].c_str() : "";
}

// Runs during static initialisation, handing Asset_NameOf to code that asks for names through the
// installed pointer.
[[maybe_unused]] const bool g_installed = AssetNames_Install(Asset_NameOf);

// Particle system assets live in the particle area, which installs their names.
const char* ParticleSystemName(int32_t index) {
    // The entries are tested on each call because they are null until the particle area has
    // installed them; the lookup then acts as if there were no particle systems.
    const ParticleAssetNames& p = ParticleAssetNames_Get();
    return p.nameOf ? p.nameOf(index) : nullptr;
}
int32_t ParticleSystemFind(const char* name) {
    const ParticleAssetNames& p = ParticleAssetNames_Get();
    return p.find ? p.find(name) : -1;
}
}  // namespace

// The name of an asset of a kind; null when none exists at the index.
const char* Asset_NameOf(int32_t index, int32_t kind) {
    // Existence is tested before the name is fetched, so a getter is not asked about a missing
    // index. Particle systems have no such test here: their installed function decides alone.
    switch (kind) {
    case ASSET_OBJECT: return Object_Exists(index) ? Object_GetName(index) : nullptr;
    case ASSET_SPRITE: return Sprite_Exists(index) ? Sprite_GetName(index) : nullptr;
    case ASSET_SOUND: return Audio_Exists(index) ? SoundName(index) : nullptr;
    case ASSET_ROOM: return Room_Exists(index) ? Room_GetName(index) : nullptr;
    case ASSET_PATH: return Path_Exists(index) ? Path_GetName(index) : nullptr;
    case ASSET_SCRIPT: return Script_Exists(index) ? Script_GetName(index) : nullptr;
    case ASSET_FONT: return Font_Exists(index) ? Font_GetName(index) : nullptr;
    case ASSET_TIMELINE: return TimeLine_Exists(index) ? TimeLine_GetName(index) : nullptr;
    case ASSET_SHADER: return Shader_Exists(index) ? Shader_GetName(index) : nullptr;
    case ASSET_SEQUENCE: return Sequence_Exists(index) ? Sequence_GetName(index) : nullptr;
    case ASSET_ANIMCURVE: return AnimCurve_Exists(index) ? AnimCurve_GetName(index) : nullptr;
    case ASSET_TILESET: return Background_Exists(index) ? Background_GetName(index) : nullptr;
    case ASSET_PARTICLE_SYSTEM: return ParticleSystemName(index);
    default: return nullptr;
    }
}

// asset_get_index: the kinds are searched in a fixed order and the first match wins, so an object
// and a sprite of one name resolve to the object.
int32_t Asset_FindByName(const char* name, int32_t* kind) {
    if (!name) return -1;
    // The order of the rows is the search priority, so moving one changes which asset a shared
    // name resolves to. The lambdas adapt finders whose signature or return type does not match
    // the pointer.
    const struct {
        int32_t (*find)(const char*);
        int32_t kind;
    } order[] = {
        {Object_FindByName, ASSET_OBJECT},
        {Sprite_Find, ASSET_SPRITE},
        {[](const char* n) { return int32_t(Audio_FindByName(n)); }, ASSET_SOUND},
        {Background_Find, ASSET_TILESET},
        {Path_Find, ASSET_PATH},
        {Font_Find, ASSET_FONT},
        {TimeLine_Find, ASSET_TIMELINE},
        {[](const char* n) { return int32_t(Script_Find(n)); }, ASSET_SCRIPT},
        {Room_FindByName, ASSET_ROOM},
        {[](const char* n) { return int32_t(Shader_Find(n)); }, ASSET_SHADER},
        {Sequence_Find, ASSET_SEQUENCE},
        {AnimCurve_Find, ASSET_ANIMCURVE},
        {ParticleSystemFind, ASSET_PARTICLE_SYSTEM},
    };
    for (const auto& table : order) {
        const int32_t index = table.find(name);
        // Index 0 is a valid asset, so only negative results count as not found.
        if (index >= 0) {
            // Written only on a match: the caller's initial value survives a failed search, which
            // asset_get_type relies on for its -1.
            if (kind) *kind = table.kind;
            return index;
        }
    }
    return -1;
}

// A reference of the asset's kind, or -1.
bool Asset_GetRefByName(const char* name, RValue* out) {
    // The result is set to -1 first, so a failed search leaves a defined value behind along with
    // the false return.
    RValue_AssignReal(out, -1);
    int32_t kind = 0;
    const int32_t index = Asset_FindByName(name, &kind);
    if (index < 0) return false;
    Resource_AssignRef(out, AssetRefType(kind), index);
    return true;
}

// Passes the caller's vector on to the table of the kind; the loops written out here append to it
// and do not clear it. An unknown kind leaves it unchanged.
void Asset_ListIds(int32_t kind, std::vector<int32_t>& out) {
    switch (kind) {
    case ASSET_OBJECT:
        Object_ListUserObjects(out);
        break;
    case ASSET_SPRITE: Sprite_ListIds(out); break;
    case ASSET_SOUND: Audio_GetAllIds(&out); break;
    case ASSET_ROOM: Room_GetIds(out); break;
    case ASSET_PATH:
        // Paths can have gaps, so each index below the count is tested; the shaders below are
        // walked the same way.
        for (int32_t i = 0; i < Path_Count(); ++i)
            if (Path_Exists(i)) out.push_back(i);
        break;
    case ASSET_SCRIPT:
        // Script ids start at kFunctionIdScriptBase, not at 0: the third script is listed as the
        // base plus 2. Unlike paths, every slot up to the count is listed without an existence
        // test.
        for (int32_t i = 0; i < Script_GetCount(); ++i) out.push_back(kFunctionIdScriptBase + i);
        break;
    case ASSET_FONT: Font_ListIds(out); break;
    case ASSET_TIMELINE: TimeLine_ListIds(out); break;
    case ASSET_SHADER:
        for (int32_t i = 0; i < Shader_Count(); ++i)
            if (Shader_Exists(i)) out.push_back(i);
        break;
    case ASSET_SEQUENCE: Sequence_ListIds(out); break;
    case ASSET_ANIMCURVE: AnimCurve_ListIds(out); break;
    case ASSET_TILESET: Background_ListIds(out); break;
    case ASSET_PARTICLE_SYSTEM:
        // Without an installed count function there is nothing to walk and the list stays as it
        // was.
        if (const ParticleAssetNames& p = ParticleAssetNames_Get(); p.count)
            for (int32_t i = 0; i < p.count(); ++i) out.push_back(i);
        break;
    default: break;
    }
}
