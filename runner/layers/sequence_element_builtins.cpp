// The sequence-element built-ins: a playing sequence placed on a layer, its transform on the layer
// and the playback state of its instance.
#include "runner/core/base/console.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/sequence_instances.h"

using namespace RoomLayerManager;

namespace {

// Bits collected in SequenceElement::changes. Setters OR them in, so several changes made before
// the next update add up.
constexpr uint64_t kChangedAngle = 0x100, kChangedPosition = 0x4000, kChangedScale = 0x8000;
constexpr uint64_t kChangedHead = uint64_t(1) << 48;

// A constant expression, so that it can serve as a template argument of Get below.
constexpr auto Find = LayerField_Element<SequenceElement, eLayerElement_Sequence>;
SequenceElement* FindArg(const RValue* args, int argc) { return Find(Arg_GetInt32(args, argc, 0)); }
// Reads from the element itself, so it answers even when no instance is playing, unlike
// F_InstanceGet.
template <auto Field>
constexpr BuiltinHandler Get = LayerField_Get<SequenceElement, Find, Field, -1>;

// The playing instance of the element of argument 0 (null for none).
SequencePlayState* InstanceArg(const RValue* args, int argc) {
    // Two steps can fail: there may be no such sequence element, or the element may have no
    // instance yet. Callers get null for both.
    const SequenceElement* e = FindArg(args, argc);
    return e ? LayerSequences::GetInstance(e->instanceId) : nullptr;
}

// A transform field; the change bit makes the next update apply it even to a paused sequence.
template <float SequenceElement::*Field, uint64_t Changed>
BUILTIN_HANDLER(F_SetTransform) {
    // Set first, so each early return answers -1. A successful call leaves it there too, as
    // setters have nothing else to report.
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    SequenceElement* e = FindArg(args, argc);
    if (!e) {
        Console_PrintfDebug("%s() - invalid sequence element specified", Builtin_CurrentName());
        return;
    }
    e->*Field = Arg_GetFloat(args, argc, 1);
    // x and y share one bit, and so do the two scales, so setting either one marks the pair.
    e->changes |= Changed;
}

// Arguments are layer, x, y and sequence. The result is the new element's id, or -1 if a check
// fails.
BUILTIN_HANDLER(F_Create) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 4)) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = LayerArgs_LayerOrRaise(room, args, argc, "layer_sequence_create() - could not find specified layer in current room");
    if (!layer) return;
    // Resolved before an element is made, so a failed lookup leaves no unused element behind.
    const int32_t sequence = LayerSequences::SequenceIndexOf(args, argc, 3);
    if (sequence < 0) {
        Error_RaiseText("layer_sequence_create() - couldn't find specified sequence\n");
        return;
    }
    SequenceElement* e = RoomLayerManager_NewSequenceElement();
    e->x = float(Arg_GetReal(args, argc, 1));
    e->y = float(Arg_GetReal(args, argc, 2));
    e->sequenceIndex = sequence;
    // Added last, with position and sequence already filled in, so the room receives a complete
    // element.
    LayerResult_Real(result, LayerArgs_AddElement(room, layer, e));
}

BUILTIN_HANDLER(F_Destroy) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    const int32_t id = Arg_GetInt32(args, argc, 0);
    // The event has to run before RemoveElement, while the element still leads to its instance.
    if (const SequenceElement* e = Find(id))
        if (SequencePlayState* instance = LayerSequences::GetInstance(e->instanceId))
            LayerSequences::PerformInstanceEvent(instance, 1);
    RemoveElement(GetTargetRoom(), id, {.removeEmptyDynamicLayer = true});
}

BUILTIN_HANDLER(F_Exists) {
    LayerResult_Real(result, 0);
    // The argument count is checked first, because args[1] may be read only when it was passed. An
    // undefined layer answers 0.
    if (!LayerArgs_Count(argc, 2) || RValue_Kind(&args[1]) == KIND_UNDEFINED) return;
    LayerResult_Real(result, LayerArgs_ElementOfKindOnLayer(GetTargetRoom(), args, argc, eLayerElement_Sequence) ? 1 : 0);
}

