#pragma once
// The sprites of the content folder: each entry's frames drawn from its look and packed per texture
// group, written into the manifest's texture pages, page entries, sprites and texture groups.
#include <json-c/json.h>

#include <filesystem>
#include <vector>

// `sprites` and `groups` are the checked entries in index order; the sections are added to `out`.
void ContentSprites_Build(const std::vector<json_object*>& sprites, const std::vector<json_object*>& groups,
                          const std::filesystem::path& work, json_object* out);
