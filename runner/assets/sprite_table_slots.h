#pragma once
// The sprite table's slot steps that its run-time adds share (sprite_table.cpp).
#include <cstdint>

class CSprite;

// Grows the table by one slot holding an empty sprite named "__newsprite<index>"; gives the index.
// The name is entered in the name map only by Sprite_SetIdentity.
int32_t Sprite_Append();
// Takes back the last slot after a failed add (nothing for any other index).
void Sprite_TakeBack(int32_t index);
// Points the sprite at its index and its name and enters the name in the name map.
void Sprite_SetIdentity(int32_t index);
// The sprite at index, an empty slot getting a new one; null outside the table.
CSprite* Sprite_GetOrMake(int32_t index);
