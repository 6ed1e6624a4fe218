// Time-line built-ins: time lines added, deleted and cleared at run time, and scripts put at moments.
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/assets/timeline_table.h"
#include "runner/builtins/method_index.h"
#include "runner/builtins/timeline.h"
#include "runner/core/builtin_args.h"
#include "runner/core/method.h"
#include "runner/core/runtime_errors.h"

namespace {

constexpr uint32_t kTimeLineRef = AssetRefType(ASSET_TIMELINE);

// The time line an argument names (a reference or an index); the reader reports a bad one unless told.
int32_t TimeLineArg(const RValue* args, int argc, RefArgCheck check = {}) {
    return Arg_GetRefIndex(args, argc, 0, kTimeLineRef, TimeLine_Count(), nullptr, check);
}

// Null for a missing time line (after the reader's report).
CTimeLine* Checked(const RValue* args, int argc) { return TimeLine_Get(TimeLineArg(args, argc)); }

BUILTIN_HANDLER(F_TimeLineExists) {
    RValue_AssignReal(result, TimeLine_Exists(TimeLineArg(args, argc, {.allowInvalid = true, .quiet = true})) ? 1 : 0);
}

BUILTIN_HANDLER(F_TimeLineGetName) {
    RValue_AssignString(result, TimeLine_GetName(TimeLineArg(args, argc, {.allowInvalid = true})));
}

// A new empty time line named "__newtimeline<index>".
BUILTIN_HANDLER(F_TimeLineAdd) { Resource_AssignRef(result, kTimeLineRef, TimeLine_Add()); }

// Later time lines move down one index.
BUILTIN_HANDLER(F_TimeLineDelete) {
    const int32_t index = TimeLineArg(args, argc);
    RValue_AssignReal(result, 0);
    if (!TimeLine_Exists(index)) {
        Error_RaiseText("Trying to delete non-existing timeline.");
        return;
    }
    RValue_AssignReal(result, TimeLine_Delete(index) ? 1 : 0);
}

BUILTIN_HANDLER(F_TimeLineClear) {
    if (CTimeLine* t = Checked(args, argc)) t->Clear();
}

// Moments in the time line; -1 for a missing one.
BUILTIN_HANDLER(F_TimeLineSize) {
    const CTimeLine* t = Checked(args, argc);
    RValue_AssignReal(result, t ? t->GetMomentCount() : -1);
}

// The last moment's step; 0 without moments, -1 for a missing time line.
BUILTIN_HANDLER(F_TimeLineMaxMoment) {
    const CTimeLine* t = Checked(args, argc);
    RValue_AssignReal(result, !t ? -1 : t->GetMomentCount() == 0 ? 0 : t->GetMomentTime(t->GetMomentCount() - 1));
}

BUILTIN_HANDLER(F_TimeLineMomentClear) {
    CTimeLine* t = Checked(args, argc);
    const int32_t step = Arg_GetInt32(args, argc, 1);
    if (t) t->DeleteMoment(step);
}

// timeline_moment_add_script(timeline, step, script): a method or a script index; a moment that
// exists takes the script in place of its own.
BUILTIN_HANDLER(F_TimeLineMomentAddScript) {
    CTimeLine* t = Checked(args, argc);
    if (!t) return;
    const int32_t step = Arg_GetInt32(args, argc, 1);
    const int32_t script =
        argc > 2 && Method_IsCallable(&args[2]) ? Method_GetIndex(&args[2]) : Arg_GetInt32(args, argc, 2);
    if (t->FindMoment(step) < 0)
        t->InsertMoment(step, script);
    else
        t->SetMomentScript(step, script);
}

constexpr NamedHandler kRows[] = {
    {"timeline_exists", F_TimeLineExists},
    {"timeline_get_name", F_TimeLineGetName},
    {"timeline_add", F_TimeLineAdd},
    {"timeline_delete", F_TimeLineDelete},
    {"timeline_clear", F_TimeLineClear},
    {"timeline_size", F_TimeLineSize},
    {"timeline_max_moment", F_TimeLineMaxMoment},
    {"timeline_moment_clear", F_TimeLineMomentClear},
    {"timeline_moment_add_script", F_TimeLineMomentAddScript},
};

}  // namespace

std::span<const NamedHandler> TimeLineBuiltins() { return kRows; }
