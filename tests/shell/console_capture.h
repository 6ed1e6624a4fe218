#pragma once
#include "tests/support/console_capture.h"

namespace shelltest {
using vhtest::ConsoleCapture;
}  // namespace shelltest
