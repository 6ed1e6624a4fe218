// The least extension layer: no library is ever loaded, so every entry point answers at once.
#include "runner/core/extensions.h"

#include <string>
#include <vector>

#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"

bool Extension_LoadFromCandidates(const char* files, const char*, const char*) {
    // A null list is printed as empty text, since %s needs a real string.
    Console_PrintfDebug("Failed to initialized extension, tried files: %s.\n", files ? files : "");
    return false;
}

void Extension_ReadPackages(const GameDataFile&, const GameDataChunk& chunk) {
    Console_PrintfDebug("EXTN chunk: this runner loads no extensions; %u bytes skipped\n", chunk.size);
}

void Extension_BindAll() {}
bool Extension_Initialize() { return true; }
bool Extension_Finalize() { return true; }

namespace {
// Built on first use, so a caller running during static initialisation still finds a constructed
// vector.
std::vector<std::string>& ExtensionNames() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

// The index is the position in order of adding, and the first match wins: after adding "a", "b",
// "a", the name "a" gives 0.
int Extension_FindFunction(const char* name) {
    if (!name) return -1;
    auto& names = ExtensionNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}
// A null name still takes a slot as empty text, so the indices of later names count it.
void ExtensionNames_Add(const char* name) { ExtensionNames().emplace_back(name ? name : ""); }
void ExtensionNames_Clear() { ExtensionNames().clear(); }

void Extension_Call(QBObjectBase*, QBObjectBase*, int index, int, RValue*, RValue* result) {
    // The old value is released before its fields are overwritten, and the result is settled
    // before the error is raised.
    if (result) {
        RValue_Release(result);
        result->i64 = 0;
        result->kind = KIND_UNDEFINED;
    }
    Error_Raise("Extension function %d is not available: this runner loads no extensions", index);
}
