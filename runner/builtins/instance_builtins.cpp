// Creating, copying, changing, finding, counting and destroying instances by built-in.
#include "runner/builtins/instance_builtins.h"

#include "runner/builtins/instance_builtins_shared.h"
#include "runner/builtins/named_rows.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/method.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/shell/event_dispatch.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/layers/layer_manager.h"
#include "runner/shell/room_instances.h"
#include "runner/builtins/rollback_lock.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/collision_query.h"
#include "runner/core/base/console.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/instance_iterator.h"
#include "runner/core/core_state.h"

namespace {

// Implements the instance built-ins for creating, copying, changing, finding, counting and
// destroying, and maps script names to handlers through one table. Creation by depth and by layer
// share a path: read the arguments, store a "none" result, check the target, make the instance,
// then let RunCreation fire its events with the optional struct applied between them. Destruction
// and counting are also plain functions, so callers outside the table get the same behaviour as
// scripts. The macro gives the handlers here one signature, with unused parameters allowed.
#define INSTANCE_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] QBObjectBase* self, [[maybe_unused]] QBObjectBase* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The struct of the fifth argument, or null (a wrong kind raises and creation goes on without it).
QBObjectBase* CreationStruct(int argc, RValue* args) {
    // Fewer than five arguments is the ordinary call without a struct, so no error is raised.
    if (argc < 5) return nullptr;
    if (RValue_Kind(&args[4]) != KIND_OBJECT) {
        Error_RaiseText("argument 5 needs to be a struct");
        return nullptr;
    }
    return args[4].obj;
}

// The method in cell when it is bound to owner, else null.
CScriptRef* MethodBoundTo(const RValue* cell, QBObjectBase* owner) {
    // Callability is checked before the cell's object pointer is used.
    if (!Method_IsCallable(cell)) return nullptr;
    auto* method = dynamic_cast<CScriptRef*>(cell->obj);
    // Only a method bound to this very owner counts. One bound to some other object gives null,
    // and ApplyStruct then copies it with its binding unchanged.
    if (!method || RValue_Kind(&method->boundSelf) != KIND_OBJECT || method->boundSelf.obj != owner) return nullptr;
    return method;
}

// Methods bound to the struct follow its values onto the instance, and the struct's own copy is
// rebound too.
void ApplyStruct(CInstance* instance, QBObjectBase* values) {
    values->ForEachMember([&](int id, RValue* cell) {
        // A member named like a built-in instance variable sets that variable (image_angle, hspeed).
        const char* name = id >= VARIABLE_MEMBER_ID_BASE ? Variable_NameOf(id) : nullptr;
        // Ids below VARIABLE_MEMBER_ID_BASE already are built-in variable rows. Higher ids are
        // looked up by name, and -1 means an ordinary member.
        const int32_t row = id >= 0 && id < VARIABLE_MEMBER_ID_BASE ? id : name ? BuiltinVar_FindByName(name) : -1;
        // A method is not written to a built-in variable, even under a matching name; it goes on
        // to a member slot.
        if (row >= 0 && !Method_IsCallable(cell)) {
            Variable_SetOnObject(instance, row, ARRAY_INDEX_WHOLE, cell);
            return;
        }
        RValue* slot = instance->GetOrAddHashedMember(id);
        CScriptRef* method = MethodBoundTo(cell, values);
        if (!method) {
            RValue_Assign(slot, cell);
            return;
        }
        // bound is a temporary: it starts as undefined so that Method_Create gets a valid cell to
        // fill, is assigned to the slot and is then released.
        RValue bound{};
        bound.kind = KIND_UNDEFINED;
        Method_Create(&bound, cell, instance);
        RValue_Assign(slot, &bound);
        RValue_Destroy(&bound);
        RValue self{};
        RValue_InitObject(&self, instance);
        RValue_Assign(&method->boundSelf, &self);
    });
}

// PreCreate, the struct's members, then Create.
void RunCreation(CInstance* i, QBObjectBase* values) {
    // The struct is applied after PreCreate, so its values replace those set there, and before
    // Create, which can already read them.
    PerformEvent(i, i, kEventPreCreate, 0);
    if (values) ApplyStruct(i, values);
    // Set before the event, so the flag is already there while Create runs.
    i->instanceFlags |= INSTANCE_FLAG_CREATED;
    PerformEvent(i, i, kEventCreate, 0);
}

// Without a current room this gives null with no error, while an unknown object raises one. The
// rollback check comes last before the instance is made.
CInstance* CreateOnRoom(int32_t object, float x, float y, float depth) {
    if (!RoomInstances_Current()) return nullptr;
    if (!Object_ExistsForCreation(object)) return nullptr;
    Rollback_CheckCreate(object);
    return RoomInstances_CreateInstance(object, x, y, depth);
}

INSTANCE_HANDLER(F_InstanceCreateDepth) {
    QBObjectBase* values = CreationStruct(argc, args);
    float depth = Arg_GetFloat(args, argc, 2);
    float y = Arg_GetFloat(args, argc, 1);
    float x = Arg_GetFloat(args, argc, 0);
    int32_t object = Arg_GetInt32(args, argc, 3);
    // Stored before creation, so a refusal below leaves this reference as the answer.
    SetInstanceRef(result, -1);
    CInstance* i = CreateOnRoom(object, x, y, depth);
    if (!i) return;
    RunCreation(i, values);
    SetInstanceRef(result, i->id);
}

INSTANCE_HANDLER(F_InstanceCreateLayer) {
    QBObjectBase* values = CreationStruct(argc, args);
    // Argument 2 may be a layer name or a layer id, and its kind decides how it is read.
    bool named = argc > 2 && RValue_Kind(&args[2]) == KIND_STRING;
    const char* name = named ? Arg_GetString(args, argc, 2) : nullptr;
    int32_t layer = named ? -1 : Arg_GetInt32(args, argc, 2);
    float y = Arg_GetFloat(args, argc, 1);
    float x = Arg_GetFloat(args, argc, 0);
    int32_t object = Arg_GetInt32(args, argc, 3);
    // The early returns below all leave this -4 reference as the result.
    SetInstanceRef(result, -4);
    RoomLayers* room = RoomLayerManager::CurrentRoom();
    if (named) {
        const CRoomLayer* found = RoomLayerManager::GetLayerFromName(room, name);
        layer = found ? found->id : -1;
    }
    // An unknown name raises an error, whereas an unknown id only prints a message further down.
    if (named && layer < 0) {
        Error_Raise("instance_create_layer :: specified layer \"%s\" does not exist", name);
        return;
    }
    if (!Object_ExistsForCreation(object)) return;
    // Both routes meet here with an id; the layer record is needed for its depth.
    const CRoomLayer* target = RoomLayerManager::GetLayerFromID(room, layer);
    if (!target) {
        Console_Printf("Specified layer does not exist\n");
        return;
    }
    if (!RoomInstances_Current()) return;
    Rollback_CheckCreate(object);
    // Created on the layer, at its depth.
    CInstance* i = RoomInstances_CreateInstance(object, x, y, float(target->depth), layer);
    if (!i) return;
    RunCreation(i, values);
    SetInstanceRef(result, i->id);
}

INSTANCE_HANDLER(F_InstanceDestroy) {
    // Called without arguments, this destroys the caller and runs its Destroy event.
    int32_t target = argc > 0 ? Arg_GetInt32(args, argc, 0) : -1;
    bool runDestroy = argc > 1 ? Arg_GetBool(args, argc, 1) : true;
    Instance_Destroy(self, other, target, {.runDestroyEvent = runDestroy});
}

INSTANCE_HANDLER(F_InstanceExists) {
    int32_t target = -4;
    uint32_t kind = argc > 0 ? RValue_Kind(&args[0]) : KIND_UNDEFINED;
    if (kind == KIND_REF) {
        // Takes apart what SetInstanceRef packs: the type from the upper 32 bits, the id from the
        // lower 32.
        uint32_t type = uint32_t(uint64_t(args[0].i64) >> 32);
        // A reference to anything but an instance or object is answered with 0, without a search.
        if (type != kRefTypeInstance && type != kRefTypeObject) return RValue_AssignReal(result, 0);
        // Going through uint32_t and back to int32_t restores negative ids: 0xFFFFFFFC becomes -4
        // again.
        target = int32_t(uint32_t(args[0].i64));
    } else if (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL) {
        target = Arg_GetInt32(args, argc, 0);
    } else {
        // Strings, undefined and other kinds mean "does not exist" and raise no error.
        return RValue_AssignReal(result, 0);
    }
    RValue_AssignReal(result, FindLive(self, other, target, 0) ? 1 : 0);
}

INSTANCE_HANDLER(F_InstanceFind) {
    int32_t target = Arg_GetInt32(args, argc, 0);
    int32_t n = Arg_GetInt32(args, argc, 1);
    CInstance* i = n < 0 ? nullptr : FindLive(self, other, target, n);
    SetInstanceOrNone(result, i);
}

INSTANCE_HANDLER(F_InstanceNumber) { RValue_AssignReal(result, Instance_Number(self, other, Arg_GetInt32(args, argc, 0))); }

INSTANCE_HANDLER(F_InstanceNearest) {
    float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    SetInstanceOrNone(result, Command_InstanceNearest(x, y, Arg_GetInt32(args, argc, 2)));
}

INSTANCE_HANDLER(F_InstanceFurthest) {
    float x = Arg_GetFloat(args, argc, 0), y = Arg_GetFloat(args, argc, 1);
    SetInstanceOrNone(result, Command_InstanceFurthest(x, y, Arg_GetInt32(args, argc, 2)));
}

INSTANCE_HANDLER(F_InstanceIdGet) {
    int32_t n = Arg_GetInt32(args, argc, 0);
    RoomInstances* room = RoomInstances_Current();
    // n is a position in the room's active list. The negative test has to come before the cast to
    // size_t, which would turn -1 into a huge index.
    if (!room || n < 0 || size_t(n) >= room->active.size()) return RValue_AssignReal(result, -4);
    // The id is returned as a plain real here, not as a reference.
    RValue_AssignReal(result, room->active[size_t(n)]->id);
}

INSTANCE_HANDLER(F_InstanceCopy) {
    bool perform = Arg_GetBool(args, argc, 0);
    if (!RoomInstances_Current()) return RValue_AssignReal(result, -1);
    CInstance* source = Instance_From(self);
    if (!source) {
        Error_RaiseText("instance_copy : source is not an instance");
        return;
    }
    // The copy goes on the source's layer (or the dynamic layer of its depth) and keeps that place
    // through the copy of the source's state.
    CInstance* copy = RoomInstances_CreateInstance(source->objectIndex, source->x, source->y, source->depth,
                                                   source->layer);
    if (!copy) return RValue_AssignReal(result, -1);
    // The new instance's own id, layer and layer flags are set aside, because the state copy would
    // otherwise replace them with the source's.
    const int32_t id = copy->id, layer = copy->layer;
    const uint32_t layerBits = copy->instanceFlags & INSTANCE_LAYER_FLAGS;
    copy->CopyFrom(source, true);
    copy->id = id;
    copy->layer = layer;
    // Layer bits come from the saved value and the others from the source. If the mask were 0x30,
    // source flags 0x17 and saved bits 0x20 would give 0x27.
    copy->instanceFlags = (copy->instanceFlags & ~INSTANCE_LAYER_FLAGS) | layerBits;
    // The box is computed anew from the copied state, before any event can read it.
    copy->ComputeBoundingBox(true);
    // No struct is passed, so PreCreate is followed directly by Create. Without perform neither
    // event runs, and RunCreation does not set the created flag.
    if (perform) RunCreation(copy, nullptr);
    SetInstanceRef(result, copy->id);
}

INSTANCE_HANDLER(F_InstanceChange) {
    int32_t object = Arg_GetInt32(args, argc, 0);
    bool perform = Arg_GetBool(args, argc, 1);
    // The check takes the object the instance has before the change, so it must come ahead of the
    // command.
    if (CInstance* i = Instance_From(self)) Rollback_CheckChange(i->objectIndex);
    Command_ChangeInstance(self, object, perform);
}

// A handler is reachable by name only through a row here; the activation handlers are defined in
// instance_activation.cpp.
constexpr NamedHandler kRows[] = {
    {"instance_create_depth", F_InstanceCreateDepth}, {"instance_create_layer", F_InstanceCreateLayer},
    {"instance_destroy", F_InstanceDestroy},         {"instance_exists", F_InstanceExists},
    {"instance_find", F_InstanceFind},               {"instance_number", F_InstanceNumber},
    {"instance_nearest", F_InstanceNearest},         {"instance_furthest", F_InstanceFurthest},
    {"instance_id_get", F_InstanceIdGet},            {"instance_copy", F_InstanceCopy},
    {"instance_change", F_InstanceChange},           {"instance_activate_all", F_InstanceActivateAll},
    {"instance_activate_object", F_InstanceActivateObject}, {"instance_activate_region", F_InstanceActivateRegion},
    {"instance_deactivate_all", F_InstanceDeactivateAll},   {"instance_deactivate_object", F_InstanceDeactivateObject},
    {"instance_deactivate_region", F_InstanceDeactivateRegion},
};

}  // namespace

