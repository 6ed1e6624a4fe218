/*
 * Answers each motion-planning request with a debug console line and changes nothing. The planners
 * return false, which callers read as the goal not being reached.
 */
#include "runner/builtins/standins/motion_planning.h"

#include "runner/core/base/console.h"

namespace {
// Returning false lets each planner log and answer in a single expression.
bool NotAvailable(const char* what) {
    Console_PrintfDebug("%s: motion planning is not available\n", what);
    return false;
}
}  // namespace

bool Motion_LinearStep(CInstance*, float, float, float, int32_t, bool) { return NotAvailable("linear step"); }
bool Motion_LinearPath(CInstance*, int32_t, float, float, float, int32_t, bool) { return NotAvailable("linear path"); }
void Motion_PotentialSettings(float, float, float, bool) { NotAvailable("potential settings"); }
bool Motion_PotentialStep(CInstance*, float, float, float, int32_t, bool) { return NotAvailable("potential step"); }
bool Motion_PotentialPath(CInstance*, int32_t, float, float, float, float, int32_t, bool) {
    return NotAvailable("potential path");
}
