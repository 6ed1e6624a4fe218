// Motion planning and motion-planning grids: the built-ins read their arguments and hand them to
// the planners and grids; yes/no answers come back as 1 or 0.
#include "runner/builtins/motion_internal.h"
#include "runner/builtins/named_rows.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/builtins/motion_planning.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/paths/path_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/instance_iterator.h"

namespace {
// The short readers take args before argc, the same order as the Arg_ calls they wrap.
float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
int32_t I(const RValue* args, int argc, int i) { return Arg_GetInt32(args, argc, i); }
// Scripts receive a real number here, not a boolean kind.
void Answer(RValue* result, bool yes) { RValue_AssignReal(result, yes ? 1 : 0); }

// The path a planner fills; -1 (after the report) when it names no path.
int32_t FillablePath(const RValue* args, int argc, int i) {
    // Callers must stop on a negative answer. They return without touching result, so no yes or no
    // is given for a missing path.
    const int32_t path = I(args, argc, i);
    if (Path_Exists(path)) return path;
    Error_RaiseText("Trying to assign to a non-existing path.");
    return -1;
}

// The plain forms pass -3 as the object and let the script's last flag choose between all
// instances and solid ones. A self that is not an instance becomes null, which the planner answers
// with false.
MOTION_HANDLER(F_MpLinearStep) {
    Answer(result, Motion_LinearStep(Instance_From(self), F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), -3,
                                     Arg_GetBool(args, argc, 3)));
}
// The object forms take an object or instance in place of the flag. The fixed true has an effect
// only when the script itself passes -3, which then avoids every instance.
MOTION_HANDLER(F_MpLinearStepObject) {
    Answer(result, Motion_LinearStep(Instance_From(self), F(args, argc, 0), F(args, argc, 1), F(args, argc, 2),
                                     I(args, argc, 3), true));
}
// The path comes first here, which shifts the goal to arguments 1 and 2 and the step size to 3,
// one later than in the step form.
MOTION_HANDLER(F_MpLinearPath) {
    const int32_t path = FillablePath(args, argc, 0);
    if (path < 0) return;
    Answer(result, Motion_LinearPath(Instance_From(self), path, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                     -3, Arg_GetBool(args, argc, 4)));
}
// The path is checked before the planner runs, so a bad index is reported even when self is not an
// instance.
MOTION_HANDLER(F_MpLinearPathObject) {
    const int32_t path = FillablePath(args, argc, 0);
    if (path < 0) return;
    Answer(result, Motion_LinearPath(Instance_From(self), path, F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                     I(args, argc, 4), true));
}
// Changes the settings shared by all potential steps and paths, and leaves result alone.
MOTION_HANDLER(F_MpPotentialSettings) {
    Motion_PotentialSettings(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), Arg_GetBool(args, argc, 3));
}
// Takes the same arguments as the linear step; the turning limits come from the stored settings
// instead.
MOTION_HANDLER(F_MpPotentialStep) {
    Answer(result, Motion_PotentialStep(Instance_From(self), F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), -3,
                                        Arg_GetBool(args, argc, 3)));
}
MOTION_HANDLER(F_MpPotentialStepObject) {
    Answer(result, Motion_PotentialStep(Instance_From(self), F(args, argc, 0), F(args, argc, 1), F(args, argc, 2),
                                        I(args, argc, 3), true));
}
// Argument 4 is the length factor, which the linear path lacks, so the flag moves on to 5. A
// factor below 1 makes the planner answer 0.
MOTION_HANDLER(F_MpPotentialPath) {
    const int32_t path = FillablePath(args, argc, 0);
    if (path < 0) return;
    Answer(result, Motion_PotentialPath(Instance_From(self), path, F(args, argc, 1), F(args, argc, 2),
                                        F(args, argc, 3), F(args, argc, 4), -3, Arg_GetBool(args, argc, 5)));
}
// As in the plain form, the factor sits at 4, which puts the object at 5 rather than at 4 as in
// the linear path.
MOTION_HANDLER(F_MpPotentialPathObject) {
    const int32_t path = FillablePath(args, argc, 0);
    if (path < 0) return;
    Answer(result, Motion_PotentialPath(Instance_From(self), path, F(args, argc, 1), F(args, argc, 2),
                                        F(args, argc, 3), F(args, argc, 4), I(args, argc, 5), true));
}

