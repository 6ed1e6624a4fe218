#pragma once
// The handlers of the resource table's sequence rows, which this file's static initialiser installs
// (ResourceFunctions_InstallSequenceHandlers).
#include <span>

#include "runner/builtins/named_rows.h"

std::span<const NamedHandler> SequenceBuiltins();
