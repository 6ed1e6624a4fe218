/*
 * Runs a script callable for an array built-in: the element form checks the position against the
 * current length and builds two arguments, then passes them to the general form, which resets
 * result before invoking.
 */
#include "runner/builtins/array_callback.h"

#include "runner/core/method_invoke.h"

void ArrayCallback::Call(RValue* result, int argc, RValue* args) const {
    RValue_Destroy(result);
    RValue_InitUnset(result);
    Method_Invoke(result, self, other, callable.get(), argc, args);
}

bool ArrayCallback::CallOnElement(RValue* result, const RValueArray* array, int32_t position) const {
    if (position < 0 || position >= array->length) return false;
    LocalValue element(array->elements[position]);  // its own reference for the call
    RValue args[2] = {*element, {}};
    RValue_InitFromInt(&args[1], position);
    args[1].flags = 0;
    Call(result, 2, args);
    return true;
}
