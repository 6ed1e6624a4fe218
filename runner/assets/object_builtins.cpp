// Object built-ins: the name, sprite, mask, parent and flags of the objects in the object table.
// Changes reach instances made afterwards, not those that copied a value already.
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/core/builtin_args.h"
#include "runner/core/object_table.h"

namespace {

constexpr uint32_t kObjectRef = AssetRefType(ASSET_OBJECT);

// The object an argument names (a reference or an index); the reader reports a bad one.
int32_t ObjectArg(const RValue* args, int argc, int i) {
    return Arg_GetRefIndex(args, argc, i, kObjectRef, Object_Count(), nullptr);
}

// Null for a missing object (after the reader's report).
CObject* Checked(const RValue* args, int argc) { return Object_FindByIndex(ObjectArg(args, argc, 0)); }

// A boolean, and asking is no error whatever the argument.
BUILTIN_HANDLER(F_ObjectExists) {
    const int32_t index = Arg_GetRefIndex(args, argc, 0, kObjectRef, Object_Count(), nullptr,
                                          {.allowInvalid = true, .quiet = true});
    RValue_Destroy(result);
    result->real = Object_Exists(index) ? 1 : 0;
    result->kind = KIND_BOOL;
}

BUILTIN_HANDLER(F_ObjectGetName) {
    const int32_t index = Arg_GetRefIndex(args, argc, 0, kObjectRef, Object_Count(), nullptr, {.allowInvalid = true});
    const char* name = Object_GetName(index);
    RValue_AssignString(result, name ? name : "");
}

BUILTIN_HANDLER(F_ObjectGetSprite) {
    const CObject* o = Checked(args, argc);
    RValue_AssignReal(result, o ? o->spriteIndex : -1);
}

BUILTIN_HANDLER(F_ObjectGetMask) {
    const CObject* o = Checked(args, argc);
    RValue_AssignReal(result, o ? o->maskIndex : -1);
}

BUILTIN_HANDLER(F_ObjectGetParent) {
    const CObject* o = Checked(args, argc);
    Resource_AssignRef(result, kObjectRef, o ? o->parentIndex : -1);
}

template <uint32_t Bit>
BUILTIN_HANDLER(F_ObjectGetFlag) {
    const CObject* o = Checked(args, argc);
    RValue_AssignReal(result, o && (o->flags & Bit) ? 1 : 0);
}

BUILTIN_HANDLER(F_ObjectGetPhysics) {
    const CObject* o = Checked(args, argc);
    RValue_AssignReal(result, o && o->usesPhysics ? 1 : 0);
}

// object_is_ancestor(object, ancestor): walks the parent chain; an object is not its own ancestor.
BUILTIN_HANDLER(F_ObjectIsAncestor) {
    const CObject* o = Checked(args, argc);
    RValue_AssignReal(result, 0);
    if (!o) return;
    const int32_t ancestor = ObjectArg(args, argc, 1);
    for (const CObject* at = o; at;) {
        if (at->parentIndex == ancestor) {
            RValue_AssignReal(result, 1);
            return;
        }
        at = Object_FindByIndex(at->parentIndex);
    }
}

// The sprite and mask are stored as given: an index that names no sprite draws nothing.
BUILTIN_HANDLER(F_ObjectSetSprite) {
    if (CObject* o = Checked(args, argc)) o->spriteIndex = Arg_GetInt32(args, argc, 1);
}

BUILTIN_HANDLER(F_ObjectSetMask) {
    if (CObject* o = Checked(args, argc)) o->maskIndex = Arg_GetInt32(args, argc, 1);
}

template <uint32_t Bit>
BUILTIN_HANDLER(F_ObjectSetFlag) {
    CObject* o = Checked(args, argc);
    if (!o) return;
    o->flags = Arg_GetBool(args, argc, 1) ? o->flags | Bit : o->flags & ~Bit;
}

constexpr NamedHandler kRows[] = {
    {"object_exists", F_ObjectExists},
    {"object_get_name", F_ObjectGetName},
    {"object_get_sprite", F_ObjectGetSprite},
    {"object_get_mask", F_ObjectGetMask},
    {"object_get_parent", F_ObjectGetParent},
    {"object_get_solid", F_ObjectGetFlag<COBJECT_SOLID>},
    {"object_get_visible", F_ObjectGetFlag<COBJECT_VISIBLE>},
    {"object_get_persistent", F_ObjectGetFlag<COBJECT_PERSISTENT>},
    {"object_get_physics", F_ObjectGetPhysics},
    {"object_is_ancestor", F_ObjectIsAncestor},
    {"object_set_sprite", F_ObjectSetSprite},
    {"object_set_mask", F_ObjectSetMask},
    {"object_set_solid", F_ObjectSetFlag<COBJECT_SOLID>},
    {"object_set_visible", F_ObjectSetFlag<COBJECT_VISIBLE>},
    {"object_set_persistent", F_ObjectSetFlag<COBJECT_PERSISTENT>},
};

}  // namespace

std::span<const NamedHandler> ObjectBuiltins() { return kRows; }
