#pragma once
// Binds the content's objects' events and rooms' creation code, which name compiled functions, to
// rows of the game's compiled-function table. The table (one name a line, sorted by name, as the
// game registers it) becomes the CODE rows; an event or room naming a function the table lacks, and
// a table function of an object event that nothing binds, refuse the build naming them. The table's
// scripts ("vhl_Script_<name>") become the script assets <name> and its "vhl_GlobalScript_" rows the
// global scripts run at start-up, both in table order. Without a table the data holds no code: every
// event and creation code is left unbound, and there are no scripts.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <json-c/json.h>

using CodeTable = std::vector<std::string>;

// Reads a table file; throws ManifestError for an unsorted or repeated name.
CodeTable ContentCode_ReadTable(const std::filesystem::path& file);
// Adds "code", "scripts" and "global_scripts" and rewrites the "objects" and "rooms" of the manifest in place.
void ContentCode_Bind(json_object* manifest, const std::optional<CodeTable>& table);
