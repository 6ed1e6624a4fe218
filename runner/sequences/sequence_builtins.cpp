// The sequence family of the resource built-ins: sequences found, made and destroyed, and tracks,
// keyframes and key data made as structs for scripts to store into each other. Installed into the
// resource table's sequence rows.
#include "runner/sequences/sequence_builtins.h"

#include "runner/assets/resource_args.h"
#include "runner/assets/resource_arrays.h"
#include "runner/assets/resource_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/keyframes.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/tracks.h"

namespace {

void ResultReal(RValue* result, double value) { SeqProp_Real(result, value); }

void F_SequenceCreate(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SeqProp_Object(result, SequenceManager::CreateSequence());
}

void F_SequenceDestroy(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Set before any check, so every way out leaves -1 as the result, a successful destroy
    // included.
    ResultReal(result, -1);
    if (argc != 1) Error_Raise("sequence_destroy() - requires a sequence ID or object");
    CSequence* sequence = Sequence_FromArg(args, argc, 0);
    // Sequence_FromArg takes a struct as it is, without asking the sequence table, so a script may
    // pass a struct the table does not hold. ContainsSequence turns that away before anything is
    // destroyed.
    if (!sequence || !SequenceManager::ContainsSequence(sequence)) {
        Error_Raise("sequence_destroy() - specified sequence not valid");
        return;
    }
    if (sequence->fromGameData) {
        Error_Raise("sequence_destroy() - can't delete a sequence created in the IDE");
        return;
    }
    SequenceManager::DestroySequence(sequence);
}

// Answers by the kind of the argument: a struct must be a sequence still in the table, a text is
// always 0, and anything else is read as an index. Only a wrong argument count raises and gives
// -1.
void F_SequenceExists(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) {
        Error_Raise("sequence_exists() - requires a sequence ID or struct");
        ResultReal(result, -1);
        return;
    }
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        QBObjectBase* o = args[0].obj;
        ResultReal(result, Object_Kind(o) == OBJECT_KIND_SEQUENCE && SequenceManager::ContainsSequence(o) ? 1 : 0);
        return;
    }
    // Names are not looked up here, and a text names no index.
    if (RValue_Kind(&args[0]) == KIND_STRING) {
        ResultReal(result, 0);
        return;
    }
    // The quiet options let an index that names nothing come back without an error, since asking
    // about a missing sequence is a normal use; GetSequence's null then becomes 0.
    int32_t index = Arg_GetRefIndex(args, argc, 0, kRefTypeSequence, 0, nullptr, {.allowInvalid = true, .quiet = true});
    ResultReal(result, SequenceManager::GetSequence(index) ? 1 : 0);
}

void F_SequenceGet(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) Error_Raise("sequence_get() - requires a sequence ID");
    // This goes through the shared argument reader, so a name or a sequence struct works here as
    // well as an index.
    CSequence* sequence = Sequence_FromArg(args, argc, 0);
    if (!sequence) {
        Error_Raise("sequence_get() - specified sequence not valid");
        ResultReal(result, -1);
        return;
    }
    SeqProp_Object(result, sequence);
}

void F_SequenceGetObjects(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) {
        Error_Raise("sequence_get_objects() - wrong number of arguments");
        ResultReal(result, -1);
        return;
    }
    // Reads the argument quietly: an index outside the table gives -1 with no error, where
    // sequence_get would raise.
    const CSequence* sequence = Sequence_FromArg(args, argc, 0, true);
    if (!sequence) {
        ResultReal(result, -1);
        return;
    }
    Resource_MakeRefArray(result, AssetRefType(ASSET_OBJECT), sequence->CollectObjectIndices());
}

// The keys of `object` (-3: every key) in the instance's sequence take the replacement: an instance
// id above 9999 (driven, never destroyed) or an object index (made on the next walk).
void F_OverrideObject(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ResultReal(result, -1);
    if (argc != 3) {
        Error_Raise("sequence_instance_override_object() - wrong number of arguments");
        return;
    }
    // The object pointer is read only after the kind test, because other kinds of value do not
    // hold an object there. The sequence is then looked up through the instance's index, so an
    // instance whose sequence is no longer in the table fails with the same message as a bad
    // argument.
    auto* instance = RValue_Kind(&args[0]) == KIND_OBJECT ? Sequence_As<CSequenceInstance>(args[0].obj) : nullptr;
    CSequence* sequence = instance ? SequenceManager::GetSequence(instance->sequenceIndex) : nullptr;
    if (!sequence) {
        Error_Raise("sequence_instance_override_object() - specified sequence instance is not valid");
        return;
    }
    // References and numbers from 0 up are checked against the object count. A negative plain
    // number skips that check and is passed on unchanged, which is how -3 gets through as the mark
    // for every key.
    const int32_t object = RValue_Kind(&args[1]) == KIND_REF || RValue_ToInt32(&args[1]) >= 0
                               ? Arg_GetRefIndex(args, argc, 1, AssetRefType(ASSET_OBJECT), Object_Count(), nullptr)
                               : RValue_ToInt32(&args[1]);
    const int32_t replacement = Arg_GetInt32(args, argc, 2);
    // The push and the pop must stay paired around the walk; a return added between them would
    // leave this sequence on the evaluation stack.
    SequenceEvalStack_PushObject(sequence);
    SequenceInstance_CreateTrackInstances(instance, sequence->tracks.first, object, replacement, -1);
    SequenceEvalStack_Pop();
}

