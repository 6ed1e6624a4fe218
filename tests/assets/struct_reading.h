#pragma once
// Reading the structs and arrays that info built-ins give back: member order, members by name and
// array elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_names.h"

namespace assettest {

// The struct's own members in the order they were added, as name ids.
inline std::vector<int32_t> MemberIds(const RValue* v) {
    std::vector<int32_t> ids;
    EXPECT_EQ(RValue_Kind(v), uint32_t(KIND_OBJECT));
    if (RValue_Kind(v) == KIND_OBJECT) v->obj->ForEachMember([&](int id, RValue*) { ids.push_back(id); });
    return ids;
}
inline std::vector<int32_t> NameIds(const std::vector<const char*>& names) {
    std::vector<int32_t> ids;
    for (const char* n : names) ids.push_back(Variable_FindOrAddName(n));
    return ids;
}
// The member, or null when v is not a struct or has no such member.
inline RValue* Member(const RValue* v, const char* name) {
    return RValue_Kind(v) == KIND_OBJECT ? Struct_GetMember(v->obj, name) : nullptr;
}
// Element i, or null when v is not an array or i is outside it.
inline RValue* Element(const RValue* v, int32_t i) {
    if (!v || RValue_Kind(v) != KIND_ARRAY || !v->arr || i < 0 || i >= v->arr->length) return nullptr;
    return &v->arr->elements[i];
}
inline int32_t Length(const RValue* v) {
    return v && RValue_Kind(v) == KIND_ARRAY && v->arr ? v->arr->length : -1;
}
// An array of reals as numbers (other kinds as -12345).
inline std::vector<double> Reals(const RValue* v) {
    std::vector<double> out;
    for (int32_t i = 0; i < Length(v); ++i)
        out.push_back(RValue_Kind(Element(v, i)) == KIND_NUMBER ? Element(v, i)->real : -12345);
    return out;
}

}  // namespace assettest
