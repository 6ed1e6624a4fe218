/*
 * Rebuilds instances and script values from a saved frame by consuming its bytes in strict order.
 * ReadInstance fills the built-in fields and then has ReadMembers read name and value pairs;
 * ReadValue handles a single value and recurses through ReadStruct and ReadObjectRef into arrays,
 * structs, methods and curves. Objects saved with an id are kept in m_objects, so a later
 * reference yields the same object and cycles end. A reference to an instance that is not there
 * yet is parked in m_pending, so ResolveInstanceRefs has to run after the last record.
 */
#include "runner/rollback/state_reader.h"

#include <memory>

#include "runner/builtins/array_storage.h"
#include "runner/core/gc.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/memory_manager.h"
#include "runner/core/method.h"
#include "runner/core/object_pool.h"
#include "runner/core/object_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_init.h"
#include "runner/rollback/state_bytes.h"
#include "runner/rollback/state_format.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"

namespace {

// Bookkeeping of the instance as it is now, not of the saved frame: its layer placement and its
// collision-tree membership (losing the latter would leave the instance in the tree when it dies).
constexpr uint32_t kKeptFlags = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_TREE;

// A marked instance counts as absent: ReadStruct then parks the reference, and ResolveInstanceRefs
// reports it if no unmarked instance has that id by then.
CInstance* LiveInstance(int32_t id) {
    CInstance* i = Instance_FindById(id);
    return i && !(i->instanceFlags & INSTANCE_FLAG_MARKED) ? i : nullptr;
}

// A string read from the buffer, freed with the holder.
struct ReadText {
    char* text = nullptr;  // owned; VH_FREE'd by the destructor
    ~ReadText() { VH_FREE(text); }
};

// The read stands before ok in the condition, so each float is attempted even after another has
// failed. The order of the list is the order in the frame.
bool ReadPoint(IBuffer* b, CCurvePoint* p) {
    bool ok = true;
    for (float* f : {&p->posx, &p->value, &p->inDx, &p->inDy, &p->outDx, &p->outDy}) ok = State_Get(b, f) && ok;
    return ok;
}

// Goes through a temporary value and RValue_CopyInit, so a new array and one met earlier in the
// frame are stored the same way.
void SetArray(RValue* slot, RValueArray* array) {
    RValue v{};
    v.arr = array;
    v.kind = KIND_ARRAY;
    RValue_CopyInit(slot, &v);
}

}  // namespace

