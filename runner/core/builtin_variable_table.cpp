/*
 * Keeps one process-wide table that links a built-in variable's name to a row number and the row's
 * getter and setter. Registration appends rows in order and enters new names in a hash, whose
 * answer is the row number; reads and writes then go by that number, checked against the row count
 * before a row is touched. BuiltinVar_SetRegistrars has to run before BuiltinVar_InitTable, which
 * empties the table, adds the instance rows and then calls the installed registrars in turn.
 */
#include "runner/core/builtin_variable_table.h"

#include <cstring>

#include "runner/core/containers/chash_map.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/variable_names.h"
#include "runner/core/files/special_folders.h"

namespace {
struct BuiltinTable {
    BuiltinVariableEntry rows[BUILTIN_VAR_MAX_ROWS];
    int32_t count = 0;
    int32_t boundary = 0;
    CStringHash* names = nullptr;  // keys are the rows' own name copies
};

BuiltinTable& B() {
    static BuiltinTable* t = new BuiltinTable();  // kept to process exit, like the name tables
    return *t;
}

void ClearRows() {
    BuiltinTable& t = B();
    for (BuiltinVariableEntry& row : t.rows) {
        VH_FREE(row.name);
        // Nulls the name too: Append frees a row's old name before storing a new one, and a stale
        // pointer would be freed twice.
        row = BuiltinVariableEntry{};
    }
    t.count = 0;
    t.boundary = 0;
    delete t.names;
    t.names = nullptr;
}

void Append(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter, bool canSet) {
    BuiltinTable& t = B();
    if (t.count >= BUILTIN_VAR_MAX_ROWS) {
        Win32_MessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    if (!t.names) t.names = new CStringHash(8);
    BuiltinVariableEntry& row = t.rows[t.count];
    VH_FREE(row.name);
    size_t n = std::strlen(name) + 1;
    // The row owns this copy, so the caller's string may go away; n counts the terminator, so
    // "abc" takes 4 bytes.
    row.name = static_cast<char*>(VH_ALLOC(n));
    std::memcpy(row.name, name, n);
    row.getter = getter;
    row.setter = setter;
    row.canSet = canSet;
    // The first row of a name keeps answering lookups, as a probe would find it first.
    if (!t.names->Find(row.name)) t.names->Insert(row.name, t.count);
    // A repeated name still takes a row of its own, reachable by number but not by name: added as
    // row 3 and again as row 7, it is found as 3.
    ++t.count;
}

bool InTable(int32_t row) { return row >= 0 && row < B().count; }

bool Unavailable(int32_t row) {
    Error_Raise("built in variable %s is not available yet\n", BuiltinVar_NameOf(row));
    return false;
}
}  // namespace

// Whether the row can be written follows from the setter alone. A null name adds no row, so the
// rows after it get lower numbers.
void BuiltinVar_Register(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter, bool) {
    if (name) Append(name, getter, setter, setter != nullptr);
}

void BuiltinVar_RegisterPending(const char* name, bool writable, BuiltinVarGetter getter) {
    if (name) Append(name, getter, nullptr, writable);
}

int32_t BuiltinVar_FindByName(const char* name) {
    BuiltinTable& t = B();
    if (!name || !t.names) return -1;
    auto* e = t.names->Find(name);
    return e ? e->value : -1;
}

const char* BuiltinVar_NameOf(int32_t row) { return InTable(row) ? B().rows[row].name : "<unknown built-in variable>"; }

bool BuiltinVar_Get(QBObjectBase* instance, int32_t row, int32_t arrayIndex, RValue* out) {
    RValue_Destroy(out);  // a counted destination would otherwise leak its reference
    RValue_InitUnset(out);
    // out is already unset here, so a refused row never leaves the caller with its old value.
    if (row < 0 || row >= VARIABLE_BUILTIN_ID_LIMIT || !InTable(row)) return false;
    BuiltinVarGetter getter = B().rows[row].getter;
    return getter ? getter(instance, arrayIndex, out) : Unavailable(row);
}

bool BuiltinVar_Set(QBObjectBase* instance, int32_t row, int32_t arrayIndex, const RValue* value) {
    if (row < 0 || row >= VARIABLE_BUILTIN_ID_LIMIT || !InTable(row)) return false;
    const BuiltinVariableEntry& entry = B().rows[row];
    if (entry.setter) return entry.setter(instance, arrayIndex, value);
    // Without a setter, a writable row raises the error, while a read-only row just gives false
    // and reports nothing.
    return entry.canSet ? Unavailable(row) : false;
}

bool BuiltinVar_CanSet(int32_t row) { return InTable(row) && B().rows[row].canSet; }

namespace {
// constinit gives the span its empty value before any dynamic initialiser runs, so a list
// installed by a static initialiser elsewhere is not wiped afterwards.
constinit std::span<const BuiltinVarRegistrar> g_registrars;
}  // namespace

void BuiltinVar_InitTable() {
    ClearRows();
    B().names = new CStringHash(8);
    BuiltinVar_RegisterInstanceVars();
    // The rows so far are the instance rows, so their count is the boundary: with 40 of them, ids
    // 0 to 39 are per-instance and 40 is the first global.
    BuiltinVar_SetInstanceBoundary(BuiltinVar_Count());
    for (BuiltinVarRegistrar registrar : g_registrars) registrar();
}

bool BuiltinVar_SetRegistrars(std::span<const BuiltinVarRegistrar> registrars) {
    g_registrars = registrars;
    return true;
}

void BuiltinVar_FreeTable() { ClearRows(); }

int32_t BuiltinVar_Count() { return B().count; }
int32_t BuiltinVar_InstanceBoundary() { return B().boundary; }
const BuiltinVariableEntry* BuiltinVar_Row(int32_t row) { return InTable(row) ? &B().rows[row] : nullptr; }

// Set by the globals' registration before its first row.
void BuiltinVar_SetInstanceBoundary(int32_t boundary) { B().boundary = boundary; }
