// ref_create, the debug views and sections, dbg_add_font_glyphs and the overlay queries, over the
// debug overlay's tables.
#include "runner/draw/debug_view_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/draw/debug_view_args.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/shell/instance_iterator.h"

namespace {

void Pointer(RValue* result, void* p) {
    result->ptr = p;
    result->kind = KIND_PTR;
}

// A boolean is kept in the real field as 1.0 or 0.0; the kind alone sets it apart from a number.
void Bool(RValue* result, bool value) {
    result->real = value ? 1.0 : 0.0;
    result->kind = KIND_BOOL;
}

// The pointer of a pointer-kind argument, else null.
const void* PointerArg(const RValue* args, int argc, int i) {
    // Any other kind, or a missing argument, gives null, which makes the delete handlers do
    // nothing and the exists handlers answer false.
    return argc > i && RValue_Kind(&args[i]) == KIND_PTR ? args[i].ptr : nullptr;
}

// The index a reference value holds.
int32_t RefIndex(const RValue* v) { return int32_t(uint32_t(uint64_t(v->i64))); }

// A refinement of the debug reference r by the second and third arguments.
int32_t RefineRef(int32_t r, const RValue* args, int argc) {
    // With nothing to refine by, the new reference stands for r itself, without an index.
    if (argc < 2) return DebugRef_CreateElement(r, kDebugNoIndex);
    const RValue* second = &args[1];
    if (RValue_Kind(second) == KIND_REF) {
        if (DbgArg_RefType(second) != kRefTypeDebugRef) {
            Error_Raise("argument 1 invalid handle, expecting dbgref got %s", RefType_GetName(DbgArg_RefType(second)));
            return -1;
        }
        // The kind and type are known to be right here, but the index can still be out of range
        // while errors are suppressed, hence the check below.
        const int32_t s = Arg_GetRefIndex(args, argc, 1, kRefTypeDebugRef, DebugRef_Count(), nullptr);
        return s < 0 || s >= DebugRef_Count() ? -1 : DebugRef_CreateFromRef(r, s);
    }
    if (RValue_Kind(second) == KIND_STRING) {
        // A string names a member of what r refers to. The name is added if it is not known yet,
        // and an optional third argument is the index within that member.
        const int32_t variable = Variable_FindOrAddName(Arg_GetString(args, argc, 1));
        return DebugRef_CreateMember(r, variable, argc > 2 ? Arg_GetInt32(args, argc, 2) : kDebugNoIndex);
    }
    // Neither a reference nor a name: a number picks an element, so (ref, 4) refers to element 4.
    int32_t index = Arg_GetInt32(args, argc, argc > 2 ? 2 : 1);
    if (argc > 2 && index < 0) index = kDebugNoIndex;
    return DebugRef_CreateElement(r, index);
}

}  // namespace

// Makes a debug reference in one of two ways: a first argument that already is one gets refined by
// RefineRef, anything else is taken as the owner of a variable named by the second argument.
// `made` stays -1 until a reference exists, and the result is written only then.
BUILTIN_HANDLER(F_RefCreate) {
    if (argc < 1) return;
    const RValue* target = &args[0];
    int32_t made = -1;
    if (DbgArg_IsRef(target, kRefTypeDebugRef)) {
        const int32_t r = Arg_GetRefIndex(args, argc, 0, kRefTypeDebugRef, DebugRef_Count(), nullptr);
        if (r < 0 || r >= DebugRef_Count()) return;
        made = RefineRef(r, args, argc);
    } else {
        const uint32_t type = DbgArg_RefType(target);
        // The kind is tested as well because a plain number has type 0 and has to pass on to the
        // instance lookup. Instance and object references pass too, as the iterator below resolves
        // them.
        if (RValue_Kind(target) == KIND_REF && type != kRefTypeInstance && type != kRefTypeObject) {
            Error_Raise("argument 0 invalid handle, expecting dbgref got %s", RefType_GetName(type));
            return;
        }
        QBObjectBase* owner = nullptr;
        if (RValue_Kind(target) == KIND_OBJECT) {
            owner = target->obj;
        } else {
            // An id is resolved in the context of self and other. Only the first instance the
            // iterator yields is taken, so an object with several instances gives a reference into
            // one of them.
            CInstanceIterator it;
            it.Init(Arg_GetInt32(args, argc, 0), self, other, false);
            owner = it.Get();
        }
        int32_t variable = -1;
        const char* name = nullptr;
        // Both the name and the id are needed to create the reference, so whichever one the script
        // passed is used to find the other.
        if (argc > 1 && RValue_Kind(&args[1]) == KIND_STRING) {
            name = Arg_GetString(args, argc, 1);
            variable = Variable_FindOrAddName(name);
        } else {
            variable = Arg_GetInt32(args, argc, 1);
            name = Variable_NameOf(variable);
        }
        // A reference must have something to read from, indexed or not.
        if (!owner) {
            Error_RaiseText("Unable to create a ref");
            return;
        }
        // The index may itself be a reference, in which case its index is handed over in place of
        // a fixed number.
        if (argc > 2 && RValue_Kind(&args[2]) == KIND_REF)
            made = DebugRef_CreateIndexedByRef(name, owner, variable, RefIndex(&args[2]));
        else
            made = DebugRef_Create(name, owner, variable, argc > 2 ? Arg_GetInt32(args, argc, 2) : kDebugNoIndex);
    }
    if (made >= 0) BuiltinVar_OutRef(result, kRefTypeDebugRef, made);
}

