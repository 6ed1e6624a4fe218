#pragma once
// The C++ header of asset indices the game code includes, so code and data name the same numbers.
#include <string>

#include "tools/content/content_manifest.h"

std::string Content_IndexHeader(const ContentIndex& index);