// The record holds flags and object index, the built-in fields, an optional path block, then the
// members. Fields are assigned straight from the buffer, so a false return can leave the instance
// partly overwritten.
bool StateReader::ReadInstance(IBuffer* b, CInstance* i, InstanceRead how) {
    uint32_t flags = 0;
    int32_t objectIndex = 0;
    bool ok = State_Get(b, &flags) && State_Get(b, &objectIndex);
    if (!ok) return false;
    // The second argument is false for a detached instance and for one saved as deactivated. An
    // instance that already existed keeps its object; the saved index is then read only to move
    // past it.
    if (how.isNew) i->SetObjectIndex(objectIndex, !how.detached && !(flags & INSTANCE_FLAG_DEACTIVATED));
    // Bits in kKeptFlags come from the instance and the others from the record: one saved as in
    // the tree but outside it now stays outside.
    i->instanceFlags = (flags & ~kKeptFlags) | (i->instanceFlags & kKeptFlags);
    // Holds until the saved count is read near the end, so a record that fails before that leaves
    // -1.
    i->lastFrameCount = -1;
    ok = State_Get(b, &i->spriteIndex);
    for (float* f : {&i->sequenceHead, &i->sequenceHeadPrevious, &i->sequenceHeadScale, &i->imageIndex, &i->imageSpeed,
                     &i->imageXScale, &i->imageYScale, &i->imageAngle, &i->imageAlpha})
        ok = State_Get(b, f) && ok;
    ok = State_Get(b, &i->imageBlend) && State_Get(b, &i->maskIndex) && State_Get(b, &i->depth) && ok;
    for (float* f : {&i->x, &i->y, &i->xstart, &i->ystart, &i->xprevious, &i->yprevious, &i->direction, &i->speed,
                     &i->friction, &i->gravityDirection, &i->gravity, &i->hspeed, &i->vspeed, &i->bbox.left,
                     &i->bbox.right, &i->bbox.top, &i->bbox.bottom})
        ok = State_Get(b, f) && ok;
    int32_t persistent = 0, hasPath = 0;
    ok = State_Get(b, &persistent) && ok;
    // This separate value has the last word over the same bit in the flags word; zero and negative
    // values both clear it.
    if (persistent > 0) i->instanceFlags |= INSTANCE_FLAG_PERSISTENT;
    else i->instanceFlags &= ~INSTANCE_FLAG_PERSISTENT;
    for (int a = 0; a < kInstanceAlarmCount; ++a) ok = State_Get(b, &i->alarms[a]) && ok;
    ok = State_Get(b, &hasPath) && ok;
    // After a failed read hasPath cannot tell whether a path block comes next, so the layout from
    // here on is unknown.
    if (!ok) return false;
    if (hasPath == 1) {
        InstancePathState& p = i->PathState();
        // Both positions wait in locals because they are applied through setters, after the rest
        // of the block has been read.
        float position = 0, previous = 0;
        ok = State_Get(b, &p.pathIndex) && State_Get(b, &position) && State_Get(b, &previous);
        for (float* f : {&p.speed, &p.scale, &p.orientation}) ok = State_Get(b, f) && ok;
        ok = State_Get(b, &p.endAction) && State_Get(b, &p.originX) && State_Get(b, &p.originY) &&
             State_Get(b, &p.timelineIndex) && ok;
        for (float* f : {&p.timelinePrevious, &p.timelinePosition, &p.timelineSpeed}) ok = State_Get(b, f) && ok;
        // Through the setters, which clamp a damaged position into 0..1.
        i->SetPathPosition(position);
        i->SetPathPositionPrevious(previous);
    }
    int16_t state = 0;
    ok = State_Get(b, &state) && State_Get(b, &i->lastFrameCount) && ok;
    // Read as signed 16 bits and converted to unsigned, so a saved -1 becomes 65535.
    i->mouseOverState = uint16_t(state);
    // Fields went in without setters: the box and the collision tree follow on the next reader.
    i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    if (!how.detached) i->MarkCollisionDirty();
    // The instance is both the holder of these members and the self that an id of -1 or kRefSelf
    // stands for, however deeply nested the value is.
    return ok && ReadMembers(b, i, i);
}

// self is passed on unchanged while object becomes the owner of each value, so a struct nested in
// an instance still resolves self references to that instance. A count of zero or below reads
// nothing and succeeds. Members set before a failure stay set.
bool StateReader::ReadMembers(IBuffer* b, QBObjectBase* object, CInstance* self) {
    int32_t count = 0;
    if (!State_Get(b, &count)) return false;
    for (int32_t m = 0; m < count; ++m) {
        ReadText name;
        name.text = b->ReadString();
        if (!name.text) return false;
        RValue value{};
        // Only entries added while this value is read can point at the local, so the search after
        // the store starts here.
        const size_t pendingBefore = m_pending.size();
        if (!ReadValue(b, &value, self, object)) {
            RValue_Destroy(&value);
            return false;
        }
        object->SetMemberValue(name.text, &value, 0);
        // An instance met before its record was read waits in the member itself, not in the copy.
        for (size_t p = pendingBefore; p < m_pending.size(); ++p)
            if (m_pending[p].slot == &value) m_pending[p].slot = object->FindMember(name.text);
        RValue_Destroy(&value);
    }
    return true;
}