// The three makers by type number: the struct, or -1 after "Unsupported ..." for a type they do not make.
template <class T, T* (*Make)(int32_t), const char* CountMessage, const char* Unsupported>
void F_NewByType(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) Error_RaiseText(CountMessage);
    // Make returns null for a type number it has no class for, and that null is the only thing
    // that selects the unsupported message and the -1 result.
    T* made = Make(Arg_GetInt32(args, argc, 0));
    if (!made) {
        Error_RaiseText(Unsupported);
        ResultReal(result, -1);
        return;
    }
    SeqProp_Object(result, made);
}

// These are named arrays rather than literals because they are passed as template arguments, and a
// string literal cannot be one. The keyframe and key data makers share the last message.
constexpr char kTrackCount[] = "sequencetrack_new() - requires a type parameter";
constexpr char kKeyframeCount[] = "sequencekeyframe_new() - requires a type parameter";
constexpr char kKeyDataCount[] = "sequencekeyframedata_new() - requires a type parameter";
constexpr char kTrackType[] = "Unsupported track type";
constexpr char kKeyframeType[] = "Unsupported keyframe type";

// Each of the three maker rows instantiates F_NewByType with its own class, factory and messages,
// so a further maker needs a row and its texts but no new handler.
const NamedHandler kSequenceBuiltins[] = {
    {"sequence_create", F_SequenceCreate},         {"sequence_destroy", F_SequenceDestroy},
    {"sequence_exists", F_SequenceExists},         {"sequence_get", F_SequenceGet},
    {"sequence_get_objects", F_SequenceGetObjects},
    {"sequence_instance_override_object", F_OverrideObject},
    {"sequence_track_new", F_NewByType<CSequenceBaseTrack, SequenceTrack_New, kTrackCount, kTrackType>},
    {"sequence_keyframe_new", F_NewByType<CKeyframeBase, Keyframe_New, kKeyframeCount, kKeyframeType>},
    {"sequence_keyframedata_new", F_NewByType<CTrackKeyBase, TrackKey_New, kKeyDataCount, kKeyframeType>},
};

// The variable exists for the side effect of its initialiser, which installs the handlers during
// static initialisation, before main runs. Nothing reads its value, hence the attribute.
[[maybe_unused]] const bool g_installed = ResourceFunctions_InstallSequenceHandlers(kSequenceBuiltins);

}  // namespace

// A sequence struct, a name (the first sequence with exactly that name) or a reference; quiet: an
// index out of the table's range names no sequence rather than raising.
CSequence* Sequence_FromArg(const RValue* args, int argc, int i, bool quiet) {
    // An argument that was not passed counts as no sequence, so callers that go on after a wrong
    // argument count never read past the end of args.
    if (i >= argc) return nullptr;
    const RValue* v = &args[i];
    if (RValue_Kind(v) == KIND_OBJECT) return Sequence_As<CSequence>(v->obj);
    if (RValue_Kind(v) == KIND_STRING) return SequenceManager::FindSequence(RValueString_Text(v->str));
    // The two forms differ in who rejects a bad index. The quiet one passes no real limit and
    // leaves it to GetSequence to find nothing; the other passes the table's capacity, so
    // Arg_GetRefIndex raises on an index beyond it. An index within range whose slot is empty
    // gives null in both, so callers must still test the result.
    int32_t index = quiet ? Arg_GetRefIndex(args, argc, i, kRefTypeSequence, 0, nullptr,
                                            {.allowInvalid = true, .quiet = true})
                          : Arg_GetRefIndex(args, argc, i, kRefTypeSequence, SequenceManager::Capacity(), nullptr);
    return SequenceManager::GetSequence(index);
}

// The span views the static table above, so it stays valid for as long as the program runs and the
// caller owns nothing.
std::span<const NamedHandler> SequenceBuiltins() { return kSequenceBuiltins; }
