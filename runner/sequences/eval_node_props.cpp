// The script properties of an evaluation node: the values a track evaluated to, which scripts read
// and override. A write sets the node's mask bits for that parameter, as evaluation does, so the
// element's update treats the value as set.
#include <cmath>
#include <iterator>
#include <vector>

#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence_node_matrix.h"
#include "runner/sequences/sequence_props.h"
#include "runner/sequences/tracks.h"
#include "runner/sequences/sequence_state.h"

namespace {

// The same numbers pick the key classes in Keyframe_New, so a node's track type tells which of its
// shared slots and text values mean something.
constexpr int32_t kGraphicTrack = 1, kAudioTrack = 2, kSequenceTrack = 7, kInstanceTrack = 14, kTextTrack = 17;

// A node that no update has bound to a track yet has a null track and counts as no type at all:
// typed reads then give their fallback, and text writes do nothing.
bool IsText(const TrackEvalNode* n) { return n->track && n->track->type == kTextTrack; }
bool OfType(const TrackEvalNode* n, int32_t type) { return n->track && n->track->type == type; }

// Starts again from identity and composes the matrix from the position, scale, rotation and origin
// fields alone. Elements a script wrote through "matrix" are therefore lost at the next write of
// any field that rebuilds, such as posx.
void RebuildMatrix(TrackEvalNode* n) {
    n->matrix = Matrix_Identity();
    SequenceNode_BuildMatrix(&n->matrix, n->posx, n->posy, n->scalex, n->scaley, n->rotation, n->xorigin, n->yorigin);
}

// The elements of an array value of exactly `count` elements, else "Invalid array passed to <what>
// property" and null.
const RValue* ArrayOf(const RValue* v, int32_t count, const char* what) {
    // The length must match exactly: 3 or 5 elements for a colour are refused just like a value
    // that is no array. Callers test for null before they store anything, so a refused array
    // leaves the node's values and mask as they were.
    if (RValue_Kind(v) == KIND_ARRAY && v->arr && v->arr->length == count && v->arr->elements) return v->arr->elements;
    Error_Raise("Invalid array passed to %s property", what);
    return nullptr;
}

// One unsigned comparison covers both ends: index -1 becomes 4294967295, which is not below a
// count of 4 or 16. Callers must test the result before indexing, because the raw float arrays
// behind it have no check of their own.
bool WriteIndexInRange(int32_t index, int32_t count) {
    if (uint32_t(index) < uint32_t(count)) return true;
    Error_Raise("Trying to access index %d from an array with %d elements", index, count);
    return false;
}

bool ReadIndexInRange(int32_t index, int32_t count) {
    if (index >= 0 && index < count) return true;
    Error_Raise("trying to access index %d from an array with %d elements", index, count);
    return false;
}

// The old value of result is released before its fields are overwritten, since afterwards nothing
// would point at what it held. The elements are then stored from the last index down, 15 to 0 for
// a matrix, each widened from float to a script number.
void RealArray(RValue* result, const float* values, int32_t count) {
    RValue_Release(result);
    result->flags = 0;
    result->arr = RValueArray::Create();
    result->kind = KIND_ARRAY;
    for (int32_t k = count; k-- > 0;) {
        RValue v{};
        v.kind = KIND_NUMBER;
        v.real = values[k];
        RValue_SetArrayElement(result, &v, nullptr, k);
    }
}

// Rows 1-14: a float field; Flag marks an explicit origin or image value; Rebuild remakes the matrix.
template <float TrackEvalNode::*F>
void GetField(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // The 0 is the argument slot where a read's index would sit; writes pass 1, because their
    // args[0] is the value. These fields are single numbers, so a refused index ends the call with
    // result untouched.
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (n && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, n->*F);
}
// Everything but the value is fixed at compile time per property row. The field has to be stored
// before the rebuild, which reads it back from the node, and the rebuild is skipped for audio and
// image values because the matrix does not depend on them.
template <float TrackEvalNode::*F, uint64_t Bits, uint8_t Flag, bool Rebuild>
void SetField(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 1)) return;
    n->*F = float(RValue_ToReal(&args[0]));
    // Rows without an origin or image flag pass kNoFlag, which is 0 and leaves explicitFlags
    // unchanged.
    n->explicitFlags |= Flag;
    if (Rebuild) RebuildMatrix(n);
    n->setMask |= Bits;
}
// The extra parentheses around SetField keep the commas of its template arguments from being read
// as separators of SEQ_ROW's own arguments. GetField has a single template argument and needs
// none.
#define NODE_FIELD(name, field, bits, flag, rebuild) \
    SEQ_ROW(name, GetField<&TrackEvalNode::field>, (SetField<&TrackEvalNode::field, bits, flag, rebuild>))