// Payload and flags are cleared first, so a value cut short holds no stray pointer when the caller
// destroys it.
bool StateReader::ReadValue(IBuffer* b, RValue* slot, CInstance* self, QBObjectBase* owner) {
    slot->i64 = 0;
    slot->flags = 0;
    uint32_t kindWord = 0;
    if (!State_Get(b, &kindWord)) {
        slot->kind = KIND_UNDEFINED;
        return false;
    }
    // The whole word is kept, including bits outside KIND_MASK; only the switch masks them off.
    slot->kind = kindWord;
    switch (kindWord & KIND_MASK) {
        case KIND_NUMBER:
        case KIND_BOOL: return State_Get(b, &slot->real);
        case KIND_STRING: {
            ReadText text;
            text.text = b->ReadString();
            // The slot claims to be a string only once the text is in hand; a failed read leaves
            // it undefined.
            slot->kind = KIND_UNDEFINED;
            if (!text.text) return false;
            RValue_AssignString(slot, text.text);
            return true;
        }
        case KIND_ARRAY: {
            QBObjectBase* handle = nullptr;
            bool complete = false;
            const bool ok = ReadObjectRef(b, OBJECT_KIND_ARRAY, self, owner, &handle, &complete);
            auto* thing = static_cast<GCArrayThing*>(handle);
            slot->kind = KIND_ARRAY;
            if (thing) SetArray(slot, thing->Array());
            else slot->arr = nullptr;
            // complete means the array was introduced earlier, so no count or elements follow. It
            // may still be filling at that moment, when an array contains itself.
            if (!ok || complete || !thing) return ok;
            int32_t count = 0;
            // Each element takes at least four bytes: a count beyond what is left is damage, refused before the
            // array is sized for it.
            if (!State_Get(b, &count) || count < 0 || count > b->BytesLeft() / 4) return false;
            // With 40 bytes left, at most 10 elements got past the check. The array already sits
            // in its slot, and in m_objects if it has an id, so an element can refer back to it.
            RValueArray* array = thing->Array();
            Array_Resize(array, count);
            for (int32_t e = 0; e < count; ++e) {
                RValue element{};
                if (!ReadValue(b, &element, self, thing)) {
                    RValue_Destroy(&element);
                    return false;
                }
                // The element is moved, not copied: what the slot held is released, the local's
                // bits are taken over, and the local is not destroyed, since that would release
                // the value the array now holds.
                RValue_Destroy(&array->elements[e]);
                array->elements[e] = element;
                // The element was read into a local: a reference waiting in it now waits in the array's slot.
                for (PendingRef& p : m_pending)
                    if (p.slot == &element) p.slot = &array->elements[e];
            }
            return true;
        }
        case KIND_PTR:
        case KIND_INT64: return State_Get(b, &slot->i64);
        case KIND_UNDEFINED:
        case KIND_NULL: return true;
        case KIND_OBJECT: return ReadStruct(b, slot, self, owner);
        case KIND_INT32: return State_Get(b, &slot->i32);
        case KIND_REF: {
            int32_t index = 0;
            if (!State_Get(b, &index)) return false;
            int32_t id = index;
            // With a mapping, the saved number is a position, not an id: given ids {100001,
            // 100007}, index 1 becomes 100007.
            if (!m_ids.empty()) {
                if (index >= 0 && size_t(index) < m_ids.size()) id = m_ids[size_t(index)];
                else
                    Error_Raise("Instance mapping is enabled but we tried to deserialise an out of range index. "
                                "%d is not in [0, %d].",
                                index, int(m_ids.size()));
            }
            // Reference type in the upper 32 bits, id in the lower. The cast to uint32_t keeps a
            // negative id from sign-extending over the type.
            slot->i64 = int64_t((uint64_t(kRefTypeInstance) << 32) | uint32_t(id));
            return true;
        }
        // The length of an unknown kind is unknown too, so nothing after it could be read in step.
        default:
            Error_Raise("Invalid RValue in deserialisation.");
            return false;
    }
}

