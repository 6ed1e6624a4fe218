// The whole-layer built-ins: making, finding, listing, moving and changing layers.
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_args.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_instances.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/layer_scripts.h"
#include "runner/shell/graphics_view.h"

using namespace RoomLayerManager;

namespace {

// Layers are looked up in the target room, which a script can set to a room other than the current
// one. The result can be null, so handlers that use the room directly test it first.
RoomLayers* Room() { return GetTargetRoom(); }
CRoomLayer* LayerArg(const RValue* args, int argc) { return Layer_FromArgument(Room(), args, argc, 0); }

// An array of the values in order.
void ResultArray(RValue* result, const std::vector<RValue>& values) {
    // Releases what the result held before its fields are overwritten.
    RValue_Destroy(result);
    result->arr = RValueArray::Create();
    result->flags = 0;
    result->kind = KIND_ARRAY;
    for (size_t i = 0; i < values.size(); ++i) RValue_SetArrayElement(result, &values[i], nullptr, int32_t(i));
}
// Packs the reference type into the high 32 bits and the id into the low 32. The id passes through
// uint32_t so that a negative one is not sign-extended over the type: -1 fills the low half only.
RValue LayerRefValue(int32_t id) {
    RValue v{};
    v.i64 = int64_t((uint64_t(kRefTypeLayer) << 32) | uint32_t(id));
    v.kind = KIND_REF;
    return v;
}
RValue NumberValue(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

// A float field of the layer: the setter answers -1, the getter 0 when the layer is missing.
template <float CRoomLayer::*Field>
BUILTIN_HANDLER(SetLayerFloat) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    if (CRoomLayer* l = LayerArg(args, argc)) l->*Field = Arg_GetFloat(args, argc, 1);
}
// One body serves each float field; the table at the end picks the field by member pointer. A
// missing layer gives 0, which a script cannot tell from a field that holds 0.
template <float CRoomLayer::*Field>
BUILTIN_HANDLER(GetLayerFloat) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc)) LayerResult_Real(result, l->*Field);
}

// A failure gives a layer reference holding -1, not a plain number, so the result has the same
// kind either way.
BUILTIN_HANDLER(F_LayerGetId) {
    LayerResult_Ref(result, kRefTypeLayer, -1);
    RoomLayers* room = Room();
    if (!room || !LayerArgs_Count(argc, 1, "layer_get_id() - takes a single argument")) return;
    if (CRoomLayer* l = GetLayerFromName(room, Arg_GetString(args, argc, 0))) LayerResult_Ref(result, kRefTypeLayer, l->id);
}

// The result is an array in every case. Two matching layers give two references in list order; no
// match, no room or a wrong argument count gives a single plain -1. Dynamic layers are passed
// over, as they are in layer_get_all.
BUILTIN_HANDLER(F_LayerGetIdAtDepth) {
    std::vector<RValue> found;
    if (LayerArgs_Count(argc, 1, "layer_get_id_at_depth() - takes a single argument")) {
        const int32_t depth = Arg_GetInt32(args, argc, 0);
        RoomLayers* room = Room();
        for (CRoomLayer* l = room ? room->first : nullptr; l; l = l->next)
            if (!l->dynamic && l->depth == depth) found.push_back(LayerRefValue(l->id));
    }
    if (found.empty()) found.push_back(NumberValue(-1));
    ResultArray(result, found);
}

// Since -1 can also be a real depth, the console line is what marks a missing layer.
BUILTIN_HANDLER(F_LayerGetDepth) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc))
        LayerResult_Real(result, l->depth);
    else
        Console_PrintfDebug("layer_get_depth() - layer not found in current room\n");
}