// Clamped to 0 .. the sequence's length (the length itself allowed).
BUILTIN_HANDLER(F_HeadPos) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    SequenceElement* e = FindArg(args, argc);
    // Looked up by hand instead of through InstanceArg, since the element is needed again for its
    // change bits.
    SequencePlayState* instance = e ? LayerSequences::GetInstance(e->instanceId) : nullptr;
    if (!instance) return;
    float p = Arg_GetFloat(args, argc, 1);
    // Written as a negated comparison so that not-a-number also becomes 0; p <= 0 would let it
    // through.
    if (!(p > 0)) p = 0;
    // With a length of 60, 75 becomes 60 and 60 stays. If the length can't be had, there is no
    // upper limit.
    if (float length; LayerSequences::GetLength(instance->sequenceIndex, &length) && p >= length) p = length;
    // Both heads must match already; if only the current one did, the previous one would still
    // need moving.
    if (instance->headPosition == p && instance->previousHeadPosition == p) return;
    // Moved together, so that the jump doesn't look like playback passing over the frames between.
    instance->headPosition = instance->previousHeadPosition = p;
    e->changes |= kChangedHead;
}

// Only the sign counts; 0 (and not-a-number) leaves the direction.
BUILTIN_HANDLER(F_HeadDir) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    SequencePlayState* instance = InstanceArg(args, argc);
    if (!instance) return;
    const float d = Arg_GetFloat(args, argc, 1);
    if (d > 0) instance->headDirection = 1;
    if (d < 0) instance->headDirection = -1;
}

// Stored as given, so 0 and negative values pass. It changes the playing instance only and leaves
// the element's own speedScale alone.
BUILTIN_HANDLER(F_SpeedScale) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    if (SequencePlayState* instance = InstanceArg(args, argc)) instance->speedScale = Arg_GetFloat(args, argc, 1);
}

BUILTIN_HANDLER(F_Pause) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    // Called even when no instance was found, so Pause has to accept null.
    LayerSequences::Pause(InstanceArg(args, argc));
}

// Resumes, and rewinds a finished sequence to its start (or its last frame when running backwards).
BUILTIN_HANDLER(F_Play) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    SequencePlayState* instance = InstanceArg(args, argc);
    if (!instance) return;
    // Comes before the finished test, so a sequence paused midway simply carries on from its head.
    LayerSequences::Resume(instance);
    if (!instance->finished) return;
    float length = 0;
    // Forwards restarts at 0. Backwards with a length of 60 restarts at 59; if the length is
    // unknown the head stays put, yet the finished mark is still cleared.
    if (instance->headDirection >= 0)
        instance->headPosition = instance->previousHeadPosition = 0;
    else if (LayerSequences::GetLength(instance->sequenceIndex, &length))
        instance->headPosition = instance->previousHeadPosition = length - 1;
    instance->finished = false;
}

// Reads a field of the playing instance. Missing is the answer without one: 1 for the head
// direction, -1 for the other rows, so the paused and finished queries can answer -1 besides true
// and false.
template <class T, T SequencePlayState::*Field, int Missing>
BUILTIN_HANDLER(F_InstanceGet) {
    LayerResult_Real(result, Missing);
    if (!LayerArgs_Count(argc, 1)) return;
    if (const SequencePlayState* instance = InstanceArg(args, argc)) LayerResult_Real(result, LayerField_Number(instance->*Field));
}

// The length belongs to the sequence, not the instance, but it is found through the instance; an
// element that isn't playing answers -1.
BUILTIN_HANDLER(F_GetLength) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    float length = 0;
    if (const SequencePlayState* instance = InstanceArg(args, argc))
        if (LayerSequences::GetLength(instance->sequenceIndex, &length)) LayerResult_Real(result, length);
}

