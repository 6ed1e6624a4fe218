/*
 * Gives game code its functions for time sources, delayed calls and the conversion between seconds
 * and beats per minute. The handlers read and check arguments, pass the work to the TimeSource
 * functions and turn the answers into script values. Creating and reconfiguring share one reader
 * for their settings, so the same argument positions serve both. Sources are handed out as typed
 * references, while a getter's -1 becomes undefined. TimeFunctions_Init must run to make the
 * handlers known by name.
 */
#include "runner/builtins/time_builtins.h"

#include <limits>
#include <vector>

#include "runner/core/ref_types.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"

namespace {

// Gives the handlers the one signature the function table expects. The two object parameters have
// no names because no handler uses them.
#define TIME_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, RValue* args)

void SetHandle(RValue* result, int32_t id) {
    RValue_Destroy(result);
    // The reference type goes in the upper 32 bits and the id in the lower. The id is made
    // unsigned first, or -1 would spread its sign over the type bits.
    result->i64 = static_cast<int64_t>((uint64_t(kRefTypeTimeSource) << 32) | uint32_t(id));
    result->flags = 0;
    result->kind = KIND_REF;
}

// A number, or the undefined result left by the gate for -1.
void SetNumberOrUndefined(RValue* result, double value) {
    if (value != -1) RValue_AssignReal(result, value);
}

// The gate checks no counts: a missing argument reads as undefined.
const RValue* ArgValue(const RValue* args, int argc, int i) {
    // Static, so the returned pointer stays valid after the call.
    static const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};
    return i < argc ? &args[i] : &kUndefined;
}

int32_t SourceId(RValue* args, int argc, int i) {
    // Invalid references are let through, which leaves the TimeSource functions to deal with them;
    // time_source_exists needs this to be able to answer false.
    return Arg_GetRefValidated(args, argc, i, kRefTypeTimeSource, nullptr, {.allowInvalid = true});
}

// The configuration arguments from first on: period, units, callback, then optional arguments,
// repetitions and expiry type.
struct TimeSourceSettings {
    double period;
    int32_t units;
    // Points into the caller's arguments, or at the shared undefined value, so the settings must
    // not be kept beyond the handler's call. The args pointer has the same limit and is null when
    // the argument was not passed.
    const RValue* callback;
    const RValue* args;
    int64_t repetitions;
    int32_t expiry;
};

TimeSourceSettings ReadSettings(RValue* args, int argc, int first) {
    TimeSourceSettings s;
    s.period = Arg_GetReal(args, argc, first);
    s.units = Arg_GetInt32(args, argc, first + 1);
    s.callback = ArgValue(args, argc, first + 2);
    s.args = argc > first + 3 ? &args[first + 3] : nullptr;
    // A call that stops after the callback gets one repetition and expiry type 1. With first = 1,
    // repetitions is argument 5 and expiry argument 6, which makes seven arguments the most a call
    // can use.
    s.repetitions = argc > first + 4 ? Arg_GetInt64(args, argc, first + 4) : 1;
    s.expiry = argc > first + 5 ? Arg_GetInt32(args, argc, first + 5) : 1;
    return s;
}

TIME_HANDLER(F_TimeSourceCreate) {
    // The table sets no count for this function, so it is checked here, before any argument is
    // read. The four required ones are parent, period, units and callback.
    if (argc < 4 || argc > 7) {
        RValue_AssignReal(result, -1);
        Error_Raise("time_source_create: 4-7 arguments are required");
        return;
    }
    // The result already holds a reference, with id -1, while the arguments are read; the new id
    // then replaces it.
    SetHandle(result, -1);
    const int32_t parent = SourceId(args, argc, 0);
    const TimeSourceSettings s = ReadSettings(args, argc, 1);
    SetHandle(result, TimeSource_Create(parent, s.period, s.units, s.callback, s.args, s.repetitions, s.expiry));
}

TIME_HANDLER(F_TimeSourceDestroy) {
    const int32_t id = SourceId(args, argc, 0);
    // The second argument is optional and chooses between destroying the whole tree and the single
    // source; without it the plain form is used.
    if (argc > 1 && Arg_GetBool(args, argc, 1)) TimeSource_DestroyTree(id);
    else TimeSource_Destroy(id);
}

TIME_HANDLER(F_TimeSourceStart) { TimeSource_Start(SourceId(args, argc, 0)); }
TIME_HANDLER(F_TimeSourceStop) { TimeSource_Stop(SourceId(args, argc, 0)); }
TIME_HANDLER(F_TimeSourcePause) { TimeSource_Pause(SourceId(args, argc, 0)); }
TIME_HANDLER(F_TimeSourceResume) { TimeSource_Resume(SourceId(args, argc, 0)); }
TIME_HANDLER(F_TimeSourceReset) { TimeSource_Reset(SourceId(args, argc, 0)); }

TIME_HANDLER(F_TimeSourceReconfigure) {
    // The same limits as for creation, with the source itself in place of the parent.
    if (argc < 4 || argc > 7) {
        Error_Raise("time_source_reconfigure: 4-7 arguments are required");
        return;
    }
    const int32_t id = SourceId(args, argc, 0);
    const TimeSourceSettings s = ReadSettings(args, argc, 1);
    TimeSource_Reconfigure(id, s.period, s.units, s.callback, s.args, s.repetitions, s.expiry);
}

