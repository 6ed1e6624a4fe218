#pragma once
// A debugger's expression package (a watch or a breakpoint condition): compiled bytecode with the
// places where variable ids, function ids and the expression's own strings go, patched here, and
// its evaluation in the interpreter.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/debug/debug_packet.h"

struct RValue;

struct DebugExpression {
    std::vector<uint8_t> code;         // the bytecode with its places patched, ready for the interpreter
    std::vector<std::string> strings;  // the package's own strings, in its table's order
    bool unresolved = false;  // a variable of the package named nothing
};

// Reads and patches one package; false when it is damaged (short, or a place outside the code).
bool DebugExpression_Read(DebugRequest& in, DebugExpression* out);

// Runs the expression for the current frame's self, other and locals (a dummy self and a fresh
// Locals object outside game code), with errors noted instead of shown, stale references tolerated
// and stepping off. result receives the value left; false when the code is refused or raised an
// error (result is then the string "Unable to evaluate").
bool DebugExpression_Evaluate(const DebugExpression& expression, RValue* result);

constexpr const char* kDebugUnableToEvaluate = "Unable to evaluate";
