/*
 * Turns a runtime error into a full report, then throws it or delivers it. Error_Display collects
 * the trace frames and the current code unit, puts a header for the running event around the
 * message and adds where the error happened. When throwing is allowed and the variable tables
 * exist, the report leaves as an engine exception; otherwise it goes to Error_Deliver.
 */
#include "runner/core/error_report.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/engine_exception.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/stack_trace.h"
#include "runner/core/core_state.h"

namespace {
constexpr size_t kHeaderMax = 0x7fff;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives an empty string. The size + 1 below covers the terminator, for
    // which the string already has room.
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}
}  // namespace

std::vector<std::string> Error_TraceTexts() {
    std::vector<std::string> texts;
    for (const StackTraceFrame* f = Core_State().exec.stackTrace; f; f = f->previous) {
        const char* name = f->name ? f->name : "";
        texts.push_back(f->line < 0 ? std::string(name) : Format("%s (line %d)", name, f->line));
    }
    return texts;
}

int Error_ActionNumber() {
    ErrorCodeUnit unit;
    if (!ErrorContext_CodeUnit(&unit) || !unit.hasLines || !unit.sourceName) return 1;
    if (std::strncmp(unit.sourceName, "vhl_Object", 10) != 0) return 1;
    const char* end = unit.sourceName + std::strlen(unit.sourceName);
    // Steps back over the trailing digits: "vhl_Object_door_12" gives 12, and a name that ends in
    // no digit gives 1.
    const char* digits = end;
    while (digits > unit.sourceName && std::isdigit(static_cast<unsigned char>(digits[-1]))) --digits;
    return digits < end ? std::atoi(digits) : 1;
}

std::string Error_Header(const char* text, int actionNumber) {
    const ErrorEventContext& e = ErrorContext_Event();
    std::string header;
    // -2 and -1 stand for room creation code and shader compilation, not for events an object
    // receives. 100000 equals kEventTimeLineMoment, where the event number is the time step.
    switch (e.type) {
    case -2:
        header = Format("%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "", e.roomName, text);
        break;
    case -1: {
        std::string prefix = Format("FATAL ERROR in %s Shader compilation\n\nShaderName: ", e.shaderStage == 0 ? "Vertex" : "Pixel");
        header = Format("%s%s\n\n\n%s\n", prefix.c_str(), e.shaderName, text);
        break;
    }
    case 100000:
        header = Format("%sERROR in action number %d\nat time step%d of time line %s:\n%s", "", actionNumber, e.number,
                        e.timeLineName, text);
        break;
    default:
        header = Format("%sERROR in action number %d\nof %s for object %s:\n%s", "", actionNumber,
                        e.displayName ? e.displayName(e.type, e.number) : e.eventName, e.objectName, text);
        break;
    }
    // The text comes last in each form, so the cut takes its tail first. Error_Display adds the
    // location afterwards, so a very long message does not push it out.
    if (header.size() > kHeaderMax) header.resize(kHeaderMax);
    return header;
}

void Error_Display(const char* text, bool end, bool noThrow) {
    if (!text) text = "";
    std::vector<std::string> frames = Error_TraceTexts();
    ErrorCodeUnit unit;
    bool hasUnit = ErrorContext_CodeUnit(&unit);
    // The name comes from the most recent trace frame, then from the code unit, then falls back to
    // "unknown".
    const char* scriptName = Core_State().exec.stackTrace && Core_State().exec.stackTrace->name ? Core_State().exec.stackTrace->name
                             : hasUnit && unit.name                     ? unit.name
                                                                        : "unknown";
    // This line end separates the header from the location, and also leaves the long text ending
    // in one when there is no code unit.
    std::string longText = Error_Header(text, Error_ActionNumber()) + "\n";
    if (hasUnit) {
        if (unit.hasLines)
            longText += Format(" at %s (line %d) - %s\n", scriptName, unit.line, unit.lineText ? unit.lineText : "");
        else
            longText += Format("at %s\n", unit.name ? unit.name : "");
    }
    if (!noThrow && Error_VariableTablesExist()) {
        // The code unit's line is preferred, then that of the most recent frame; -1 means neither
        // is known.
        int line = hasUnit && unit.hasLines ? unit.line : Core_State().exec.stackTrace ? Core_State().exec.stackTrace->line : -1;
        // This call does not return, so Error_Deliver is skipped and the value of end plays no
        // part for a thrown error.
        QBVHLException_Throw(text, longText.c_str(), scriptName, line, frames);
    }
    Error_Deliver(text, longText.c_str(), end);
}