BUILTIN_HANDLER(F_DbgView) {
    auto given = [&](int i) { return DbgArg_Given(args, argc, i); };
    const char* name = Arg_GetString(args, argc, 0);
    const bool visible = Arg_GetBool(args, argc, 1);
    // An undefined argument keeps its default, so a script can skip the position and still set a
    // size: ("a", true, undefined, undefined, 300) gives x -1, y -1, width 300 and height 400.
    const int32_t x = given(2) ? Arg_GetInt32(args, argc, 2) : -1;
    const int32_t y = given(3) ? Arg_GetInt32(args, argc, 3) : -1;
    const int32_t w = given(4) ? Arg_GetInt32(args, argc, 4) : 500;
    const int32_t h = given(5) ? Arg_GetInt32(args, argc, 5) : 400;
    // The script gets the view's pointer as its handle, the same kind PointerArg accepts in the
    // delete and exists handlers.
    Pointer(result, DebugView_CreateView(name, visible, x, y, w, h));
}

BUILTIN_HANDLER(F_DbgSection) {
    const bool open = DbgArg_Given(args, argc, 1) ? Arg_GetBool(args, argc, 1) : true;
    Pointer(result, DebugView_CreateSection(Arg_GetString(args, argc, 0), open));
}

BUILTIN_HANDLER(F_DbgViewDelete) {
    if (const void* v = PointerArg(args, argc, 0)) DebugView_DeleteView(v);
}
BUILTIN_HANDLER(F_DbgViewExists) {
    const void* v = PointerArg(args, argc, 0);
    Bool(result, v && DebugView_ViewExists(v));
}
BUILTIN_HANDLER(F_DbgSectionDelete) {
    if (const void* s = PointerArg(args, argc, 0)) DebugView_DeleteSection(s);
}
BUILTIN_HANDLER(F_DbgSectionExists) {
    const void* s = PointerArg(args, argc, 0);
    Bool(result, s && DebugView_SectionExists(s));
}

// The save area first, then the read paths; a file found nowhere is ignored.
BUILTIN_HANDLER(F_DbgAddFontGlyphs) {
    const char* name = Arg_GetString(args, argc, 0);
    const int32_t size = DbgArg_Given(args, argc, 1) ? Arg_GetInt32(args, argc, 1) : 8;
    const int32_t range = DbgArg_Given(args, argc, 2) ? Arg_GetInt32(args, argc, 2) : -1;
    int32_t length = 0;
    char* data = nullptr;
    // The read paths are tried only when the save area has no such file; a save file that exists
    // but fails to load ends the call at the null check.
    if (LoadSave_SaveFileExists(name)) data = File_LoadFromSave(name, &length);
    else if (File_ExistsForRead(name)) data = File_LoadForRead(name, &length);
    if (!data) return;
    DebugView_AddFontGlyphs(data, length, size, range);
    // The loaded buffer belongs to this handler and goes right after the call, so nothing may hold
    // on to `data` beyond it.
    VH_FREE(data);
}

BUILTIN_HANDLER(F_IsMouseOverDebugOverlay) { Bool(result, DebugOverlay_WantsMouse()); }
BUILTIN_HANDLER(F_IsKeyboardUsedDebugOverlay) { Bool(result, DebugOverlay_WantsKeyboard()); }