// Takes a depth and an optional name, and returns a reference to the new layer, or one holding -1
// when there is no depth argument or no room. The layer it makes is not dynamic, so the listing
// built-ins report it.
BUILTIN_HANDLER(F_LayerCreate) {
    LayerResult_Ref(result, kRefTypeLayer, -1);
    if (argc < 1) {
        Error_RaiseText("layer_create() - must have at least 1 argument");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, argc, 0);
    const char* name = argc >= 2 ? Arg_GetString(args, argc, 1) : nullptr;
    // Without a room the layer would belong to nothing and be lost.
    RoomLayers* room = Room();
    if (!room) return;
    CRoomLayer* layer = AddLayer(room, depth, name);
    // The longer text must be tested first, because "gui_gui_layer" contains "gui_layer" and would
    // otherwise get the viewport space. The match may sit anywhere in the name.
    if (name && std::strstr(name, "gui_gui_layer"))
        layer->drawSpace = eLayerDrawSpace_GUI;
    else if (name && std::strstr(name, "gui_layer"))
        layer->drawSpace = eLayerDrawSpace_ViewPort;
    // An unnamed layer is named after its id in hexadecimal, so the name can be made only once the
    // id exists: id 26 gives "_layer_1a".
    if (!name) {
        char generated[32];
        std::snprintf(generated, sizeof generated, "%s_%x", "_layer", uint32_t(layer->id));
        layer->name = LayerText_Copy(generated);
    }
    LayerResult_Ref(result, kRefTypeLayer, layer->id);
}

// The result is -1 whether or not a layer was removed, so a script learns nothing from it.
BUILTIN_HANDLER(F_LayerDestroy) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc))
        RemoveLayer(Room(), l->id);
    else
        Console_PrintfDebug("layer_destroy() - layer not found in current room\n");
}

// Removes the layer's instance elements with their instances; the layer itself and its other
// elements are not touched by the loop.
BUILTIN_HANDLER(F_LayerDestroyInstances) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    RoomLayers* room = Room();
    if (!room) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) {
        Console_PrintfDebug("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    // Destroy events may add, remove or recycle elements: walk the ids as they were, each looked up
    // afresh, so the walk never follows a record that went back to its pool.
    std::vector<int32_t> ids;
    for (CRoomLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->kind == eLayerElement_Instance) ids.push_back(e->id);
    // Kept as a number because a destroy event could remove the layer, after which the pointer
    // must not be read.
    const int32_t layerId = layer->id;
    for (int32_t id : ids) {
        CRoomLayer* holder = nullptr;
        CRoomLayerElement* e = GetElementFromID(room, id, &holder);
        // An id is skipped if its element has gone, or if an earlier destroy event moved it to
        // another layer.
        if (e && e->kind == eLayerElement_Instance && holder && holder->id == layerId)
            RemoveElement(room, id, {.destroyInstance = true});
    }
}

// In the current room this moves a live instance. In another room it replaces the element that
// holds the instance's id.
BUILTIN_HANDLER(F_LayerAddInstance) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    RoomLayers* room = Room();
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) {
        Error_RaiseText("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    const int32_t id = Arg_GetInt32(args, argc, 1);
    if (room == CurrentRoom()) {
        CInstance* instance = Instance_FindById(id);
        if (!instance) {
            Error_RaiseText("layer_add_instance() - could not find specified instance");
            return;
        }
        // The instance has to leave its old layer first, since AddInstanceToLayer turns away one
        // that is flagged as being on a layer or has an element with an instance attached.
        RemoveInstance(room, instance);
        AddInstanceToLayer(room, layer, instance);
        return;
    }
    // Another room's instances are not live: only the id is placed.
    if (auto* found = room->instanceElements.Find(id); found && found->value->layer) {
        InstanceElement* old = found->value;
        CRoomLayer* holder = GetLayerFromID(room, old->layer->id);
        // The element's own layer pointer is checked against the room's id map. If they disagree,
        // the old element is left where it is and only a console line is written, but the new
        // element is still added.
        if (holder != old->layer) {
            Console_PrintfDebug("Layer system integrity compromised, instance %d not on layer %d\n", id,
                                holder ? holder->id : -1);
        } else {
            RemoveElementFromLayer(room, holder, old, false);
            if (holder->dynamic && holder->elementCount == 0) RemoveLayer(room, holder->id);
        }
    }
    // Holds only the id, with no live instance behind it. AddInstanceToLayer picks such an element
    // up by that id when the instance arrives.
    auto* element = ElementPool_TakeAs<InstanceElement>(eLayerElement_Instance);
    element->instanceId = id;
    AddNewElement(room, layer, element, false);
}

// The second argument can be an instance id or an object index, told apart by its size alone:
// 100001 is looked up as an instance, while 12 asks for an instance of object 12 or of an object
// descended from it.
BUILTIN_HANDLER(F_LayerHasInstance) {
    LayerResult_Bool(result, false);
    if (!LayerArgs_Count(argc, 2)) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) {
        Console_PrintfDebug("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int32_t which = Arg_GetInt32(args, argc, 1);
    if (which > 99999) {
        CInstance* i = Instance_FindById(which);
        if (!i || (i->instanceFlags & INSTANCE_FLAG_MARKED)) {
            Console_PrintfDebug("layer_has_instance() - could not find specified instance\n");
            return;
        }
        // Both tests are needed: the layer id counts only while the flag says the instance is on a
        // layer.
        LayerResult_Bool(result, (i->instanceFlags & INSTANCE_FLAG_ON_LAYER) && i->layer == layer->id);
        return;
    }
    for (CRoomLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        // Elements that hold only an id have no object to compare, so they do not match.
        const CInstance* i = static_cast<InstanceElement*>(e)->instance;
        if (i && (i->objectIndex == which || Object_HasAncestor(Object_FindByIndex(i->objectIndex), which))) {
            LayerResult_Bool(result, true);
            return;
        }
    }
}

// Gives -1 on success as well, like the other setters here.
BUILTIN_HANDLER(F_LayerSetVisible) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    if (CRoomLayer* l = LayerArg(args, argc))
        l->visible = Arg_GetBool(args, argc, 1);
    else
        Console_PrintfDebug("layer_set_visible() - could not find specified layer in current room\n");
}

BUILTIN_HANDLER(F_LayerGetVisible) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc))
        LayerResult_Real(result, l->visible ? 1 : 0);
    else
        Console_PrintfDebug("layer_get_visible() - could not find specified layer in current room\n");
}

