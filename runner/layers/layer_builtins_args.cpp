/*
 * Gives the layer built-ins their common steps: check the argument count, turn arguments into a
 * layer or an element, write the answer into the result. A layer is found by name or by reference,
 * and a layer that is not found is passed on as null, which the searches along a layer's list
 * treat as an empty list. Element ids are looked up either in a whole room or on one layer.
 * Nothing here keeps state of its own.
 */
#include "runner/layers/layer_builtins_args.h"
#include "runner/core/ref_types.h"
#include "runner/layers/layer_builtins_fields.h"

#include <strings.h>

#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"

bool LayerArgs_Count(int argc, int expected, const char* text) {
    if (argc == expected) return true;
    if (text)
        Error_RaiseText(text);
    else
        Error_Raise("%s() - wrong number of arguments", Builtin_CurrentName());
    return false;
}

CRoomLayer* Layer_FromArgument(RoomLayers* room, const RValue* args, int argc, int i) {
    // The index is tested first so that args is not read past its end; a missing argument goes on
    // to Arg_GetRefRaw.
    if (i < argc && RValue_Kind(&args[i]) == KIND_STRING)
        return RoomLayerManager::GetLayerFromName(room, Arg_GetString(args, argc, i));
    // The reference type is checked even without a room, so a wrong argument is always reported.
    const int32_t id = int32_t(Arg_GetRefRaw(args, argc, i, kRefTypeLayer, false));
    return RoomLayerManager::GetLayerFromID(room, id);
}

CRoomLayerElement* LayerArgs_Element(RoomLayers* room, int32_t id, int32_t kind) {
    CRoomLayerElement* e = RoomLayerManager::GetElementFromID(room, id);
    return e && e->kind == kind ? e : nullptr;
}

CRoomLayerElement* LayerArgs_ElementOnLayer(const CRoomLayer* layer, int32_t id) {
    for (CRoomLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

CRoomLayer* LayerArgs_LayerOrRaise(RoomLayers* room, const RValue* args, int argc, const char* missing) {
    CRoomLayer* layer = Layer_FromArgument(room, args, argc, 0);
    if (!layer) Error_RaiseText(missing);
    return layer;
}

bool LayerArgs_ElementOfKindOnLayer(RoomLayers* room, const RValue* args, int argc, int32_t kind) {
    // A layer that is not found gives no element, so the answer is then false.
    const CRoomLayerElement* e = LayerArgs_ElementOnLayer(Layer_FromArgument(room, args, argc, 0), Arg_GetInt32(args, argc, 1));
    return e && e->kind == kind;
}

CRoomLayerElement* LayerArgs_NamedOnLayer(const CRoomLayer* layer, const char* name) {
    if (!name) return nullptr;
    for (CRoomLayerElement* e = layer ? layer->firstElement : nullptr; e; e = e->next)
        if (e->name && strcasecmp(e->name, name) == 0) return e;
    return nullptr;
}

void LayerResult_Real(RValue* result, double value) { RValue_AssignReal(result, value); }

void LayerResult_Int32(RValue* result, int32_t value) {
    RValue_Destroy(result);
    result->i64 = 0;
    result->i32 = value;
    result->flags = 0;
    result->kind = KIND_INT32;
}

void LayerResult_Bool(RValue* result, bool value) {
    RValue_Destroy(result);
    result->i64 = 0;
    result->real = value ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

void LayerResult_Ref(RValue* result, uint32_t refType, int32_t index) {
    RValue_Destroy(result);
    // The type fills the high 32 bits and the index the low ones: type 2 with index 5 gives
    // 0x200000005. The uint32_t cast keeps a negative index from sign-extending over the type.
    result->i64 = int64_t((uint64_t(refType) << 32) | uint32_t(index));
    result->flags = 0;
    result->kind = KIND_REF;
}

// The old value is released first, so text must not point into the string that result already
// holds.
void LayerResult_String(RValue* result, const char* text) {
    RValue_Destroy(result);
    RValue_InitString(result, text ? text : "");
}

int32_t LayerArgs_AddElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element) {
    return RoomLayerManager::AddNewElement(room, layer, element, room == RoomLayerManager::CurrentRoom());
}

BUILTIN_HANDLER(LayerBuiltin_DestroyElement) {
    // Set before the count check, so -1 is the answer whether or not an element was removed.
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    RoomLayerManager::RemoveElement(RoomLayerManager::GetTargetRoom(), Arg_GetInt32(args, argc, 0),
                                    {.removeEmptyDynamicLayer = true});
}
