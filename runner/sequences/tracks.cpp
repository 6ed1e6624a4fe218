/*
 * Gives sequence tracks their script properties and manages their life: creation by type number,
 * the id table, child lists, tags, garbage collection marking and release. Property reads and
 * writes arrive at small getter and setter functions, which cast the object, turn away what they
 * can't take and pass the work to TrackList, the tag map or the keyframe store. Row tables bind
 * those functions to property names, and the constructors of the final track classes install them
 * through InitProperties. A track enters the id table when constructed and must leave it before
 * its memory goes. Child lists change by gathering a full vector first, then relinking it.
 */
#include "runner/sequences/tracks.h"

#include <algorithm>

#include "runner/core/base/console.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence_state.h"

CHashMap<int32_t, CSequenceBaseTrack*>& SequenceTrackTable() {
    // Made on the first call and never deleted, so a track destroyed late, even during exit, can
    // still look itself up.
    static auto* table = new CHashMap<int32_t, CSequenceBaseTrack*>(8);
    return *table;
}

namespace {

using Track = CSequenceBaseTrack;

// The number given to the index helpers is the index's place in args: 0 in a getter, 1 in a
// setter, where args[0] is the new value.
void GetTraits(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<Track>(self); t && !SeqProp_RefuseIndex(args, 0)) SeqProp_Int32(result, t->traits);
}

void SetName(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<Track>(self);
    if (!t || SeqProp_RefuseIndex(args, 1)) return;
    t->name.Set(SeqProp_ValueText(&args[0]));
    // subType is derived from the name, so it has to be worked out again after each rename, and
    // only once the new name is stored.
    t->SetParameterKindFromName();
}

void GetChildren(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<Track>(self);
    if (!t) return;
    // A copy of the list as it stands, so the bounds test and the lookup use the same count.
    std::vector<QBObjectBase*> items = t->children.Items();
    int32_t i = SeqProp_Index(args, 0);
    // INT32_MIN means that no index was given and asks for the whole array. It is tested first
    // because it would otherwise count as a negative, out-of-range index. With 3 children, index 2
    // gives the last one and index 3 raises the error.
    if (i == INT32_MIN) {
        SeqProp_ObjectArray(result, items);
    } else if (i < 0 || i >= int32_t(items.size())) {
        Error_Raise("trying to access index %d from an array with %d elements", i, int32_t(items.size()));
    } else {
        SeqProp_Object(result, items[size_t(i)]);
    }
}

void SetChildren(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<Track>(self);
    if (!t) return;
    if (SeqProp_Indexed(args, 1)) {
        Error_Raise("Can't currently set an individual element of the tracks property");
        return;
    }
    std::vector<Track*> entries;
    // The whole array is checked before the list is touched: one bad entry and the old children
    // stay. The track is passed twice, as the owner of the list and as the parent of its entries.
    if (SequenceTrack_EntriesOf(&args[0], &entries)) t->children.Replace(t, entries, false, t);
}

// The script property is the opposite of the tag: "visible" reads 1 while kTagInvisible is absent,
// and setting it to false adds the tag. A track without tags is therefore visible and enabled.
template <int32_t TagKind>
void GetTagOff(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<Track>(self); t && !SeqProp_RefuseIndex(args, 0))
        SeqProp_Real(result, t->HasTag(TagKind) ? 0 : 1);
}
template <int32_t TagKind>
void SetTagOff(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<Track>(self); t && !SeqProp_RefuseIndex(args, 1))
        t->SetTag(TagKind, !RValue_ToBool(&args[0]));
}

void GetLinked(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<Track>(self); t && !SeqProp_RefuseIndex(args, 0))
        SeqProp_Real(result, t->GetLinkedTrack() ? 1 : 0);
}
void GetLinkedTrack(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<Track>(self); t && !SeqProp_RefuseIndex(args, 0))
        SeqProp_Object(result, t->GetLinkedTrack());
}

void GetTrackKeyframes(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<Track>(self);
    if (!t) return;
    // The store at the end of the link chain, so a linked track shows the keys it really plays,
    // not its own.
    IKeyframeStore* store = t->GetLinkedKeyframeStore();
    if (!store) {
        SeqProp_Real(result, -1);
        return;
    }
    store->GetKeyframes(result, SeqProp_Index(args, 0));
}
void SetTrackKeyframes(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<Track>(self);
    if (!t) return;
    int32_t index = SeqProp_Index(args, 1);
    if (index != INT32_MIN) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return;
    }
    // Writing goes through the link as well: setting the keyframes of a linked track changes the
    // store of the track at the chain's end, and so the keys of every track linked to it.
    IKeyframeStore* store = t->GetLinkedKeyframeStore();
    if (!store) {
        Error_Raise("Track data is corrupted");
        return;
    }
    // index is INT32_MIN here, since any other value has returned above: the keys are set as a
    // whole.
    store->SetKeyframes(&args[0], index);
}

