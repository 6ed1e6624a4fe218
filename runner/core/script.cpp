/*
 * Holds the script table and answers lookups by index, id, name, function or code index.
 * Script_Load or Script_Add fills the table, then Script_Prepare gives each script its code and
 * runs the global initialisers, and Script_Free tears everything down. A script's id is
 * kScriptIdBase plus its table index. Function, code index and statics lookups are cached,
 * failures included, so table changes have to drop cached answers that may no longer hold. Statics
 * objects are created on first request and then reused.
 */
#include "runner/core/script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
#include "runner/core/method.h"
#include "runner/core/object_pool.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/base/console.h"

namespace {
ScriptTables& Scripts() { return Core_State().scripts; }
constexpr const char* kScriptPrefix = "vhl_Script_";
// Must equal the length of kScriptPrefix, because Script_GetName skips this many characters.
constexpr size_t kScriptPrefixLength = 11;

// Null becomes an owned empty text, so each script gets a name of its own that its destructor can
// free.
char* CopyText(const char* text) {
    size_t n = std::strlen(text ? text : "") + 1;
    char* copy = static_cast<char*>(VH_ALLOC(n));
    std::memcpy(copy, text ? text : "", n);
    return copy;
}

// The function and code index caches hold raw CScript pointers and must go together with the
// scripts. Empty slots are null, which delete accepts.
void ClearTable() {
    for (CScript* s : Scripts().scripts) delete s;
    Scripts().scripts.clear();
    Scripts().functionCache.clear();
    Scripts().codeIndexCache.clear();
    Scripts().staticsCache.clear();
    Scripts().namedStatics.clear();
}
}  // namespace

CScript::~CScript() {
    delete code;
    code = nullptr;
    // The compiled entry comes from CompiledFunctions_Get and is not owned here, so it is only
    // forgotten, while code is deleted.
    compiled = nullptr;
    MemoryManager::Free(name);
    name = nullptr;
}

// Prefers a compiled function and falls back to bytecode. The top bit of codeIndex is masked off
// to get the row, so 0x80000005 looks up row 5, but the CCode receives the unmasked index. An
// existing code object is reused on later calls; a missing or refused bytecode entry returns
// false.
bool CScript::PrepareCode() {
    int32_t row = codeIndex & 0x7FFFFFFF;
    if (const CompiledFunctionEntry* entry = CompiledFunctions_Get(row)) {
        compiled = entry;
        return true;
    }
    if (!code) {
        const BytecodeEntry* bytecode = VMCode_Entry(row);
        if (!bytecode || bytecode->refused) return false;
        code = new CCode(codeIndex, CODE_KIND_SCRIPT - 1);
    }
    return true;
}

QBObjectBase* CScript::GetStatics() {
    if (!statics) statics = Statics_Create(name);
    return statics;
}

QBObjectBase* Statics_Create(const char* className) {
    QBObjectBase* s = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    s->flags |= OBJECT_FLAG_EXTENSIBLE;
    s->className = className ? className : "[[Method]]";
    QBObjectBase* proto = Method_Prototype();
    s->prototype = proto;
    GC_WriteBarrier(s, proto);
    // Registered as a root because the holders here are plain C++ fields and tables.
    GC_AddRoot(s);
    return s;
}

QBObjectBase* Statics_ForName(const char* name) {
    // The slot is taken by reference, so a newly created object lands in the map and later calls
    // with an equal key return it.
    QBObjectBase*& s = Scripts().namedStatics[name];
    if (!s) s = Statics_Create(name);
    return s;
}

void Script_Init() {
    Console_PrintfDebug("Script_Init called with Script_Main_number %d\n", int(Scripts().scripts.size()));
    ClearTable();
}

// Unlike Script_Init, this also deletes the global initialiser code objects, which ClearTable
// leaves alone.
void Script_Free() {
    Console_PrintfDebug("Script_Free called with %d and global %d\n", int(Scripts().scripts.size()), int(Scripts().globalInitCodes.size()));
    ClearTable();
    for (CCode* c : Scripts().globalInitCodes) delete c;
    Scripts().globalInitCodes.clear();
}

void Script_Load(const std::vector<ScriptChunkEntry>& entries) {
    ClearTable();
    Scripts().scripts.resize(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        // An absent entry keeps its null slot, so later scripts retain their index and thus their
        // id.
        if (!entries[i].present) continue;
        auto* s = new CScript;
        s->name = CopyText(entries[i].name);
        s->codeIndex = entries[i].codeIndex;
        Scripts().scripts[i] = s;
    }
}

int Script_Add(const char* name, int32_t codeIndex) {
    auto* s = new CScript;
    s->name = CopyText(name);
    s->codeIndex = codeIndex;
    Scripts().scripts.push_back(s);
    // Both caches may remember a miss that the new script would now answer.
    Scripts().functionCache.clear();
    Scripts().codeIndexCache.clear();
    return int(Scripts().scripts.size()) - 1;
}

void Script_SetBeforeGlobalInit(ScriptStartHook hook) { Scripts().beforeGlobalInit = hook; }

