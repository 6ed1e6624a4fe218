// Path built-ins: paths added, copied, deleted, edited and queried at run time. A call on a missing
// path does nothing; a getter then gives its failure value.
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/core/builtin_args.h"
#include "runner/core/paths/path_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace {

// The upper half of a path reference. Path kind 4 gives 0x1000004, so path 7 is held as
// 0x0100000400000007.
constexpr uint32_t kPathRef = AssetRefType(ASSET_PATH);

// The path an argument names (a reference or an index); the reader reports a bad one unless told.
int32_t PathArg(const RValue* args, int argc, int i = 0, RefArgCheck check = {}) {
    // The count is asked for on every call, not kept, because paths are added and deleted while
    // the game runs.
    return Arg_GetRefIndex(args, argc, i, kPathRef, Path_Count(), nullptr, check);
}
// Null for a missing path (after the reader's report).
CPath* Checked(const RValue* args, int argc) { return Path_Get(PathArg(args, argc)); }
float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }

// A getter's answer: the path's value, or fallback when the path is missing.
template <class Get>
void Answer(RValue* result, const RValue* args, int argc, double fallback, Get get) {
    // The getter runs only on a path that was found, so the lambdas passed in need no null check
    // of their own. Its answer is widened to double, which lets int and float getters share this
    // one template.
    const CPath* p = Checked(args, argc);
    RValue_AssignReal(result, p ? double(get(*p)) : fallback);
}

// Asking whether a path exists is no error, whatever the argument.
BUILTIN_HANDLER(F_PathExists) {
    // The answer is a real 1 or 0, where object_exists gives a boolean.
    RValue_AssignReal(result, Path_Exists(PathArg(args, argc, 0, {.allowInvalid = true, .quiet = true})) ? 1 : 0);
}
BUILTIN_HANDLER(F_PathGetName) {
    // The check is not quiet here, unlike in path_exists, and the index goes on to Path_GetName
    // without an existence test in between.
    RValue_AssignString(result, Path_GetName(PathArg(args, argc, 0, {.allowInvalid = true})));
}
BUILTIN_HANDLER(F_PathGetLength) { Answer(result, args, argc, -1, [](const CPath& p) { return p.GetLength(); }); }
BUILTIN_HANDLER(F_PathGetKind) { Answer(result, args, argc, -1, [](const CPath& p) { return p.GetKind(); }); }
// The fallback is 0 rather than -1, so a missing path answers the same as an open one.
BUILTIN_HANDLER(F_PathGetClosed) { Answer(result, args, argc, 0, [](const CPath& p) { return p.GetClosed() ? 1 : 0; }); }
BUILTIN_HANDLER(F_PathGetPrecision) { Answer(result, args, argc, -1, [](const CPath& p) { return p.GetPrecision(); }); }
BUILTIN_HANDLER(F_PathGetNumber) { Answer(result, args, argc, -1, [](const CPath& p) { return p.GetNumber(); }); }

// path_get_point_x/y/speed(path, n): point n's field; outside the points, the point {0, 0, speed 1}.
template <float PathPoint::*Field>
void PointField(RValue* result, const RValue* args, int argc) {
    // The point number is read before the path is looked up, so argument 1 is converted even when
    // the path turns out to be missing. For a path of 3 points, n = 5 gives x 0 and speed 1; the
    // -1 stands for a missing path, though a real coordinate can be -1 as well.
    const int32_t index = Arg_GetInt32(args, argc, 1);
    Answer(result, args, argc, -1, [index](const CPath& p) { return p.GetPoint(index).*Field; });
}
BUILTIN_HANDLER(F_PathGetPointX) { PointField<&PathPoint::x>(result, args, argc); }
BUILTIN_HANDLER(F_PathGetPointY) { PointField<&PathPoint::y>(result, args, argc); }
BUILTIN_HANDLER(F_PathGetPointSpeed) { PointField<&PathPoint::speed>(result, args, argc); }

// path_get_x/y/speed(path, t): along the path at t, 0..1 of its length.
BUILTIN_HANDLER(F_PathGetX) {
    // The position is passed on as given, with no clamping here: 0.5 asks for the point halfway
    // along.
    const float t = F(args, argc, 1);
    Answer(result, args, argc, -1, [t](const CPath& p) { return p.GetX(t); });
}
BUILTIN_HANDLER(F_PathGetY) {
    const float t = F(args, argc, 1);
    Answer(result, args, argc, -1, [t](const CPath& p) { return p.GetY(t); });
}
BUILTIN_HANDLER(F_PathGetSpeed) {
    const float t = F(args, argc, 1);
    Answer(result, args, argc, -1, [t](const CPath& p) { return p.GetSpeed(t); });
}

// The setters read their value only once the path is found, and they leave result untouched in
// either case.
BUILTIN_HANDLER(F_PathSetKind) {
    if (CPath* p = Checked(args, argc)) p->SetKind(Arg_GetInt32(args, argc, 1));
}
BUILTIN_HANDLER(F_PathSetClosed) {
    if (CPath* p = Checked(args, argc)) p->SetClosed(Arg_GetBool(args, argc, 1));
}
BUILTIN_HANDLER(F_PathSetPrecision) {
    if (CPath* p = Checked(args, argc)) p->SetPrecision(Arg_GetInt32(args, argc, 1));
}

// A new empty path.
BUILTIN_HANDLER(F_PathAdd) { Resource_AssignRef(result, kPathRef, Path_Add()); }

// The answer is the new path's index as a plain real, not a reference like the one path_add gives:
// a copy at index 12 answers 12.
BUILTIN_HANDLER(F_PathDuplicate) {
    const int32_t source = PathArg(args, argc);
    // Set before the existence test, so that the error return below leaves 0 as the answer.
    RValue_AssignReal(result, 0);
    if (!Path_Exists(source)) return Error_RaiseText("Trying to duplicate non-existing path.");
    RValue_AssignReal(result, Path_Duplicate(source));
}

