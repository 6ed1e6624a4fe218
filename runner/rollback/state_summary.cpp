// A saved frame summarised on the console, and the warning about references a frame cannot keep.
#include <set>
#include <unordered_set>

#include "runner/core/base/console.h"
#include "runner/core/base/random.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/instance.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_names.h"
#include "runner/rollback/frame_state.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/state_bytes.h"

// Reads the sections in the order they lie in the frame: frame number, room, instances, inputs,
// random state. The bytes are first copied into a buffer of the same size, so the caller's frame
// is not modified.
void State_PrintSummary(const uint8_t* bytes, int32_t size) {
    IBuffer b(size, eBuffer_Fixed, 1);
    if (size > 0) b.WriteBytes(bytes, size, 1);
    b.Rewind();
    uint64_t frame = 0;
    int32_t room = 0;
    State_Get(&b, &frame);
    State_Get(&b, &room);
    Console_Printf("** state summary **\n");
    // The 64-bit frame number is narrowed for %d: frame 4294967297 prints as 1.
    Console_Printf("current frame: %d, current room: %d\n", int(frame), room);
    Console_Printf("size: %d bytes\n\n", size);
    std::vector<CInstance*> instances;
    const bool read = State_ReadDetachedInstances(&b, &instances);
    Console_Printf("number of instances: %d\n", int(instances.size()));
    for (CInstance* i : instances) {
        const char* name = Object_GetName(i->objectIndex);
        Console_Printf("- %s, x: %4f, y: %4f\n", name ? name : "", double(i->x), double(i->y));
    }
    Console_Printf("\n");
    // Freed before the result is checked, so instances read ahead of a failure are released as
    // well.
    State_FreeDetachedInstances(&instances);
    // After a failed read the buffer does not stand at the input section, and whatever was printed
    // from there would be meaningless.
    if (!read) return;
    InputBlock& previous = Rollback_PreviousInputs();
    Console_Printf("\ninput data:\n");
    // The section's length comes from the running game's input block, while the bytes printed come
    // from the frame.
    for (int32_t n = 0; n < previous.Size(); ++n) {
        uint8_t byte = 0;
        State_Get(&b, &byte);
        Console_Printf("%02x ", byte);
    }
    Console_Printf("\n");
    RandomState random{};
    b.ReadBytes(&random, sizeof random, 1);
    Console_Printf("random state:\n");
    Console_Printf("seed: %d\n", int(random.seed));
    Console_Printf("index: %d\n", int(random.index));
    Console_Printf("state: ");
    // Four digits is a minimum, not a limit: 0x1f prints as 001f and 0x12345 in full.
    for (uint32_t word : random.words) Console_Printf("%04x ", word);
    Console_Printf("\n");
}

namespace {

struct ReferenceCheck {
    std::set<int32_t> ids;                    // instances of the current room; a reference to another is reported
    std::unordered_set<const void*> visited;  // arrays and structs already walked, so cycles end
    const CInstance* checked = nullptr;       // the instance being checked (its own struct is not walked again)

    // Unset cells are skipped. The member's id travels along so that a warning can name the
    // variable.
    void CheckObject(const QBObjectBase* o) {
        o->ForEachMember([&](int id, const RValue* cell) {
            if (RValue_Kind(cell) != KIND_UNSET) CheckValue(cell, id);
        });
    }
    // Array elements keep the id of the variable holding the array, while members of a nested
    // struct are reported under their own names.
    void CheckValue(const RValue* v, int variable) {
        switch (RValue_Kind(v)) {
            case KIND_ARRAY:
                if (!v->arr || !visited.insert(v->arr->handle).second) return;
                for (int32_t e = 0; e < v->arr->length; ++e) CheckValue(&v->arr->elements[e], variable);
                return;
            case KIND_OBJECT: {
                const QBObjectBase* o = v->obj;
                // Other instances are not entered from here; Rollback_CheckReferences gives each
                // persistent one its own walk.
                if (!o || o->kind == OBJECT_KIND_INSTANCE || o == checked || !visited.insert(o).second) return;
                CheckObject(o);
                return;
            }
            case KIND_REF:
                // The id is the lower 32 bits of the reference, with the type above it.
                if (!ids.count(int32_t(uint32_t(v->i64))))
                    Console_Printf("Warning! Object referenced in variable '%s' does not exist in the current room. "
                                   "Likely caused by creating the object in a different room. This reference will be "
                                   "replaced with 'undefined' in Rollback state.\n",
                                   Variable_NameOf(variable));
                return;
            default: return;
        }
    }
};

}  // namespace

// The ids are collected in full before the first check, since a reference may point to an instance
// later in the list. Only persistent instances are walked. The visited set is shared between them,
// so a struct held by two is reported once.
void Rollback_CheckReferences() {
    ReferenceCheck check;
    const std::vector<CInstance*> instances = State_ManagedInstances();
    for (CInstance* i : instances) check.ids.insert(i->id);
    for (CInstance* i : instances) {
        if (!(i->instanceFlags & INSTANCE_FLAG_PERSISTENT)) continue;
        check.checked = i;
        check.CheckObject(i);
    }
}
