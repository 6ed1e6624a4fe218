/*
 * Keeps a registry of effect types by name, turns types into instances on room layers, and lends
 * temporary surfaces to filters. CreateInstance resolves a name through GetType and wraps a
 * script-built struct or a FilterHost as the instance's host. Init fills the layers of the room
 * definitions; Step then runs the "step" hooks, trims the surface pool and advances the frame
 * counter; Clear drops layer effects and pool so that Init can run again. Registry, pool and frame
 * counter share one EffectRegistry in the draw area state.
 */
#include "runner/draw/effects/effects_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/js_object.h"
#include "runner/core/js_builtins.h"
#include "runner/core/method.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/effects/effect_instance.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/effects/filter_host.h"
#include "runner/draw/surface.h"
#include "runner/gfx/shader.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_scripts.h"
#include "runner/layers/room_layers.h"
#include "runner/shell/room.h"

namespace {

EffectRegistry& R() { return DrawArea_State().effects; }

bool IsRuleName(const char* name) {
    return std::strncmp(name, "effect_", 7) == 0 || std::strncmp(name, "filter_", 7) == 0;
}

// Registers an empty type first, so a description that raises still leaves it registered.
EffectType* Register(const std::string& name) {
    auto type = std::make_unique<EffectType>();
    type->name = name;
    EffectType* made = type.get();
    // Filter hosts keep a raw pointer to their type and count themselves in users, so a type
    // replaced while still counted moves to the retired list instead of being destroyed. Retired
    // types whose count has dropped to zero are freed here, at the next registration. The acquire
    // load pairs with the release decrement in the FilterHost destructor, so a host's last use of
    // its type comes before the free.
    auto& retired = R().retired;
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [](const auto& t) { return t->users.count.load(std::memory_order_acquire) == 0; }),
                  retired.end());
    auto& slot = R().types[name];
    if (slot && slot->users.count.load(std::memory_order_acquire) > 0) retired.push_back(std::move(slot));
    slot = std::move(type);
    return made;
}

// The struct's "cleanup" method, called when the struct is disposed.
void DisposeScriptHost(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (self) Effect_CallHook(self, "cleanup", 0, nullptr);
}

// Runs the script named by the type's target as a constructor, passing its id as a number. Null
// means that the script does not exist or that the call made no object. The added "@@Dispose@@"
// method forwards to the struct's own "cleanup", so a script needs to define only the latter.
QBObjectBase* BuildScriptHost(const EffectType& type) {
    const int id = Script_Find(type.target.c_str());
    if (id < 0) return nullptr;
    RValue constructor{};
    constructor.real = id;
    constructor.kind = KIND_NUMBER;
    LocalValue made;
    F_NewVHLObject(made.get(), R().constructorSelf, R().constructorSelf, 1, &constructor);
    if (RValue_Kind(made.get()) != KIND_OBJECT || !made->obj) return nullptr;
    QBObjectBase* host = made->obj;
    host->SetMemberObject("@@Dispose@@", JS_CreateFunction(DisposeScriptHost, 0, false),
                          MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return host;
}

void StoreLayerEffect(RoomLayers* room, CRoomLayer* layer, EffectInstance* instance) {
    RValue v;
    RValue_InitObject(&v, instance);
    CRoomLayer_SetEffect(layer, &v);
    room->AddFXLayer(layer->id);
}

template <class Fn>
void ForEachRoomDefinition(Fn fn) {
    for (int32_t r = 0; r < Room_Count(); ++r)
        if (CRoom* room = Room_Get(r); room && room->layers) fn(room->layers);
}

// The result points into the value's own string or into scratch, so the caller must keep both
// alive while using the text.
const char* TextOf(const RValue* v, std::string& scratch) {
    if (RValue_Kind(v) == KIND_STRING && v->str) return RValueString_Text(v->str);
    scratch.clear();
    return scratch.c_str();
}

std::vector<EffectPoolEntry>& Pool() { return DrawArea_State().effects.pool; }

}  // namespace

