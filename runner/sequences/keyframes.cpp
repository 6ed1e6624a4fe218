/*
 * Builds keyframes and the stores that hold them, and lets scripts read and replace their
 * contents. A keyframe owns a map from channel number to key; a store owns a growable array of
 * keyframe pointers that Insert keeps ordered by start frame, the order the bisecting lookups
 * depend on. The keys and keyframes themselves belong to the garbage collector, so each holder
 * marks them in GCMark and raises a write barrier when it takes new ones. Script writes check the
 * whole array first and only then change anything. The two factories at the end turn a track type
 * number into the matching class.
 */
#include "runner/sequences/keyframes.h"

#include <algorithm>

#include "runner/core/gc.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object_property.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_init.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence_props.h"
#include "runner/sequences/sequence_state.h"

namespace {

void GetFrames(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args);
void SetFrames(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args);

// "channels" read: all keys sorted by channel (neighbour swaps until a pass swaps nothing); with an
// index, key i in the map's own storage order.
void GetChannels(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* keyframe = Sequence_As<CKeyframeBase>(self);
    if (!keyframe) return;
    std::vector<QBObjectBase*> keys;
    keyframe->channels->ForEach([&](const KeyChannelMap::Element& e) { keys.push_back(e.value); });
    int32_t i = SeqProp_Index(args, 0);
    if (i != INT32_MIN) {
        if (i < 0 || i >= int32_t(keys.size())) {
            Error_Raise("trying to access index %d from an array with %d elements", i, int32_t(keys.size()));
            return;
        }
        SeqProp_Object(result, keys[size_t(i)]);
        return;
    }
    // Swaps only on strictly less: if equal channels were swapped as well, the loop would never
    // see a pass without swaps. Channels 3, 1, 2 become 1, 2, 3 in the first pass, and the second
    // pass finds nothing to do and ends the loop.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t k = 1; k < keys.size(); ++k)
            if (static_cast<CTrackKeyBase*>(keys[k])->channel < static_cast<CTrackKeyBase*>(keys[k - 1])->channel) {
                std::swap(keys[k], keys[k - 1]);
                swapped = true;
            }
    }
    SeqProp_ObjectArray(result, keys);
}

void SetChannels(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* keyframe = Sequence_As<CKeyframeBase>(self);
    if (!keyframe) return;
    if (SeqProp_Indexed(args, 1)) {
        Error_Raise("Can't currently set an individual element of the channels property");
        return;
    }
    RValue* elements = nullptr;
    int32_t n = 0;
    if (!SeqProp_ArrayElements(&args[0], "channels", &elements, &n)) return;
    // All entries are checked before the new map is made. A bad one thus leaves the keyframe's
    // channels as they were and no map to free, and the static_cast below can rely on the kind
    // tested here.
    for (int32_t k = 0; k < n; ++k)
        if (RValue_Kind(&elements[k]) != KIND_OBJECT || Object_Kind(elements[k].obj) != OBJECT_KIND_TRACK_KEY) {
            Error_Raise("Entry %d in array passed to channels property is not an keyframe channel", k);
            return;
        }
    auto* map = new KeyChannelMap(1);
    for (int32_t k = 0; k < n; ++k) {
        auto* key = static_cast<CTrackKeyBase*>(elements[k].obj);
        map->Insert(key->channel, key);
    }
    // Hands the map over; the keyframe deletes it from now on.
    keyframe->AdoptChannels(map);
}

const NativeClassMethod kKeyframeRows[] = {
    SEQ_ROW("frame", (SeqGetFloat<CKeyframeBase, &CKeyframeBase::frame>),
            (SeqSetFloat<CKeyframeBase, &CKeyframeBase::frame>)),
    SEQ_ROW("length", (SeqGetFloat<CKeyframeBase, &CKeyframeBase::length>),
            (SeqSetFloat<CKeyframeBase, &CKeyframeBase::length>)),
    SEQ_ROW("stretch", (SeqGetBool<CKeyframeBase, &CKeyframeBase::stretch>),
            (SeqSetBool<CKeyframeBase, &CKeyframeBase::stretch>)),
    SEQ_ROW("disabled", (SeqGetBool<CKeyframeBase, &CKeyframeBase::disabled>),
            (SeqSetBool<CKeyframeBase, &CKeyframeBase::disabled>)),
    SEQ_ROW("channels", GetChannels, SetChannels),
};