TIME_HANDLER(F_TimeSourceGetPeriod) { SetNumberOrUndefined(result, TimeSource_GetPeriod(SourceId(args, argc, 0))); }
TIME_HANDLER(F_TimeSourceGetRepsCompleted) {
    SetNumberOrUndefined(result, double(TimeSource_GetRepsCompleted(SourceId(args, argc, 0))));
}
TIME_HANDLER(F_TimeSourceGetRepsRemaining) {
    SetNumberOrUndefined(result, double(TimeSource_GetRepsRemaining(SourceId(args, argc, 0))));
}
TIME_HANDLER(F_TimeSourceGetUnits) { SetNumberOrUndefined(result, TimeSource_GetUnits(SourceId(args, argc, 0))); }
TIME_HANDLER(F_TimeSourceGetTimeRemaining) {
    SetNumberOrUndefined(result, TimeSource_GetTimeRemaining(SourceId(args, argc, 0)));
}
TIME_HANDLER(F_TimeSourceGetState) { SetNumberOrUndefined(result, TimeSource_GetState(SourceId(args, argc, 0))); }
TIME_HANDLER(F_TimeSourceGetParent) { SetNumberOrUndefined(result, TimeSource_GetParent(SourceId(args, argc, 0))); }

TIME_HANDLER(F_TimeSourceGetChildren) {
    std::vector<int32_t> ids;
    // On failure the result is left as it came, which differs from the empty list of a source
    // without children.
    if (!TimeSource_GetChildren(SourceId(args, argc, 0), &ids)) return;
    // The call takes the last index, not the count: three ids pass 2 and no ids pass -1.
    RValue_ArrayMakeWritable(result, int32_t(ids.size()) - 1);
    // The elements are written directly below, so the array must have come out with exactly the
    // expected length.
    if (RValue_Kind(result) != KIND_ARRAY || result->arr->length != int32_t(ids.size())) return;
    // Children are stored as plain numbers, not as the references that time_source_create returns.
    for (size_t i = 0; i < ids.size(); ++i) RValue_AssignReal(&result->arr->elements[i], ids[i]);
}

TIME_HANDLER(F_TimeSourceExists) {
    const bool exists = TimeSource_Exists(SourceId(args, argc, 0));
    RValue_Destroy(result);
    // A bool carries its value as a real, so the real field is set and the kind marks it as a
    // bool.
    result->real = exists ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

// 60 / x, or positive infinity for x <= 0.
double SixtyOver(double x) { return x <= 0 ? std::numeric_limits<double>::infinity() : 60.0 / x; }

TIME_HANDLER(F_TimeSecondsToBpm) { RValue_AssignReal(result, SixtyOver(Arg_GetReal(args, argc, 0))); }
TIME_HANDLER(F_TimeBpmToSeconds) { RValue_AssignReal(result, SixtyOver(Arg_GetReal(args, argc, 0))); }

TIME_HANDLER(F_CallLater) {
    // Stays the plain number -1 when no call could be scheduled; only an id of 0 or more turns it
    // into a reference.
    RValue_AssignReal(result, -1);
    const double period = Arg_GetReal(args, argc, 0);
    const int32_t units = Arg_GetInt32(args, argc, 1);
    const bool loop = argc >= 4 && Arg_GetBool(args, argc, 3);
    // No count is checked here, so a missing callback is passed on as undefined.
    const int32_t id = TimeSource_CallLater(period, units, ArgValue(args, argc, 2), loop);
    if (id >= 0) SetHandle(result, id);
}

// Takes the reference from call_later, which has the same type as that of any other time source.
TIME_HANDLER(F_CallCancel) { TimeSource_Cancel(SourceId(args, argc, 0)); }

#undef TIME_HANDLER

}  // namespace

void TimeFunctions_Init() {
    // The last value of a row is the argument count; -1 stands on the functions that take a
    // varying number and have to look at argc themselves.
    static const BuiltinFunctionEntry kRows[] = {
        {"time_source_create", F_TimeSourceCreate, -1},
        {"time_source_destroy", F_TimeSourceDestroy, -1},
        {"time_source_start", F_TimeSourceStart, 1},
        {"time_source_stop", F_TimeSourceStop, 1},
        {"time_source_pause", F_TimeSourcePause, 1},
        {"time_source_resume", F_TimeSourceResume, 1},
        {"time_source_reset", F_TimeSourceReset, 1},
        {"time_source_reconfigure", F_TimeSourceReconfigure, -1},
        {"time_source_get_period", F_TimeSourceGetPeriod, 1},
        {"time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1},
        {"time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1},
        {"time_source_get_units", F_TimeSourceGetUnits, 1},
        {"time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1},
        {"time_source_get_state", F_TimeSourceGetState, 1},
        {"time_source_get_parent", F_TimeSourceGetParent, 1},
        {"time_source_get_children", F_TimeSourceGetChildren, 1},
        {"time_source_exists", F_TimeSourceExists, 1},
        {"time_seconds_to_bpm", F_TimeSecondsToBpm, 1},
        {"time_bpm_to_seconds", F_TimeBpmToSeconds, 1},
        {"call_later", F_CallLater, -1},
        {"call_cancel", F_CallCancel, 1},
    };
    Builtin_RegisterRows(kRows);
}
