/*
 * Appends runtime state to a debugger reply: single values, member lists, instances, the call
 * stack and whole dumps made of these. The format carries no field tags, so the order and width of
 * the writes are the protocol, and a part that is switched off still writes a short empty form to
 * keep the reader aligned. Debug_WriteUpdate and Debug_WriteGlobalState sit on top and choose
 * parts by flag bits, while CountedList and Debug_WriteRValue do the work underneath. The live
 * lookups go the other way, turning an address from the debugger back into a pointer only if the
 * collector's table holds it.
 */
#include "runner/core/debug/debug_serialise.h"

#include <climits>
#include <string_view>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_globals.h"
#include "runner/core/gc_internal.h"
#include "runner/core/instance.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm_frame.h"

namespace {
// A counted list: placeholder now, the real count patched by Close.
struct CountedList {
    DebugReply& out;
    size_t at;
    uint32_t count = 0;
    // Keeps an offset rather than a pointer, because the reply's vector may move as items are
    // appended.
    explicit CountedList(DebugReply& o) : out(o), at(o.ReserveU32()) {}
    // Runs on every return path, so a function that leaves early after making its list sends a
    // count of 0.
    ~CountedList() { out.PatchU32(at, count); }
};

// With 20 known names, ids 100000 to 100019 send the given key, while 100020 sends -1 followed by
// its name. Callers choose the form of the key, which is why it is passed apart from the id.
void WriteMemberKey(DebugReply& out, int32_t id, int32_t sent) {
    if (Core_State().knownMemberNames >= 0 && id >= VARIABLE_MEMBER_ID_BASE + Core_State().knownMemberNames) {
        out.S32(-1);
        out.String(Variable_NameOf(id));
        return;
    }
    out.S32(sent);
}

// The address of the code record serves as its identity on the wire; 0 stands for a frame without
// a buffer.
uint64_t CodeId(const VMBuffer* buffer) { return buffer ? uint64_t(reinterpret_cast<uintptr_t>(buffer->code)) : 0; }

void WriteArgs(DebugReply& out, const RValue* args, int32_t count) {
    // Null arguments or a negative count become an empty list, so the count sent matches the
    // values that follow.
    if (!args || count < 0) count = 0;
    out.U32(uint32_t(count));
    for (int32_t i = 0; i < count; ++i) Debug_WriteRValue(out, &args[i]);
}

// Reads a built-in through its getter and flattens it to a double. An unknown name, a failed read
// or a kind that is not numeric gives 0, so the caller can still write its field.
double BuiltinReal(QBObjectBase* instance, const char* name, int32_t index = INT32_MIN) {
    int32_t row = BuiltinVar_FindByName(name);
    if (row < 0) return 0;
    RValue v;
    RValue_InitUnset(&v);
    double result = 0;
    if (BuiltinVar_Get(instance, row, index, &v)) {
        switch (RValue_Kind(&v)) {
            case KIND_NUMBER:
            case KIND_BOOL: result = v.real; break;
            case KIND_INT32: result = v.i32; break;
            case KIND_INT64: result = double(v.i64); break;
            // Keeps only the low 32 bits of a reference, as a signed number.
            case KIND_REF: result = double(int32_t(v.i64)); break;
            default: break;
        }
    }
    RValue_Destroy(&v);
    return result;
}

void F32Of(DebugReply& out, QBObjectBase* instance, const char* name) { out.F32(float(BuiltinReal(instance, name))); }
void U32Of(DebugReply& out, QBObjectBase* instance, const char* name) {
    // Going through int64_t keeps negatives defined: -1 becomes 0xFFFFFFFF, whereas converting a
    // negative double straight to an unsigned type is undefined.
    out.U32(uint32_t(int64_t(BuiltinReal(instance, name))));
}
}  // namespace

QBObjectBase* Debug_LiveObjectAt(uint64_t address) {
    if (address == 0) return nullptr;
    GCState& gc = GC();
    // Compares slot pointers only, so an address whose object has gone matches nothing and is
    // never dereferenced. The cost grows with the table's capacity.
    for (int i = 0; i < gc.capacity; ++i)
        if (gc.slots[i] && uint64_t(reinterpret_cast<uintptr_t>(gc.slots[i])) == address) return gc.slots[i];
    return nullptr;
}

