/*
 * Gives scripts their view of sequence key data and supports its creation and garbage collection.
 * A key's constructor runs InitProperties, which hands its class's property table and prototype
 * slot to Bind; from then on script reads and writes arrive at the accessors, which cast self and
 * check the index before they touch the key. A setter that raises an error does so before it
 * changes the key, so the old value stays. Curves and sequences that live in a manager's table are
 * stored by index and looked up again on each read, while a curve in no table is held by pointer.
 * Setting a plain value or colour drops the key's curve, because a curve that is set takes
 * precedence.
 */
#include "runner/sequences/track_keys.h"

#include <cmath>

#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_state.h"

namespace {

// The accessors stand in parentheses because the comma between their template arguments would
// otherwise split them into two macro arguments. They name CTrackKeyBase, where the field is
// declared, so the same row serves the table of every key class.
#define CHANNEL_ROW SEQ_ROW("channel", (SeqGetInt<CTrackKeyBase, &CTrackKeyBase::channel>), \
                            (SeqSetInt<CTrackKeyBase, &CTrackKeyBase::channel>))

// --- curve-valued keys ---

template <class K>
void GetCurve(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // A null key means self is of another class. The number given to SeqProp_RefuseIndex is the
    // position of the index argument: 0 for a getter, 1 for a setter, whose new value comes first.
    K* key = Sequence_As<K>(self);
    if (!key || SeqProp_RefuseIndex(args, 0)) return;
    // The embedded flag decides which half of KeyCurve counts; index is meaningful only when it is
    // false.
    QBObjectBase* curve = key->curve.embedded ? key->curve.curve : AnimCurveManager::GetCurve(key->curve.index);
    SeqProp_Object(result, curve);
}

// Accepts a curve object or a curve index. An object that is no curve falls through to the number
// conversion below, so it is judged as an index and not refused at once.
template <class K>
void SetCurve(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // The plain value is left alone here; it is merely out of use for as long as the curve is set.
    K* key = Sequence_As<K>(self);
    if (!key || SeqProp_RefuseIndex(args, 1)) return;
    const RValue* v = &args[0];
    // A curve of the curve table is referred to by its id; one in no table (id -1) is kept.
    if (auto* given = RValue_Kind(v) == KIND_OBJECT ? Sequence_As<CAnimCurve>(v->obj) : nullptr) {
        // Dropping first resets all three fields, so the key never keeps an old index beside a new
        // embedded curve, or an old pointer beside a new index.
        key->curve.Drop();
        if (given->index == -1) {
            key->curve.embedded = true;
            key->curve.curve = given;
        } else {
            key->curve.index = given->index;
        }
        // The key now leads to this curve, by pointer or by id, and the collector has to hear of
        // the new reference from an object it may already have visited.
        GC_WriteBarrier(key, given);
        return;
    }
    // The index is tested before Drop, so a bad one raises the error and the key keeps the curve
    // it had.
    int32_t index = RValue_ToInt32(v);
    if (!AnimCurveManager::Exists(index)) {
        Error_Raise("Invalid curve passed to curve property of keyframe channel");
        return;
    }
    key->curve.Drop();
    key->curve.index = index;
    // The key stores just the number, so the curve object is looked up to give the barrier
    // something to record.
    GC_WriteBarrier(key, AnimCurveManager::GetCurve(index));
}

// Reads the stored plain value even while a curve is set; the curve is not sampled here.
template <class K>
void GetFloatValue(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    K* key = Sequence_As<K>(self);
    if (key && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, key->value);
}

// Shared by the real and audio-effect keys. The script's double is narrowed to float, so a value
// such as 0.1 reads back slightly changed.
template <class K>
void SetFloatValue(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    K* key = Sequence_As<K>(self);
    if (!key || SeqProp_RefuseIndex(args, 1)) return;
    key->value = static_cast<float>(RValue_ToReal(&args[0]));
    // Without this the old curve would go on supplying the value and the number just written would
    // have no effect.
    key->curve.Drop();
}

// [alpha, red, green, blue] in 0..1: bytes 3, 0, 1, 2 of the packed colour.
constexpr int kColourShift[4] = {24, 0, 8, 16};

