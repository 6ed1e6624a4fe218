// Hits into a ds_list, optionally ordered by squared distance.
#include "runner/builtins/collision_list.h"

#include <algorithm>

#include "runner/core/ds/ds_list.h"
#include "runner/core/instance.h"
#include "runner/builtins/tilemap_collision_map.h"

namespace {
// Pairs a hit's reference with its sort key, so the distance is worked out once per hit and not
// again in every comparison.
struct Ordered {
    int64_t ref;
    float key;
};

// Squared distance from (px, py) to the hit's origin. The order is the same without the square
// root: from (0, 0) a hit at (3, 4) gets 25.
float Key(const CollisionHit& h, float px, float py) {
    float x = 0, y = 0;
    if (!h.tilemap) {
        if (!h.instance) return 0;
        x = h.instance->x;
        y = h.instance->y;
    } else {
        // The element's own offset; the layer's is not added.
        TilemapView map;
        // A tilemap whose view is not found gets key 0, as does a hit with no instance, so it
        // sorts ahead of hits that lie at a distance.
        if (!Tilemap_FindView(h.tilemapId, &map)) return 0;
        x = map.x;
        y = map.y;
    }
    const float dx = x - px, dy = y - py;
    return dx * dx + dy * dy;
}

void Append(CDS_List* list, int64_t ref) {
    RValue v{};
    v.i64 = ref;
    v.kind = KIND_REF;
    list->Add(&v);
}
}  // namespace

int32_t CollisionList_CopyToDsList(const std::vector<CollisionHit>& hits, CDS_List* list, float px, float py,
                                   bool ordered) {
    if (!ordered) {
        for (const CollisionHit& h : hits) Append(list, Collision_HitRef(h));
        return int32_t(hits.size());
    }
    std::vector<Ordered> records;
    records.reserve(hits.size());
    for (const CollisionHit& h : hits) records.push_back({Collision_HitRef(h), Key(h, px, py)});
    std::sort(records.begin(), records.end(), [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
    // The list is filled only after the sort, so entries it already held keep their place in
    // front.
    for (const Ordered& r : records) Append(list, r.ref);
    return int32_t(hits.size());
}
