#pragma once
// Query shapes against the solid tiles of a tilemap (by element id). A missing tileset raises the
// test's message and gives false; an id that names no tilemap of the target room gives false.
#include <cstdint>

#include "runner/core/sprite_facts.h"  // TileQuad

class CInstance;

bool Tilemap_CollisionRect(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec);
bool Tilemap_CollisionEllipse(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec);
bool Tilemap_CollisionLine(int32_t tilemap, float x1, float y1, float x2, float y2, bool prec);
// The instance stood at x, y; its position and box are left exactly as they were.
bool Tilemap_InstancePlace(CInstance* instance, float x, float y, int32_t tilemap, bool prec);
bool Tilemap_PointPlace(int32_t tilemap, float x, float y);

// Where the resolved tile t lies in the mask image (columns tiles per row), permuted by the
// mirror (bit 28), flip (bit 29) and quarter-turn (bits 30-31) flags of word.
TileQuad Tilemap_TileSourceQuad(int32_t t, int32_t columns, int32_t tileWidth, int32_t tileHeight, uint32_t word);