void GetInterpolation(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* t = Sequence_As<CSequenceParameterTrack>(self); t && !SeqProp_RefuseIndex(args, 0))
        SeqProp_Real(result, t->interpolation);
}
void SetInterpolation(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<CSequenceParameterTrack>(self);
    if (!t || SeqProp_RefuseIndex(args, 1)) return;
    int32_t v = RValue_ToInt32(&args[0]);
    // Only 0 and 1 are stored from script; anything else leaves the old mode in place and just
    // prints to the debug console, without raising an error.
    if (v == 0 || v == 1) t->interpolation = v;
    else Console_PrintfDebug("Trying to set interpolation property of track to out-of-bounds value %f\n",
                             RValue_ToReal(&args[0]));
}

// The clip mask's "mask" (type 9) and "subject" (type 10): its first child of that type.
template <int32_t PartType>
void GetClipPart(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<CSequenceClipMaskTrack>(self);
    if (!t || SeqProp_RefuseIndex(args, 0)) return;
    Track* part = t->children.first;
    while (part && part->type != PartType) part = part->next;
    SeqProp_Object(result, part);
}
template <int32_t PartType>
void SetClipPart(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* t = Sequence_As<CSequenceClipMaskTrack>(self);
    if (!t || SeqProp_RefuseIndex(args, 1)) return;
    const RValue* v = &args[0];
    // An object that isn't a track ends up as null here, like a value of another kind, and is
    // refused together with tracks of the wrong type.
    Track* given = RValue_Kind(v) == KIND_OBJECT ? Sequence_As<Track>(v->obj) : nullptr;
    if (!given || given->type != PartType) {
        Error_Raise(PartType == 9 ? "Attempting to set mask track to an invalid value"
                                  : "Attempting to set subject track to an invalid value");
        return;
    }
    // The new child order is gathered before Replace, which resets the links this loop walks. The
    // given track takes the place of the first other child of its type; the rest keep their order.
    // With children [mask A, subject B] and a new mask M the result is [M, B].
    std::vector<Track*> entries;
    bool placed = false;
    for (Track* c = t->children.first; c; c = c->next) {
        // Skipped wherever it already stands, so it appears in the new order just once.
        if (c == given) continue;
        if (!placed && c->type == PartType) {
            entries.push_back(given);
            placed = true;
            continue;
        }
        entries.push_back(c);
    }
    // No other child of this type: the given track goes to the front. In each case it is now the
    // first of its type, which is the one GetClipPart returns.
    if (!placed) entries.insert(entries.begin(), given);
    t->children.Replace(t, entries, false, t);
}

// The rows common to all track classes. They are a macro because each class installs one complete
// table, so the longer tables have to repeat them. A null setter marks a property without a write
// function.
#define TRACK_ROWS                                                                                     \
    SEQ_ROW("type", (SeqGetInt<Track, &Track::type>), nullptr),                                        \
        SEQ_ROW("name", (SeqGetText<Track, &Track::name>), SetName),                                   \
        SEQ_ROW("subType", (SeqGetInt<Track, &Track::subType>), nullptr),                              \
        SEQ_ROW("traits", GetTraits, (SeqSetInt<Track, &Track::traits>)),                             \
        SEQ_ROW("tracks", GetChildren, SetChildren),                                                   \
        SEQ_ROW("visible", GetTagOff<kTagInvisible>, SetTagOff<kTagInvisible>),                        \
        SEQ_ROW("enabled", GetTagOff<kTagDisable>, SetTagOff<kTagDisable>),                            \
        SEQ_ROW("linked", GetLinked, nullptr), SEQ_ROW("linkedTrack", GetLinkedTrack, nullptr),        \
        SEQ_ROW("keyframes", GetTrackKeyframes, SetTrackKeyframes)

const NativeClassMethod kTrackRows[] = {TRACK_ROWS};
// For classes derived from CSequenceParameterTrack, the type the interpolation functions cast to.
// Bool and string tracks count as parameter types but derive from the plain base, so they use
// kTrackRows.
const NativeClassMethod kParameterTrackRows[] = {TRACK_ROWS,
                                                 SEQ_ROW("interpolation", GetInterpolation, SetInterpolation)};
const NativeClassMethod kClipMaskRows[] = {TRACK_ROWS, SEQ_ROW("mask", GetClipPart<9>, SetClipPart<9>),
                                           SEQ_ROW("subject", GetClipPart<10>, SetClipPart<10>)};

// Handed to the tag maps as their delete callback; it frees the tag that SetTag removes.
void DeleteTag(int32_t*, TrackTag** tag) { delete *tag; }

}  // namespace

