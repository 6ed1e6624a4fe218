/*
 * Reads one content file and hands out its entries in index order, refusing anything a later step
 * could not rely on. ContentFile_Read gives an owned JSON root, and ContentFile_Entries returns
 * plain pointers into it, so the root must outlive them. Each entry's index and name are checked
 * before the sort, because the sort and the messages after it read them without looking again.
 */
#include "tools/content/content_files.h"

#include <algorithm>
#include <map>

#include "tools/gamedata/manifest.h"

// The order matters beyond reading: the font code picks its kind as kContentKinds[2].
const ContentKind kContentKinds[7] = {
    {"sprites.json", "sprites", true},         {"sounds.json", "sounds", true},
    {"fonts.json", "fonts", true},             {"objects.json", "objects", true},
    {"rooms.json", "rooms", true},             {"texture_groups.json", "texture_groups", false},
    {"audio_groups.json", "audio_groups", false},
};

namespace {
[[noreturn]] void fail(const std::string& what) { throw ManifestError("content: " + what); }

// Null when the name is missing or not a string. The text belongs to the entry and lives no longer
// than it does.
const char* nameOf(json_object* entry) {
    json_object* n = nullptr;
    return json_object_object_get_ex(entry, "name", &n) && json_object_is_type(n, json_type_string)
               ? json_object_get_string(n)
               : nullptr;
}

int64_t indexOf(json_object* entry) {
    json_object* n = nullptr;
    json_object_object_get_ex(entry, "index", &n);
    return json_object_get_int64(n);
}
}  // namespace

JsonPtr ContentFile_Read(const std::filesystem::path& path) {
    json_object* root = json_object_from_file(path.c_str());
    if (!root) fail(path.string() + ": cannot read or parse (" + json_util_get_last_err() + ")");
    if (!json_object_is_type(root, json_type_object)) {
        // No JsonPtr owns the root yet, so it is released by hand before the throw.
        json_object_put(root);
        fail(path.string() + ": must be a JSON object");
    }
    return JsonPtr(root);
}

// Also used for entries that failed a check, so a missing index or name is simply left out of the
// text.
std::string ContentFile_Where(const ContentKind& kind, json_object* entry) {
    std::string where = std::string(kind.file) + ": " + kind.list;
    json_object* n = nullptr;
    if (json_object_object_get_ex(entry, "index", &n) && json_object_is_type(n, json_type_int))
        where += "[" + std::to_string(json_object_get_int64(n)) + "]";
    if (const char* name = nameOf(entry)) where += std::string(" \"") + name + "\"";
    return where;
}

std::vector<json_object*> ContentFile_Entries(json_object* root, const ContentKind& kind) {
    json_object* list = nullptr;
    // A file without the list counts as having no entries; a list of the wrong type is an error.
    if (!json_object_object_get_ex(root, kind.list, &list)) return {};
    if (!json_object_is_type(list, json_type_array)) fail(std::string(kind.file) + ": " + kind.list + " must be a list");
    std::vector<json_object*> entries;
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* e = json_object_array_get_idx(list, i);
        const std::string at = std::string(kind.file) + ": " + kind.list + " entry " + std::to_string(i);
        if (!json_object_is_type(e, json_type_object)) fail(at + " must be an object");
        json_object* index = nullptr;
        if (!json_object_object_get_ex(e, "index", &index) || !json_object_is_type(index, json_type_int) ||
            json_object_get_int64(index) < 0)
            fail(at + ": needs an \"index\" of 0 or more");
        if (!nameOf(e) || !*nameOf(e)) fail(ContentFile_Where(kind, e) + ": needs a \"name\"");
        entries.push_back(e);
    }
    // Stable, so of two entries with the same index the one later in the file is the one reported.
    std::stable_sort(entries.begin(), entries.end(),
                     [](json_object* a, json_object* b) { return indexOf(a) < indexOf(b); });
    for (size_t i = 0; i < entries.size(); ++i) {
        const int64_t index = indexOf(entries[i]);
        // Tested before the gap: with indices 0, 1, 1 the third entry would otherwise be reported
        // as if index 2 were missing.
        if (i > 0 && index == indexOf(entries[i - 1]))
            fail(ContentFile_Where(kind, entries[i]) + ": index " + std::to_string(index) + " is also used by \"" +
                 nameOf(entries[i - 1]) + "\"");
        // Sorted entries without repeats must equal their position. With 0, 1, 3 the third entry
        // has index 3 at position 2, so index 2 is named as missing.
        if (index != int64_t(i))
            fail(ContentFile_Where(kind, entries[i]) + ": index " + std::to_string(i) + " is missing before it" +
                 (i > 0 ? std::string(" (after \"") + nameOf(entries[i - 1]) + "\")" : std::string()));
    }
    return entries;
}