BUILTIN_HANDLER(F_PathAssign) {
    // Both arguments are read before the copy is tried, target first, so a bad source is reported
    // even if the target is bad too. Whatever makes Path_Assign answer false, the script sees the
    // same text.
    const int32_t target = PathArg(args, argc, 0), source = PathArg(args, argc, 1);
    if (!Path_Assign(target, source)) Error_RaiseText("Error assigning a path.");
}

// With errors suppressed, the missing target is reported twice (the second text is the one seen).
BUILTIN_HANDLER(F_PathAppend) {
    // Both paths are looked up before the target is tested, which puts the reader's reports ahead
    // of the texts raised below.
    CPath* target = Path_Get(PathArg(args, argc, 0));
    const CPath* source = Path_Get(PathArg(args, argc, 1));
    if (!target) {
        Error_RaiseText("Appending to non-existing path.");
        if (Core_State().errors.suppressed) Error_RaiseText("Appending a non-existing path.");
        return;
    }
    // A missing source arrives here as null, and a path appended to itself as the same object, so
    // both cases are left to Append.
    target->Append(source);
}

BUILTIN_HANDLER(F_PathDelete) {
    const int32_t index = PathArg(args, argc);
    RValue_AssignReal(result, 0);
    if (!Path_Exists(index)) return Error_RaiseText("Trying to delete non-existing path.");
    // A 0 can come from here too, when the path exists but Path_Delete answers false.
    RValue_AssignReal(result, Path_Delete(index) ? 1 : 0);
}

// Points are (x, y, speed), speed in percent of the path speed.
BUILTIN_HANDLER(F_PathAddPoint) {
    if (CPath* p = Checked(args, argc)) p->AddPoint(F(args, argc, 1), F(args, argc, 2), F(args, argc, 3));
}
// Inserting and changing take the point number first, which moves x, y and speed to arguments 2 to
// 4, one further along than in path_add_point. The number is not checked against the point count
// here; the path gets it as given.
BUILTIN_HANDLER(F_PathInsertPoint) {
    if (CPath* p = Checked(args, argc))
        p->InsertPoint(Arg_GetInt32(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4));
}
BUILTIN_HANDLER(F_PathChangePoint) {
    if (CPath* p = Checked(args, argc))
        p->ChangePoint(Arg_GetInt32(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4));
}
BUILTIN_HANDLER(F_PathDeletePoint) {
    if (CPath* p = Checked(args, argc)) p->DeletePoint(Arg_GetInt32(args, argc, 1));
}
BUILTIN_HANDLER(F_PathClearPoints) {
    if (CPath* p = Checked(args, argc)) p->ClearPoints();
}
// This and the edits below change the table's own path in place, so later lookups of the same
// index find the changed shape. A script that needs the old one has to duplicate the path first.
BUILTIN_HANDLER(F_PathReverse) {
    if (CPath* p = Checked(args, argc)) p->Reverse();
}
BUILTIN_HANDLER(F_PathMirror) {
    if (CPath* p = Checked(args, argc)) p->Mirror();
}
BUILTIN_HANDLER(F_PathFlip) {
    if (CPath* p = Checked(args, argc)) p->Flip();
}
BUILTIN_HANDLER(F_PathRotate) {
    if (CPath* p = Checked(args, argc)) p->Rotate(F(args, argc, 1));
}
BUILTIN_HANDLER(F_PathRescale) {
    if (CPath* p = Checked(args, argc)) p->Rescale(F(args, argc, 1), F(args, argc, 2));
}
BUILTIN_HANDLER(F_PathShift) {
    if (CPath* p = Checked(args, argc)) p->Shift(F(args, argc, 1), F(args, argc, 2));
}

// Only the names matter here: place and argument count come from the kPath rows in
// resource_builtins.cpp, which are matched to this table by name. A handler listed here without a
// row there is never registered.
constexpr NamedHandler kRows[] = {
    {"path_exists", F_PathExists},
    {"path_get_name", F_PathGetName},
    {"path_get_length", F_PathGetLength},
    {"path_get_kind", F_PathGetKind},
    {"path_get_closed", F_PathGetClosed},
    {"path_get_precision", F_PathGetPrecision},
    {"path_get_number", F_PathGetNumber},
    {"path_get_point_x", F_PathGetPointX},
    {"path_get_point_y", F_PathGetPointY},
    {"path_get_point_speed", F_PathGetPointSpeed},
    {"path_get_x", F_PathGetX},
    {"path_get_y", F_PathGetY},
    {"path_get_speed", F_PathGetSpeed},
    {"path_set_kind", F_PathSetKind},
    {"path_set_closed", F_PathSetClosed},
    {"path_set_precision", F_PathSetPrecision},
    {"path_add", F_PathAdd},
    {"path_duplicate", F_PathDuplicate},
    {"path_assign", F_PathAssign},
    {"path_append", F_PathAppend},
    {"path_delete", F_PathDelete},
    {"path_add_point", F_PathAddPoint},
    {"path_insert_point", F_PathInsertPoint},
    {"path_change_point", F_PathChangePoint},
    {"path_delete_point", F_PathDeletePoint},
    {"path_clear_points", F_PathClearPoints},
    {"path_reverse", F_PathReverse},
    {"path_mirror", F_PathMirror},
    {"path_flip", F_PathFlip},
    {"path_rotate", F_PathRotate},
    {"path_rescale", F_PathRescale},
    {"path_shift", F_PathShift},
};

}  // namespace

// The span views a constant array with static storage, so callers may keep it for the whole run.
std::span<const NamedHandler> PathBuiltins() { return kRows; }