// Reads one component when an index is given, else builds a new array of all four, so a script
// that edits the returned array does not change the key. With value 0x800000FF, index 0 gives
// alpha 128/255, about 0.502, index 1 gives red 1.0, and indices 2 and 3 give 0.
void GetColour(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CColorTrackKey>(self);
    if (!key) return;
    int32_t i = SeqProp_Index(args, 0);
    // INT32_MIN is the mark for no index given, so it can't be treated as an out-of-range index.
    if (i != INT32_MIN) {
        // The unsigned cast lets one comparison refuse negatives as well: -1 becomes 4294967295.
        if (uint32_t(i) >= 4u) {
            Error_Raise("trying to access index %d from an array with 4 elements", i);
            return;
        }
        SeqProp_Real(result, double((key->value >> kColourShift[i]) & 0xFF) / 255.0);
        return;
    }
    // Whatever result held before is let go before its fields are overwritten with the new array.
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    for (int k = 3; k >= 0; --k) {
        RValue v{};
        v.real = double((key->value >> kColourShift[k]) & 0xFF) / 255.0;
        v.kind = KIND_NUMBER;
        RValue_SetArrayElement(result, &v, nullptr, k);
    }
}

// Takes a four-element array in the order alpha, red, green, blue, or a number that is already
// packed. The two differ in scale and layout: the number 255 means full red with alpha 0, while an
// array holds fractions of 1.
void SetColour(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CColorTrackKey>(self);
    if (!key || SeqProp_RefuseIndex(args, 1)) return;
    const RValue* v = &args[0];
    uint32_t packed;
    if (RValue_Kind(v) == KIND_ARRAY) {
        // The length must be exactly 4; a three-element colour without alpha is refused, not
        // filled up.
        if (!v->arr || v->arr->length != 4 || !v->arr->elements) {
            Error_Raise("Invalid array passed to color property");
            return;
        }
        packed = 0;
        for (int k = 0; k < 4; ++k) {
            // Truncates and does not round, so 0.5 gives 127. Values outside 0..1 wrap and are not
            // clamped: 1.5 scales to 382 and ends as 126. The fmod brings the number into a range
            // that int64_t can hold before the cast, as casting a larger double is undefined.
            double scaled = std::trunc(RValue_ToReal(&v->arr->elements[k]) * 255.0);
            // Only the low 8 bits are kept; a value no integer holds gives 0.
            auto byte = std::isfinite(scaled) ? uint32_t(int64_t(std::fmod(scaled, 256.0))) & 0xFF : 0u;
            packed |= byte << kColourShift[k];
        }
    } else {
        // The bits are taken as they come, with no scaling; -1 sets all of them and gives opaque
        // white.
        packed = uint32_t(RValue_ToInt32(v));
    }
    key->value = packed;
    // As with the real value, a curve left in place would hide the new colour.
    key->curve.Drop();
}

// --- nested sequences ---

void GetSequence(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CSequenceTrackKey>(self);
    // The lookup happens at every read, so the script gets whatever sequence the table holds under
    // that index now.
    if (key && !SeqProp_RefuseIndex(args, 0)) SeqProp_Object(result, SequenceManager::GetSequence(key->sequenceIndex));
}

// Accepts a sequence object or a sequence index. An object of another class gives null and is
// refused, with no attempt to read it as a number.
void SetSequence(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CSequenceTrackKey>(self);
    if (!key || SeqProp_RefuseIndex(args, 1)) return;
    const RValue* v = &args[0];
    CSequence* sequence = RValue_Kind(v) == KIND_OBJECT ? Sequence_As<CSequence>(v->obj)
                                                        : SequenceManager::GetSequence(RValue_ToInt32(v));
    // The null test must come first. The membership test is needed because the key keeps an id
    // alone, and a sequence outside the table could not be found again through it.
    if (!sequence || !SequenceManager::ContainsSequence(sequence)) {
        Error_Raise("Invalid sequence passed to sequence property of keyframe channel");
        return;
    }
    key->sequenceIndex = SequenceManager::IdOf(sequence);
}

// --- text alignment ---

void GetAlignH(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CTextTrackKey>(self);
    // Both alignments share one integer: with alignment 0x0201 the horizontal value is 1 and the
    // vertical value is 2.
    if (key && !SeqProp_RefuseIndex(args, 0)) SeqProp_Int32(result, key->alignment & 0xFF);
}
void SetAlignH(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CTextTrackKey>(self);
    // Clears and refills the low byte alone, so the vertical alignment survives. A value above 255
    // loses its higher bits.
    if (key && !SeqProp_RefuseIndex(args, 1))
        key->alignment = (key->alignment & ~0xFF) | (RValue_ToInt32(&args[0]) & 0xFF);
}
void GetAlignV(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CTextTrackKey>(self);
    // No mask is applied after the shift, so this is the vertical byte alone only while the bits
    // above 15 are zero; the two setters never change those bits.
    if (key && !SeqProp_RefuseIndex(args, 0)) SeqProp_Int32(result, key->alignment >> 8);
}
void SetAlignV(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CTextTrackKey>(self);
    // The mask comes before the shift, so a large value can't spill past bit 15. Setting 2 on
    // 0x0001 gives 0x0201.
    if (key && !SeqProp_RefuseIndex(args, 1))
        key->alignment = (key->alignment & ~0xFF00) | ((RValue_ToInt32(&args[0]) & 0xFF) << 8);
}

