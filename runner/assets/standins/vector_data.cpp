/*
 * Leaves the sprite untouched on both load and free.
 */
#include "runner/assets/standins/vector_data.h"

void Sprite_LoadVectorData(CSprite&, const GameDataFile&, uint64_t) {}
void Sprite_FreeVectorData(CSprite&) {}