namespace EffectsManager {

void LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    if (chunk.size < 8) {
        Console_Printf("FEDS chunk: too short for its count\n");
        return;
    }
    const int32_t count = file.I32(chunk.offset + 4);
    // The count sits at offset 4 and is followed by one 4-byte record offset per entry: 3 entries
    // end 8 + 3 * 4 = 20 bytes after the chunk's start. The sum is done in 64 bits so that a huge
    // count cannot wrap round and pass the test.
    const uint64_t listEnd = uint64_t(chunk.offset) + 8 + uint64_t(count < 0 ? 0 : count) * 4;
    if (count < 0 || listEnd > chunk.End()) {
        Console_Printf("FEDS chunk: %d records do not fit the chunk\n", count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t record = file.U32(chunk.offset + 8 + uint64_t(i) * 4);
        if (record == 0) continue;  // an empty entry
        // A record is two 4-byte string offsets, name then description, so 8 bytes must fit before
        // the chunk's end.
        if (record < chunk.offset || uint64_t(record) + 8 > chunk.End()) {
            Console_Printf("FEDS chunk: record %d lies outside the chunk; skipped\n", i);
            continue;
        }
        const char* name = nullptr;
        const char* text = nullptr;
        try {
            name = file.String(file.U32(record));
            text = file.String(file.U32(record + 4));
        } catch (const GameDataError&) {
            name = text = nullptr;
        }
        if (!name || !text) {
            Console_Printf("FEDS chunk: record %d has a bad name or description; skipped\n", i);
            continue;
        }
        if (!EffectType_ParseInfo(*Register(name), text))
            Console_Printf("JSON parse error in the description of filter/effect \"%s\"\n", name);
    }
}

EffectType* RegisterType(const char* name, const char* description) {
    EffectType* type = Register(name ? name : "");
    if (!EffectType_ParseInfo(*type, description)) Error_RaiseText("JSON parse error");
    return type;
}

// A name never registered is looked for as a "<name>_info" global holding a description; failing
// that it gets a default type, so fx_create always answers a type.
EffectType* GetType(const char* name) {
    const std::string key = name ? name : "";
    if (auto it = R().types.find(key); it != R().types.end()) return it->second.get();
    QBObjectBase* globals = Variable_GlobalObject();
    const RValue* info = globals ? globals->FindMember((key + "_info").c_str()) : nullptr;
    if (info && RValue_Kind(info) != KIND_UNSET) {
        std::string scratch;
        const char* text = TextOf(info, scratch);
        Console_Printf("Info string found for filter/effect \"%s\":\n%s\n", key.c_str(), text);
        // Text that is not JSON raises here with the empty type already registered, so the next
        // lookup of this name finds that type and raises nothing.
        return RegisterType(key.c_str(), text);
    }
    EffectType* type = Register(key);
    EffectType_SetDefault(*type, key.c_str());
    return type;
}

// Each call builds a new host and instance, while the type is shared. Defaults go in before the
// instance is returned, so parameters that CreateLayerEffect sets from the room data override
// them.
EffectInstance* CreateInstance(const char* name) {
    EffectType* type = GetType(name);
    QBObjectBase* host = nullptr;
    if (type->kind == EFFECT_KIND_SCRIPT) {
        host = BuildScriptHost(*type);
    } else if (type->kind == EFFECT_KIND_FILTER) {
        const int shader = Shader_Find(type->target.c_str());
        if (shader >= 0) host = new FilterHost(shader, type);
    }
    if (!host) return nullptr;
    auto* instance = new EffectInstance(host, type);
    instance->ApplyDefaults();
    instance->SetSingleLayer(false);
    return instance;
}

void Init() {
    EffectRegistry& r = R();
    if (r.initialised) return;
    if (r.constructorSelf) GC_RemoveRoot(r.constructorSelf);
    // In no room and of no object, so it runs no events.
    r.constructorSelf = new CInstance(0, 0, 0, -1, false);
    GC_AddRoot(r.constructorSelf);
    // The constructor instance has to exist before this walk, because BuildScriptHost passes it to
    // the script constructors as self.
    ForEachRoomDefinition([](RoomLayers* room) {
        for (CRoomLayer* layer = room->first; layer; layer = layer->next) {
            const bool named = layer->name && IsRuleName(layer->name);
            // The lookup registers the type even when the layer already holds an effect and
            // CreateLayerEffect leaves it alone. A layer "filter_fog" asks for type "_filter_fog",
            // whose description may come from the global "_filter_fog_info".
            if (!layer->effectInfo && named) GetType(("_" + std::string(layer->name)).c_str());
            if (layer->effectInfo || named) CreateLayerEffect(room, layer);
        }
    });
    r.initialised = true;
}

// A layer with effect info from the room data gets that effect; a layer named "effect_..." or
// "filter_..." gets the type named by "_" and its name, unless it already holds an effect.
void CreateLayerEffect(RoomLayers* room, CRoomLayer* layer) {
    if (!room || !layer) return;
    if (const LayerEffectInfo* info = layer->effectInfo) {
        EffectInstance* instance = CreateInstance(info->typeName ? info->typeName : "");
        if (!instance) return;
        StoreLayerEffect(room, layer, instance);
        for (int32_t i = 0; i < info->paramCount; ++i) {
            const LayerEffectParam& p = info->params[i];
            instance->SetParameterRaw(p.name, p.type, p.count, p.values);
        }
        instance->SetSingleLayer(info->singleLayerOnly);
        return;
    }
    if (!layer->name || !IsRuleName(layer->name) || RValue_Kind(&layer->effect) != KIND_UNDEFINED) return;
    EffectInstance* instance = CreateInstance(("_" + std::string(layer->name)).c_str());
    if (!instance) return;
    StoreLayerEffect(room, layer, instance);
    instance->SetSingleLayer(false);
}

void Step(RoomLayers* room) {
    EffectRegistry& r = R();
    if (!room) room = RoomLayerManager::CurrentRoom();
    if (room) {
        for (CRoomLayer* layer = room->first; layer; layer = layer->next) {
            layer->effectEnabled = layer->effectEnabledRequested;
            EffectInstance* instance = EffectInstance_From(&layer->effect);
            // The frame check lets an instance shared by several layers step once per frame. It
            // relies on the counter advancing only after the whole layer loop.
            if (!layer->visible || !layer->effectEnabled || !instance || instance->lastStepFrame == r.frame) continue;
            Effect_CallHook(instance->Host(), "step", 0, nullptr);
            instance->lastStepFrame = r.frame;
        }
    }
    // A surface given back stays one more frame for the next layer that asks for its size; older
    // ones, and any the game freed itself, leave the pool.
    std::vector<EffectPoolEntry>& pool = Pool();
    for (size_t i = 0; i < pool.size();) {
        const EffectPoolEntry& e = pool[i];
        // A surface released while the counter is 10 survives the Steps at 10 and 11 (ages 0 and
        // 1) and is freed by the Step at 12.
        const bool keep = (e.inUse || r.frame - e.releasedFrame <= 1) && GR_Surface_Exists(e.surface);
        if (keep) {
            ++i;
            continue;
        }
        if (GR_Surface_Exists(e.surface)) GR_Surface_Free(e.surface, false);
        // The last entry fills the gap and i stays put, so the moved entry is examined next. Pool
        // order carries no meaning.
        pool[i] = pool.back();
        pool.pop_back();
    }
    ++r.frame;
}

// There is no frame check as in Step, so an instance shared by several layers gets the hook once
// for each of them. The layer's enabled flag is not consulted either.
void CallRoomHook(const char* name, RoomLayers* room, bool visibleOnly) {
    if (!room) room = RoomLayerManager::CurrentRoom();
    if (!room) return;
    for (CRoomLayer* layer = room->first; layer; layer = layer->next) {
        if (visibleOnly && !layer->visible) continue;
        if (EffectInstance* instance = EffectInstance_From(&layer->effect))
            Effect_CallHook(instance->Host(), name, 0, nullptr);
    }
}

// Registered types stay in the registry, so hosts that are collected later can still lower the
// user count of their type.
void Clear() {
    EffectRegistry& r = R();
    ForEachRoomDefinition([](RoomLayers* room) {
        RValue undefined{};
        undefined.kind = KIND_UNDEFINED;
        for (CRoomLayer* layer = room->first; layer; layer = layer->next) CRoomLayer_SetEffect(layer, &undefined);
        room->ClearFXLayers();
    });
    if (r.constructorSelf) GC_RemoveRoot(r.constructorSelf);
    r.constructorSelf = nullptr;
    for (const EffectPoolEntry& e : Pool())
        if (GR_Surface_Exists(e.surface)) GR_Surface_Free(e.surface, false);
    Pool().clear();
    Pool().shrink_to_fit();
    r.initialised = false;
}

int32_t Frame() { return R().frame; }

// Only an exact size match is lent again. The caller holds the surface until ReleaseTempSurface;
// -1 means that creation failed and the pool is unchanged.
int32_t AcquireTempSurface(int32_t width, int32_t height) {
    for (EffectPoolEntry& e : Pool())
        if (!e.inUse && e.width == width && e.height == height && GR_Surface_Exists(e.surface)) {
            e.inUse = true;
            return e.surface;
        }
    const int32_t surface = GR_Surface_Create(width, height, -1, 6);
    if (surface < 0) return -1;
    Pool().push_back({width, height, surface, -1, true});
    return surface;
}

// Releasing frees nothing: it stamps the frame from which Step measures the surface's age. An id
// that is not in the pool is ignored.
void ReleaseTempSurface(int32_t surface) {
    for (EffectPoolEntry& e : Pool()) {
        if (e.surface != surface) continue;
        if (!e.inUse) {
            Console_Printf("Releasing temporary surface %d which is not in use\n", surface);
            continue;
        }
        e.inUse = false;
        e.releasedFrame = R().frame;
    }
}

int32_t TempSurfaceCount() { return int32_t(Pool().size()); }

bool IsEffectInstance(const RValue* value) { return EffectInstance_From(value) != nullptr; }

QBObjectBase* GetEffectHost(const RValue* value) {
    const EffectInstance* instance = EffectInstance_From(value);
    return instance ? instance->Host() : nullptr;
}

}  // namespace EffectsManager

// A host may define just the hooks it needs, since a missing or non-method member is passed over.
// The host serves as both self and other, and the method's result is discarded.
void Effect_CallHook(QBObjectBase* host, const char* name, int argc, RValue* args) {
    if (!host || !name) return;
    RValue* member = host->FindMember(name);
    if (!member || RValue_Kind(member) != KIND_OBJECT || Object_Kind(member->obj) != OBJECT_KIND_METHOD) return;
    LocalValue result;
    Method_CallObject(host, host, result.get(), static_cast<CScriptRef*>(member->obj), argc, args);
}

RValue* Effect_GetParam(QBObjectBase* object, const char* name, bool* found) {
    RValue* member = object && name ? object->FindMember(name) : nullptr;
    if (found) *found = member != nullptr;
    return member;
}