// Every script must have code before the hook and the initialisers run, since either may call
// scripts. The first script without code raises an error and returns false before any initialiser
// starts.
bool Script_Prepare(const std::vector<int32_t>& globalInitCodeIndices) {
    Method_Prototype();
    for (CScript* s : Scripts().scripts) {
        if (!s || s->PrepareCode()) continue;
        Error_Raise("COMPILATION ERROR in Script: %s\n%s", s->name, Error_LastText());
        return false;
    }
    if (Scripts().beforeGlobalInit) Scripts().beforeGlobalInit();
    QBObjectBase* global = Variable_GlobalObject();
    for (int32_t index : globalInitCodeIndices) {
        // Stops the remaining initialisers, yet the function still returns true.
        if (Room_PendingChange() == -100) break;
        auto* code = new CCode(index, CODE_KIND_SCRIPT - 1);
        // Stored before it runs, so the table already owns the code object if execution raises.
        Scripts().globalInitCodes.push_back(code);
        RValue result{};
        RValue_InitUnset(&result);
        Code_Execute(global, global, code, &result);
        RValue_Destroy(&result);
    }
    return true;
}

// Takes a table index, not an id. Negative, too large and empty slots all give null.
CScript* Script_GetByIndex(int index) {
    return index >= 0 && size_t(index) < Scripts().scripts.size() ? Scripts().scripts[size_t(index)] : nullptr;
}

// Accepts either form: values from kScriptIdBase up are treated as ids, smaller ones as table
// indices.
bool Script_Exists(int id) { return Script_GetByIndex(id >= kScriptIdBase ? id - kScriptIdBase : id) != nullptr; }
int Script_GetCount() { return int(Scripts().scripts.size()); }

// Returns a bare table index. The search runs backwards, so the last of several equal names wins.
int Script_IndexByName(const char* name) {
    if (!name) return -1;
    for (int i = int(Scripts().scripts.size()) - 1; i >= 0; --i)
        if (CScript* s = Scripts().scripts[size_t(i)]; s && s->name && std::strcmp(s->name, name) == 0) return i;
    return -1;
}

// Returns an id, unlike Script_IndexByName. Searching for "foo" accepts both "vhl_Script_foo" and
// "foo", and the higher slot wins whichever form it has.
int Script_Find(const char* name) {
    if (!name) return -1;
    char prefixed[1024];
    std::snprintf(prefixed, sizeof prefixed, "%s%s", kScriptPrefix, name);
    for (int i = int(Scripts().scripts.size()) - 1; i >= 0; --i) {
        CScript* s = Scripts().scripts[size_t(i)];
        if (s && s->name && (std::strcmp(s->name, prefixed) == 0 || std::strcmp(s->name, name) == 0))
            return kScriptIdBase + i;
    }
    return -1;
}

// The result points into the script's own name and is valid only while that script exists.
const char* Script_GetName(int id) {
    CScript* s = Script_GetByIndex(id >= kScriptIdBase ? id - kScriptIdBase : id);
    if (!s || !s->name) return "<undefined>";
    return std::strncmp(s->name, kScriptPrefix, kScriptPrefixLength) == 0 ? s->name + kScriptPrefixLength : s->name;
}

// Matches only scripts whose compiled entry is set, so call it after Script_Prepare; an earlier
// miss stays cached until the table changes.
CScript* Script_FindByFunction(const void* function) {
    auto it = Scripts().functionCache.find(function);
    if (it != Scripts().functionCache.end()) return it->second;
    CScript* found = nullptr;
    for (CScript* s : Scripts().scripts)
        if (s && s->compiled && s->compiled->function == function) {
            found = s;
            break;
        }
    Scripts().functionCache[function] = found;
    return found;
}

// Compares against the code object's index with its top bit intact. PrepareCode creates no such
// object for a script that has a compiled function.
CScript* Script_FindByCodeIndex(int32_t codeIndex) {
    auto it = Scripts().codeIndexCache.find(codeIndex);
    if (it != Scripts().codeIndexCache.end()) return it->second;
    CScript* found = nullptr;
    for (CScript* s : Scripts().scripts)
        if (s && s->code && s->code->index == codeIndex) {
            found = s;
            break;
        }
    Scripts().codeIndexCache[codeIndex] = found;
    return found;
}

// Appends to out without clearing it and includes the ids of empty slots.
void Script_ListIds(std::vector<int32_t>& out) {
    for (size_t i = 0; i < Scripts().scripts.size(); ++i) out.push_back(kScriptIdBase + int32_t(i));
}

QBObjectBase* Script_GetStatics(int id) {
    if (id < kScriptIdBase) return nullptr;
    auto it = Scripts().staticsCache.find(id);
    if (it != Scripts().staticsCache.end()) return it->second;
    QBObjectBase* statics = nullptr;
    if (CScript* s = Script_GetByIndex(id - kScriptIdBase)) {
        statics = s->GetStatics();
    } else {
        // An id that names no script may still match a code object whose index is id -
        // kScriptIdBase, and that object's statics are used instead.
        for (CCode* c = Code_CodeList(); c; c = c->next)
            if (c->index == id - kScriptIdBase) {
                statics = c->GetStatics();
                break;
            }
    }
    Scripts().staticsCache[id] = statics;
    return statics;
}
