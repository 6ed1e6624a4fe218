#pragma once
// The message of the error report fn delivered without throwing ("" when none).
#include <string>

#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace vhtest {

template <class Fn>
std::string Reported(Fn&& fn) {
    Core_State().errors.occurred = false;
    fn();
    return Core_State().errors.occurred ? Error_LastText() : "";
}

}  // namespace vhtest
