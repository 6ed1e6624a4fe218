#include "runner/core/vm/vm_code_entries.h"

#include <string>

#include "runner/core/base/console.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_debug_link.h"

namespace {
std::vector<BytecodeEntry> g_entries;
std::vector<const char*> g_strings;
}  // namespace

int VMCode_SetEntries(std::vector<BytecodeEntry> entries, std::vector<const char*> strings) {
    // Slots and line texts point into the code of the game before.
    VM_ClearBreakpoints();
    VM_ResetDebugCounters();
    Code_ClearSourceLineCache();
    g_entries = std::move(entries);
    g_strings = std::move(strings);
    int refused = 0;
    for (BytecodeEntry& e : g_entries) {
        std::string why;
        if (VMBuffer_Check(e.bytecode, e.length, e.start, uint32_t(g_strings.size()), &why)) continue;
        e.refused = true;
        ++refused;
        const std::string text = std::string("Error on load\nCode ") + (e.name ? e.name : "<unnamed>") +
                                 " refused: " + why + "\n";
        Error_ShowAndRecord(text.c_str(), false);
    }
    return refused;
}

void VMCode_Clear() {
    VM_ClearBreakpoints();
    Code_ClearSourceLineCache();
    g_entries.clear();
    g_strings.clear();
}

const BytecodeEntry* VMCode_Entry(int32_t index) {
    return index >= 0 && size_t(index) < g_entries.size() ? &g_entries[size_t(index)] : nullptr;
}

const char* VMCode_String(uint32_t index) { return index < g_strings.size() ? g_strings[index] : nullptr; }
uint32_t VMCode_StringCount() { return uint32_t(g_strings.size()); }

namespace {
const char* const* g_evaluationStrings = nullptr;
uint32_t g_evaluationCount = 0;
}  // namespace

void VMCode_SetEvaluationStrings(const char* const* strings, uint32_t count) {
    g_evaluationStrings = strings;
    g_evaluationCount = strings ? count : 0;
}
const char* VMCode_EvaluationString(uint32_t index) {
    return index < g_evaluationCount ? g_evaluationStrings[index] : nullptr;
}
