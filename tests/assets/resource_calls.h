#pragma once
// Resource built-ins called by name through the call gate, as compiled game code calls them, with
// numbers, texts and values as arguments; and the async_load maps they post.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace restest {

using Arg = std::variant<double, const char*, LocalValue>;

struct Call {
    LocalValue value;
    std::string error;
    double Real() const { return RValue_Kind(value.get()) == KIND_NUMBER ? value.get()->real : -1000; }
    // The index of a ref result (-1000 for another kind).
    int64_t RefIndex() const {
        return RValue_Kind(value.get()) == KIND_REF ? int64_t(int32_t(uint32_t(value.get()->i64))) : -1000;
    }
    uint32_t RefType() const { return uint32_t(uint64_t(value.get()->i64) >> 32); }
    std::string Text() const {
        return RValue_Kind(value.get()) == KIND_STRING ? RValueString_Text(value.get()->str) : "<not a string>";
    }
};

inline LocalValue Value(const Arg& a) {
    LocalValue v;
    if (const double* d = std::get_if<double>(&a)) {
        v->kind = KIND_NUMBER;
        v->real = *d;
    } else if (const char* const* s = std::get_if<const char*>(&a)) {
        RValue_InitString(v.get(), *s);
    } else {
        v = std::get<LocalValue>(a);
    }
    return v;
}

inline LocalValue Ref(uint32_t type, int32_t index) {
    LocalValue v;
    v->i64 = int64_t((uint64_t(type) << 32) | uint32_t(index));
    v->kind = KIND_REF;
    return v;
}

// By name through the call gate; self and other are the given instance (none by default).
inline Call CallAs(QBObjectBase* self, const char* name, std::vector<Arg> args) {
    int id = -1;
    EXPECT_TRUE(Function_ResolveName(name, &id)) << name;
    std::vector<LocalValue> values;
    for (const Arg& a : args) values.push_back(Value(a));
    std::vector<RValue*> pointers;
    for (LocalValue& v : values) pointers.push_back(v.get());
    RValue result{};
    result.kind = KIND_UNDEFINED;
    Core_State().errors.occurred = false;
    Builtin_CallByIndex(self, self, &result, int(pointers.size()), id, pointers.data());
    Call out{LocalValue(), Core_State().errors.occurred ? Error_LastText() : ""};
    out.value = result;
    RValue_Destroy(&result);
    return out;
}
inline Call CallBuiltin(const char* name, std::vector<Arg> args) { return CallAs(nullptr, name, std::move(args)); }

inline const DsMapEntry* MapEntry(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Lookup(map);
    LocalValue k;
    RValue_InitString(k.get(), key);
    return m ? m->Find(k.get()) : nullptr;
}
inline std::string MapText(int32_t map, const char* key) {
    const DsMapEntry* e = MapEntry(map, key);
    return e && RValue_Kind(&e->value) == KIND_STRING ? RValueString_Text(e->value.str) : "<none>";
}
inline double MapNumber(int32_t map, const char* key) {
    const DsMapEntry* e = MapEntry(map, key);
    return e && RValue_Kind(&e->value) == KIND_NUMBER ? e->value.real : -1000;
}

// The texts of a ds_list, "?" for an item that is not a string.
inline std::vector<std::string> ListTexts(int32_t list) {
    std::vector<std::string> texts;
    const CDS_List* l = DsList_Lookup(list);
    for (int32_t i = 0; l && i < l->Size(); ++i)
        texts.push_back(RValue_Kind(l->GetItem(i)) == KIND_STRING ? RValueString_Text(l->GetItem(i)->str) : "?");
    return texts;
}

}  // namespace restest
