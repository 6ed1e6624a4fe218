#pragma once
// Calling a script function from an array built-in. Every call goes through the method call of the
// code units, so a method bound to an instance or struct runs with its bound self.
#include <cstdint>

#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_array.h"

class QBObjectBase;

// The callable of a call, held with its own reference for the whole built-in (the argument reader
// may hand out a value that lives only until the nursery is cleared).
struct ArrayCallback {
    LocalValue callable;
    QBObjectBase* self;
    QBObjectBase* other;

    // Calls the callable with argc arguments; result is released first and starts unset.
    void Call(RValue* result, int argc, RValue* args) const;
    // Calls callable(copy of element `position`, position) when the position still exists (a
    // callback may shrink the array); false, with no call, when it does not.
    bool CallOnElement(RValue* result, const RValueArray* array, int32_t position) const;
};
