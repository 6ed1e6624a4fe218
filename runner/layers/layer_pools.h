#pragma once
// The free-list pools that every layer record comes from and goes back to, reset. A take from an
// empty pool allocates a refill of records and doubles the refill size. The pools live to process
// exit, so a room freed late in shutdown still returns its records to live pools.
#include <cstdint>

#include "runner/layers/layer_records.h"

// Creates the pools once (the first room data read); frees the layer-script instance and sets the
// global tilemap mask.
void LayerPools_Init();

CRoomLayer* LayerPool_Take();
// Takes back a layer whose contents are already freed (CRoomLayer_FreeContents).
void LayerPool_Return(CRoomLayer* layer);

// A record of the kind (1 to 9) at its initial values; null for another kind.
CRoomLayerElement* ElementPool_Take(int32_t kind);
// Resets the element to its pool's initial values and takes it back (its owned data already freed).
void ElementPool_Return(CRoomLayerElement* element);
template <class T>
T* ElementPool_TakeAs(int32_t kind) {
    return static_cast<T*>(ElementPool_Take(kind));
}

TileBlock* TileBlockPool_Take();
void TileBlockPool_Return(TileBlock* block);

// Free records and refill size of a pool: -1 layers, 0 tile blocks, 1 to 9 the element kinds.
int32_t LayerPools_FreeCount(int32_t kind);
int32_t LayerPools_RefillSize(int32_t kind);

// The two element kinds other subsystems make themselves.
ParticleSystemElement* RoomLayerManager_NewParticleSystemElement();
SequenceElement* RoomLayerManager_NewSequenceElement();
