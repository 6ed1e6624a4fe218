// The script properties of a playing sequence instance: which sequence it plays, its head, direction,
// speed and volume as scripts steer them, and what it shows.
#include <cmath>
#include <iterator>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/room_layers.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_props.h"
#include "runner/shell/room.h"
#include "runner/sequences/sequence_state.h"

namespace {

// Null means either that self is of another class or that the access had an index, in which case
// the error has already been raised. Callers simply return. The position is 0 for getters and 1
// for setters, whose argument 0 is the assigned value.
CSequenceInstance* Self(QBObjectBase* self, const RValue* args, int at) {
    auto* s = Sequence_As<CSequenceInstance>(self);
    return s && !SeqProp_RefuseIndex(args, at) ? s : nullptr;
}

void GetSequence(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CSequenceInstance* s = Self(self, args, 0);
    if (!s) return;
    // A destroyed sequence leaves its old index behind.
    if (CSequence* sequence = SequenceManager::GetSequence(s->sequenceIndex)) SeqProp_Object(result, sequence);
    else SeqProp_Real(result, s->sequenceIndex);
}

// Takes a sequence struct or a sequence index. Every refusal returns before the assignment, so the
// instance keeps playing what it had.
void SetSequence(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CSequenceInstance* s = Self(self, args, 1);
    if (!s) return;
    const RValue* v = &args[0];
    CSequence* chosen = nullptr;
    if (RValue_Kind(v) == KIND_OBJECT) {
        if (!v->obj) {
            Console_Printf("sequence property - invalid sequence specified\n");
            return;
        }
        chosen = Sequence_As<CSequence>(v->obj);
        if (!chosen) {
            Console_Printf("sequence property - specified object is not a sequence\n");
            return;
        }
    } else {
        const int32_t index = RValue_ToInt32(v);
        // The range is checked before the lookup: with a capacity of 4, indices 0 to 3 are looked
        // up, and an empty slot among them is refused just like index 4.
        chosen = index >= 0 && index < SequenceManager::Capacity() ? SequenceManager::GetSequence(index) : nullptr;
        if (!chosen) {
            Console_Printf("sequence property - specified sequence does not exist\n");
            return;
        }
    }
    // The instance stores the id, not a pointer, and the barrier tells the collector about the new
    // link. Head, direction and speed stay as they were, so the head may lie past the end of a
    // shorter sequence.
    s->sequenceIndex = chosen->id;
    GC_WriteBarrier(s, chosen);
    Console_Printf("setting sequence ID %d!!!\n", RValue_ToInt32(v));
}

void GetHead(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, s->headPosition);
}

// Not above 0 (NaN too) is 0; not below a live sequence's length is the length.
void SetHead(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CSequenceInstance* s = Self(self, args, 1);
    if (!s) return;
    float v = float(RValue_ToReal(&args[0]));
    if (!(v > 0)) v = 0;
    // With a length of 60, 75 becomes 60 and 59.5 stays. When the sequence is gone there is no
    // upper limit to apply.
    if (const CSequence* sequence = SequenceManager::GetSequence(s->sequenceIndex); sequence && !(v < sequence->length))
        v = sequence->length;
    // Both positions move together so that the jump leaves no span for the event collection to
    // read as travel: after a jump from 10 to 40 it sees 40 to 40, not the keys in between.
    s->headPosition = s->previousHeadPosition = v;
}

void GetDirection(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, s->headDirection);
}

// Only the sign counts; 0 and NaN keep the direction.
void SetDirection(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CSequenceInstance* s = Self(self, args, 1);
    if (!s) return;
    const float v = float(RValue_ToReal(&args[0]));
    // So 0.25 stores 1 and -3 stores -1; how fast the head moves is left to speedScale.
    if (v > 0) s->headDirection = 1;
    else if (v < 0) s->headDirection = -1;
}

void GetSpeedScale(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, s->speedScale);
}

void SetSpeedScale(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Stored without limits. For the event collection a negative scale reverses the direction and
    // 0 counts as no scaling.
    if (CSequenceInstance* s = Self(self, args, 1)) s->speedScale = float(RValue_ToReal(&args[0]));
}

