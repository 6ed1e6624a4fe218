/*
 * Holds the loaded game's code rows and string table, and checks each row as it is installed.
 * Installing or clearing first drops breakpoints and cached source lines, which refer to the
 * previous rows. A second, borrowed string table serves expressions while they are evaluated.
 */
#include "runner/core/vm/vm_code_entries.h"

#include <string>

#include "runner/core/base/console.h"
#include "runner/core/core_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_debug_link.h"

namespace {
CodeEntryState& CodeEntries() { return Core_State().codeEntries; }
}  // namespace

int VMCode_SetEntries(std::vector<BytecodeEntry> entries, std::vector<const char*> strings) {
    // Slots and line texts point into the code of the game before.
    VM_ClearBreakpoints();
    VM_ResetDebugCounters();
    Code_ClearSourceLineCache();
    // Both tables are in place before the checks, which need the string count.
    CodeEntries().entries = std::move(entries);
    CodeEntries().strings = std::move(strings);
    int refused = 0;
    for (BytecodeEntry& e : CodeEntries().entries) {
        std::string why;
        if (VMBuffer_Check(e.bytecode, e.length, e.start, uint32_t(CodeEntries().strings.size()), &why)) continue;
        // A refused row stays in the list, so the indices of the rows after it do not shift.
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
    CodeEntries().entries.clear();
    CodeEntries().strings.clear();
}

const BytecodeEntry* VMCode_Entry(int32_t index) {
    // The pointer is good only until the rows are next set or cleared.
    return index >= 0 && size_t(index) < CodeEntries().entries.size() ? &CodeEntries().entries[size_t(index)] : nullptr;
}

// The interpreter's string pushes read these: through the global reference, no call in the way.
const char* VMCode_String(uint32_t index) {
    const std::vector<const char*>& strings = g_Core.codeEntries.strings;
    return index < strings.size() ? strings[index] : nullptr;
}
uint32_t VMCode_StringCount() { return uint32_t(CodeEntries().strings.size()); }

void VMCode_SetEvaluationStrings(const char* const* strings, uint32_t count) {
    // Only the pointer is kept, so the caller's array must live until it is removed.
    CodeEntries().evaluationStrings = strings;
    // A null table forces the count to 0, so lookups never reach the null pointer.
    CodeEntries().evaluationCount = strings ? count : 0;
}
const char* VMCode_EvaluationString(uint32_t index) {
    const CodeEntryState& e = g_Core.codeEntries;
    return index < e.evaluationCount ? e.evaluationStrings[index] : nullptr;
}
