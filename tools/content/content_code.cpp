/*
 * Checks the function names in a manifest against the compiled-function table, then adds the lists
 * made from the table itself. Object events go first, then rooms and their instances; BindMember
 * leaves a found name in place, replaces it with -1 or throws, and notes found names in `bound`.
 * That set is then used for the opposite check, which has to wait until the events have been
 * visited. The table must be sorted, as ContentCode_ReadTable ensures, because the lookup is a
 * binary search and a function's row is its position.
 */
#include "tools/content/content_code.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "tools/gamedata/manifest.h"

namespace {

const std::string kScriptPrefix = "vhl_Script_";

json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Each "code"-like member naming a function: checked against the table (or unbound without one).
// `later` is the name the room's code has by the game's naming rule: it may wait unbound (listed in
// `waiting`) until the game writes it.
void BindMember(json_object* holder, const char* key, const std::string& where, const std::optional<CodeTable>& table,
                std::set<std::string>& bound, const std::string& later = {}, std::vector<std::string>* waiting = nullptr) {
    json_object* v = Member(holder, key);
    if (!v || !json_object_is_type(v, json_type_string)) return;
    // A copy, because replacing the member below releases the JSON string `v` points to, and the
    // name is still needed for `waiting`.
    const std::string name = json_object_get_string(v);
    if (!table) {
        json_object_object_add(holder, key, json_object_new_int(-1));
        return;
    }
    if (!std::binary_search(table->begin(), table->end(), name)) {
        if (name != later) throw ManifestError("content: " + where + ": the game has no compiled function " + name);
        json_object_object_add(holder, key, json_object_new_int(-1));
        // `waiting` is null by default, so a caller that passes `later` must pass a list too.
        waiting->push_back(name);
        return;
    }
    bound.insert(name);
}

std::string NameOf(json_object* entry) {
    json_object* n = Member(entry, "name");
    return n ? json_object_get_string(n) : "?";
}

}  // namespace

CodeTable ContentCode_ReadTable(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ManifestError("content: cannot read the code table " + file.string());
    CodeTable table;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // A strictly rising order rules out repeats as well as disorder. Blank lines are skipped
        // before this and take no row, so row numbers count names, not lines of the file.
        if (!table.empty() && !(table.back() < line))
            throw ManifestError("content: code table " + file.string() + ": " + line + " is out of order or repeated");
        table.push_back(line);
    }
    return table;
}

void ContentCode_Bind(json_object* manifest, const std::optional<CodeTable>& table) {
    std::set<std::string> bound;
    json_object* objects = Member(manifest, "objects");
    for (size_t i = 0; objects && i < json_object_array_length(objects); ++i) {
        json_object* object = json_object_array_get_idx(objects, i);
        json_object* events = Member(object, "events");
        for (size_t k = 0; events && k < json_object_array_length(events); ++k)
            BindMember(json_object_array_get_idx(events, k), "code", "objects.json: " + NameOf(object) + " event " +
                       std::to_string(k), table, bound);
    }
    // A room's code is vhl_Room_<room>_Create and the n-th instance code vhl_RoomCC_<room>_<n>_Create;
    // each waits unbound until the game writes it.
    std::vector<std::string> waiting;
    json_object* rooms = Member(manifest, "rooms");
    for (size_t i = 0; rooms && i < json_object_array_length(rooms); ++i) {
        json_object* room = json_object_array_get_idx(rooms, i);
        const std::string where = "rooms.json: " + NameOf(room);
        BindMember(room, "creation_code", where, table, bound, "vhl_Room_" + NameOf(room) + "_Create", &waiting);
        json_object* instances = Member(room, "instances");
        // Counts the instances that have a code, not the instances: if instances 0 and 2 of room
        // `a` have one, they must name vhl_RoomCC_a_0_Create and vhl_RoomCC_a_1_Create. The name
        // is checked even without a table.
        int coded = 0;
        for (size_t k = 0; instances && k < json_object_array_length(instances); ++k) {
            json_object* instance = json_object_array_get_idx(instances, k);
            json_object* code = Member(instance, "creation_code");
            if (!code || !json_object_is_type(code, json_type_string)) continue;
            const std::string expected = "vhl_RoomCC_" + NameOf(room) + "_" + std::to_string(coded++) + "_Create";
            if (json_object_get_string(code) != expected)
                throw ManifestError("content: " + where + " instance " + std::to_string(k) + ": its creation code is " +
                                    expected + ", not " + json_object_get_string(code));
            BindMember(instance, "creation_code", where + " instance " + std::to_string(k), table, bound, expected, &waiting);
        }
    }
    // A name gets into `waiting` only when there is a table, so a build without one prints nothing
    // here.
    if (!waiting.empty())
        std::printf("content: %zu room and instance codes are not written yet and stay unbound, from %s\n", waiting.size(),
                    waiting.front().c_str());
    if (!table) return;
    // The opposite check: an object function that was compiled but that no event names would
    // otherwise go unnoticed. Functions with other prefixes are not held to this.
    for (const std::string& name : *table)
        if (name.rfind("vhl_Object_", 0) == 0 && !bound.count(name))
            throw ManifestError("content: the compiled function " + name + " is bound to no object event");
    json_object* code = json_object_new_array();
    json_object* scripts = json_object_new_array();
    json_object* globals = json_object_new_array();
    // One entry per name in table order, so that an entry's place in `code` equals the row number
    // the scripts and global scripts refer to.
    for (size_t row = 0; row < table->size(); ++row) {
        const std::string& name = (*table)[row];
        json_object* entry = json_object_new_object();
        json_object_object_add(entry, "name", json_object_new_string(name.c_str()));
        json_object_array_add(code, entry);
        // The script assets are the game's named scripts, each over its row; struct constructors
        // ("vhl_Script____struct___<n>@<event>") are functions, not assets.
        if (name.rfind(kScriptPrefix, 0) == 0 && name.find('@') == std::string::npos) {
            // For example vhl_Script_foo at row 5 becomes the script `foo` with code 5.
            json_object* script = json_object_new_object();
            json_object_object_add(script, "name", json_object_new_string(name.substr(kScriptPrefix.size()).c_str()));
            json_object_object_add(script, "code", json_object_new_int(int32_t(row)));
            json_object_array_add(scripts, script);
        }
        if (name.rfind("vhl_GlobalScript_", 0) == 0) json_object_array_add(globals, json_object_new_int(int32_t(row)));
    }
    // The manifest takes over the three arrays here. They are created after the last check that
    // throws, so a refused manifest leaves no array without an owner.
    json_object_object_add(manifest, "code", code);
    json_object_object_add(manifest, "scripts", scripts);
    json_object_object_add(manifest, "global_scripts", globals);
}