RValueArray* Debug_LiveArrayAt(uint64_t address) {
    if (address == 0) return nullptr;
    GCState& gc = GC();
    for (int i = 0; i < gc.capacity; ++i) {
        QBObjectBase* o = gc.slots[i];
        // The table holds array handles, not the array records, so each handle is asked for its
        // record and that address is compared.
        if (!o || o->kind != OBJECT_KIND_ARRAY) continue;
        auto* handle = dynamic_cast<GCArrayThing*>(o);
        RValueArray* array = handle ? handle->Array() : nullptr;
        if (array && uint64_t(reinterpret_cast<uintptr_t>(array)) == address) return array;
    }
    return nullptr;
}

void Debug_SetKnownMemberNames(int32_t count) { Core_State().knownMemberNames = count; }

void Debug_WriteRValue(DebugReply& out, const RValue* value) {
    // The raw word goes out with its flag bits, while the switch below uses the kind from
    // RValue_Kind. A kind that reaches the default case has no payload, so a reader must know from
    // the kind how many bytes follow.
    out.U32(value->kind);
    switch (RValue_Kind(value)) {
        case KIND_NUMBER:
        case KIND_BOOL: out.F64(value->real); break;
        // A null string pointer is passed on as null, which DebugReply::String sends as "<null>".
        case KIND_STRING: out.String(value->str ? RValueString_Text(value->str) : nullptr); break;
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF: out.U64(uint64_t(value->i64)); break;
        case KIND_OBJECT:
            out.U64(uint64_t(reinterpret_cast<uintptr_t>(value->obj)));
            out.S32(Object_Kind(value->obj));
            break;
        case KIND_INT32: out.S32(value->i32); break;
        default: break;
    }
}

void Debug_WriteInstanceRef(DebugReply& out, QBObjectBase* object) {
    if (CInstance* instance = Instance_From(object)) {
        out.U32(uint32_t(instance->id));
        return;
    }
    // This marker tells the reader that a full value follows in place of an instance id.
    out.U32(0xFFFFFFFFu);
    RValue v;
    if (object) RValue_InitObject(&v, object);
    else RValue_InitUnset(&v);
    Debug_WriteRValue(out, &v);
}

void Debug_WriteGlobals(DebugReply& out, bool flag) {
    CountedList list(out);
    QBObjectBase* global = Variable_GlobalObject();
    if (!flag || !global || !global->members) return;
    global->ForEachMember([&](int id, RValue* cell) {
        const uint32_t kind = RValue_Kind(cell);
        // Skipped members are not counted, so the count is of entries written, not of members
        // held.
        if (kind == KIND_UNSET || id < VARIABLE_MEMBER_ID_BASE) return;
        if (kind == KIND_OBJECT) {
            // Null objects, methods and containers are left out of the globals.
            const int objectKind = cell->obj ? cell->obj->kind : -1;
            if (!cell->obj || objectKind == OBJECT_KIND_METHOD || objectKind == OBJECT_KIND_CONTAINER) return;
        }
        // Globals are keyed relative to the base and instance members by the full id: id 100005 is
        // sent as 5 here and as 100005 by Debug_WriteInstanceMembers.
        WriteMemberKey(out, id, id - VARIABLE_MEMBER_ID_BASE);
        Debug_WriteRValue(out, cell);
        ++list.count;
    });
}

void Debug_WriteInstanceMembers(DebugReply& out, QBObjectBase* object, bool flag) {
    CountedList list(out);
    if (!flag || !object) return;
    object->ForEachMember([&](int id, RValue* cell) {
        if (RValue_Kind(cell) == KIND_UNSET) return;
        WriteMemberKey(out, id, id);
        Debug_WriteRValue(out, cell);
        ++list.count;
    });
}

