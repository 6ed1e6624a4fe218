// The stand-in tileset table: what callers set.
#include "runner/layers/standins/backgrounds.h"

#include <map>

namespace {
std::map<int32_t, TilesetFacts>& Table() {
    static std::map<int32_t, TilesetFacts> table;
    return table;
}
}  // namespace

// The pointer leads into the map: adding other entries leaves it valid, Background_ClearFacts ends
// it.
const TilesetFacts* Background_Get(int32_t index) {
    auto it = Table().find(index);
    return it == Table().end() ? nullptr : &it->second;
}
// A second call for the same index overwrites the earlier facts in place.
void Background_SetFacts(int32_t index, const TilesetFacts& facts) { Table()[index] = facts; }
void Background_ClearFacts() { Table().clear(); }
