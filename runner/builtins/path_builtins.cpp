// Starting and ending path following from an instance's code.
#include "runner/builtins/motion_internal.h"
#include "runner/builtins/named_rows.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/paths/path_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"

namespace {

// On failure the error is raised here and null returned, so a handler only has to stop.
CInstance* Follower(QBObjectBase* self, const char* message) {
    CInstance* i = Instance_From(self);
    if (!i) Error_RaiseText(message);
    return i;
}

MOTION_HANDLER(F_PathStart) {
    CInstance* i = Follower(self, "path_start :: function cannot be called from outside the scope of an instance");
    if (!i) return;
    // The same count serves to resolve the reference and to check the range below. With no paths
    // it is 0, and no index passes.
    const int32_t count = Path_Count();
    const int32_t path = Arg_GetRefIndex(args, argc, 0, kRefTypePath, count, nullptr);
    if (path < 0 || path >= count) return;
    const float speed = Arg_GetFloat(args, argc, 1);
    const int32_t endAction = Arg_GetInt32(args, argc, 2);
    // The flag is inverted on its way into StartPath: absolute false passes true, and the path
    // begins where the instance stands.
    const bool absolute = Arg_GetBool(args, argc, 3);
    // StartPath's flag keeps the current place as the path's start, which is what a relative start is.
    i->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

MOTION_HANDLER(F_PathEnd) {
    CInstance* i = Follower(self, "path_end :: function cannot be called from outside the scope of an instance");
    // Ending a path goes through the same call as starting one, with -1 in place of a path index.
    if (i) i->StartPath(-1, 0, 0, 0, false, 0);
}

constexpr NamedHandler kRows[] = {
    {"path_start", F_PathStart},
    {"path_end", F_PathEnd},
};
}  // namespace

bool PathFunctions_Register(const char* name, int argCount) { return NamedHandler_Register(kRows, name, argCount); }
