#pragma once
// Copying the hits of a _list built-in into the caller's ds_list.
#include <cstdint>
#include <vector>

#include "runner/builtins/collision_targets.h"

class CDS_List;

// Appends every hit (instances as instance references, tilemaps as tilemap references) without
// clearing the list; ordered puts them nearest first by their origin's distance from (px, py)
// (ties in any order). Gives the number appended.
int32_t CollisionList_CopyToDsList(const std::vector<CollisionHit>& hits, CDS_List* list, float px, float py,
                                   bool ordered);
