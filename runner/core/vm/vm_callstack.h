#pragma once
// The script call stack as texts, innermost first: each trace frame's "name:line" (line + 1), or
// the name alone for a frame without a line. Used by debug_get_callstack and the crash report.
#include <string>
#include <vector>

class QBObjectBase;
struct RValue;

std::vector<std::string> VM_CallStackTexts(int limit);
// debug_get_callstack([limit]): an array of at most limit (100 without one) texts.
void F_DebugGetCallstack(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