bool StateReader::ReadStruct(IBuffer* b, RValue* slot, CInstance* self, QBObjectBase* owner) {
    slot->kind = KIND_OBJECT;
    slot->obj = nullptr;
    int32_t isNull = 0, objectKind = 0;
    if (!State_Get(b, &isNull)) return false;
    if (isNull == 1) return true;
    if (!State_Get(b, &objectKind)) return false;
    if (objectKind == OBJECT_KIND_INSTANCE) {
        int32_t id = 0, objectIndex = 0;
        if (!State_Get(b, &id) || !State_Get(b, &objectIndex)) return false;
        // An id of -1 stands for the instance whose record is being read; it is not looked up.
        if (id == -1) {
            slot->obj = self;
            return true;
        }
        // Renaming comes before the lookup, so the parked entry also carries the new id: with
        // 100005 renamed to 100020, both search for 100020.
        if (auto it = m_renamed.find(id); it != m_renamed.end()) id = it->second;
        if (CInstance* i = LiveInstance(id)) slot->obj = i;
        // Its record comes later in the state: the slot is filled once every record is read.
        else m_pending.push_back({slot, id, objectIndex, owner});
        return true;
    }
    QBObjectBase* object = nullptr;
    bool complete = false;
    if (!ReadObjectRef(b, objectKind, self, owner, &object, &complete)) return false;
    slot->obj = object;
    // Either the contents were read, or are being read, at the first mention, or no object could
    // be had; in both cases no contents are read here.
    if (complete || !object) return true;
    bool ok = true;
    // Curve kinds have fixed fields ahead of their members; structs and methods go straight to the
    // members.
    if (objectKind == OBJECT_KIND_ANIMCURVE) ok = ReadCurve(b, object);
    else if (objectKind == OBJECT_KIND_ANIMCURVE_CHANNEL) ok = ReadCurveChannel(b, object);
    else if (objectKind == OBJECT_KIND_CURVE_POINT) ok = ReadPoint(b, static_cast<CCurvePoint*>(object));
    return ok && ReadMembers(b, object, self);
}

// Contents are left to the caller, signalled by *complete being false; only a method's function
// and bound self are read here. A null object with a true result means an error was raised but
// reading goes on.
bool StateReader::ReadObjectRef(IBuffer* b, int32_t objectKind, CInstance* self, QBObjectBase* owner,
                                QBObjectBase** out, bool* complete) {
    *out = nullptr;
    *complete = true;
    uint8_t refKind = 0;
    if (!State_Get(b, &refKind)) return false;
    int32_t id = 0;
    switch (refKind) {
        case kRefNew: {
            if (!State_Get(b, &id)) return false;
            if (objectKind == OBJECT_KIND_METHOD) {
                int32_t function = 0, bound = 0;
                if (!State_Get(b, &function)) return false;
                RValue fn{}, method{};
                fn.real = function;
                fn.kind = KIND_NUMBER;
                Method_Create(&method, &fn, owner);
                auto* m = static_cast<CScriptRef*>(method.obj);
                // Stored into its owner: the collector must hear of it, as of every stored reference, or an
                // older owner would not keep the new object alive.
                if (owner) GC_WriteBarrier(owner, m);
                // Entered before the bound self is read, because that value may refer back to the
                // method.
                m_objects[id] = m;
                *out = m;
                *complete = false;
                if (!State_Get(b, &bound)) return false;
                // The bound self set up at creation is released first, since ReadValue overwrites
                // its slot without releasing it.
                RValue_Destroy(&m->boundSelf);
                if (bound == 1) return ReadValue(b, &m->boundSelf, self, m);
                RValue_InitUnset(&m->boundSelf);
                return true;
            }
            QBObjectBase* o = CreateObject(objectKind, owner);
            if (!o) return true;
            // Entered before its contents are read, so a reference back to it from inside resolves.
            m_objects[id] = o;
            *out = o;
            *complete = false;
            return true;
        }
        case kRefEarlier: {
            if (!State_Get(b, &id)) return false;
            auto it = m_objects.find(id);
            if (it == m_objects.end()) {
                Error_Raise("RefID %d has no object (malformed input?).", id);
                return true;
            }
            *out = it->second;
            return true;
        }
        case kRefSelf: *out = self; return true;
        // Without an id it is not entered in m_objects, so no later reference can name it.
        case kRefNewUnnamed:
            *out = CreateObject(objectKind, owner);
            *complete = *out == nullptr;
            return true;
        default: Error_Raise("Invalid ReferenceKind %d (malformed input?).", int(refKind)); return true;
    }
}

