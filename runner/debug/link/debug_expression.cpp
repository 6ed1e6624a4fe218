#include "runner/debug/link/debug_expression.h"

#include <cstring>
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/script.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_types.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {

// The word a string place is patched to: a push from the expression's own string table.
constexpr uint32_t kPushEvaluationString = 0xC0070000u;

bool PatchWord(std::vector<uint8_t>& code, uint64_t at, uint32_t keepMask, uint32_t value) {
    if (at + 4 > code.size()) return false;
    uint32_t word;
    std::memcpy(&word, code.data() + at, 4);
    word = (word & keepMask) | (value & ~keepMask);
    std::memcpy(code.data() + at, &word, 4);
    return true;
}

// Self and other outside game code: one struct made on first use, kept alive as a root.
QBObjectBase* DummySelf() {
    static QBObjectBase* dummy = nullptr;
    if (!dummy) {
        RValue v;
        dummy = Struct_NewInto(&v);
        GC_AddRoot(dummy);
        RValue_Destroy(&v);
    }
    return dummy;
}

void SetUnable(RValue* result) {
    RValue_Destroy(result);
    RValue_InitString(result, kDebugUnableToEvaluate);
}

}  // namespace

bool DebugExpression_Read(DebugRequest& in, DebugExpression* out) {
    *out = DebugExpression{};
    in.String();  // the expression's name is not used
    const uint32_t length = in.U32();
    const uint8_t* bytes = in.Take(length);
    if (!bytes) return false;
    out->code.assign(bytes, bytes + length);
    bool ok = true;
    const uint32_t variableGroups = in.U32();
    for (uint32_t g = 0; g < variableGroups && !in.Overrun(); ++g) {
        const std::string name = in.String();
        const uint32_t places = in.U32();
        for (uint32_t p = 0; p < places && !in.Overrun(); ++p) {
            const int32_t kind = in.S32();
            const uint32_t offset = in.U32();
            const int32_t id = Variable_FindForDebugger(name.c_str(), kind);
            if (id < 0) out->unresolved = true;
            ok &= PatchWord(out->code, uint64_t(offset) + 4, ~VM_REF_ID_MASK, uint32_t(id));
        }
    }
    const uint32_t functionGroups = in.U32();
    for (uint32_t g = 0; g < functionGroups && !in.Overrun(); ++g) {
        const std::string name = in.String();
        int id = -1;
        Function_ResolveName(name.c_str(), &id);
        const uint32_t places = in.U32();
        for (uint32_t p = 0; p < places && !in.Overrun(); ++p)
            ok &= PatchWord(out->code, uint64_t(in.U32()) + 4, 0, uint32_t(id));
    }
    const uint32_t stringCount = in.U32();
    for (uint32_t i = 0; i < stringCount && !in.Overrun(); ++i) out->strings.push_back(in.String());
    const uint32_t patches = in.U32();
    for (uint32_t p = 0; p < patches && !in.Overrun(); ++p) {
        const uint32_t offset = in.U32();
        ok &= offset >= 4 && PatchWord(out->code, uint64_t(offset) - 4, 0, kPushEvaluationString);
    }
    return ok && !in.Overrun();
}

bool DebugExpression_Evaluate(const DebugExpression& expression, RValue* result) {
    RValue_Destroy(result);
    RValue_InitUnset(result);
    // Code from the debugger is checked as the game's own is before it may run, and its stack
    // slots too: the interpreter trusts the types an instruction names. An expression has no loop
    // of its own: a branch back could hold the game in the evaluation for ever.
    std::string why;
    const uint32_t size = uint32_t(expression.code.size());
    if (size == 0 || !VMBuffer_Check(expression.code.data(), size, 0, VMCode_StringCount(), &why) ||
        !VMBuffer_BranchesOnlyForward(expression.code.data(), size, &why) ||
        !VMBuffer_CheckStackTypes(expression.code.data(), size, 0, &why)) {
        SetUnable(result);
        return false;
    }

    std::vector<const char*> strings;
    for (const std::string& s : expression.strings) strings.push_back(s.c_str());

    const bool savedBadRefs = VM_BadRefsIgnored();
    const VMDebugLink* link = VM_DebugLink();
    VMStepState* step = link ? link->state : nullptr;
    const int32_t savedMode = step ? step->mode : -1;
    bool failed = false;
    RValue taken;  // the top of the stack when the run ended
    RValue_InitUnset(&taken);
    {
        ErrorQuietScope quiet;  // the game sees no error of the expression's
        VM_SetBadRefsIgnored(true);
        if (step) step->mode = -1;
        VMCode_SetEvaluationStrings(strings.data(), uint32_t(strings.size()));

        VMExecFrame* frame = Core_State().exec.currentFrame;
        QBObjectBase* self = frame && frame->self ? frame->self : DummySelf();
        QBObjectBase* other = frame && frame->other ? frame->other : self;
        QBObjectBase* locals = frame ? frame->locals : nullptr;
        {
            CCode unit(-1, CODE_KIND_SCRIPT - 1);
            unit.name = "watch";
            unit.flags |= CODE_FLAG_NO_TRY_BLOCKS;
            unit.buffer = new VMBuffer(expression.code.data(), int32_t(size), 1, 0);
            unit.localsCount = 1;  // a fresh Locals object when the frame has none
            try {
                VM_RunCode(&unit, self, other, &taken, locals, 0, nullptr);
            } catch (...) {
                failed = true;
            }
            unit.buffer->ReleaseDispatch();
            // Statics the one-off unit made for itself end with it (what still refers to them keeps
            // them): as a permanent root each watch that used them would hold one more object.
            if (unit.statics && !Script_FindByCodeIndex(unit.index)) GC_RemoveRoot(unit.statics);
        }
        failed |= quiet.Failed();

        VMCode_SetEvaluationStrings(nullptr, 0);
        if (step) step->mode = savedMode;
        VM_SetBadRefsIgnored(savedBadRefs);
    }
    // A run an error ended leaves its top as the failing instruction did, not always a value: it is
    // dropped unread. The stack check makes the top of a run that ends on its own a value.
    if (failed) SetUnable(result);
    else *result = taken;
    return !failed;
}
