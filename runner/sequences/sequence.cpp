/*
 * Gives a sequence its script properties, its starting state and its part in garbage collection.
 * The constructor hands the row table to InitNativeClass, and from then on script reads and writes
 * of a property reach the getter or setter in its row. Those handlers first turn self into a
 * CSequence and do nothing if it is another class, then deal with an array index, then touch the
 * field. GCMark must reach each collected object that the constructor and the track setter attach.
 */
#include "runner/sequences/sequence.h"

#include <cmath>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/sequence_state.h"

const char* const kSequenceEventMembers[8] = {"event_create",       "event_destroy",          "event_clean_up",
                                              "event_step",         "event_step_begin",       "event_step_end",
                                              "event_async_system", "event_broadcast_message"};

namespace {

// "loopmode" and "playbackSpeedType": values outside 0..last are reported and not stored.
template <int32_t CSequence::*F, int32_t Last>
void SetChoice(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    // The new value is args[0], so a setter looks for an array index in args[1]; a getter has no
    // value to take and looks in args[0].
    if (!s || SeqProp_RefuseIndex(args, 1)) return;
    int32_t v = RValue_ToInt32(&args[0]);
    if (v >= 0 && v <= Last) {
        s->*F = v;
        return;
    }
    // Prints the value as a real rather than v, so the line shows what the script gave before the
    // conversion to an integer. F is fixed per instantiation, so the comparison just picks the
    // property's name.
    Console_Printf("Trying to set %s property of sequence to out-of-bounds value %f\n",
                   F == &CSequence::loopmode ? "loopmode" : "playbackSpeedType", RValue_ToReal(&args[0]));
}

void SetSpeed(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    // No range is enforced here, unlike length and volume: zero and negative speeds are stored as
    // given.
    if (s && !SeqProp_RefuseIndex(args, 1)) s->playbackSpeed = static_cast<float>(RValue_AsReal(&args[0]));
}

void SetLength(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s || SeqProp_RefuseIndex(args, 1)) return;
    auto v = static_cast<float>(RValue_ToReal(&args[0]));
    // The comparison is written the opposite way round from SetVolume's. Both turn -3 into 0, but
    // a NaN fails either test and so takes the other branch in each; swapping the form changes
    // what a NaN does.
    s->length = v < 0 ? 0 : v;  // a NaN is kept
}

void SetVolume(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s || SeqProp_RefuseIndex(args, 1)) return;
    auto v = static_cast<float>(RValue_ToReal(&args[0]));
    s->volume = v > 0 ? v : 0;  // a NaN becomes 0
}

template <IKeyframeStore* CSequence::*Store>
void GetEventFrames(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s || SeqProp_RefuseIndex(args, 0)) return;
    // INT32_MIN is the index that means no index, so the store answers with all its keyframes. A
    // missing store reads as -1.
    if (!(s->*Store)) SeqProp_Real(result, -1);
    else (s->*Store)->GetKeyframes(result, INT32_MIN);
}

template <IKeyframeStore* CSequence::*Store>
void SetEventFrames(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s) return;
    int32_t index = SeqProp_Index(args, 1);
    // Only whole-list assignment gets past this point, so the index handed to SetKeyframes below
    // is INT32_MIN whenever it is reached.
    if (index != INT32_MIN) {
        Error_Raise("Can't currently set an individual element of the keyframes property");
        return;
    }
    if (!(s->*Store)) {
        Error_Raise("Sequence data is corrupted");
        return;
    }
    (s->*Store)->SetKeyframes(&args[0], index);
}

void GetTracks(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s) return;
    SeqProp_ReadObjectList(result, args, s->tracks.Items());
}

// Each entry is linked in at the front, so the list reads back in reverse array order; an entry
// named twice is linked once.
void SetTracks(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* s = Sequence_As<CSequence>(self);
    if (!s) return;
    if (SeqProp_Indexed(args, 1)) {
        Error_Raise("Can't currently set an individual element of the tracks property");
        return;
    }
    std::vector<CSequenceBaseTrack*> entries;
    // The entries are gathered before the list is touched, so a value that SequenceTrack_EntriesOf
    // refuses leaves the old tracks in place. The null stands where a child list passes its own
    // track: these tracks hang from the sequence itself.
    if (SequenceTrack_EntriesOf(&args[0], &entries)) s->tracks.Replace(s, entries, true, nullptr);
}

// The upper limits given to SetChoice mirror the code that uses the fields: ApplyPlaybackMode
// handles loop modes 0 to 2, and FrameStep knows two speed types. A new mode needs both places
// changed. The extra parentheses keep the commas of two-argument templates from splitting the
// macro's arguments.
const NativeClassMethod kSequenceRows[] = {
    SEQ_ROW("name", (SeqGetText<CSequence, &CSequence::name>), (SeqSetText<CSequence, &CSequence::name>)),
    SEQ_ROW("loopmode", (SeqGetInt<CSequence, &CSequence::loopmode>), (SetChoice<&CSequence::loopmode, 2>)),
    SEQ_ROW("playbackSpeed", (SeqGetFloat<CSequence, &CSequence::playbackSpeed>), SetSpeed),
    SEQ_ROW("playbackSpeedType", (SeqGetInt<CSequence, &CSequence::playbackSpeedType>),
            (SetChoice<&CSequence::playbackSpeedType, 1>)),
    SEQ_ROW("length", (SeqGetFloat<CSequence, &CSequence::length>), SetLength),
    SEQ_ROW("xorigin", (SeqGetFloat<CSequence, &CSequence::xorigin>), (SeqSetFloat<CSequence, &CSequence::xorigin>)),
    SEQ_ROW("yorigin", (SeqGetFloat<CSequence, &CSequence::yorigin>), (SeqSetFloat<CSequence, &CSequence::yorigin>)),
    SEQ_ROW("volume", (SeqGetFloat<CSequence, &CSequence::volume>), SetVolume),
    SEQ_ROW("messageEventKeyframes", GetEventFrames<&CSequence::messageEventKeyframes>,
            SetEventFrames<&CSequence::messageEventKeyframes>),
    SEQ_ROW("momentKeyframes", GetEventFrames<&CSequence::momentKeyframes>,
            SetEventFrames<&CSequence::momentKeyframes>),
    SEQ_ROW("tracks", GetTracks, SetTracks),
};

}  // namespace

CSequence::CSequence() {
    kind = OBJECT_KIND_SEQUENCE;
    InitNativeClass(&Sequence_State().prototypes.sequence, "Sequence", "SequencePrototype", kSequenceRows,
                    int(std::size(kSequenceRows)));
    for (const char* member : kSequenceEventMembers)
        SetMemberReal(member, -1, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    // The numbers choose the key class of each store. The game data loader casts these two stores
    // to message and moment keys without checking, so 15 and 16 must keep matching those classes.
    // The base constructor has already registered this object with the collector, which is why
    // each stored pointer is followed by a write barrier.
    messageEventKeyframes = KeyframeStore_New(15);
    GC_WriteBarrier(this, messageEventKeyframes);
    momentKeyframes = KeyframeStore_New(16);
    GC_WriteBarrier(this, momentKeyframes);
}

// Pushes the direct children once the base class agrees to mark this object; when it answers false
// they are not pushed. A new field that holds a collected object has to be pushed here too, or the
// collector could free it while the sequence still points at it. The event functions are plain
// numbers and need no marking.
bool CSequence::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    GC_PushMark(messageEventKeyframes, false);
    GC_PushMark(momentKeyframes, false);
    for (CSequenceBaseTrack* t = tracks.first; t; t = t->next) GC_PushMark(t, false);
    return true;
}
