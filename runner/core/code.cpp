/*
 * Builds units of game code, keeps them on a linked list and, for those added by index, in a
 * table, and runs them. The CCode constructor picks the body, trying the compiled functions before
 * the bytecode, and links the unit in; the destructor unlinks it. Code_Execute tests the global
 * switch and times the run if a hook is installed, RunUnit chooses by kind between running a body
 * and copying a constant, and CCode::Run enters the native function or the interpreter.
 */
#include "runner/core/code.h"

#include <chrono>
#include <vector>

#include "runner/core/core_state.h"
#include "runner/core/debug/bytecode_listing.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/script.h"
#include "runner/core/base/console.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_run.h"

namespace {
std::vector<CCode*>& CodeTable() {
    static std::vector<CCode*> table;
    return table;
}
}  // namespace

CCode::CCode(int32_t index_, int32_t kind_) {
    RValue_InitUnset(&constant);
    constant.flags = 0;
    // -1 also has bit 31 set but means no index, so it is kept apart: 0x80000005 gives the
    // constructor flag and index 5, while -1 stays -1 without the flag.
    if (index_ < 0 && index_ != -1) flags |= CODE_FLAG_CONSTRUCTOR;
    index = index_ == -1 ? -1 : (index_ & 0x7FFFFFFF);
    if (const CompiledFunctionEntry* entry = CompiledFunctions_Get(index)) {
        compiled = entry;
        name = entry->name;
        start = CompiledFunctions_IsScriptName(entry->name) ? 1 : 0;
    } else if (const BytecodeEntry* row = VMCode_Entry(index); row && !row->refused) {
        name = row->name;
        buffer = new VMBuffer(row->bytecode, int32_t(row->length), row->localsCount, row->argumentWord);
        start = int32_t(row->start);
        localsCount = row->localsCount;
        argCount = row->argumentWord & 0x1FFF;
        // The word packs two values: 0x6002 gives 2 arguments from the low 13 bits and flag bits 3
        // from the rest. They are or-ed in so that the constructor flag set above survives.
        flags |= uint32_t(row->argumentWord >> 13);
        if (row->lines.count > 0) lineTable = &row->lines;
        if (row->source) debugSource = row->source;
    }
    kind = kind_ + 1;
    next = Core_State().code.list;
    Core_State().code.list = this;
    ++Core_State().code.listCount;
}

CCode::~CCode() {
    // p points at the link itself, not at a unit, so removing the newest unit and removing one
    // further down are the same store.
    for (CCode** p = &Core_State().code.list; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            --Core_State().code.listCount;
            break;
        }
    delete buffer;
    RValue_Destroy(&constant);
}

QBObjectBase* CCode::GetStatics() {
    if (!statics) statics = Statics_Create(nullptr);
    return statics;
}

CCode* Code_NewConstant(const RValue* value) {
    // The constructor adds 1 to the kind, so the 1 is taken off here to end up with
    // CODE_KIND_CONSTANT.
    auto* code = new CCode(-1, CODE_KIND_CONSTANT - 1);
    if (value) RValue_CopyInit(&code->constant, value);
    return code;
}

CCode* Code_CodeList() { return Core_State().code.list; }
int Code_CodeListCount() { return Core_State().code.listCount; }

int Code_AddUnit(int32_t codeIndex, int32_t kind) {
    auto& t = CodeTable();
    // Index -1 still takes a position, filled with null, so the positions of later units do not
    // shift.
    t.push_back(codeIndex != -1 ? new CCode(codeIndex, kind) : nullptr);
    return int(t.size()) - 1;
}

CCode* Code_GetByIndex(int index) {
    auto& t = CodeTable();
    return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : nullptr;
}

int Code_TableCount() { return int(CodeTable().size()); }

void Code_FreeTable() {
    auto& t = CodeTable();
    for (CCode* c : t) delete c;
    t.clear();
}