void GetFrames(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* store = Sequence_As<IKeyframeStore>(self)) store->GetKeyframes(result, SeqProp_Index(args, 0));
}
void SetFrames(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* store = Sequence_As<IKeyframeStore>(self)) store->SetKeyframes(&args[0], SeqProp_Index(args, 1));
}

template <class K>
IKeyframeStore* NewStore() {
    return new CKeyFrameStore<K>();
}

}  // namespace

// The map exists from construction on, so the other methods walk channels without a null test.
CKeyframeBase::CKeyframeBase() : channels(new KeyChannelMap(1)) {
    kind = OBJECT_KIND_KEYFRAME;
    InitNativeClass(&Sequence_State().prototypes.keyframe, "SequenceKeyframe", "SequenceKeyframePrototype",
                    kKeyframeRows, int(std::size(kKeyframeRows)));
}

// Frees only the map. The keys may still be referenced elsewhere, and their lifetime is the
// collector's business.
CKeyframeBase::~CKeyframeBase() { delete channels; }

// Without these marks a key reachable only through this map could be collected while the keyframe
// still points at it. If the base class returns false, the keys are not pushed and the false is
// passed on.
bool CKeyframeBase::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    channels->ForEach([](const KeyChannelMap::Element& e) { GC_PushMark(e.value, false); });
    return true;
}

// Takes ownership of map and deletes the old one first, so map must be neither null nor the map
// already in use. Each key then gets a write barrier, because this keyframe now refers to it.
void CKeyframeBase::AdoptChannels(KeyChannelMap* map) {
    delete channels;
    channels = map;
    channels->ForEach([this](const KeyChannelMap::Element& e) { GC_WriteBarrier(this, e.value); });
}

// Folds in the curve behind each key. A key that is not a CCurvedValueKey is looked up with curve
// index -1.
void CKeyframeBase::FoldKeyCurves(int32_t since) {
    channels->ForEach([&](const KeyChannelMap::Element& e) {
        auto* key = Sequence_As<CCurvedValueKey>(e.value);
        FoldChild(AnimCurveManager::GetCurve(key ? key->curve.index : -1), since);
    });
}

// First means first in the map's storage order, not the lowest channel. The walk cannot be cut
// short, so later keys are visited and ignored. A null keyframe or an empty map gives null.
CTrackKeyBase* Keyframe_GetFirstKey(const CKeyframeBase* keyframe) {
    CTrackKeyBase* first = nullptr;
    if (keyframe)
        keyframe->channels->ForEach([&](const KeyChannelMap::Element& e) {
            if (!first) first = e.value;
        });
    return first;
}

// Unlike a keyframe, whose properties come from a table on a shared prototype, each store gets a
// "keyframes" property object of its own, bound to GetFrames and SetFrames.
IKeyframeStore::IKeyframeStore() {
    kind = OBJECT_KIND_KEYFRAME_STORE;
    Struct_InitObject(this);
    className = "SequenceKeyframeStore";
    SetMemberObject("keyframes", Property_Create(this, GetFrames, SetFrames), 0);
}

// Releases the pointer array only, not the keyframes it pointed to.
IKeyframeStore::~IKeyframeStore() {
    VH_FREE(keyframes);
    count = 0;
}

bool IKeyframeStore::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    for (int32_t i = 0; i < count; ++i) GC_PushMark(keyframes[i], false);
    return true;
}

void IKeyframeStore::CollectChildChanges() {
    // Read once before the loop, so every keyframe is compared with the same value even if
    // changeId moves while the children are folded in.
    int32_t since = changeId;
    for (int32_t i = 0; i < count; ++i) FoldChild(keyframes[i], since);
}

// Compares floats exactly, so keyframes at 10 and 10.5 can stand side by side while a second one
// at 10 counts as a duplicate.
bool IKeyframeStore::HasFrame(float frame) const {
    for (int32_t i = 0; i < count; ++i)
        if (keyframes[i]->frame == frame) return true;
    return false;
}

// Returns false and changes nothing when a keyframe already starts on that frame, so the caller
// has to check the result. The capacity doubles from 1 (1, 2, 4, 8), which keeps reallocations
// rare.
bool IKeyframeStore::Insert(CKeyframeBase* keyframe) {
    if (HasFrame(keyframe->frame)) return false;
    if (count + 1 > capacity) {
        capacity = std::max(capacity * 2, 1);
        keyframes = static_cast<CKeyframeBase**>(VH_REALLOC(keyframes, sizeof(CKeyframeBase*) * uint64_t(capacity)));
    }
    // Stays at the end unless a later keyframe is found. With frames 0, 10 and 30, inserting 20
    // gives position 2, and 30 moves to position 3.
    int32_t at = count;
    for (int32_t i = 0; i < count; ++i)
        // After every keyframe at or before its frame: the store stays sorted by start frame.
        if (keyframes[i]->frame > keyframe->frame) {
            at = i;
            break;
        }
    // Runs from the end down so that no pointer is overwritten before it has been moved.
    for (int32_t i = count; i > at; --i) keyframes[i] = keyframes[i - 1];
    keyframes[at] = keyframe;
    ++count;
    GC_WriteBarrier(this, keyframe);
    return true;
}