// Targets are gathered before any is destroyed, because the events run script code that can create
// or destroy instances while an iterator is still walking.
void Instance_Destroy(QBObjectBase* self, QBObjectBase* other, int32_t target, InstanceDestroy how) {
    std::vector<CInstance*> targets;
    CInstanceIterator it;
    it.Init(target, self, other, false);
    for (QBObjectBase* o = it.Get(); o; it.Next(), o = it.Get())
        if (CInstance* i = Instance_From(o)) targets.push_back(i);
    for (CInstance* i : targets) {
        Rollback_CheckDestroy(i->objectIndex);
        // Tested inside the loop, since an event of an earlier target may have marked or
        // deactivated a later one.
        if (i->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) continue;
        // A deferred destroy is left to the rollback side, and this pass goes on with the next
        // target; noDefer skips that question.
        if (!how.noDefer && Rollback_DefersDestroy(i, how.runDestroyEvent)) continue;
        if (how.runDestroyEvent) {
            Command_Destroy(i);
            continue;
        }
        // Without the Destroy event, CleanUp still runs, and it runs before the instance is
        // marked.
        PerformEvent(i, i, kEventCleanUp, 0);
        // The instance is only flagged here, not freed. The two settings below record that the
        // lists changed and that the room's active list needs a clean-up.
        i->instanceFlags |= INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DESTROY_DONE;
        Core_State().pendingLists.changed = true;
        if (RoomInstances* room = RoomInstances_Current()) room->activeNeedsCleanUp = true;
    }
}

// args holds pointers to cells, so each cell is handed to the getter as an array of one, at index
// 0. The defaults match those of the instance_destroy handler.
void Instance_DestroyFromArgs(QBObjectBase* self, QBObjectBase* other, int argc, RValue** args) {
    int32_t target = argc > 0 ? Arg_GetInt32(args[0], 1, 0) : -1;
    bool runDestroy = argc > 1 ? Arg_GetBool(args[1], 1, 0) : true;
    Instance_Destroy(self, other, target, {.runDestroyEvent = runDestroy});
}

int Instance_Number(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    // Self and other are answered without a count: 1 if there is a live instance, 0 if it is null
    // or not live.
    if (target == -1 || target == -2) {
        CInstance* i = Instance_From(target == -1 ? self : other);
        return i && Instance_IsLive(i) ? 1 : 0;
    }
    return Command_InstanceNumber(target);
}

// The table is private to this file, so code elsewhere gets at the handlers by name through this
// function.
BuiltinHandler InstanceFunctions_Handler(const char* name) { return NamedHandler_Find(kRows, name); }