// The element's instance, or the sequence it plays, as a struct; -1 without one.
template <QBObjectBase* (*Struct)(SequencePlayState*)>
BUILTIN_HANDLER(F_GetStruct) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 1)) return;
    // Struct is called without a null check here, so a function used as this argument must cope
    // with a null instance and return null for it.
    if (QBObjectBase* o = Struct(InstanceArg(args, argc))) {
        RValue_InitObject(result, o);
    }
}

// True while any sequence element of the room plays that sequence.
BUILTIN_HANDLER(F_SequenceInstanceExists) {
    LayerResult_Bool(result, false);
    if (!LayerArgs_Count(argc, 1)) return;
    RoomLayers* room = GetTargetRoom();
    if (!room) return;
    // Read once ahead of the loop, as the wanted sequence is the same for all elements.
    const int32_t sequence = int32_t(Arg_GetRefRaw(args, argc, 0, kRefTypeSequence, false));
    // Looks at elements, not instances, so one whose sequence is paused or finished still counts.
    for (int32_t id : room->sequenceElements) {
        const CRoomLayerElement* e = GetElementFromID(room, id);
        // The kind is tested before the cast; an id that no longer leads to an element is passed
        // over.
        if (e && e->kind == eLayerElement_Sequence && static_cast<const SequenceElement*>(e)->sequenceIndex == sequence) {
            LayerResult_Bool(result, true);
            return;
        }
    }
}

// Script names paired with their handlers. Most getters and setters are instances of the templates
// above, so a plain new field needs only a row.
const LayerBuiltinRow kRows[] = {
    {"layer_sequence_create", F_Create},
    {"layer_sequence_destroy", F_Destroy},
    {"layer_sequence_exists", F_Exists},
    {"layer_sequence_x", F_SetTransform<&SequenceElement::x, kChangedPosition>},
    {"layer_sequence_y", F_SetTransform<&SequenceElement::y, kChangedPosition>},
    {"layer_sequence_angle", F_SetTransform<&SequenceElement::angle, kChangedAngle>},
    {"layer_sequence_xscale", F_SetTransform<&SequenceElement::xScale, kChangedScale>},
    {"layer_sequence_yscale", F_SetTransform<&SequenceElement::yScale, kChangedScale>},
    {"layer_sequence_headpos", F_HeadPos},
    {"layer_sequence_headdir", F_HeadDir},
    {"layer_sequence_pause", F_Pause},
    {"layer_sequence_play", F_Play},
    {"layer_sequence_speedscale", F_SpeedScale},
    {"layer_sequence_get_x", Get<&SequenceElement::x>},
    {"layer_sequence_get_y", Get<&SequenceElement::y>},
    {"layer_sequence_get_angle", Get<&SequenceElement::angle>},
    {"layer_sequence_get_xscale", Get<&SequenceElement::xScale>},
    {"layer_sequence_get_yscale", Get<&SequenceElement::yScale>},
    {"layer_sequence_get_headpos", F_InstanceGet<float, &SequencePlayState::headPosition, -1>},
    {"layer_sequence_get_headdir", F_InstanceGet<float, &SequencePlayState::headDirection, 1>},
    {"layer_sequence_get_sequence", F_GetStruct<LayerSequences::SequenceStruct>},
    {"layer_sequence_get_instance", F_GetStruct<LayerSequences::InstanceStruct>},
    {"layer_sequence_is_paused", F_InstanceGet<bool, &SequencePlayState::paused, -1>},
    {"layer_sequence_is_finished", F_InstanceGet<bool, &SequencePlayState::finished, -1>},
    {"layer_sequence_get_speedscale", F_InstanceGet<float, &SequencePlayState::speedScale, -1>},
    {"layer_sequence_get_length", F_GetLength},
    {"sequence_instance_exists", F_SequenceInstanceExists},
};

}  // namespace

// The span points at the static table, which lasts for the whole run.
std::span<const LayerBuiltinRow> SequenceElementBuiltins_Rows() { return kRows; }
