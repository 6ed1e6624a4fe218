#pragma once
// Reading the content folder's files: each is a JSON object whose one list holds indexed entries.
#include <json-c/json.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct JsonFree {
    void operator()(json_object* o) const { json_object_put(o); }
};
using JsonPtr = std::unique_ptr<json_object, JsonFree>;

// The kinds' files, in reading order, and the list member each holds.
struct ContentKind {
    const char* file;
    const char* list;
    bool sharedNames;  // names an index lookup by name searches
};
extern const ContentKind kContentKinds[7];

// A parsed file; a missing or malformed file throws ManifestError naming it.
JsonPtr ContentFile_Read(const std::filesystem::path& path);

// The entries of one kind sorted by index, after checking each has an index and a name and that the
// indices run from 0 without a gap or a repeat. `where` names the file in messages.
std::vector<json_object*> ContentFile_Entries(json_object* root, const ContentKind& kind);

// "sprites.json: sprites[3] \"spr_x\"": how messages name an entry.
std::string ContentFile_Where(const ContentKind& kind, json_object* entry);