std::vector<QBObjectBase*> TrackList::Items() const {
    std::vector<QBObjectBase*> items;
    for (CSequenceBaseTrack* t = first; t; t = t->next) items.push_back(t);
    return items;
}

// Works on the vector alone: the list is emptied first, and the entries' old links are overwritten
// as they are placed.
void TrackList::Replace(QBObjectBase* owner, const std::vector<CSequenceBaseTrack*>& entries, bool reversed,
                        CSequenceBaseTrack* parent) {
    first = last = nullptr;
    std::vector<CSequenceBaseTrack*> linked;
    for (CSequenceBaseTrack* t : entries) {
        // Linking a track twice would tie it to itself: with [A, A] the second pass would find A
        // as last and set A's next to A, and every walk of the list would then run forever. The
        // search is linear, so the cost grows with the square of the entry count.
        if (!t || std::find(linked.begin(), linked.end(), t) != linked.end()) continue;
        linked.push_back(t);
        t->next = t->previous = nullptr;
        // For entries [A, B, C] the reversed branch gives C, B, A and the other one A, B, C. Both
        // keep first, last and the two neighbour links in step.
        if (reversed) {
            t->next = first;
            if (first) first->previous = t;
            else last = t;
            first = t;
        } else {
            t->previous = last;
            if (last) last->next = t;
            else first = t;
            last = t;
        }
        if (parent) {
            t->parent = parent;
            // The barriers tell the collector about the references just stored, the holder first
            // and then the object held: the entry holds its parent, the owner holds the entry.
            GC_WriteBarrier(t, parent);
        }
        GC_WriteBarrier(owner, t);
    }
}

CSequenceBaseTrack::CSequenceBaseTrack(int32_t type_) : trackId(Sequence_State().nextTrackId++), type(type_) {
    kind = OBJECT_KIND_SEQUENCE_TRACK;
    // The table keeps a bare pointer, and inTrackTable records that it has to be taken out again.
    SequenceTrackTable().Insert(trackId, this);
    inTrackTable = true;
}

CSequenceBaseTrack::~CSequenceBaseTrack() {
    // Does nothing for a track that already left through ClearWeakRefs or GCFree; it matters for
    // one deleted directly.
    LeaveTables();
    if (tags) {
        // The tags are freed by hand before the map itself. They belong to this track alone, so no
        // pointer to one may outlive it.
        tags->ForEach([](const TrackTagMap::Element& e) { delete e.value; });
        delete tags;
    }
}

void CSequenceBaseTrack::LeaveTables() {
    // ClearWeakRefs, GCFree and the destructor all come here. The flag lets the first call do the
    // work and the later ones return without touching the table.
    if (!inTrackTable) return;
    inTrackTable = false;
    auto& table = SequenceTrackTable();
    auto* entry = table.Find(trackId);
    // Removed only if the id still leads to this very track, so an entry held by another one under
    // the same id survives.
    if (entry && entry->value == this) table.Delete(trackId);
}

// The curves embedded in this track's keys leave the curve table with it (the table held them as
// roots). Only a collected track lets them go: one deleted otherwise no longer knows whether they live.
void CSequenceBaseTrack::ReleaseOwnedCurves() {
    for (QBObjectBase* curve : ownedCurves) AnimCurveManager::DestroyCurve(static_cast<CAnimCurve*>(curve));
    // Emptied so that the second of ClearWeakRefs and GCFree finds no curves to destroy again.
    ownedCurves.clear();
}

void CSequenceBaseTrack::GCFree(bool keepMemberMap) {
    ReleaseOwnedCurves();
    LeaveTables();
    CSequenceBaseClass::GCFree(keepMemberMap);
}

void CSequenceBaseTrack::ClearWeakRefs() {
    ReleaseOwnedCurves();
    LeaveTables();
    CSequenceBaseClass::ClearWeakRefs();
}

bool CSequenceBaseTrack::GCMark(uint32_t* bitmap, int bits) {
    // Parent and children refer to each other, so the references run in circles; marking goes
    // further only when the base class says so.
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    for (QBObjectBase* c : ownedCurves) GC_PushMark(c, false);
    GC_PushMark(parent, false);
    for (CSequenceBaseTrack* t = children.first; t; t = t->next) GC_PushMark(t, false);
    GC_PushMark(next, false);
    // Console reports are off, so a looping link chain doesn't print while the collector marks.
    // For A linked to B linked to C, A pushes C's store, its own store and B; B in turn pushes C.
    GC_PushMark(LinkChainEnd(false)->GetKeyframeStore(), false);
    GC_PushMark(GetKeyframeStore(), false);
    GC_PushMark(GetLinkedTrack(), false);
    return true;
}

