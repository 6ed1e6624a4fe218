#pragma once
// Typed, path-aware access to a json-c tree for the manifest reader: every failure names the field.
#include <json-c/json.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/gamedata/manifest.h"

class ManifestNode;
// Names of the entries of a section ("name" members) -> their indices, for references by name.
std::map<std::string, int32_t> ManifestNames(const ManifestNode& list);

// The code entries a field may name, by index or by name.
struct ManifestCodeTable {
    std::map<std::string, int32_t> names;
    size_t count = 0;
    // Some entry holds bytecode: the file is for the interpreter, which runs nothing past the table.
    // Without bytecode the rows only name a game's compiled functions, which indices may reach past.
    bool bytecode = false;
    // The entry `node` names (`fallback` when absent). -1 is none, other negative indices are refused,
    // and so is an index past a table with bytecode. With `constructorBit`, bit 31 may mark a
    // constructor (a script's code).
    int32_t Reference(const ManifestNode& node, int64_t fallback = -1, bool constructorBit = false) const;
};
ManifestCodeTable ManifestCode(const ManifestNode& list);

class ManifestNode {
public:
    ManifestNode(json_object* node, std::string path) : node_(node), path_(std::move(path)) {}
    bool Present() const { return node_ != nullptr; }
    bool IsNull() const { return json_object_get_type(node_) == json_type_null; }
    const std::string& Path() const { return path_; }
    json_object* Raw() const { return node_; }

    ManifestNode operator[](const char* key) const;  // member (absent when missing)
    ManifestNode At(size_t index) const;
    size_t Length() const;  // array length; throws unless an array (0 when absent)

    int64_t Int(int64_t fallback) const;  // also accepts "0x..." text
    double Number(double fallback) const;
    bool Bool(bool fallback) const;
    const char* Text(const char* fallback) const;  // null stays null
    // An integer, or a name looked up in `names` (the error names the kind of thing).
    int64_t IntOrName(int64_t fallback, const std::map<std::string, int32_t>& names, const char* kind) const;
    // Throws unless the node is an object; member names outside `known` are rejected (typos).
    void CheckKeys(std::initializer_list<const char*> known) const;

    [[noreturn]] void Fail(const std::string& what) const;
    // The whole file at `path`; a file that cannot be opened fails here ("cannot read <path>").
    std::vector<uint8_t> ReadFile(const std::filesystem::path& path) const;

private:
    json_object* node_;
    std::string path_;
};
