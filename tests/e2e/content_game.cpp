/*
 * Extends the manifest text of the content directory with a code entry, a probe object and its
 * instance, then builds the data file from the result. The edits are made on the parsed JSON tree,
 * so the rest of the content stays as it was generated.
 */
#include "tests/e2e/content_game.h"

#include <json-c/json.h>

#include "tools/content/content_manifest.h"
#include "tools/gamedata/manifest.h"

namespace e2etest {

std::filesystem::path WriteContentGame(const std::filesystem::path& dir, const char* object, const char* instance) {
    json_object* m = json_tokener_parse(Content_BuildManifestText(VH_CONTENT_DIR, dir / "art").c_str());
    json_object_object_add(m, "code", json_tokener_parse(R"([{"name": "probe"}])"));
    json_object* objects = nullptr;
    json_object_object_get_ex(m, "objects", &objects);
    json_object_array_add(objects, json_tokener_parse(object));
    json_object* rooms = nullptr;
    json_object_object_get_ex(m, "rooms", &rooms);
    json_object* instances = json_object_new_array();
    json_object_array_add(instances, json_tokener_parse(instance));
    json_object_object_add(json_object_array_get_idx(rooms, 0), "instances", instances);
    // The text returned by json_object_to_json_string belongs to m, so m is released only after
    // the build. That one release also frees the nodes added above, whose ownership passed to the
    // tree.
    GameData_WriteBuild(GameData_BuildAllFromManifestText(json_object_to_json_string(m), VH_CONTENT_DIR), dir / "game.win");
    json_object_put(m);
    return dir / "game.win";
}

}  // namespace e2etest