// A missing layer is an expected answer here, so no console line is written.
BUILTIN_HANDLER(F_LayerExists) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    LayerResult_Real(result, LayerArg(args, argc) ? 1 : 0);
}

// The begin and end scripts share one body, chosen at compile time. The value is passed on as it
// came, and the layer is then asked whether it has a script, so a value that leaves it without one
// does not call for the script instance.
template <bool Begin>
BUILTIN_HANDLER(SetLayerScript) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    CRoomLayer* l = LayerArg(args, argc);
    if (!l) return;
    Begin ? CRoomLayer_SetScriptBegin(l, &args[1]) : CRoomLayer_SetScriptEnd(l, &args[1]);
    if (Begin ? CRoomLayer_HasBeginScript(l) : CRoomLayer_HasEndScript(l)) LayerScriptInstance_Ensure();
}
// Hands back the stored value itself, not a number made from it, so the script gets the kind that
// was set. The -1 stays only when the layer is missing or the count is wrong.
template <bool Begin>
BUILTIN_HANDLER(GetLayerScript) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc)) RValue_Assign(result, Begin ? &l->beginScript : &l->endScript);
}

BUILTIN_HANDLER(F_LayerShader) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    if (CRoomLayer* l = LayerArg(args, argc)) l->shader = Arg_GetInt32(args, argc, 1);
}
// The -1 for a missing layer cannot be told from a layer whose shader is set to -1.
BUILTIN_HANDLER(F_LayerGetShader) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    if (CRoomLayer* l = LayerArg(args, argc)) LayerResult_Real(result, l->shader);
}

