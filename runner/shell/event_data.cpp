/*
 * Registers event_data as a variable for game code and gives engine code a getter and setter over
 * the same field of the shell state.
 */
#include "runner/shell/event_data.h"

#include <iterator>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/instance_variable_rows.h"
#include "runner/shell/shell_state.h"

namespace {

bool GetEventData(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Shell_State().events.eventData); }

const InstanceVariableRow kRows[] = {{"event_data", GetEventData, nullptr}};
// The call in the initialiser does the registering; the bool's value is not read.
[[maybe_unused]] const bool g_rowsAdded = InstanceVariableRows_Add(kRows, int(std::size(kRows)));
}  // namespace

int32_t EventData_Get() { return Shell_State().events.eventData; }
void EventData_Set(int32_t map) { Shell_State().events.eventData = map; }