// All six arguments are read as 32-bit integers, so the grid is laid out without fractions. The
// number that comes back is what the other grid built-ins expect as their first argument.
MOTION_HANDLER(F_MpGridCreate) {
    RValue_AssignReal(result, MpGrid_Create(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2), I(args, argc, 3),
                                            I(args, argc, 4), I(args, argc, 5)));
}
MOTION_HANDLER(F_MpGridDestroy) { MpGrid_Destroy(I(args, argc, 0)); }
MOTION_HANDLER(F_MpGridClearAll) { MpGrid_ClearAll(I(args, argc, 0)); }
MOTION_HANDLER(F_MpGridClearCell) { MpGrid_ClearCell(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2)); }
MOTION_HANDLER(F_MpGridClearRectangle) {
    MpGrid_ClearRectangle(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2), I(args, argc, 3), I(args, argc, 4));
}
MOTION_HANDLER(F_MpGridAddCell) { MpGrid_AddCell(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2)); }
// Returns the stored cell value as a number and not as a yes or no, so it does not go through
// Answer.
MOTION_HANDLER(F_MpGridGetCell) {
    RValue_AssignReal(result, MpGrid_GetCell(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2)));
}
MOTION_HANDLER(F_MpGridAddRectangle) {
    MpGrid_AddRectangle(I(args, argc, 0), I(args, argc, 1), I(args, argc, 2), I(args, argc, 3), I(args, argc, 4));
}
// One target can stand for many instances, so the grid is updated once for each one the iterator
// yields. self and other go to the iterator along with the target.
MOTION_HANDLER(F_MpGridAddInstances) {
    const int32_t grid = I(args, argc, 0), target = I(args, argc, 1);
    const bool precise = Arg_GetBool(args, argc, 2);
    CInstanceIterator it;
    it.Init(target, self, other, false);
    for (; QBObjectBase* o = it.Get(); it.Next()) {
        CInstance* i = Instance_From(o);
        // Anything that is not a live instance is skipped and leaves the grid unchanged.
        if (Instance_IsLive(i)) MpGrid_AddInstance(grid, i, precise);
    }
}
// The grid is argument 0 and the path is argument 1, unlike the planners above, where the path
// comes first. Only the path is checked here; the grid index is handed on as given. The start and
// goal coordinates are read as integers.
MOTION_HANDLER(F_MpGridPath) {
    const int32_t grid = I(args, argc, 0), path = FillablePath(args, argc, 1);
    if (path < 0) return;
    Answer(result, MpGrid_FindPath(grid, path, I(args, argc, 2), I(args, argc, 3), I(args, argc, 4), I(args, argc, 5),
                               Arg_GetBool(args, argc, 6)));
}
MOTION_HANDLER(F_MpGridDraw) { MpGrid_Draw(I(args, argc, 0)); }
// Registered with one argument, reads two.
MOTION_HANDLER(F_MpGridToDsGrid) { MpGrid_ToDsGrid(I(args, argc, 0), I(args, argc, 1)); }

// Binds script names to handlers. The plain and object forms have different argument layouts, so
// swapping two rows would make a handler misread its arguments.
constexpr NamedHandler kRows[] = {
    {"mp_linear_step", F_MpLinearStep},
    {"mp_linear_path", F_MpLinearPath},
    {"mp_linear_step_object", F_MpLinearStepObject},
    {"mp_linear_path_object", F_MpLinearPathObject},
    {"mp_potential_settings", F_MpPotentialSettings},
    {"mp_potential_step", F_MpPotentialStep},
    {"mp_potential_path", F_MpPotentialPath},
    {"mp_potential_step_object", F_MpPotentialStepObject},
    {"mp_potential_path_object", F_MpPotentialPathObject},
    {"mp_grid_create", F_MpGridCreate},
    {"mp_grid_destroy", F_MpGridDestroy},
    {"mp_grid_clear_all", F_MpGridClearAll},
    {"mp_grid_clear_cell", F_MpGridClearCell},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle},
    {"mp_grid_add_cell", F_MpGridAddCell},
    {"mp_grid_get_cell", F_MpGridGetCell},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle},
    {"mp_grid_add_instances", F_MpGridAddInstances},
    {"mp_grid_path", F_MpGridPath},
    {"mp_grid_draw", F_MpGridDraw},
    {"mp_grid_to_ds_grid", F_MpGridToDsGrid},
};
}  // namespace

// MotionFunctions_Handler asks this family last, so null from here means that none of the motion
// families has the name.
BuiltinHandler MpFunctions_Handler(const char* name) { return NamedHandler_Find(kRows, name); }