BUILTIN_HANDLER(F_LayerSetTargetRoom) { SetTargetRoomIndex(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_LayerGetTargetRoom) { LayerResult_Real(result, GetTargetRoomIndex()); }
// Setting the index to -1 is what drops the chosen target.
BUILTIN_HANDLER(F_LayerResetTargetRoom) { SetTargetRoomIndex(-1); }

// Dynamic layers are left out, so a room that has only those gives an empty array; having no room
// gives -1 instead.
BUILTIN_HANDLER(F_LayerGetAll) {
    LayerResult_Real(result, -1);
    RoomLayers* room = Room();
    if (!LayerArgs_Count(argc, 0, "layer_get_all() - doesn't take any arguments") || !room) return;
    std::vector<RValue> layers;
    for (CRoomLayer* l = room->first; l; l = l->next)
        if (!l->dynamic) layers.push_back(LayerRefValue(l->id));
    ResultArray(result, layers);
}

// Gives element ids as plain numbers, in list order and for all kinds of element.
BUILTIN_HANDLER(F_LayerGetAllElements) {
    LayerResult_Real(result, -1);
    RoomLayers* room = Room();
    if (!LayerArgs_Count(argc, 1, "layer_get_all_elements() - takes one argument") || !room) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) {
        Console_PrintfDebug("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<RValue> ids;
    for (CRoomLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->kind == eLayerElement_Instance) {
            const CInstance* i = static_cast<InstanceElement*>(e)->instance;
            // Instances that are marked or destroyed in a rollback are hidden although their
            // elements are still in the list. An element with no instance attached is still
            // reported.
            if (i && (i->instanceFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_ROLLBACK_DESTROYED))) continue;
        }
        ids.push_back(NumberValue(e->id));
    }
    ResultArray(result, ids);
}

BUILTIN_HANDLER(F_LayerGetName) {
    LayerResult_Real(result, -1);
    RoomLayers* room = Room();
    if (!LayerArgs_Count(argc, 1, "layer_get_name() - takes a layer name or ID") || !room) return;
    if (CRoomLayer* l = LayerArg(args, argc))
        LayerResult_String(result, l->name);
    else
        Console_PrintfDebug("layer_get_name() - can't find specified layer\n");
}

// Moves the layer to another depth and brings its instances along.
BUILTIN_HANDLER(F_LayerDepth) {
    LayerResult_Real(result, -1);
    RoomLayers* room = Room();
    if (!LayerArgs_Count(argc, 2, "layer_depth() - wrong number of parameters") || !room) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) {
        Console_PrintfDebug("layer_depth() - can't find specified layer\n");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, argc, 1);
    // An equal depth ends here, so the layer is not relinked and no instance is put on the depth
    // change list.
    if (depth == layer->depth) return;
    // Goes through SetLayerDepth because the room's list is ordered by depth; writing the field
    // alone would leave the layer in its old place.
    SetLayerDepth(room, layer, depth, false);
    for (CRoomLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        if (CInstance* i = static_cast<InstanceElement*>(e)->instance) {
            // Each instance keeps its own copy of the depth, taken from the layer when it was
            // placed, so the copy has to follow. Depths are whole numbers here: an argument of
            // 10.5 is already an int32 before it reaches the instance.
            i->depth = float(depth);
            Instance_AppendUnique(Instance_DepthChangeList(), i);
        }
    }
}

// The element of argument 0 for the two element queries, with their lines.
CRoomLayerElement* QueriedElement(const RValue* args, int argc, const char* name) {
    // Writes a different line for a missing room and a missing element, with the name of the
    // calling built-in, so callers return on null without a message of their own.
    RoomLayers* room = Room();
    if (!room) {
        Console_PrintfDebug("%s() - room is invalid\n", name);
        return nullptr;
    }
    CRoomLayerElement* e = GetElementFromID(room, Arg_GetInt32(args, argc, 0));
    if (!e) Console_PrintfDebug("%s() - can't find specified element\n", name);
    return e;
}

