#pragma once
// The check of script-hook values (layer and camera scripts): numbers, int32, int64 and bools
// (script indexes), methods and script references pass; anything else raises
// "%s :: invalid script reference" with the caller's name. True when the value passed.
#include "runner/core/rvalue.h"

bool Script_CheckReference(const RValue* value, const char* name);
