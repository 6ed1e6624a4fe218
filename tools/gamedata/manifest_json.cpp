/*
 * Wraps json-c nodes so that each read checks the type and each failure carries the field's path.
 * Looking up a member yields a child node with a longer path, and a missing one yields an absent
 * node whose readers return the caller's fallback, so optional fields need no test. The name and
 * code tables at the end build on these readers to resolve references between sections.
 */
#include "tools/gamedata/manifest_json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/gamedata/whole_file.h"

void ManifestNode::Fail(const std::string& what) const { throw ManifestError("manifest: " + path_ + ": " + what); }

std::vector<uint8_t> ManifestNode::ReadFile(const std::filesystem::path& path) const {
    std::vector<uint8_t> bytes;
    if (!GameData_ReadWholeFile(path, bytes)) Fail("cannot read " + path.string());
    return bytes;
}

ManifestNode ManifestNode::operator[](const char* key) const {
    // Paths grow as nodes are followed, for example "fonts[2].size"; the root's is empty and adds
    // no leading dot.
    const std::string path = path_.empty() ? key : path_ + "." + key;
    if (!node_) return {nullptr, path};
    if (!json_object_is_type(node_, json_type_object)) Fail("must be an object");
    json_object* child = nullptr;
    json_object_object_get_ex(node_, key, &child);
    // An explicit null member counts as absent.
    return {child, path};
}

ManifestNode ManifestNode::At(size_t index) const {
    // Does not check the type itself, so call it on a node that Length has accepted as an array.
    return {json_object_array_get_idx(node_, index), path_ + "[" + std::to_string(index) + "]"};
}

size_t ManifestNode::Length() const {
    if (!node_) return 0;
    if (!json_object_is_type(node_, json_type_array)) Fail("must be an array");
    return json_object_array_length(node_);
}

int64_t ManifestNode::Int(int64_t fallback) const {
    if (!node_) return fallback;
    if (json_object_is_type(node_, json_type_int)) return json_object_get_int64(node_);
    if (json_object_is_type(node_, json_type_double)) {
        const double d = json_object_get_double(node_);
        // Whole values only: 3.0 reads as 3 and 3.5 is refused. The limit lies below the int64
        // maximum of about 9.22e18, beyond which the cast would be undefined.
        if (d == std::floor(d) && std::fabs(d) < 9.0e18) return int64_t(d);
    }
    if (json_object_is_type(node_, json_type_string)) {
        const char* text = json_object_get_string(node_);
        char* end = nullptr;
        errno = 0;
        // Base 0 follows C prefixes, so "0x1F" is 31 and "010" is 8. errno is cleared first
        // because strtoll sets it on overflow but does not reset it.
        const long long v = std::strtoll(text, &end, 0);
        if (*text && end && *end == 0 && errno == 0) return v;
    }
    Fail("must be an integer");
}

double ManifestNode::Number(double fallback) const {
    if (!node_) return fallback;
    if (json_object_is_type(node_, json_type_int) || json_object_is_type(node_, json_type_double))
        return json_object_get_double(node_);
    Fail("must be a number");
}

bool ManifestNode::Bool(bool fallback) const {
    if (!node_) return fallback;
    if (json_object_is_type(node_, json_type_boolean)) return json_object_get_boolean(node_);
    if (json_object_is_type(node_, json_type_int)) return json_object_get_int64(node_) != 0;
    Fail("must be true or false");
}

const char* ManifestNode::Text(const char* fallback) const {
    if (!node_) return fallback;
    if (!json_object_is_type(node_, json_type_string)) Fail("must be a string");
    return json_object_get_string(node_);
}

int64_t ManifestNode::IntOrName(int64_t fallback, const std::map<std::string, int32_t>& names,
                                const char* kind) const {
    if (node_ && json_object_is_type(node_, json_type_string)) {
        const char* text = json_object_get_string(node_);
        // Names win over numbers: an entry named "12" is found before index 12 is considered.
        // Numeric text that matches no name goes on to Int, which also checks for overflow.
        if (auto it = names.find(text); it != names.end()) return it->second;
        char* end = nullptr;
        std::strtoll(text, &end, 0);
        if (!*text || *end) Fail(std::string("no ") + kind + " named \"" + text + "\"");
    }
    return Int(fallback);
}

void ManifestNode::CheckKeys(std::initializer_list<const char*> known) const {
    if (!node_) return;
    if (!json_object_is_type(node_, json_type_object)) Fail("must be an object");
    json_object_object_foreach(node_, key, value) {
        (void)value;
        bool found = false;
        for (const char* k : known) found = found || std::strcmp(k, key) == 0;
        if (!found) Fail(std::string("unknown member \"") + key + "\"");
    }
}

std::map<std::string, int32_t> ManifestNames(const ManifestNode& list) {
    // Indices are array positions, so null and unnamed entries still count. For a repeated name
    // emplace keeps the first index.
    std::map<std::string, int32_t> names;
    for (size_t i = 0; i < list.Length(); ++i) {
        const ManifestNode item = list.At(i);
        if (item.Present() && !item.IsNull())
            if (const char* name = item["name"].Text(nullptr)) names.emplace(name, int32_t(i));
    }
    return names;
}

ManifestCodeTable ManifestCode(const ManifestNode& list) {
    ManifestCodeTable table{ManifestNames(list), list.Length()};
    // Stops at the first entry with bytecode text, since one is enough to make the table a hard
    // limit.
    for (size_t i = 0; i < table.count && !table.bytecode; ++i) table.bytecode = *list.At(i)["bytecode"].Text("");
    return table;
}

int32_t ManifestCodeTable::Reference(const ManifestNode& node, int64_t fallback, bool constructorBit) const {
    const int64_t value = node.IntOrName(fallback, names, "code entry");
    // Has to come before the masking, which would turn -1 into index 2147483647.
    if (value == -1) return -1;
    // -2147483643 is 0x80000005, which checks as index 5, yet the value returned still carries bit
    // 31. An ordinary negative such as -2 becomes 2147483646 and is refused as past a table with
    // bytecode.
    const int64_t index = constructorBit && value < 0 && value >= INT32_MIN ? (value & 0x7FFFFFFF) : value;
    if (index < 0) node.Fail("must be -1 (no code) or a code entry's index or name");
    if (bytecode && uint64_t(index) >= count)
        node.Fail("code entry " + std::to_string(index) + " is past the code table (" + std::to_string(count) +
                  (count == 1 ? " entry)" : " entries)"));
    return int32_t(value);
}