void GetMatrix(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    // INT32_MIN stands for "no index given", so it can never be used as a real index. Without an
    // index the script gets a fresh array of 16 numbers, and changing that array does not change
    // the node.
    const int32_t i = SeqProp_Index(args, 0);
    if (i == INT32_MIN) RealArray(result, n->matrix.m, 16);
    else if (ReadIndexInRange(i, 16)) SeqProp_Real(result, n->matrix.m[i]);
}

// Replaces all 16 elements or a single one and marks the result as set. The position, rotation,
// scale and origin fields are not derived back from it, so they may disagree with the matrix until
// one of them is written and RebuildMatrix runs.
void SetMatrix(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    const int32_t i = SeqProp_Index(args, 1);
    if (i == INT32_MIN) {
        const RValue* e = ArrayOf(&args[0], 16, "matrix");
        if (!e) return;
        for (int32_t k = 0; k < 16; ++k) n->matrix.m[k] = float(RValue_ToReal(&e[k]));
    } else {
        if (!WriteIndexInRange(i, 16)) return;
        n->matrix.m[i] = float(RValue_ToReal(&args[0]));
    }
    // 0xC100 is bits 8, 14 and 15, so one matrix write marks three parameter kinds as holding
    // values. Both branches reach this line only after their checks have passed.
    n->setMask |= 0xC100;
}

// Colours are stored red, green, blue, alpha; scripts see [alpha, red, green, blue].
constexpr int32_t kStored[4] = {3, 0, 1, 2};

// Reorders on the way out, so index 0 reads c[3], the alpha, and index 1 reads c[0], the red. The
// reordered copy serves the whole-array read and the single read alike, which keeps the two in the
// same order.
template <float (TrackEvalNode::*F)[4]>
void GetColour(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    const float* c = n->*F;
    const int32_t i = SeqProp_Index(args, 0);
    const float seen[4] = {c[3], c[0], c[1], c[2]};
    if (i == INT32_MIN) RealArray(result, seen, 4);
    else if (ReadIndexInRange(i, 4)) SeqProp_Real(result, seen[i]);
}

// Accepts three forms: one component by index, an array of four in script order, or one packed
// number. The index is looked at first, so with an index the value is taken as a single component
// and not as a packed colour. Components are stored as given, without clamping to 0..1.
template <float (TrackEvalNode::*F)[4], uint64_t Bit, const char* What>
void SetColour(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    float* c = n->*F;
    const int32_t i = SeqProp_Index(args, 1);
    if (i != INT32_MIN) {
        if (!WriteIndexInRange(i, 4)) return;
        c[kStored[i]] = float(RValue_ToReal(&args[0]));
    } else if (RValue_Kind(&args[0]) == KIND_ARRAY) {
        const RValue* e = ArrayOf(&args[0], 4, What);
        if (!e) return;
        for (int32_t k = 0; k < 4; ++k) c[kStored[k]] = float(RValue_ToReal(&e[k]));
    } else {
        // The packed number holds alpha in the top byte, then red, green and blue. 0xFF804020
        // gives alpha 1, red 128/255 (about 0.502), green 64/255 (about 0.251) and blue 32/255
        // (about 0.125).
        const uint32_t word = uint32_t(RValue_ToInt32(&args[0]));
        c[3] = float((word >> 24) & 0xFF) / 255.0f;
        c[0] = float((word >> 16) & 0xFF) / 255.0f;
        c[1] = float((word >> 8) & 0xFF) / 255.0f;
        c[2] = float(word & 0xFF) / 255.0f;
    }
    n->setMask |= Bit;
}

// Named arrays, because a string literal cannot be a template argument and SetColour takes its
// property name as one.
constexpr char kColorMultiply[] = "colorMultiply";
constexpr char kColorAdd[] = "colorAdd";

// Rows 20-25: what the node's track type keeps; Missing on a node of another type.
template <int32_t Type, int32_t Slot, int32_t Missing>
void GetSlot(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Slot 0 serves the sprite, the emitter and the instance alike. Without the type test a
    // graphic node's sprite index would come out as its emitterIndex. The fallback is -4 for
    // instanceID and -1 for the other rows.
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (n && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, OfType(n, Type) ? n->slots[Slot] : Missing);
}

