#pragma once
// Destroys every data structure of every kind (game end, game change); the tables stay usable.
void Ds_DestroyAll();
