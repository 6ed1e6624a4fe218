/*
 * Stores the built-in functions in one growing array and runs them. Registration appends a row and
 * records its name in a hash, and the row's position is the function's id, so the order of
 * registration matters. Function_ResolveName turns a name into an id; Builtin_CallByIndex takes a
 * row index, gathers the arguments and hands over to Builtin_RunEntry. That marks the entry as
 * current while its handler runs, which is where error messages raised inside the handler get
 * their name.
 */
#include "runner/core/builtin_table.h"

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "runner/core/core_state.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object.h"
#include "runner/core/extensions.h"
#include "runner/core/script.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"


namespace {
BuiltinTableState& BuiltinRows() { return Core_State().builtins; }
constexpr int kGrowBy = 500;
constexpr int kInstanceKind = 1;
constexpr int kLocalArgs = 16;

// Each name's first row: names are looked up by every resolution of a call by name.
std::unordered_map<std::string_view, int>& RowsByName() {
    // Built on first use, so it is ready whenever the first registration comes. The keys are views
    // of the callers' name texts, which must stay alive and unchanged while the table holds them.
    static std::unordered_map<std::string_view, int> rows;
    return rows;
}
int FirstRow(const char* name) {
    const auto found = RowsByName().find(name);
    return found == RowsByName().end() ? -1 : found->second;
}

// Restores the current built-in also when the handler throws the engine exception.
class CurrentBuiltinScope {
public:
    // The previous entry is saved before it is overwritten, so when one built-in calls another the
    // outer name is back once the inner call ends.
    explicit CurrentBuiltinScope(const BuiltinFunctionEntry* entry) : m_saved(g_Core.exec.currentBuiltin) { g_Core.exec.currentBuiltin = entry; }
    CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
    CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;
    ~CurrentBuiltinScope() { g_Core.exec.currentBuiltin = m_saved; }

private:
    const BuiltinFunctionEntry* m_saved;
};

// The entry's row for its profiler mark; an entry from outside the table gets one no row has.
int RowOf(const BuiltinFunctionEntry* entry) {
    return entry >= BuiltinRows().entries && entry < BuiltinRows().entries + BuiltinRows().count ? int(entry - BuiltinRows().entries) : 0x0FFFFFFF;
}
}  // namespace

void Builtin_Register(const char* name, BuiltinHandler handler, int argCount) {
    // From an empty table the first row makes room for 500 and the 501st for 1000. Reallocation
    // may move the block, which invalidates row pointers obtained earlier.
    if (BuiltinRows().count == BuiltinRows().capacity) {
        BuiltinRows().capacity += kGrowBy;
        BuiltinRows().entries = static_cast<BuiltinFunctionEntry*>(VH_REALLOC(BuiltinRows().entries, sizeof(BuiltinFunctionEntry) * uint64_t(BuiltinRows().capacity)));
    }
    // emplace leaves an existing key alone, so a duplicate name still resolves to its first row.
    // This must run before count goes up on the next line. A row with a null name gets an id but
    // cannot be found by name.
    if (name) RowsByName().emplace(name, BuiltinRows().count);
    BuiltinRows().entries[BuiltinRows().count++] = {name, handler, argCount};
}

void Builtin_ReplaceHandler(const char* name, BuiltinHandler handler) {
    if (const int row = name ? FirstRow(name) : -1; row >= 0) BuiltinRows().entries[row].handler = handler;
}

void Builtin_GetEntry(int index, const char** name, BuiltinHandler* handler, int* argCount) {
    if (index < 0 || index >= BuiltinRows().count) return;
    *name = BuiltinRows().entries[index].name;
    *handler = BuiltinRows().entries[index].handler;
    *argCount = BuiltinRows().entries[index].argCount;
}

int Builtin_Count() { return BuiltinRows().count; }
const BuiltinFunctionEntry* Builtin_EntryAt(int index) { return index >= 0 && index < BuiltinRows().count ? &BuiltinRows().entries[index] : nullptr; }

const char* Builtin_NameOf(const BuiltinFunctionEntry* entry) { return entry ? entry->name : "Unknown Function"; }
const char* Builtin_CurrentName() { return Builtin_NameOf(Core_State().exec.currentBuiltin); }