// The result can be of two kinds: the sequence object while a sequence track has one, otherwise
// the number -1. Scripts have to tell them apart before using the value as an object.
void GetNestedSequence(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 0)) return;
    if (OfType(n, kSequenceTrack) && n->sequence) SeqProp_Object(result, n->sequence);
    else SeqProp_Real(result, -1);
}

// Rows 26-30: the text layout values, on text tracks only.
template <int32_t K>
void GetTextValue(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (n && !SeqProp_RefuseIndex(args, 0)) SeqProp_Real(result, IsText(n) ? n->textValues[K] : -1);
}
// A write to a node of another type is dropped without an error, and its mask bit stays clear.
// frameSizeX and frameSizeY share bit 20, so writing one marks both as set and the other counts
// with whatever it holds, 0 by default.
template <int32_t K, uint64_t Bit>
void SetTextValue(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 1) || !IsText(n)) return;
    n->textValues[K] = float(RValue_ToReal(&args[0]));
    n->setMask |= Bit;
}

// The node's text effects on a text track, made with their defaults when missing; null elsewhere.
TextEffectRecord* Effects(TrackEvalNode* n) {
    if (!IsText(n)) return nullptr;
    // A record made here starts from the member defaults, such as a glowEnd of 32, so a write of
    // one setting leaves the others at sensible values. The record belongs to the node.
    if (!n->textEffects) n->textEffects = new TextEffectRecord();
    return n->textEffects;
}
// Reading never makes a record, so a getter has to cope with null and answer 0 or zeros.
const TextEffectRecord* EffectsToRead(const TrackEvalNode* n) { return IsText(n) ? n->textEffects : nullptr; }

// Rows 31-43: effect numbers; 0 where there are none.
template <float TextEffectRecord::*F>
void GetEffect(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 0)) return;
    const TextEffectRecord* e = EffectsToRead(n);
    SeqProp_Real(result, e ? e->*F : 0);
}
// The bit is set only when there was a record to write to, so a node that is not on a text track
// never claims an effect value. The two shadow offsets share bit 32, which is one reason the mask
// needs 64 bits.
template <float TextEffectRecord::*F, uint64_t Bit>
void SetEffect(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 1)) return;
    if (TextEffectRecord* e = Effects(n)) {
        e->*F = float(RValue_ToReal(&args[0]));
        n->setMask |= Bit;
    }
}
#define NODE_EFFECT(name, field, bit) \
    SEQ_ROW(name, GetEffect<&TextEffectRecord::field>, (SetEffect<&TextEffectRecord::field, bit>))

// Rows 46-49: the effect switches, which set no bit.
template <bool TextEffectRecord::*F>
void GetSwitch(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 0)) return;
    const TextEffectRecord* e = EffectsToRead(n);
    SeqProp_Real(result, e && e->*F ? 1 : 0);
}
// Any value is reduced to true or false. No mask bit goes with the switches, so setMask does not
// show that a script has changed one.
template <bool TextEffectRecord::*F>
void SetSwitch(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n || SeqProp_RefuseIndex(args, 1)) return;
    if (TextEffectRecord* e = Effects(n)) e->*F = RValue_ToBool(&args[0]);
}
#define NODE_SWITCH(name, field) SEQ_ROW(name, GetSwitch<&TextEffectRecord::field>, SetSwitch<&TextEffectRecord::field>)

// Effect colours: an alpha float beside a packed red (bits 0-7), green and blue.
uint32_t ByteOf(double v) { return uint32_t(int64_t(v * 255)) & 0xFF; }

// Joins the separate alpha float and the packed word into the [alpha, red, green, blue] order of
// the other colours. The word's top byte is not used: the default outline, 0xFF000000 with an
// alpha of 1, reads as [1, 0, 0, 0] because of the float.
template <uint32_t TextEffectRecord::*C, float TextEffectRecord::*A>
void GetEffectColour(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    const int32_t i = SeqProp_Index(args, 0);
    const TextEffectRecord* e = EffectsToRead(n);
    // Without a record the answer keeps its usual shape, four zeros or a single 0. The index is
    // not range-checked here, as there is nothing to index.
    if (!e) {
        const float zeros[4] = {};
        if (i == INT32_MIN) RealArray(result, zeros, 4);
        else SeqProp_Real(result, 0);
        return;
    }
    const uint32_t c = e->*C;
    const float seen[4] = {e->*A, float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                           float((c >> 16) & 0xFF) / 255.0f};
    if (i == INT32_MIN) RealArray(result, seen, 4);
    else if (ReadIndexInRange(i, 4)) SeqProp_Real(result, seen[i]);
}

