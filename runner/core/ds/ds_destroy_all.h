#pragma once
// Destroys every data structure of every kind (game end, game change); the tables stay usable.
void Ds_DestroyAll();
// Ds_DestroyAll, then frees the slot arrays: counts and capacities back to 0 (shutdown, tests).
void Ds_FreeTables();
