#pragma once
// A struct under construction for built-ins that answer with nested structs (room and particle
// information): members go in the order they are set, and the struct stays on the collector's
// context stack while it is built.
#include <cstdint>

#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/struct_members.h"

class StructBuilder {
public:
    explicit StructBuilder(QBObjectBase* o) : o_(o), scope_(o) {}
    void Int(const char* name, double v) { o_->SetMemberReal(name, v, 0); }
    void Real(const char* name, double v) { o_->SetMemberReal(name, v, 0); }
    void Bool(const char* name, bool v) { o_->SetMemberBool(name, v, 0); }
    void Int64(const char* name, int64_t bits) {
        LocalValue v;
        v->i64 = bits;
        v->kind = KIND_INT64;
        Value(name, v.get());
    }
    // A reference of the given type to an index (asset, instance, particle handle).
    void Ref(const char* name, uint32_t type, int32_t index) {
        LocalValue v;
        v->i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
        v->kind = KIND_REF;
        Value(name, v.get());
    }
    void Text(const char* name, const char* text) {
        LocalValue v;
        RValue_AssignString(v.get(), text ? text : "");
        Value(name, v.get());
    }
    void Value(const char* name, const RValue* v) { Struct_SetMember(o_, name, v); }

private:
    QBObjectBase* o_;
    GCContextScope scope_;
};
