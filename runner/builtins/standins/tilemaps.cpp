// The null tilemap world: no tilemaps exist.
#include "runner/builtins/standins/tilemaps.h"

namespace {
class NullTilemaps final : public TilemapWorld {
public:
    bool FindMap(int32_t, TilemapView*) const override { return false; }
    bool FindTileset(int32_t, TilesetView*) const override { return false; }
    int32_t GlobalMask() const override { return 0x7fffffff; }
    bool SpriteMask(int32_t, TileMaskView*) const override { return false; }
    // No mask data: every pixel counts as set.
    bool ShapeMaskTest(int32_t, TileShape, const TileQuad&, const TileQuad&, float, float, float, float) const override {
        return true;
    }
    bool InstanceMaskTest(int32_t, int32_t, float, float, float, float, float, float, float, float, float,
                          const TileQuad&, const TileQuad&, int32_t) const override {
        return true;
    }
};
const NullTilemaps g_null;
const TilemapWorld* g_world = &g_null;
}  // namespace

const TilemapWorld& Tilemaps_World() { return *g_world; }
void Tilemaps_Install(const TilemapWorld* world) { g_world = world ? world : &g_null; }