// --- message events ---

void GetEvents(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CMessageEventKey>(self);
    if (!key) return;
    auto count = int32_t(key->events.size());
    int32_t i = SeqProp_Index(args, 0);
    if (i != INT32_MIN) {
        // Count is 0 for a key without events, so every index is refused then, while a read
        // without an index gives an empty array.
        if (i < 0 || i >= count) {
            Error_Raise("Trying to access entry %d in an array with %d elements", i, count);
            return;
        }
        SeqProp_String(result, key->events[size_t(i)]->Get());
        return;
    }
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    for (int32_t k = count - 1; k >= 0; --k) {
        RValue v{};
        // An event whose text is null is shown to scripts as an empty string, so the array keeps
        // its length and positions.
        RValue_InitString(&v, key->events[size_t(k)]->Get() ? key->events[size_t(k)]->Get() : "");
        RValue_SetArrayElement(result, &v, nullptr, k);
        // The local value is destroyed on each pass, so its own hold on the string does not
        // outlive the loop step.
        RValue_Destroy(&v);
    }
}

// Replaces the whole list. Every entry is checked before the key is touched, so a single
// non-string entry leaves the earlier events in place.
void SetEvents(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* key = Sequence_As<CMessageEventKey>(self);
    if (!key) return;
    if (SeqProp_Indexed(args, 1)) {
        Error_Raise("Can't currently set an individual element of the events property");
        return;
    }
    RValue* elements = nullptr;
    int32_t count = 0;
    if (!SeqProp_ArrayElements(&args[0], "events", &elements, &count)) return;
    std::vector<const char*> texts;
    for (int32_t k = 0; k < count; ++k) {
        if (RValue_Kind(&elements[k]) != KIND_STRING || !elements[k].str) {
            Error_Raise("Entry %d in array passed to events property is not a string", k);
            return;
        }
        // These pointers lead into the strings of the passed array and are borrowed; they serve
        // only until key->SetEvents below has read them.
        texts.push_back(RValueString_Text(elements[k].str));
    }
    key->SetEvents(texts);
}

// --- the tables ---

const NativeClassMethod kBaseRows[] = {CHANNEL_ROW};
// Each class binds a single table of its own, so the channel row is repeated in every one; a new
// key class without it would offer scripts no channel.
const NativeClassMethod kGraphicRows[] = {
    CHANNEL_ROW, SEQ_ROW("spriteIndex", (SeqGetInt<CGraphicTrackKey, &CGraphicTrackKey::spriteIndex>),
                         (SeqSetInt<CGraphicTrackKey, &CGraphicTrackKey::spriteIndex>))};
const NativeClassMethod kAudioRows[] = {
    CHANNEL_ROW,
    SEQ_ROW("soundIndex", (SeqGetInt<CAudioTrackKey, &CAudioTrackKey::soundIndex>),
            (SeqSetInt<CAudioTrackKey, &CAudioTrackKey::soundIndex>)),
    SEQ_ROW("emitterIndex", (SeqGetInt<CAudioTrackKey, &CAudioTrackKey::emitterIndex>),
            (SeqSetInt<CAudioTrackKey, &CAudioTrackKey::emitterIndex>)),
    SEQ_ROW("playbackMode", (SeqGetInt<CAudioTrackKey, &CAudioTrackKey::playbackMode>),
            (SeqSetInt<CAudioTrackKey, &CAudioTrackKey::playbackMode>))};
const NativeClassMethod kRealRows[] = {
    CHANNEL_ROW, SEQ_ROW("value", GetFloatValue<CRealTrackKey>, SetFloatValue<CRealTrackKey>),
    SEQ_ROW("curve", GetCurve<CRealTrackKey>, SetCurve<CRealTrackKey>)};
// Both spellings lead to the same accessors and the same stored value.
const NativeClassMethod kColourRows[] = {CHANNEL_ROW, SEQ_ROW("color", GetColour, SetColour),
                                         SEQ_ROW("colour", GetColour, SetColour),
                                         SEQ_ROW("curve", GetCurve<CColorTrackKey>, SetCurve<CColorTrackKey>)};
