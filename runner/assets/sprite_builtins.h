#pragma once
// The sprite family of the resource built-ins: handlers by name, registered in the family's order by
// ResourceFunctions_Init (resource_builtins.h).
#include <cstdint>
#include <span>

#include "runner/builtins/named_rows.h"

struct RValue;

// Sizes, origins, boxes, masks, speed and nine-slice settings (sprite_builtins_props.cpp).
std::span<const NamedHandler> SpritePropertyBuiltins();
// Adds, copies, deletes and saves (sprite_builtins_create.cpp).
std::span<const NamedHandler> SpriteCreationBuiltins();

// Argument i as a sprite reference checked against the sprite table (reported when bad).
int32_t SpriteArg(const RValue* args, int argc, int i);