// Unlike the other member lists, this one keeps unset members and sends the plain id with no name
// fallback. The frame and call stack writers use it for locals.
void Debug_WriteMembersById(DebugReply& out, QBObjectBase* object, bool flag) {
    CountedList list(out);
    if (!flag || !object) return;
    object->ForEachMember([&](int id, RValue* cell) {
        out.S32(id);
        Debug_WriteRValue(out, cell);
        ++list.count;
    });
}

void Debug_WriteStructMembers(DebugReply& out, QBObjectBase* object, bool flag) {
    CountedList list(out);
    if (!flag) return;
    ErrorQuietScope quiet;  // a getter's error does not stop the dump
    // Getters found on a prototype must run against the object that was asked for, so it is kept
    // while the loop variable climbs the chain.
    QBObjectBase* self = object;
    // The depth limit ends the walk even if the prototype chain loops. A name present on both the
    // object and a prototype is written once for each.
    for (int depth = 0; object && depth < 64; object = object->prototype, ++depth) {
        const char* className = Object_ClassName(object);
        // The loop's own step still moves on to the prototype, so only this level's members are
        // left out.
        if (std::string_view(className) == "[[Instance]]" || std::string_view(className) == "[[Method]]") continue;
        object->ForEachMember([&](int id, RValue* cell) {
            if (RValue_Kind(cell) == KIND_UNSET) return;
            out.String(Variable_NameOf(id));
            if (RValue_Kind(cell) == KIND_UNDEFINED) {
                Debug_WriteRValue(out, cell);
            } else {
                RValue v;
                RValue_InitUnset(&v);
                // Reads through the accessor path into a temporary, so a property sends what its
                // getter returns; the temporary must be destroyed after it is written.
                RValue_ReadArrayElement(&v, cell, self, ARRAY_INDEX_WHOLE);
                Debug_WriteRValue(out, &v);
                RValue_Destroy(&v);
            }
            ++list.count;
        });
    }
}

void Debug_WriteRoomInstances(DebugReply& out, bool flag) {
    CountedList list(out);
    if (!flag) return;
    std::vector<QBObjectBase*> instances;
    InstanceWorld_Get().RoomActiveInstances(instances);
    for (QBObjectBase* o : instances) {
        CInstance* instance = Instance_From(o);
        // Anything that is not an instance is passed over, so the count may be lower than the
        // vector's size.
        if (!instance) continue;
        out.U32(uint32_t(instance->id));
        out.U32(uint32_t(instance->objectIndex));
        ++list.count;
    }
}

void Debug_WriteDsCounts(DebugReply& out) {
    // The reader tells the counts apart by position alone, so this order is fixed, and a missing
    // table still writes a 0.
    for (int kind : {DS_KIND_LIST, DS_KIND_STACK, DS_KIND_MAP, DS_KIND_QUEUE, DS_KIND_PRIORITY, DS_KIND_GRID}) {
        const DsTable* table = Ds_Table(kind);
        out.U32(table ? uint32_t(table->count) : 0);
    }
}

void Debug_WriteCallStack(DebugReply& out, VMExecFrame* frame, bool flag) {
    if (!flag || !frame) {
        // All ones means no call stack was sent, which differs from a stack with no callers (a
        // count of 0).
        out.U32(0xFFFFFFFFu);
        return;
    }
    // The innermost frame gives only its arguments here; Debug_WriteUpdate has already sent its
    // code, position, self, other and locals.
    WriteArgs(out, frame->args, frame->argCount);
    CountedList list(out);
    // Two levels are walked: enclosing interpreter runs on the outside, and script calls inside
    // each run. A frame at call depth 2 whose enclosing run has depth 0 gives three entries: two
    // callers from the headers, then the enclosing run.
    for (VMExecFrame* f = frame; f; f = f->enclosing) {
        if (f != frame) {
            out.U64(CodeId(f->buffer));
            out.U32(uint32_t(f->at));
            Debug_WriteInstanceRef(out, f->self);
            Debug_WriteInstanceRef(out, f->other);
            WriteArgs(out, f->args, f->argCount);
            Debug_WriteMembersById(out, f->locals, true);
            ++list.count;
        }
        if (!f->frameBase || !f->stackMemory) continue;
        const auto* header = reinterpret_cast<const VMStackHeader*>(f->frameBase);
        // Each header describes the caller of the code running above it. The walk stops at 100
        // entries, at the frame's call depth, at a header without the marker or caller code, or at
        // a negative base.
        for (int n = 0; n < 100 && n < f->CallDepth(); ++n) {
            if (header->marker != VM_CALL_HEADER_MARKER || !header->callerCode) break;
            out.U64(CodeId(header->callerBuffer));
            out.U32(uint32_t(header->returnPc));
            Debug_WriteInstanceRef(out, header->callerSelf);
            Debug_WriteInstanceRef(out, header->callerOther);
            // Header positions are byte offsets from the stack's base, not pointers.
            const auto* args = reinterpret_cast<const RValue*>(f->stackBase + header->callerArgs);
            WriteArgs(out, args, header->callerArgCount);
            Debug_WriteMembersById(out, header->callerLocals, true);
            ++list.count;
            if (header->callerFrameBase < 0) break;
            header = reinterpret_cast<const VMStackHeader*>(f->stackBase + header->callerFrameBase);
        }
    }
}

