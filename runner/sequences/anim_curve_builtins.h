#pragma once
// The animation-curve rows of the resource built-ins (installed into the resource table).
#include <span>

#include "runner/builtins/named_rows.h"

std::span<const NamedHandler> AnimCurveBuiltins();