void CSequenceBaseTrack::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.track, "SequenceTrack", "SequenceTrackPrototype", kTrackRows,
                    int(std::size(kTrackRows)));
}
// The classes with extra properties override InitProperties, each with a prototype slot of its
// own. The call sits in the final constructors because a virtual call from a base constructor
// wouldn't reach the override.
void CSequenceRealTrack::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.realTrack, "SequenceRealTrack", "SequenceRealTrackPrototype",
                    kParameterTrackRows, int(std::size(kParameterTrackRows)));
}
void CSequenceColorTrack::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.colourTrack, "SequenceColourTrack", "SequenceColourPrototype",
                    kParameterTrackRows, int(std::size(kParameterTrackRows)));
}
void CSequenceAudioEffectTrack::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.audioEffectTrack, "SequenceAudioEffectTrack",
                    "SequenceAudioEffectTrackPrototype", kParameterTrackRows, int(std::size(kParameterTrackRows)));
}
void CSequenceClipMaskTrack::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.clipMaskTrack, "SequenceClipMaskTrack",
                    "SequenceClipMaskTrackPrototype", kClipMaskRows, int(std::size(kClipMaskRows)));
}

bool CSequenceAudioTrack::GCMark(uint32_t* bitmap, int bits) {
    // The bus is held by this field and unknown to the base class, so it has to be pushed here to
    // stay alive.
    if (!CSequenceKeyedTrack::GCMark(bitmap, bits)) return false;
    GC_PushMark(bus, false);
    return true;
}
bool CSequenceAudioEffectTrack::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceKeyedTrack::GCMark(bitmap, bits)) return false;
    GC_PushMark(effect, false);
    return true;
}

void CSequenceBaseTrack::SetTag(int32_t tagKind, bool on) {
    // Keeps one tag per kind, and means that removing an absent tag doesn't create the map.
    if (HasTag(tagKind) == on) return;
    if (!tags) tags = new TrackTagMap(8, DeleteTag);
    if (!on) {
        tags->Delete(tagKind);  // the map's callback deletes the tag
        return;
    }
    // A link needs a target id, so kTagLink and unknown kinds give null here; links are made by
    // LinkTo. Null must not be inserted: HasTag looks only for an entry and would report the tag
    // as set.
    TrackTag* tag = tagKind == kTagInvisible ? static_cast<TrackTag*>(new TagInvisible())
                    : tagKind == kTagDisable ? static_cast<TrackTag*>(new TagDisable())
                                             : nullptr;
    if (tag) tags->Insert(tagKind, tag);
}

void CSequenceBaseTrack::LinkTo(int32_t id) {
    if (!tags) tags = new TrackTagMap(8, DeleteTag);
    // The id isn't looked up here. The new tag starts with an empty cache, so GetLinkedTrack
    // doesn't reuse the target of an earlier link.
    tags->Insert(kTagLink, new TagLink(id));
}

// Each number must match the one the class's constructor passes to its base, as that is the type
// the track reports. 12, 15 and 16 have no class, so callers must be ready for null.
CSequenceBaseTrack* SequenceTrack_New(int32_t type) {
    switch (type) {
        case 1: return new CSequenceGraphicTrack();
        case 2: return new CSequenceAudioTrack();
        case 3: return new CSequenceRealTrack();
        case 4: return new CSequenceColorTrack();
        case 5: return new CSequenceBoolTrack();
        case 6: return new CSequenceStringTrack();
        case 7: return new CSequenceSequenceTrack();
        case 8: return new CSequenceClipMaskTrack();
        case 9: return new CSequenceClipMask_MaskTrack();
        case 10: return new CSequenceClipMask_SubjectTrack();
        case 11: return new CSequenceGroupTrack();
        case 13: return new CSequenceSpriteFramesTrack();
        case 14: return new CSequenceInstanceTrack();
        case 17: return new CSequenceTextTrack();
        case 18: return new CSequenceParticleTrack();
        case 19: return new CSequenceAudioEffectTrack();
        default: return nullptr;
    }
}

bool SequenceTrack_EntriesOf(const RValue* value, std::vector<CSequenceBaseTrack*>* out) {
    RValue* elements = nullptr;
    int32_t count = 0;
    if (!SeqProp_ArrayElements(value, "tracks", &elements, &count)) return false;
    // Entries are appended as they pass, so after a failure out is only partly filled and must not
    // be used: for [track, 5, track] it holds one track and the error names entry 1. Duplicates
    // are let through here; TrackList::Replace drops them.
    for (int32_t k = 0; k < count; ++k) {
        auto* t = RValue_Kind(&elements[k]) == KIND_OBJECT ? Sequence_As<CSequenceBaseTrack>(elements[k].obj) : nullptr;
        if (!t) {
            Error_Raise("Entry %d in array passed to tracks property is not a track", k);
            return false;
        }
        out->push_back(t);
    }
    return true;
}