// Writes a record of fixed order, so fields cannot be added, dropped or moved without changing the
// reader too. Built-ins go through their getters; alarms, path state, mask and layer are read
// straight from the instance.
void Debug_WriteInstance(DebugReply& out, CInstance* in) {
    ErrorQuietScope quiet;  // a getter's error does not stop the dump
    out.U32(uint32_t(in->id));
    out.U32(uint32_t(in->objectIndex));
    for (const char* name : {"x", "y", "direction", "friction", "gravity", "gravity_direction", "hspeed", "vspeed", "speed",
                             "xprevious", "yprevious"})
        F32Of(out, in, name);
    U32Of(out, in, "sprite_index");
    F32Of(out, in, "image_alpha");
    F32Of(out, in, "image_angle");
    U32Of(out, in, "image_blend");
    F32Of(out, in, "image_index");
    U32Of(out, in, "image_number");
    F32Of(out, in, "image_speed");
    F32Of(out, in, "image_xscale");
    F32Of(out, in, "image_yscale");
    for (int i = 0; i < kInstanceAlarmCount; ++i) out.U32(uint32_t(in->alarms[i]));
    const InstancePathState* path = in->pathState;
    // An instance without path state sends index 0xFFFFFFFF and neutral values, with a scale of 1
    // rather than 0.
    out.U32(path ? uint32_t(path->pathIndex) : 0xFFFFFFFFu);
    out.F32(path ? path->position : 0);
    out.F32(path ? path->positionPrevious : 0);
    out.U32(path ? uint32_t(path->endAction) : 0);
    out.F32(path ? path->scale : 1);
    out.F32(path ? path->speed : 0);
    out.F32(path ? path->orientation : 0);
    F32Of(out, in, "xstart");
    F32Of(out, in, "ystart");
    U32Of(out, in, "persistent");
    F32Of(out, in, "depth");
    U32Of(out, in, "visible");
    out.S32(in->maskIndex);
    U32Of(out, in, "solid");
    // The getters recompute a box marked dirty.
    for (const char* name : {"bbox_top", "bbox_bottom", "bbox_left", "bbox_right"}) F32Of(out, in, name);
    if (in->spriteIndex >= 0) {
        for (const char* name : {"sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"}) F32Of(out, in, name);
    } else {
        // Four zeros stand in for the sprite's sizes and offsets, so the fields after them keep
        // their place.
        for (int i = 0; i < 4; ++i) out.F32(0);
    }
    // Both forms take four bytes; the flag decides whether the reader finds an integer or a
    // float's bits.
    struct PhysicsField {
        const char* name;
        bool integer;
    };
    static const PhysicsField kPhysics[18] = {
        {"phy_active", true},         {"phy_fixed_rotation", true}, {"phy_angular_velocity", false},
        {"phy_linear_velocity_x", false}, {"phy_linear_velocity_y", false}, {"phy_speed_x", false},
        {"phy_speed_y", false},       {"phy_position_x", false},    {"phy_position_y", false},
        {"phy_rotation", false},      {"phy_bullet", true},         {"phy_com_x", false},
        {"phy_com_y", false},         {"phy_dynamic", true},        {"phy_kinematic", true},
        {"phy_inertia", false},       {"phy_mass", false},          {"phy_sleeping", true}};
    for (const PhysicsField& field : kPhysics) {
        // Without a physics object the getters are not called and 18 zero fields are sent.
        const double v = in->physicsObject ? BuiltinReal(in, field.name) : 0;
        if (field.integer) out.U32(uint32_t(int64_t(v)));
        else out.F32(float(v));
    }
    // The timeline's index, speed and position live in the path state, so they also fall back to
    // defaults when it is null.
    out.U32(path ? uint32_t(path->timelineIndex) : 0xFFFFFFFFu);
    U32Of(out, in, "timeline_running");
    out.F32(path ? path->timelineSpeed : -1);
    out.F32(path ? path->timelinePosition : -1);
    U32Of(out, in, "timeline_loop");
    out.F32(float(in->layer));
    RValue sequence;
    if (in->sequenceInstance) RValue_InitObject(&sequence, in->sequenceInstance);
    else {
        // Built by hand as undefined, so the record always holds one value here, which
        // Debug_WriteRValue sends as a bare kind word.
        sequence.i64 = 0;
        sequence.flags = 0;
        sequence.kind = KIND_UNDEFINED;
    }
    Debug_WriteRValue(out, &sequence);
    Debug_WriteInstanceMembers(out, in, true);
}

