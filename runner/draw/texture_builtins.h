#pragma once
// Handlers of the texture_* built-ins (texture_builtins.cpp).
#include "runner/core/builtin_table.h"

BUILTIN_HANDLER(F_TextureGetWidth);
BUILTIN_HANDLER(F_TextureGetHeight);
BUILTIN_HANDLER(F_TextureGetUvs);
BUILTIN_HANDLER(F_TexturePreload);
BUILTIN_HANDLER(F_TextureSetPriority);
BUILTIN_HANDLER(F_TextureGlobalScale);
