#pragma once
// What the skeleton built-ins share: the calling instance's skeleton, results of the kinds they
// give, and the list-index check.
#include <cstdint>
#include <string>
#include <vector>

class CInstance;
class CSkeletonAnimation;
class QBObjectBase;
struct RValue;

// The calling instance (raising outside an instance context) and its skeleton (null: none).
CSkeletonAnimation* SkeletonArg_Own(QBObjectBase* self, CInstance** instance = nullptr);
// A text argument, null for undefined (a name that is not given).
const char* SkeletonArg_OptionalText(const RValue* args, int argc, int i);

void SkeletonResult_Bool(RValue* result, bool value);
void SkeletonResult_Undefined(RValue* result);
// A new array of numbers and texts, in order (a number with a non-null text is the text).
struct SkeletonItem {
    double number;     // the item's value when text is null
    const char* text;  // copied into the array; null: a number
};
void SkeletonResult_Array(RValue* result, const std::vector<SkeletonItem>& items);