const NativeClassMethod kBoolRows[] = {
    CHANNEL_ROW, SEQ_ROW("value", (SeqGetBool<CBoolTrackKey, &CBoolTrackKey::value>),
                         (SeqSetBool<CBoolTrackKey, &CBoolTrackKey::value>))};
const NativeClassMethod kStringRows[] = {
    CHANNEL_ROW, SEQ_ROW("value", (SeqGetText<CStringTrackKey, &CStringTrackKey::value>),
                         (SeqSetText<CStringTrackKey, &CStringTrackKey::value>))};
const NativeClassMethod kSequenceRows[] = {CHANNEL_ROW, SEQ_ROW("sequence", GetSequence, SetSequence)};
const NativeClassMethod kSpriteFramesRows[] = {
    CHANNEL_ROW, SEQ_ROW("imageIndex", (SeqGetInt<CSpriteFramesTrackKey, &CSpriteFramesTrackKey::imageIndex>),
                         (SeqSetInt<CSpriteFramesTrackKey, &CSpriteFramesTrackKey::imageIndex>))};
const NativeClassMethod kInstanceRows[] = {
    CHANNEL_ROW, SEQ_ROW("objectIndex", (SeqGetInt<CInstanceTrackKey, &CInstanceTrackKey::objectIndex>),
                         (SeqSetInt<CInstanceTrackKey, &CInstanceTrackKey::objectIndex>))};
// The two alignment rows have accessors of their own because they address one byte each of a
// shared field, which the generic integer accessors can't do.
const NativeClassMethod kTextRows[] = {
    CHANNEL_ROW,
    SEQ_ROW("text", (SeqGetText<CTextTrackKey, &CTextTrackKey::text>), (SeqSetText<CTextTrackKey,
            &CTextTrackKey::text>)),
    SEQ_ROW("wrap", (SeqGetBool<CTextTrackKey, &CTextTrackKey::wrap>), (SeqSetBool<CTextTrackKey,
            &CTextTrackKey::wrap>)),
    SEQ_ROW("alignmentV", GetAlignV, SetAlignV), SEQ_ROW("alignmentH", GetAlignH, SetAlignH),
    SEQ_ROW("fontIndex", (SeqGetInt<CTextTrackKey, &CTextTrackKey::fontIndex>),
            (SeqSetInt<CTextTrackKey, &CTextTrackKey::fontIndex>))};
const NativeClassMethod kParticleRows[] = {
    CHANNEL_ROW,
    SEQ_ROW("particleSystemIndex", (SeqGetInt<CParticleTrackKey, &CParticleTrackKey::particleSystemIndex>),
            (SeqSetInt<CParticleTrackKey, &CParticleTrackKey::particleSystemIndex>))};
const NativeClassMethod kAudioEffectRows[] = {
    CHANNEL_ROW, SEQ_ROW("value", GetFloatValue<CAudioEffectTrackKey>, SetFloatValue<CAudioEffectTrackKey>),
    SEQ_ROW("curve", GetCurve<CAudioEffectTrackKey>, SetCurve<CAudioEffectTrackKey>)};
const NativeClassMethod kMessageRows[] = {CHANNEL_ROW, SEQ_ROW("events", GetEvents, SetEvents)};

// N is deduced from the table, so the row count follows when a row is added. The slot is a pointer
// to member, which lets each class name its own prototype in the shared sequence state.
template <int N>
void Bind(CTrackKeyBase* key, QBObjectBase* SequencePrototypes::*slot, const char* name, const char* protoName,
          const NativeClassMethod (&rows)[N]) {
    key->InitNativeClass(&(Sequence_State().prototypes.*slot), name, protoName, rows, N);
}

// Pushes the embedded curve alone; a curve named by index leaves the pointer null. The constant
// true lets callers chain it after the base class's mark with &&.
bool MarkCurve(const KeyCurve& curve) {
    if (curve.curve) GC_PushMark(curve.curve, false);
    return true;
}

}  // namespace

// Does not call InitProperties: during this constructor a virtual call would reach the base
// version and install the wrong table. The derived constructors make the call themselves.
CTrackKeyBase::CTrackKeyBase() { kind = OBJECT_KIND_TRACK_KEY; }

