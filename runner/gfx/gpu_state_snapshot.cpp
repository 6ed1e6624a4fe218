// gpu_get_state / gpu_set_state: every render and sampler state as one ds_map, and the scissor
// rectangle struct.
#include <cstdio>
#include <cstring>

#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/gpu_state_handlers.h"
#include "runner/gfx/gpu_state_struct.h"
#include "runner/gfx/render_state.h"

namespace {

// Ties a map key to a state id. F_GpuGetState and ApplyEntry both walk these tables, so one new
// row makes a state both saved and restored.
struct StateKey {
    const char* key;
    int id;
    // Says whether the state word holds float bits or a plain integer. A wrong flag would put the
    // raw bit pattern in the map as a number.
    bool isFloat;
};

// These names are compared as a whole, so each must be unique.
constexpr StateKey kRenderKeys[] = {
    {"blendenable", RS::blendenable, false},     {"ztestenable", RS::ztestenable, false},
    {"zfunc", RS::zfunc, false},                 {"zwriteenable", RS::zwriteenable, false},
    {"fogenable", RS::fogenable, false},         {"fogcolor", RS::fogcolor, false},
    {"fogstart", RS::fogstart, true},            {"fogend", RS::fogend, true},
    {"cullmode", RS::cullmode, false},           {"srcblend", RS::srcblend, false},
    {"destblend", RS::destblend, false},         {"srcblendalpha", RS::srcblendalpha, false},
    {"destblendalpha", RS::destblendalpha, false}, {"sepalphaenable", RS::sepalphaenable, false},
    {"colorwriteenable", RS::colorwriteenable, false}, {"alphatestenable", RS::alphatestenable, false},
    {"alphatestref", RS::alphatestref, false},   {"alphatestfunc", RS::alphatestfunc, false},
    {"stencilenable", RS::stencilenable, false}, {"stencilfunc", RS::stencilfunc, false},
    {"stencilref", RS::stencilref, false},       {"stencilreadmask", RS::stencilreadmask, false},
    {"stencilwritemask", RS::stencilwritemask, false}, {"stencilfail", RS::stencilfail, false},
    {"stencilzfail", RS::stencilzfail, false},   {"stencilpass", RS::stencilpass, false},
};

// These names are matched as prefixes, with the sampler number after them. No name here may begin
// with another one, or the shorter could capture the longer one's entries.
constexpr StateKey kSamplerKeys[] = {
    {"magfilter", SS::magfilter, false}, {"minfilter", SS::minfilter, false}, {"mipfilter", SS::mipfilter, false},
    {"addressu", SS::addressu, false},   {"addressv", SS::addressv, false},   {"mipmip", SS::mipmip, true},
    {"maxmip", SS::maxmip, true},        {"mipbias", SS::mipbias, true},      {"maxaniso", SS::maxaniso, false},
    {"mipenable", SS::mipenable, false},
};

// Integer states are taken as unsigned, so a word with all bits set becomes 4294967295 and not -1.
double StateValue(uint32_t bits, bool isFloat) {
    return isFloat ? static_cast<double>(RenderState_BitsFloat(bits)) : static_cast<double>(bits);
}

// The reverse of StateValue. The map value is passed to the argument readers as a list of one, so
// it is converted by the same rules as a built-in's argument.
uint32_t StateBits(RValue* value, bool isFloat) {
    return isFloat ? RenderState_FloatBits(Arg_GetFloat(value, 1, 0)) : static_cast<uint32_t>(Arg_GetInt32(value, 1, 0));
}

void ApplyEntry(const char* key, RValue* value) {
    RenderStateManager& m = GR_RenderStates();
    // Render names are tried first and need an exact match. A key found in neither table changes
    // nothing and raises no error, so maps may hold extra entries.
    for (const StateKey& k : kRenderKeys) {
        if (std::strcmp(key, k.key) != 0) continue;
        m.SetRenderState(k.id, StateBits(value, k.isFloat));
        return;
    }
    for (const StateKey& k : kSamplerKeys) {
        const size_t n = std::strlen(k.key);
        if (std::strncmp(key, k.key, n) != 0) continue;
        // The digits after the name; none reads as sampler 0, out-of-range samplers are ignored.
        long sampler = 0;
        // For "mipbias3" the prefix leaves "3", which gives sampler 3. Reading stops at the first
        // character that is not a digit.
        for (const char* p = key + n; *p >= '0' && *p <= '9'; ++p) {
            sampler = sampler * 10 + (*p - '0');
            // Ends the loop once the number is out of range, so a long run of digits cannot
            // overflow. The number kept is still too large to be mistaken for a valid sampler.
            if (sampler > kSamplerCount) break;
        }
        m.SetSamplerState(static_cast<int>(sampler), k.id, StateBits(value, k.isFloat));
        return;
    }
}

}  // namespace