// Takes the same three forms as SetColour but splits them over two fields. The record is fetched
// first, so on a node that is not a text track nothing is written and even a bad index or array
// passes without an error.
template <uint32_t TextEffectRecord::*C, float TextEffectRecord::*A, uint64_t Bit>
void SetEffectColour(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (!n) return;
    TextEffectRecord* e = Effects(n);
    if (!e) return;
    const int32_t i = SeqProp_Index(args, 1);
    uint32_t& c = e->*C;
    if (i != INT32_MIN) {
        // Has to come before the shift below, since only indices 1 to 3 give valid byte positions.
        if (!WriteIndexInRange(i, 4)) return;
        const double v = RValue_ToReal(&args[0]);
        // Alpha keeps its full float precision; the others replace one byte of the word. Index 2
        // clears bits 8-15 and puts green there. ByteOf truncates, so 0.5 becomes 127 and reads
        // back as about 0.498, and it keeps only the low eight bits, so components belong in 0..1.
        if (i == 0) e->*A = float(v);
        else c = (c & ~(0xFFu << (8 * (i - 1)))) | (ByteOf(v) << (8 * (i - 1)));
    } else if (RValue_Kind(&args[0]) == KIND_ARRAY) {
        const RValue* v = ArrayOf(&args[0], 4, kColorMultiply);
        if (!v) return;
        e->*A = float(RValue_ToReal(&v[0]));
        c = ByteOf(RValue_ToReal(&v[1])) | ByteOf(RValue_ToReal(&v[2])) << 8 | ByteOf(RValue_ToReal(&v[3])) << 16;
    } else {
        // The script's number has red in bits 16-23, the stored word has it in bits 0-7, so red
        // and blue change places while green stays. 0xFF804020 stores an alpha of 1 and the word
        // 0x204080.
        const uint32_t word = uint32_t(RValue_ToInt32(&args[0]));
        e->*A = float(word >> 24) / 255.0f;
        c = ((word >> 16) & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16;
    }
    n->setMask |= Bit;
}
// Both functions take several template arguments here, so both need the parentheses.
#define NODE_EFFECT_COLOUR(name, colour, alpha, bit)                                        \
    SEQ_ROW(name, (GetEffectColour<&TextEffectRecord::colour, &TextEffectRecord::alpha>), \
            (SetEffectColour<&TextEffectRecord::colour, &TextEffectRecord::alpha, bit>))

void GetTrack(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (n && !SeqProp_RefuseIndex(args, 0)) SeqProp_Object(result, n->track);
}

void GetParent(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* n = Sequence_As<TrackEvalNode>(self);
    if (n && !SeqProp_RefuseIndex(args, 0)) SeqProp_Object(result, n->parent);
}

// Does not refuse an index like its neighbours, because activeTracks is a list: the index goes on
// to TrackEvalNode_ReadList. A node without children reads as an empty list.
void GetChildren(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* n = Sequence_As<TrackEvalNode>(self)) TrackEvalNode_ReadList(result, args, n->firstChild);
}

constexpr uint8_t kNoFlag = 0;
#define COLOUR_ROW(name, field, bit, what) \
    SEQ_ROW(name, GetColour<&TrackEvalNode::field>, (SetColour<&TrackEvalNode::field, bit, what>))