// Methods are not made here, as they need the function number that ReadObjectRef takes from the
// buffer.
QBObjectBase* StateReader::CreateObject(int32_t objectKind, QBObjectBase* owner) {
    QBObjectBase* o = nullptr;
    switch (objectKind) {
        case OBJECT_KIND_STRUCT:
            o = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
            Struct_InitObject(o);
            o->className = "___struct___";
            break;
        case OBJECT_KIND_ARRAY: {
            RValueArray* a = RValueArray::Create();
            // The handle stands for the array as an object; ReadValue gets back to the elements
            // through GCArrayThing::Array().
            o = a->handle;
            break;
        }
        case OBJECT_KIND_ANIMCURVE: o = AnimCurveManager::CreateCurve(); break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL: o = new CAnimCurveChannel(); break;
        case OBJECT_KIND_CURVE_POINT: o = new CCurvePoint(); break;
        default: Error_Raise("No idea how to create OBJECT_KIND=%d.", int(objectKind)); return nullptr;
    }
    if (owner) GC_WriteBarrier(owner, o);
    return o;
}

// The header is read in full before the curve is changed. Each channel is attached before it is
// filled, so after a failure the curve keeps the channels read so far and the partial one.
bool StateReader::ReadCurve(IBuffer* b, QBObjectBase* object) {
    auto* curve = static_cast<CAnimCurve*>(object);
    ReadText name;
    name.text = b->ReadString();
    int32_t count = 0, flag = 0;
    if (!name.text || !State_Get(b, &count) || !State_Get(b, &flag) || count < 0) return false;
    curve->name.Set(name.text);
    curve->fromGameData = flag > 0;
    for (int32_t c = 0; c < count; ++c) {
        auto* channel = new CAnimCurveChannel();
        GC_WriteBarrier(curve, channel);
        curve->channels.push_back(channel);
        if (!ReadCurveChannel(b, channel)) return false;
    }
    return true;
}

// Serves channels nested in a curve and channels stored as values of their own; only for the
// latter does ReadStruct go on to read members.
bool StateReader::ReadCurveChannel(IBuffer* b, QBObjectBase* object) {
    auto* channel = static_cast<CAnimCurveChannel*>(object);
    ReadText name;
    name.text = b->ReadString();
    int32_t count = 0;
    if (!name.text || !State_Get(b, &channel->type) || !State_Get(b, &channel->iterations) || !State_Get(b, &count) ||
        count < 0)
        return false;
    channel->name.Set(name.text);
    for (int32_t p = 0; p < count; ++p) {
        auto* point = new CCurvePoint();
        GC_WriteBarrier(channel, point);
        channel->points.push_back(point);
        if (!ReadPoint(b, point)) return false;
    }
    // The channel's cached samples belong to the points before the load.
    channel->ClearSamples();
    return true;
}

// Slots are raw addresses into members and arrays, so this must run before anything resizes or
// frees those. The list is swapped out first, so each entry is handled once, even one that cannot
// be resolved.
void StateReader::ResolveInstanceRefs() {
    std::vector<PendingRef> pending;
    pending.swap(m_pending);
    for (const PendingRef& p : pending) {
        CInstance* i = LiveInstance(p.id);
        if (!i) {
            const char* name = Object_GetName(p.objectIndex);
            Error_Raise("Couldn't find instance %d of object %d (%s) referenced in rollback data.", p.id, p.objectIndex,
                        name ? name : "");
            continue;
        }
        // Null when the member could not be found again by name after it was set.
        if (!p.slot) continue;
        p.slot->obj = i;
        p.slot->kind = KIND_OBJECT;
        if (p.owner) GC_WriteBarrier(p.owner, i);
    }
}
