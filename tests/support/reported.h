#pragma once
// The message of the error report fn delivered without throwing ("" when none).
#include <string>

#include "runner/core/runtime_errors.h"

namespace vhtest {

template <class Fn>
std::string Reported(Fn&& fn) {
    g_ErrorOccurred = false;
    fn();
    return g_ErrorOccurred ? Error_LastText() : "";
}

}  // namespace vhtest
