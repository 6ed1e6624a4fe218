#pragma once
// The array results of the resource built-ins.
#include <cstdint>
#include <vector>

struct RValue;

// result becomes a new array holding a reference of refType to each index, in order.
void Resource_MakeRefArray(RValue* result, uint32_t refType, const std::vector<int32_t>& indices);
// result becomes a new array of copies of the texts, in order.
void Resource_MakeStringArray(RValue* result, const std::vector<const char*>& texts);
