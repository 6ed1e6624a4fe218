// The global store: the global object's numbered slots (the interpreter's and saved games' view of
// the globals), the per-id global flag bytes, and the class name of a target for messages.
#include <algorithm>
#include <cstring>

#include "runner/core/core_state.h"
#include "runner/core/gc_globals.h"
#include "runner/core/script_context.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_global_store.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_names.h"

namespace {
// A slot the game named (the compiled code's globals, in link order) is that global's own member,
// so the slots and compiled code see one value; other slots are keyed apart from every member.
int32_t SlotKey(int32_t slot) {
    // Only the upper bound is tested here; Variable_GlobalSlotCell rejects negative slots before
    // it asks for a key.
    if (slot < Core_State().variableNames.preloaded.Used()) {
        const char* name = Core_State().variableNames.preloaded[slot];
        const int32_t id = name ? Variable_LookupName(name) : -1;
        // A name that is null, not in the hash, or entered under a built-in row falls through to
        // the slot's private key, so slot 5 then gets 0x40000005.
        if (id >= VARIABLE_MEMBER_ID_BASE) return id;
    }
    return GLOBAL_SLOT_KEY_BASE + slot;
}
}  // namespace

void Variable_SetGlobalCount(int32_t count) { Core_State().globalCount = count > 0 ? count : 0; }
// At least the globals the game named.
int32_t Variable_GlobalCount() { return std::max(Core_State().globalCount, Core_State().variableNames.preloaded.Used()); }

RValue* Variable_GlobalSlotCell(int32_t slot) {
    QBObjectBase* global = Variable_GlobalObject();
    if (!global || slot < 0 || slot >= Variable_GlobalCount()) return nullptr;
    // The cell is added when missing, so even a plain read or a save leaves an unset cell behind
    // in the global object.
    return global->GetOrAddHashedMember(SlotKey(slot));
}

bool Variable_GetGlobalSlot(int32_t slot, int32_t arrayIndex, RValue* out, bool create, bool flag2) {
    RValue* cell = Variable_GlobalSlotCell(slot);
    if (!cell) return false;
    QBObjectBase* global = Variable_GlobalObject();
    // With create, a value that is not an array is replaced by an empty one before the element
    // access, so the old value is lost.
    if (create && RValue_Kind(cell) != KIND_ARRAY) Variable_MakeEmptyArray(global, cell);
    bool ok;
    {
        ArrayOwnerScope owner(Array_OwnerToken(global));
        GcContextScope scope(global);
        ok = RValue_AccessArrayElement(out, cell, global, arrayIndex, create, flag2);
    }
    // An unset result may stand for a built-in function of the same name. The function is bound
    // into out only; the cell stays unset, and a later read goes through this lookup again.
    // Success here overrides ok.
    if (RValue_Kind(out) == KIND_UNSET && slot < Core_State().variableNames.preloaded.Used()) {
        const char* name = Core_State().variableNames.preloaded[slot];
        if (name && ScriptContext_Get().BindBuiltinFunction(name, out)) return true;
    }
    return ok;
}

void Variable_SetGlobalSlot(int32_t slot, int32_t arrayIndex, const RValue* value) {
    RValue* cell = Variable_GlobalSlotCell(slot);
    if (!cell) return;
    ArrayOwnerScope owner(Array_OwnerToken(Variable_GlobalObject()));
    GcContextScope scope(Variable_GlobalObject());
    // The state and flags must be read before the write, which may change both. A cell written for
    // the first time gets flags 7; one that already had a value keeps the flags it had.
    bool wasUnset = RValue_Kind(cell) == KIND_UNSET;
    uint32_t flags = cell->flags;
    RValue_SetArrayElement(cell, value, Variable_GlobalObject(), arrayIndex);
    cell->flags = wasUnset ? 7 : flags;
}

uint8_t Variable_GetGlobalFlag(int32_t id) {
    // The subtraction is done in 64 bits so that a very negative id cannot overflow. Id 100005
    // reads byte 5, and an id outside the table reads as 0.
    int64_t i = int64_t(id) - VARIABLE_MEMBER_ID_BASE;
    return i >= 0 && i < Core_State().variables.globalFlags.Length() ? Core_State().variables.globalFlags[int(i)] : 0;
}

void Variable_Global_Init() {
    Core_State().variables.globalFlags.SetLength(GLOBAL_FLAG_BYTES);
    std::memset(&Core_State().variables.globalFlags[0], 0, GLOBAL_FLAG_BYTES);
}

namespace {
// Gives one object to stand for the target. Self and other come back as passed, possibly null,
// while the all and object-index cases take the first instance that is not skipped.
QBObjectBase* FirstForTarget(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    InstanceWorld& world = InstanceWorld_Get();
    switch (target) {
    case TARGET_SELF:
        return self;
    case TARGET_OTHER:
        return other;
    case TARGET_NOONE:
        return nullptr;
    case TARGET_GLOBAL:
        return Variable_GlobalObject();
    case TARGET_ALL: {
        std::vector<QBObjectBase*> active;
        world.RoomActiveInstances(active);
        for (QBObjectBase* i : active)
            if (!Variable_IsSkipped(i)) return i;
        return nullptr;
    }
    default:
        break;
    }
    // With the named targets handled above, 100000 and up is an instance id, other negatives match
    // nothing, and 0 to 99999 is an object index, whose pending activations are searched too.
    if (target >= TARGET_FIRST_INSTANCE_ID) return Variable_InstanceById(target);
    if (target < 0) return nullptr;
    std::vector<ObjectInstance> instances;
    Variable_InstancesOfObject(target, true, instances);
    for (const ObjectInstance& i : instances)
        if (!Variable_IsSkipped(i.instance)) return i.instance;
    return nullptr;
}
}  // namespace

// The text is not copied: for the default kinds it can point into the object's own className, so
// use it while that string lives.
const char* Variable_TargetClassName(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    QBObjectBase* object = FirstForTarget(self, other, target);
    const char* name = nullptr;
    if (object) {
        switch (object->kind) {
        case OBJECT_KIND_INSTANCE:
            name = InstanceWorld_Get().ObjectName(InstanceWorld_Get().ObjectIndex(object));
            break;
        case OBJECT_KIND_ACCESSOR:
            name = "accessor";
            break;
        case OBJECT_KIND_METHOD:
            name = "function";
            break;
        default:
            name = object->className;
            // Drops the prefix and the one character after it: "vhl_Script_foo" becomes "foo", and
            // a name of 11 characters or fewer becomes empty. The struct test must come second, as
            // it looks at the shortened name.
            if (name && std::strncmp(name, "vhl_Script", 10) == 0) name = std::strlen(name) > 11 ? name + 11 : "";
            if (name && std::strncmp(name, "___struct___", 12) == 0) name = "struct";
            break;
        }
    }
    // Reached without an object, but also when the object's name is null; both set the no-instance
    // flag.
    if (!name) {
        Core_State().variables.noInstance = true;
        return "<unknown_object>";
    }
    return name;
}