void Debug_WriteUpdate(DebugReply& out, uint32_t flags, const DebugDumpParts& parts) {
    ErrorQuietScope quiet;  // a getter's error does not stop the dump
    if (VMExecFrame* frame = Core_State().exec.currentFrame) {
        // A frame without a buffer sends 0 here, while no frame at all sends all ones below and
        // skips the rest of this section.
        out.U64(CodeId(frame->buffer));
        out.U32(uint32_t(frame->at));
        Debug_WriteInstanceRef(out, frame->self);
        Debug_WriteInstanceRef(out, frame->other);
        // Bit 0x10 asks for the locals, 0x20 for the full record of self and 0x40 for the call
        // stack.
        Debug_WriteMembersById(out, frame->locals, flags & 0x10);
        CInstance* self = Instance_From(frame->self);
        // When self is not an instance, the 0 is sent even though the bit was set.
        if ((flags & 0x20) && self) {
            out.U32(1);
            Debug_WriteInstance(out, self);
        } else {
            out.U32(0);
        }
        Debug_WriteCallStack(out, frame, flags & 0x40);
    } else {
        out.U64(0xFFFFFFFFFFFFFFFFull);
    }
    Debug_WriteGlobals(out, flags & 0x8);
    if (parts.consoleText) parts.consoleText(out);
    else out.String("");
    Debug_WriteDsCounts(out);
    Debug_WriteRoomInstances(out, flags & 0x1);
    // The render state lies between the word 40 and a closing 0; switched off, the whole part is a
    // single 0.
    if ((flags & 0x2) && parts.renderState) {
        out.U32(40);
        parts.renderState(out);
        out.U32(0);
    } else {
        out.U32(0);
    }
    if (parts.textureList) {
        // The texture callback runs even with its bit clear and gets the flag itself, so writing
        // the empty form is its job. Without a callback that form is two zero words.
        parts.textureList(out, flags & 0x4);
    } else {
        out.U32(0);
        out.U32(0);
    }
    if (parts.pendingError) parts.pendingError(out);
    else out.String("");
}

// Not a prefix of the paused dump: there the console text stands between the globals and the
// structure counts, and here it does not.
void Debug_WriteGlobalState(DebugReply& out, uint32_t flags) {
    ErrorQuietScope quiet;  // a getter's error does not stop the dump
    Debug_WriteGlobals(out, flags & 0x8);
    Debug_WriteDsCounts(out);
    Debug_WriteRoomInstances(out, flags & 0x1);
}