GFX3D_HANDLER(F_GpuGetState) {
    RValue_AssignReal(result, -1.0);
    // Taken before the map is created and held until the handler returns, so the raw map pointer
    // is used only under the lock.
    DsMutexHold hold;
    const int32_t id = DsMap_CreateFromList(0, nullptr);
    CDS_Map* map = DsMap_Lookup(id);
    if (!map) return;
    const RenderStateManager& m = GR_RenderStates();
    for (const StateKey& k : kRenderKeys) map->AddRealOrString(k.key, StateValue(m.GetRenderState(k.id), k.isFloat), nullptr);
    // The longest names have nine characters, so even a full int after them fits with the
    // terminator.
    char key[32];
    for (const StateKey& k : kSamplerKeys) {
        // Produces keys such as magfilter0 and magfilter1, the form that ApplyEntry takes apart
        // again.
        for (int s = 0; s < kSamplerCount; ++s) {
            std::snprintf(key, sizeof key, "%s%d", k.key, s);
            map->AddRealOrString(key, StateValue(m.GetSamplerState(s, k.id), k.isFloat), nullptr);
        }
    }
    RValue_AssignReal(result, id);
}

GFX3D_HANDLER(F_GpuSetState) {
    RValue_AssignReal(result, -1.0);
    if (argc != 1) return Error_RaiseText("gpu_set_state() - wrong number of arguments - should take ds_map");
    const int32_t id = Arg_GetInt32(args, argc, 0);
    DsMutexHold hold;
    CDS_Map* map = DsMap_Lookup(id);
    if (!map) return Error_RaiseText("gpu_set_state() - ds_map index is invalid");
    // Each step looks up the successor of the current key, so the map must not change during the
    // walk. Order matters only when two keys mean the same state, such as magfilter and
    // magfilter0: the later one wins.
    for (DsMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
        // A ds_map may also have numeric keys; those cannot name a state and are skipped.
        if (RValue_Kind(&e->key) != KIND_STRING) continue;
        ApplyEntry(Arg_GetString(&e->key, 1, 0), &e->value);
    }
}

bool GpuState_ReadRect(QBObjectBase* object, int32_t out[4]) {
    static const char* const kNames[4] = {"x", "y", "w", "h"};
    // The array is filled as members are found. On a false result its first elements may already
    // be overwritten, so callers must not use it then.
    for (int i = 0; i < 4; ++i) {
        RValue* v = object ? Struct_GetMember(object, kNames[i]) : nullptr;
        if (!v) return false;
        out[i] = Arg_GetInt32(v, 1, 0);
    }
    return true;
}

void GpuState_MakeRect(RValue* result, const int r[4]) {
    static const char* const kNames[4] = {"x", "y", "w", "h"};
    // The struct is completed in a local value and assigned to result only at the end, so result
    // never refers to a rectangle with members still unset.
    LocalValue rect;
    QBObjectBase* object = ObjectPool_NewStruct();
    RValue_InitObject(rect.get(), object);
    rect.get()->flags = 0;
    GCContextScope scope(object);
    for (int i = 0; i < 4; ++i) {
        LocalValue v;
        RValue_AssignReal(v.get(), r[i]);
        Struct_SetMember(object, kNames[i], v.get());
    }
    RValue_Assign(result, rect.get());
}