// Answers with the layer's id as a plain number, unlike layer_get_id, which gives a reference.
BUILTIN_HANDLER(F_LayerGetElementLayer) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
    CRoomLayerElement* e = QueriedElement(args, argc, "layer_get_element_layer");
    if (!e) return;
    if (e->layer)
        LayerResult_Real(result, e->layer->id);
    else
        Console_PrintfDebug("layer_get_element_layer() - element is not on a valid layer\n");
}

// The number is the element's kind value as the runner stores it, so changing those values changes
// what scripts see.
BUILTIN_HANDLER(F_LayerGetElementType) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
    if (CRoomLayerElement* e = QueriedElement(args, argc, "layer_get_element_type")) LayerResult_Real(result, e->kind);
}

// Carries an element to another layer of the same room under its old id. A missing target is found
// out before anything is unlinked, so a failed call leaves the element where it was.
BUILTIN_HANDLER(F_LayerElementMove) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2, "layer_element_move() - takes two parameters")) return;
    CRoomLayerElement* e = QueriedElement(args, argc, "layer_element_move");
    if (!e) return;
    RoomLayers* room = Room();
    // By id or reference only: a text is read as a number.
    CRoomLayer* target = GetLayerFromID(room, int32_t(Arg_GetRefRaw(args, argc, 1, kRefTypeLayer, false)));
    if (!target) {
        Console_PrintfDebug("layer_element_move() - can't find target layer\n");
        return;
    }
    if (e->layer == target) return;
    // The element has a single pair of list links, so it must leave the old list before it joins
    // another.
    if (e->layer) ElementList_Unlink(e->layer, e);
    CInstance* instance = e->kind == eLayerElement_Instance ? static_cast<InstanceElement*>(e)->instance : nullptr;
    // The instance is marked with the new layer before the element is linked there, so both sides
    // name the same layer by the time the order is put right.
    if (instance) LayerInstance_Mark(instance, target);
    AddElement(room, target, e, false);
    // AddElement was told not to append, whatever state the instance is in, so its place among the
    // layer's instances is settled afterwards.
    if (instance) ReorderInstanceElement(room, instance);
}