void Builtin_FreeTable() {
    VH_FREE(BuiltinRows().entries);
    BuiltinRows().entries = nullptr;
    BuiltinRows().count = BuiltinRows().capacity = 0;
    // The hash holds row numbers of the freed array; left in place, they would also keep
    // re-registered names from getting their new rows.
    RowsByName().clear();
}

bool Function_ResolveName(const char* name, int* id) {
    *id = -1;
    if (!name || !*name) return false;
    // The first match wins. Script 5 becomes 100005 and extension function 2 becomes 500002, while
    // a built-in's id is its bare row number.
    int n = Script_IndexByName(name);
    if (n >= 0) {
        *id = n + kFunctionIdScriptBase;
        return true;
    }
    n = Extension_FindFunction(name);
    if (n >= 0) {
        *id = n + kFunctionIdExtensionBase;
        return true;
    }
    *id = FirstRow(name);
    return *id >= 0;
}

RValue* Builtin_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, int index, RValue** args) {
    // Keeps a negative count from turning into a huge size_t or reaching the handler.
    if (argc < 0) argc = 0;
    // Bitwise copies: the handler neither releases nor keeps its arguments.
    RValue local[kLocalArgs];
    std::unique_ptr<RValue[]> spill;
    RValue* copies = local;
    // Up to 16 arguments stay on the stack; the 17th moves them all to the heap, where the
    // unique_ptr frees them even if the handler throws.
    if (argc > kLocalArgs) {
        spill.reset(new RValue[size_t(argc)]);
        copies = spill.get();
    }
    for (int i = 0; i < argc; ++i) copies[i] = *args[i];
    // Done before the index check, so the result is undefined after an unknown index as well as
    // after a handler that sets nothing.
    RValue_Destroy(result);
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_UNDEFINED;
    // A null handler can come from Builtin_Register or Builtin_ReplaceHandler;
    // Builtin_RegisterRows puts Builtin_Unavailable in its place.
    if (index < 0 || index >= BuiltinRows().count || !BuiltinRows().entries[index].handler) {
        Error_Raise("Unknown built-in function %d", index);
        return result;
    }
    Builtin_RunEntry(&BuiltinRows().entries[index], result, self, other, argc, copies);
    return result;
}

void Builtin_RunEntry(const BuiltinFunctionEntry* entry, RValue* result, QBObjectBase* self, QBObjectBase* other,
                      int argc, RValue* args) {
    bool outOfMemory = false;
    {
        ProfileScope mark(kProfileGroupBuiltin, RowOf(entry));
        CurrentBuiltinScope scope(entry);
        try {
            // Exceptions other than the two caught below pass through to the caller, with the
            // scope objects undoing their work on the way.
            entry->handler(result, self, other, argc, args);
        } catch (const std::bad_alloc&) {
            // Only noted here, because raising inside the catch would happen while the handler's
            // exception is still being handled.
            outOfMemory = true;
        } catch (const std::length_error&) {
            outOfMemory = true;
        }
    }
    // Raised outside the handler's scope: the game sees a runtime error it can survive (the
    // handler's own containers are gone by now), not the end of the process.
    if (outOfMemory) Error_Raise("Memory allocation failed: %s() could not get the memory it asked for", Builtin_NameOf(entry));
}

void Builtin_Unavailable(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // One handler serves every unavailable row, because Builtin_RunEntry has made the called row
    // current and its name is read from there.
    Error_Raise("%s() is not available in this runner yet", Builtin_CurrentName());
}

void Builtin_RegisterRows(const BuiltinFunctionEntry* rows, int count) {
    for (int i = 0; i < count; ++i)
        Builtin_Register(rows[i].name, rows[i].handler ? rows[i].handler : Builtin_Unavailable, rows[i].argCount);
}

void Builtin_CheckInstanceContext(QBObjectBase* self) {
    if (!self || Object_Kind(self) != kInstanceKind) Error_Raise("%s() must be called in an instance context", Builtin_CurrentName());
}
