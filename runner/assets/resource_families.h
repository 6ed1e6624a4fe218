#pragma once
// The handler tables of the resource families built beyond the sprite family (sprite_builtins.h),
// registered in place by ResourceFunctions_Init.
#include <span>

#include "runner/builtins/named_rows.h"

std::span<const NamedHandler> AssetBuiltins();     // asset_builtins.cpp
std::span<const NamedHandler> ScriptBuiltins();    // script_builtins.cpp
std::span<const NamedHandler> ObjectBuiltins();    // object_builtins.cpp
std::span<const NamedHandler> TimeLineBuiltins();  // timeline_builtins.cpp
std::span<const NamedHandler> TagBuiltins();       // tag_builtins.cpp
std::span<const NamedHandler> TextureGroupBuiltins();     // texture_group_builtins.cpp
std::span<const NamedHandler> TexturePrefetchBuiltins();  // texture_prefetch_builtins.cpp
std::span<const NamedHandler> FontResourceBuiltins();     // font_resource_builtins.cpp
std::span<const NamedHandler> RoomBuiltins();             // room_builtins.cpp
std::span<const NamedHandler> RoomInfoBuiltins();         // room_info_builtins.cpp
std::span<const NamedHandler> PathBuiltins();             // path_resource_builtins.cpp