void CCode::Run(QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals, int argc, RValue* args) {
    if (!compiled || !compiled->function) {
        // Bytecode leaves before the frame below is built, so that frame serves native bodies
        // only. A unit with neither body returns with result untouched.
        if (buffer) VM_RunCode(this, self, other, result, locals, argc, args);
        return;
    }
    struct Frame {
        // Members are initialised in declaration order, so the previous running unit and error
        // unit are saved before the constructor body replaces them.
        CCode* code = g_Core.exec.currentCode;
        ErrorCodeUnit unit;  // before hadUnit: filled by its initialiser
        bool hadUnit;
        ArrayOwnerScope owner;
        Frame(CCode* running, QBObjectBase* self) : hadUnit(ErrorContext_CodeUnit(&unit)), owner(Array_OwnerToken(self)) {
            g_Core.exec.currentCode = running;
            ErrorCodeUnit now;
            now.name = running->name;
            ErrorContext_SetCodeUnit(&now);
        }
        ~Frame() {
            g_Core.exec.currentCode = code;
            ErrorContext_SetCodeUnit(hadUnit ? &unit : nullptr);
        }
    } frame(this, self);
    if (start == 1) {
        // Script routines take an array of pointers to the arguments, not the flat array. A
        // negative argc counts as 0, and args is then not read.
        std::vector<RValue*> pointers(size_t(argc > 0 ? argc : 0));
        for (size_t i = 0; i < pointers.size(); ++i) pointers[i] = &args[i];
        reinterpret_cast<CompiledRoutine>(compiled->function)(self, other, result, argc > 0 ? argc : 0, pointers.data());
    } else {
        reinterpret_cast<CompiledEventRoutine>(compiled->function)(self, other, this, result);
    }
}

namespace {
void RunUnit(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result) {
    // Cleared on each run, nested ones included, so the flag of an earlier unit has to be read
    // before the next one starts.
    g_Core.errors.occurred = false;
    LocalValue scratch;
    // Lets callers pass null when they don't want the value, while the body still gets a place to
    // write to.
    if (!result) result = scratch.get();
    if (code->kind == CODE_KIND_EVENT || code->kind == CODE_KIND_SCRIPT) {
        if (code->compiled) code->Run(self, other, result, nullptr, 0, nullptr);  // native units get no arguments
        else if (code->buffer && code->buffer->size > 0) {
            if (g_Core.exec.listing) Code_ListBytecode(code->name, code->buffer, &Console_Debug());
            code->Run(self, other, result, nullptr, g_Core.exec.currentArgCount, g_Core.exec.currentArgs);
        }
    } else if (code->kind == CODE_KIND_CONSTANT && result) {
        RValue_Assign(result, &code->constant);
    }
}
}  // namespace

void Code_SetProfileHook(CodeProfileHook hook) { Core_State().code.profileHook = hook; }

bool Code_Execute(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result) {
    // Disabled execution or a null unit counts as success, and result is left as it was.
    if (!g_Core.exec.enabled || !code) return true;
    ProfileScope mark(kProfileGroupCode, code->index);
    if (!g_Core.code.profileHook) {
        RunUnit(self, other, code, result);
        return true;
    }
    // The steady clock is not moved by changes to the system time, so the span can't come out
    // negative.
    const auto start = std::chrono::steady_clock::now();
    RunUnit(self, other, code, result);
    const auto spent = std::chrono::steady_clock::now() - start;
    // Read again: the unit may have taken the hook away.
    if (const CodeProfileHook hook = g_Core.code.profileHook)
        hook(code, std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    return true;
}

bool Code_ExecuteChecked(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result) {
    return Code_Execute(self, other, code, result);
}

QBObjectBase* Locals_Create(int n) {
    // Also keeps a negative n from turning into a huge slot count in the unsigned cast below.
    if (n <= 0) return nullptr;
    QBObjectBase* o = ObjectPool_Alloc(uint32_t(n), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    o->className = "Locals";
    return o;
}
