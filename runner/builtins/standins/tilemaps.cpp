// The null tilemap world: no tilemaps exist.
#include "runner/builtins/standins/tilemaps.h"

namespace {
class NullTilemaps final : public TilemapWorld {
public:
    bool FindMap(int32_t, TilemapView*) const override { return false; }
    bool FindTileset(int32_t, TilesetView*) const override { return false; }
    // All bits but the top one are set, so the AND clears only bit 31 of a tile word.
    int32_t GlobalMask() const override { return 0x7fffffff; }
};
const NullTilemaps g_null;
const TilemapWorld* g_world = &g_null;
}  // namespace

const TilemapWorld& Tilemaps_World() { return *g_world; }
// Only the pointer is kept, so an installed world must outlive its use here.
void Tilemaps_Install(const TilemapWorld* world) { g_world = world ? world : &g_null; }