// Both values are stored on each call. Passing false still replaces the forced depth, and
// layer_get_forced_depth then reports the new one, after clamping.
BUILTIN_HANDLER(F_LayerForceDrawDepth) {
    if (!LayerArgs_Count(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    Layer_DrawState().depthForced = Arg_GetBool(args, argc, 0);
    Layer_DrawState().forcedDepth = Graphics_ClampDepth(float(Arg_GetInt32(args, argc, 1)));
}
BUILTIN_HANDLER(F_LayerIsDrawDepthForced) { LayerResult_Real(result, Layer_DrawState().depthForced ? 1 : 0); }
BUILTIN_HANDLER(F_LayerGetForcedDepth) { LayerResult_Real(result, Layer_DrawState().forcedDepth); }

// The walk stops at the first instance already in the wanted state: active instances lead each
// list and deactivated ones trail it.
template <bool Deactivate>
BUILTIN_HANDLER(SetLayerActivation) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    CRoomLayer* layer = LayerArg(args, argc);
    if (!layer) return;
    // Starts from the end where the instances to change are. With A and B active and C and D
    // deactivated, in that order, deactivating visits A and B and stops at C, while activating
    // visits D and C and stops at B. Code that reorders elements must keep the two groups apart,
    // or instances beyond the stopping point are missed.
    for (CRoomLayerElement* e = Deactivate ? layer->firstElement : layer->lastElement; e;
         e = Deactivate ? e->next : e->previous) {
        // Other kinds of element may sit between instances, so they are passed over and do not end
        // the walk.
        if (e->kind != eLayerElement_Instance) continue;
        CInstance* i = static_cast<InstanceElement*>(e)->instance;
        if (!i) continue;
        if (bool(i->instanceFlags & INSTANCE_FLAG_DEACTIVATED) == Deactivate) break;
        i->SetDeactivated(Deactivate);
        // Put on the list only after the state has changed, so whoever reads the list finds the
        // new state.
        Instance_ActivationList().push_back(i);
    }
}

// Takes an element id and reads the instance id from the element itself, so it also answers for
// elements with no live instance attached. The -4 stays when no instance element has that id.
BUILTIN_HANDLER(F_LayerInstanceGetInstance) {
    LayerResult_Real(result, -4);
    if (!LayerArgs_Count(argc, 1)) return;
    if (auto* e = LayerArgs_ElementAs<InstanceElement>(Room(), Arg_GetInt32(args, argc, 0), eLayerElement_Instance))
        LayerResult_Ref(result, kRefTypeInstance, e->instanceId);
}

// Ties each script name to its handler. Template handlers appear once for each field or direction,
// and the flag decides the meaning: SetLayerScript<true> sets the begin script, and
// SetLayerActivation<true> deactivates. A new built-in needs a row here to be among those handed
// out below.
const LayerBuiltinRow kRows[] = {
    {"layer_get_id", F_LayerGetId},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth},
    {"layer_get_depth", F_LayerGetDepth},
    {"layer_create", F_LayerCreate},
    {"layer_destroy", F_LayerDestroy},
    {"layer_destroy_instances", F_LayerDestroyInstances},
    {"layer_add_instance", F_LayerAddInstance},
    {"layer_has_instance", F_LayerHasInstance},
    {"layer_set_visible", F_LayerSetVisible},
    {"layer_get_visible", F_LayerGetVisible},
    {"layer_exists", F_LayerExists},
    {"layer_x", SetLayerFloat<&CRoomLayer::xOffset>},
    {"layer_y", SetLayerFloat<&CRoomLayer::yOffset>},
    {"layer_get_x", GetLayerFloat<&CRoomLayer::xOffset>},
    {"layer_get_y", GetLayerFloat<&CRoomLayer::yOffset>},
    {"layer_hspeed", SetLayerFloat<&CRoomLayer::hSpeed>},
    {"layer_vspeed", SetLayerFloat<&CRoomLayer::vSpeed>},
    {"layer_get_hspeed", GetLayerFloat<&CRoomLayer::hSpeed>},
    {"layer_get_vspeed", GetLayerFloat<&CRoomLayer::vSpeed>},
    {"layer_script_begin", SetLayerScript<true>},
    {"layer_script_end", SetLayerScript<false>},
    {"layer_shader", F_LayerShader},
    {"layer_get_script_begin", GetLayerScript<true>},
    {"layer_get_script_end", GetLayerScript<false>},
    {"layer_get_shader", F_LayerGetShader},
    {"layer_set_target_room", F_LayerSetTargetRoom},
    {"layer_get_target_room", F_LayerGetTargetRoom},
    {"layer_reset_target_room", F_LayerResetTargetRoom},
    {"layer_get_all", F_LayerGetAll},
    {"layer_get_all_elements", F_LayerGetAllElements},
    {"layer_get_name", F_LayerGetName},
    {"layer_depth", F_LayerDepth},
    {"layer_get_element_layer", F_LayerGetElementLayer},
    {"layer_get_element_type", F_LayerGetElementType},
    {"layer_element_move", F_LayerElementMove},
    {"layer_force_draw_depth", F_LayerForceDrawDepth},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced},
    {"layer_get_forced_depth", F_LayerGetForcedDepth},
    {"instance_activate_layer", SetLayerActivation<false>},
    {"instance_deactivate_layer", SetLayerActivation<true>},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance},
};

}  // namespace

// The span points into the static table and copies nothing, so it stays valid for the whole run.
std::span<const LayerBuiltinRow> LayerBuiltins_Rows() { return kRows; }