void IKeyframeStore::GetKeyframes(RValue* result, int32_t index) const {
    if (index != INT32_MIN) {
        if (index < 0 || index >= count) {
            Error_Raise("trying to access index %d from an array with %d elements", index, count);
            return;
        }
        SeqProp_Object(result, keyframes[index]);
        return;
    }
    SeqProp_ObjectArray(result, std::vector<QBObjectBase*>(keyframes, keyframes + count));
}

// Entries keep the order of the array, and the lookups bisect by start frame, so the array has to
// arrive sorted. A value that is no array is ignored without an error. An empty array empties the
// store but keeps its memory.
void IKeyframeStore::SetKeyframes(const RValue* value, int32_t index) {
    if (index != INT32_MIN) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return;
    }
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return;
    const RValueArray* a = value->arr;
    // The whole array is checked before anything is replaced: a bad entry leaves the store as it was.
    for (int32_t k = 0; k < a->length; ++k)
        if (!a->elements || RValue_Kind(&a->elements[k]) != KIND_OBJECT ||
            Object_Kind(a->elements[k].obj) != OBJECT_KIND_KEYFRAME) {
            Error_Raise("Invalid value found in keyframe array passed to keyframes property");
            return;
        }
    if (a->length > capacity) {
        // Rounds up to a power of two: 5 keyframes make room for 8. A shorter array reuses the
        // existing block.
        int32_t grown = 1;
        while (grown < a->length) grown *= 2;
        capacity = grown;
        keyframes = static_cast<CKeyframeBase**>(VH_REALLOC(keyframes, sizeof(CKeyframeBase*) * uint64_t(capacity)));
    }
    count = a->length;
    for (int32_t k = 0; k < count; ++k) {
        keyframes[k] = static_cast<CKeyframeBase*>(a->elements[k].obj);
        GC_WriteBarrier(this, keyframes[k]);
    }
}

// Callers have to handle null, the answer for a number not listed.
CKeyframeBase* Keyframe_New(int32_t type) {
    switch (type) {
        case 1: return new Keyframe<CGraphicTrackKey>();
        case 2: return new Keyframe<CAudioTrackKey>();
        case 3: return new Keyframe<CRealTrackKey>();
        case 4: return new Keyframe<CColorTrackKey>();
        case 5: return new Keyframe<CBoolTrackKey>();
        case 6: return new Keyframe<CStringTrackKey>();
        case 7: return new Keyframe<CSequenceTrackKey>();
        case 13: return new Keyframe<CSpriteFramesTrackKey>();
        case 14: return new Keyframe<CInstanceTrackKey>();
        case 15: return new Keyframe<CMessageEventKey>();
        case 16: return new Keyframe<CMomentEventKey>();
        case 17: return new Keyframe<CTextTrackKey>();
        case 18: return new Keyframe<CParticleTrackKey>();
        default: return nullptr;
    }
}

// Every number Keyframe_New knows gives a store for the same key class here, so a new type has to
// be added with the same class in both switches.
IKeyframeStore* KeyframeStore_New(int32_t type) {
    switch (type) {
        case 1: return NewStore<CGraphicTrackKey>();
        case 2: return NewStore<CAudioTrackKey>();
        case 3: return NewStore<CRealTrackKey>();
        case 4: return NewStore<CColorTrackKey>();
        case 5: return NewStore<CBoolTrackKey>();
        case 6: return NewStore<CStringTrackKey>();
        case 7: return NewStore<CSequenceTrackKey>();
        case 13: return NewStore<CSpriteFramesTrackKey>();
        case 14: return NewStore<CInstanceTrackKey>();
        case 15: return NewStore<CMessageEventKey>();
        case 16: return NewStore<CMomentEventKey>();
        case 17: return NewStore<CTextTrackKey>();
        case 18: return NewStore<CParticleTrackKey>();
        case 19: return NewStore<CAudioEffectTrackKey>();
        default: return nullptr;
    }
}