void CTrackKeyBase::InitProperties() {
    Bind(this, &SequencePrototypes::baseKey, "SequenceKeyframeData", "SequenceKeyframeDataPrototype", kBaseRows);
}
void CGraphicTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::graphicKey, "SequenceGraphicKeyframeData", "SequenceGraphicKeyframeDataPrototype",
         kGraphicRows);
}
void CAudioTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::audioKey, "SequenceAudioKeyframeData", "SequenceAudioKeyframeDataPrototype",
         kAudioRows);
}
void CRealTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::realKey, "SequenceRealKeyframeData", "SequenceRealKeyframeDataPrototype",
         kRealRows);
}
void CColorTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::colourKey, "SequenceColourKeyframeData", "SequenceColourKeyframeDataPrototype",
         kColourRows);
}
void CBoolTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::boolKey, "SequenceBoolKeyframeData", "SequenceBoolKeyframeDataPrototype",
         kBoolRows);
}
void CStringTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::stringKey, "SequenceStringKeyframeData", "SequenceStringKeyframeDataPrototype",
         kStringRows);
}
void CSequenceTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::sequenceKey, "SequenceSequenceKeyframeData",
         "SequenceSequenceKeyframeDataPrototype", kSequenceRows);
}
void CSpriteFramesTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::spriteFramesKey, "SequenceSpriteFramesKeyframeData",
         "SequenceSpriteFramesKeyframeDataPrototype", kSpriteFramesRows);
}
void CInstanceTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::instanceKey, "SequenceInstanceKeyframeData",
         "SequenceInstanceKeyframeDataPrototype", kInstanceRows);
}
void CTextTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::textKey, "SequenceTextKeyframeData", "SequenceTextKeyframeDataPrototype",
         kTextRows);
}
void CParticleTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::particleKey, "SequenceParticleKeyframeData",
         "SequenceParticleKeyframeDataPrototype", kParticleRows);
}
void CAudioEffectTrackKey::InitProperties() {
    Bind(this, &SequencePrototypes::audioEffectKey, "SequenceAudioEffectKeyframeData",
         "SequenceAudioEffectKeyframeDataPrototype", kAudioEffectRows);
}
void CMessageEventKey::InitProperties() {
    Bind(this, &SequencePrototypes::messageKey, "SequenceMessageEventKeyframeData",
         "SequenceMessageEventKeyframeDataPrototype", kMessageRows);
}

// When the base returns false the && stops there and the curve is not pushed; otherwise the result
// is true.
bool CCurvedValueKey::GCMark(uint32_t* bitmap, int bits) {
    return CTrackKeyBase::GCMark(bitmap, bits) && MarkCurve(curve);
}
bool CColorTrackKey::GCMark(uint32_t* bitmap, int bits) {
    return CTrackKeyBase::GCMark(bitmap, bits) && MarkCurve(curve);
}
// The key holds an index and no pointer, so the sequence must be looked up here for the collector
// to reach it through the key. An index that finds nothing is skipped.
bool CSequenceTrackKey::GCMark(uint32_t* bitmap, int bits) {
    if (!CTrackKeyBase::GCMark(bitmap, bits)) return false;
    if (CSequence* sequence = SequenceManager::GetSequence(sequenceIndex)) GC_PushMark(sequence, false);
    return true;
}

// The vector holds raw pointers that the key owns, so they are deleted one by one.
CMessageEventKey::~CMessageEventKey() {
    for (OwnedText* t : events) delete t;
}

// Builds the complete new list before the old texts are deleted, so pointers that lead into the
// old texts can still be read while the new ones are filled. An empty list clears the events.
void CMessageEventKey::SetEvents(const std::vector<const char*>& texts) {
    std::vector<OwnedText*> fresh;
    for (const char* text : texts) {
        fresh.push_back(new OwnedText());
        fresh.back()->Set(text);
    }
    for (OwnedText* t : events) delete t;
    events = std::move(fresh);
}

// Has no table of its own, so it installs the base one by a qualified call and scripts see channel
// only. The event is an ordinary writable member on each object, separate from the field
// eventName.
CMomentEventKey::CMomentEventKey() {
    CTrackKeyBase::InitProperties();
    SetMemberReal("event", -1, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
}

// The numbers are keyframe type numbers and must stay in step with the track types tested
// elsewhere, such as 7 for nested sequences. Types 8 to 12 have no key class, and the audio-effect
// key can't be made through here, so callers must handle null.
CTrackKeyBase* TrackKey_New(int32_t type) {
    switch (type) {
        case 1: return new CGraphicTrackKey();
        case 2: return new CAudioTrackKey();
        case 3: return new CRealTrackKey();
        case 4: return new CColorTrackKey();
        case 5: return new CBoolTrackKey();
        case 6: return new CStringTrackKey();
        case 7: return new CSequenceTrackKey();
        case 13: return new CSpriteFramesTrackKey();
        case 14: return new CInstanceTrackKey();
        case 15: return new CMessageEventKey();
        case 16: return new CMomentEventKey();
        case 17: return new CTextTrackKey();
        case 18: return new CParticleTrackKey();
        default: return nullptr;
    }
}
