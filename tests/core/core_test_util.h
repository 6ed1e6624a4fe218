#pragma once
// Small helpers shared by the core value tests.
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

namespace coretest {

inline RValue Number(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

inline RValue Unset() {
    RValue v{};
    RValue_InitUnset(&v);
    return v;
}

inline int32_t Count(const RValue& v) { return v.str->refCount.load(); }

}  // namespace coretest