// Each row ties a script name to its getter and setter, and the read-only values have nullptr in
// the setter's place. The color and colour spellings are separate rows on the same field and bit,
// so a change to one has to be made to its twin as well.
const NativeClassMethod kNodeRows[] = {
    NODE_FIELD("posx", posx, 0xE, kNoFlag, true),
    NODE_FIELD("posy", posy, 0xE, kNoFlag, true),
    NODE_FIELD("rotation", rotation, 0x8, kNoFlag, true),
    NODE_FIELD("scalex", scalex, 0xF, kNoFlag, true),
    NODE_FIELD("scaley", scaley, 0xF, kNoFlag, true),
    NODE_FIELD("xorigin", xorigin, 0x2E, kNodeExplicitXOrigin, true),
    NODE_FIELD("yorigin", yorigin, 0x2F, kNodeExplicitYOrigin, true),
    NODE_FIELD("gain", gain, 0x5, kNoFlag, false),
    NODE_FIELD("pitch", pitch, 0x6, kNoFlag, false),
    NODE_FIELD("falloffRef", falloffRef, 0x7, kNoFlag, false),
    NODE_FIELD("falloffMax", falloffMax, 0x7, kNoFlag, false),
    NODE_FIELD("falloffFactor", falloffFactor, 0x7, kNoFlag, false),
    NODE_FIELD("imageindex", imageindex, 0x12, kNodeExplicitImageIndex, false),
    NODE_FIELD("imagespeed", imagespeed, 0x11, kNodeExplicitImageSpeed, false),
    SEQ_ROW("matrix", GetMatrix, SetMatrix),
    COLOUR_ROW("colormultiply", colormultiply, 0x400, kColorMultiply),
    COLOUR_ROW("colourmultiply", colormultiply, 0x400, kColorMultiply),
    COLOUR_ROW("coloradd", coloradd, 0x200, kColorAdd),
    COLOUR_ROW("colouradd", coloradd, 0x200, kColorAdd),
    SEQ_ROW("spriteIndex", (GetSlot<kGraphicTrack, 0, -1>), nullptr),
    SEQ_ROW("emitterIndex", (GetSlot<kAudioTrack, 0, -1>), nullptr),
    SEQ_ROW("soundIndex", (GetSlot<kAudioTrack, 1, -1>), nullptr),
    SEQ_ROW("instanceID", (GetSlot<kInstanceTrack, 0, -4>), nullptr),
    SEQ_ROW("sequenceID", (GetSlot<kSequenceTrack, 2, -1>), nullptr),
    SEQ_ROW("sequence", GetNestedSequence, nullptr),
    SEQ_ROW("frameSizeX", GetTextValue<0>, (SetTextValue<0, 0x100000>)),
    SEQ_ROW("frameSizeY", GetTextValue<1>, (SetTextValue<1, 0x100000>)),
    SEQ_ROW("characterSpacing", GetTextValue<2>, (SetTextValue<2, 0x200000>)),
    SEQ_ROW("lineSpacing", GetTextValue<3>, (SetTextValue<3, 0x400000>)),
    SEQ_ROW("paragraphSpacing", GetTextValue<4>, (SetTextValue<4, 0x800000>)),
    NODE_EFFECT("thickness", thickness, 0x1000000),
    NODE_EFFECT_COLOUR("coreColor", coreColour, coreAlpha, 0x2000000),
    NODE_EFFECT_COLOUR("coreColour", coreColour, coreAlpha, 0x2000000),
    NODE_EFFECT("glowStart", glowStart, 0x4000000),
    NODE_EFFECT("glowEnd", glowEnd, 0x8000000),
    NODE_EFFECT_COLOUR("glowColor", glowColour, glowAlpha, 0x10000000),
    NODE_EFFECT_COLOUR("glowColour", glowColour, glowAlpha, 0x10000000),
    NODE_EFFECT("outlineDist", outlineDist, 0x20000000),
    NODE_EFFECT_COLOUR("outlineColor", outlineColour, outlineAlpha, 0x40000000),
    NODE_EFFECT_COLOUR("outlineColour", outlineColour, outlineAlpha, 0x40000000),
    NODE_EFFECT("shadowSoftness", shadowSoftness, 0x80000000),
    NODE_EFFECT("shadowOffsetX", shadowOffsetX, 0x100000000),
    NODE_EFFECT("shadowOffsetY", shadowOffsetY, 0x100000000),
    NODE_EFFECT_COLOUR("shadowColor", shadowColour, shadowAlpha, 0x200000000),
    NODE_EFFECT_COLOUR("shadowColour", shadowColour, shadowAlpha, 0x200000000),
    NODE_SWITCH("effectsEnabled", effectsEnabled),
    NODE_SWITCH("glowEnabled", glowEnabled),
    NODE_SWITCH("outlineEnabled", outlineEnabled),
    NODE_SWITCH("dropShadowEnabled", dropShadowEnabled),
    SEQ_ROW("track", GetTrack, nullptr),
    SEQ_ROW("parent", GetParent, nullptr),
    SEQ_ROW("activeTracks", GetChildren, nullptr),
};

}  // namespace

// Gathers the whole chain into a temporary vector on every read, even when only one index is
// wanted. A null first gives an empty list, and the chain has to end in null for the loop to stop.
void TrackEvalNode_ReadList(RValue* result, const RValue* args, TrackEvalNode* first) {
    std::vector<QBObjectBase*> nodes;
    for (TrackEvalNode* n = first; n; n = n->next) nodes.push_back(n);
    SeqProp_ReadObjectList(result, args, nodes);
}

// The row count is taken from the table itself, so a property is added or removed by editing
// kNodeRows alone.
void TrackEvalNode::InitProperties() {
    InitNativeClass(&Sequence_State().prototypes.evalNode, "SequenceEvalNode", "SequenceEvalNodePrototype", kNodeRows,
                    int(std::size(kNodeRows)));
}