void SetVolume(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CSequenceInstance* s = Self(self, args, 1);
    if (!s) return;
    const float v = float(RValue_ToReal(&args[0]));
    // Negative values and NaN become 0, since NaN fails the comparison. There is no upper limit,
    // so 2.5 stays 2.5.
    s->volume = v > 0 ? v : 0;
}

void GetPaused(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, s->paused ? 1 : 0);
}

void GetFinished(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, s->finished ? 1 : 0);
}

void GetActiveTracks(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Self is bypassed because this property may be indexed: the arguments go on to the list
    // reader, which gets the root node as the start of the tracks.
    if (auto* s = Sequence_As<CSequenceInstance>(self)) TrackEvalNode_ReadList(result, args, s->rootNode);
}

bool Shows(const CRoomLayerElement* e, const CSequenceInstance* s) {
    // The kind has to be tested before the cast, as instanceId belongs to sequence elements alone.
    return e && e->kind == eLayerElement_Sequence && static_cast<const SequenceElement*>(e)->instanceId == s->id;
}

// The cached element when it still shows the instance, else the first one in layer and element order.
int32_t ElementId(CSequenceInstance* s) {
    CRoom* room = Room_Current();
    RoomLayers* layers = room ? room->layers : nullptr;
    if (!layers) return s->elementIdCache = -1;
    // The cached id is checked again on each read, because the element may have been removed or
    // given another instance since. A valid hit saves the walk over all layers.
    if (s->elementIdCache != -1 && Shows(RoomLayerManager::GetElementFromID(layers, s->elementIdCache), s))
        return s->elementIdCache;
    for (CRoomLayer* l = layers->first; l; l = l->next)
        for (CRoomLayerElement* e = l->firstElement; e; e = e->next)
            if (Shows(e, s)) return s->elementIdCache = e->id;
    // With -1 in the cache the next read searches again, so an element added later is found.
    return s->elementIdCache = -1;
}

void GetElementId(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CSequenceInstance* s = Self(self, args, 0)) SeqProp_Real(result, ElementId(s));
}

// A built-in variable's current value as a real.
template <const char* Name>
void GetGlobal(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (!Self(self, args, 0)) return;
    RValue v{};
    const int32_t row = BuiltinVar_FindByName(Name);
    // This stays the answer when the variable has no row or cannot be read, so scripts see -1 in
    // both cases.
    double value = -1;
    if (row >= 0 && BuiltinVar_Get(nullptr, row, ARRAY_INDEX_WHOLE, &v)) value = RValue_ToReal(&v);
    // Runs whether or not the read succeeded; the value starts out zeroed, and anything the read
    // put there is released here.
    RValue_Destroy(&v);
    SeqProp_Real(result, value);
}

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char kAsyncLoad[] = "async_load";
constexpr char kEventData[] = "event_data";

// A null setter makes the row read-only. The volume getter stands in parentheses because the comma
// between its template arguments would otherwise split it into two macro arguments.
const NativeClassMethod kInstanceRows[] = {
    SEQ_ROW("sequence", GetSequence, SetSequence),
    SEQ_ROW("headPosition", GetHead, SetHead),
    SEQ_ROW("headDirection", GetDirection, SetDirection),
    SEQ_ROW("speedScale", GetSpeedScale, SetSpeedScale),
    SEQ_ROW("volume", (SeqGetFloat<CSequenceInstance, &CSequenceInstance::volume>), SetVolume),
    SEQ_ROW("paused", GetPaused, nullptr),
    SEQ_ROW("finished", GetFinished, nullptr),
    SEQ_ROW("activeTracks", GetActiveTracks, nullptr),
    SEQ_ROW("elementID", GetElementId, nullptr),
    SEQ_ROW("async_load", GetGlobal<kAsyncLoad>, nullptr),
    SEQ_ROW("event_data", GetGlobal<kEventData>, nullptr),
};

}  // namespace

// The constructor calls this for every instance, and all of them share the one prototype slot in
// the sequence state.
void CSequenceInstance::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.instance, "SequenceInstance", "SequenceInstancePrototype",
                    kInstanceRows, int(std::size(kInstanceRows)));
}
