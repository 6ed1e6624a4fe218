// instanceof, is_instanceof and handle_parse.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/builtins/ref_validity.h"
#include "runner/builtins/type_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/script.h"

namespace {
constexpr const char* kScriptPrefix = "vhl_Script_";
// Must equal the length of kScriptPrefix, since it is both the number of characters compared and
// the number skipped.
constexpr size_t kScriptPrefixLength = 11;

// A struct value's object, or null.
QBObjectBase* StructObject(int argc, const RValue* args, int i) {
    // The count is tested first, so an argument that was not passed is never read.
    if (argc <= i || RValue_Kind(&args[i]) != KIND_OBJECT) return nullptr;
    return args[i].obj;
}

// Null passes through unchanged. "vhl_Script_Foo" gives a pointer to "Foo" inside the same text,
// so the result lives only as long as name does.
const char* WithoutScriptPrefix(const char* name) {
    return name && std::strncmp(name, kScriptPrefix, kScriptPrefixLength) == 0 ? name + kScriptPrefixLength : name;
}

// The name is_instanceof compares with: the function's script or built-in name, null for none.
const char* FunctionName(const RValue* f) {
    if (RValue_Kind(f) == KIND_OBJECT) {
        // An object that is not a method has no function name, which makes is_instanceof answer
        // false.
        if (!f->obj || f->obj->kind != OBJECT_KIND_METHOD) return nullptr;
        const auto* m = static_cast<const CScriptRef*>(f->obj);
        // A method's script is sought in three ways, each tried only if the one before found
        // nothing: the script pointer, the compiled function's address, then the function id less
        // kScriptIdBase.
        const CScript* s = static_cast<const CScript*>(m->script);
        if (!s && m->compiled) s = Script_FindByFunction(reinterpret_cast<const void*>(m->compiled));
        if (!s && m->functionId >= kScriptIdBase) s = Script_GetByIndex(m->functionId - kScriptIdBase);
        return s ? s->name : nullptr;
    }
    // A value that is not an object is read as a function number, treating f as an argument list
    // of length one.
    const int32_t n = Arg_GetInt32(f, 1, 0);
    if (n == -1) return nullptr;
    // Only the low 24 bits select a built-in, so both 5 and 0x1000005 name entry 5 when the table
    // has more than five entries.
    if ((n & 0xFFFFFF) < Builtin_Count()) return Builtin_EntryAt(n & 0xFFFFFF)->name;
    // A number with this bit set that missed the built-in table is not tried as a script.
    if (n & 0x1000000) return nullptr;
    // From kScriptIdBase upwards the number is a script index plus that base; below it, the number
    // is looked up as a code index.
    const CScript* s = n >= kScriptIdBase ? Script_GetByIndex(n - kScriptIdBase) : Script_FindByCodeIndex(n);
    return s ? s->name : nullptr;
}

// Class names are compared without the compiled-script prefix: constructors name their structs
// without it while script records may carry it.
bool SameName(const char* a, const char* b) { return a && b && std::strcmp(WithoutScriptPrefix(a), WithoutScriptPrefix(b)) == 0; }
}  // namespace

void F_ValueInstanceOf(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc != 1) {
        Error_Raise("too many arguments to instanceof");
        return;
    }
    QBObjectBase* o = StructObject(argc, args, 0);
    // A value that is not a struct leaves result untouched and raises no error.
    if (!o) return;
    const char* fixed = nullptr;
    switch (o->kind) {
    case OBJECT_KIND_STRUCT: break;
    case OBJECT_KIND_INSTANCE: fixed = "instance"; break;
    case OBJECT_KIND_ACCESSOR: fixed = "accessor"; break;
    case OBJECT_KIND_METHOD: fixed = "function"; break;
    case OBJECT_KIND_WEAKREF: fixed = "weakref"; break;
    default: return;
    }
    if (fixed) {
        RValue_AssignString(result, fixed);
        return;
    }
    // The object's own class name is read only when it has no prototype. A prototype without a
    // name does not fall back to it and ends in the branch below.
    const char* name = o->prototype ? o->prototype->className : o->className;
    if (!name) {
        RValue_AssignString(result, o == Variable_GlobalObject() ? "global" : "<unknown>");
        return;
    }
    name = WithoutScriptPrefix(name);
    // Only the first 12 characters are compared, so a name such as "___struct___7" also reports
    // "struct". The script prefix has to be removed before this test, or it would hide the match.
    RValue_AssignString(result, std::strncmp(name, "___struct___", 12) == 0 ? "struct" : name);
}

void F_IsInstanceof(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // False is stored first, so each plain return below answers false.
    Builtin_SetBool(result, false);
    if (argc < 2) return;
    const char* name = FunctionName(&args[1]);
    if (!name) return;
    QBObjectBase* o = StructObject(argc, args, 0);
    if (!o) return;
    switch (o->kind) {
    case OBJECT_KIND_STRUCT:
        // The walk starts at the prototype and not at the struct itself, then follows the chain
        // upwards, so a struct also matches the names its prototype inherits from. SameName
        // rejects a level without a name.
        for (const QBObjectBase* p = o->prototype; p; p = p->prototype)
            if (SameName(p->className, name)) return Builtin_SetBool(result, true);
        return;
    case OBJECT_KIND_INSTANCE: {
        // An instance is compared with the name of its own object only; no parent object is looked
        // up here.
        InstanceWorld& world = InstanceWorld_Get();
        return Builtin_SetBool(result, SameName(world.ObjectName(world.ObjectIndex(o)), name));
    }
    // The fixed names here and below are the ones instanceof returns for the same kinds, so the
    // two built-ins have to change together.
    case OBJECT_KIND_ACCESSOR: return Builtin_SetBool(result, std::strcmp(name, "accessor") == 0);
    case OBJECT_KIND_METHOD: return Builtin_SetBool(result, std::strcmp(name, "function") == 0);
    case OBJECT_KIND_WEAKREF: return Builtin_SetBool(result, std::strcmp(name, "weakref") == 0);
    default: return;
    }
}

void F_HandleParse(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const char* text = Arg_GetString(args, argc, 0);
    // The accepted form is "ref", a type name and a decimal index, separated by single spaces.
    // Text that does not fit leaves result untouched.
    if (std::strncmp(text, "ref ", 4) != 0) return;
    const char* typeStart = text + 4;
    const char* space = std::strchr(typeStart, ' ');
    if (!space) return;
    const std::string typeName(typeStart, space);
    const int64_t type = RefType_FindByName(typeName.c_str());
    // An unknown type name would give a reference of type -1.
    if (type < 0) return;
    const int32_t index = static_cast<int32_t>(std::strtol(space + 1, nullptr, 10));
    // A well-formed text is still refused when its index is not valid for that type.
    if (!Ref_IsValid(int32_t(type), index)) return;
    // The type fills the high 32 bits and the index the low 32, so type 2 with index 5 gives
    // 0x0000000200000005. The index goes through uint32_t so that a negative one cannot spread its
    // sign bits over the type.
    result->i64 = static_cast<int64_t>((uint64_t(type) << 32) | uint32_t(index));
    result->flags = 0;
    result->kind = KIND_REF;
}
