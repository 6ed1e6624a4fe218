#pragma once
// The `vector` member of a `sprites` entry (documented in tools/gamedata/README.md).
#include <filesystem>

#include "tools/gamedata/vector_writers.h"

class ManifestNode;

VectorWrite GameData_ReadVector(const ManifestNode& n, const std::filesystem::path& base);
