#pragma once
// The "Resource.." built-ins: the families of asset built-ins registered in their fixed order.
#include <span>

#include "runner/builtins/named_rows.h"

void ResourceFunctions_Init();

// The sequence family's handlers come from the area built on this one, which installs them from a
// static initialiser; rows without a handler stay unavailable. Returns true.
bool ResourceFunctions_InstallSequenceHandlers(std::span<const NamedHandler> handlers);
// The animation-curve family's handlers, installed the same way.
bool ResourceFunctions_InstallAnimCurveHandlers(std::span<const NamedHandler> handlers);
