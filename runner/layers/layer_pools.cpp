#include "runner/layers/layer_pools.h"

#include <type_traits>

#include "runner/layers/layer_script_instance.h"
#include "runner/layers/layer_state.h"
#include "runner/layers/tile_data.h"

// A free list of T (linked through next and previous) refilled in blocks that are never freed.
template <class T>
class LayerRecordPool {
public:
    using Record = T;
    explicit LayerRecordPool(int32_t initialSize) : refill_(initialSize) {}

    T* Take() {
        if (!first_) Refill();
        T* r = first_;
        first_ = static_cast<T*>(r->next);
        if (first_) first_->previous = nullptr;
        --free_;
        r->next = r->previous = nullptr;
        return r;
    }

    void Return(T* r) {
        *r = T();
        r->next = first_;
        if (first_) first_->previous = r;
        first_ = r;
        ++free_;
    }

    int32_t FreeCount() const { return free_; }
    int32_t RefillSize() const { return refill_; }

private:
    void Refill() {
        T* block = new T[size_t(refill_)];
        for (int32_t i = refill_ - 1; i >= 0; --i) Return(&block[i]);
        refill_ *= 2;
    }

    T* first_ = nullptr;
    int32_t free_ = 0;
    int32_t refill_;
};

// One pool per record kind, with its initial refill size.
struct LayerPools {
    LayerRecordPool<CRoomLayer> layers{32};
    LayerRecordPool<BackgroundElement> backgrounds{32};
    LayerRecordPool<InstanceElement> instances{256};
    LayerRecordPool<TileListElement> tileLists{32};
    LayerRecordPool<SpriteElement> sprites{64};
    LayerRecordPool<TilemapElement> tilemaps{32};
    LayerRecordPool<ParticleSystemElement> particleSystems{32};
    LayerRecordPool<TileElement> tiles{1024};
    LayerRecordPool<SequenceElement> sequences{32};
    LayerRecordPool<TextElement> texts{32};
    LayerRecordPool<TileBlock> blocks{32};
};

namespace {

// Never freed: a room freed late in shutdown still returns its records here.
LayerPools& P() {
    LayerPools*& pools = Layer_State().pools;
    if (!pools) pools = new LayerPools();
    return *pools;
}

// fn(pool) on the pool of the kind; false for an unknown kind.
template <class Fn>
bool WithPool(int32_t kind, Fn&& fn) {
    LayerPools& p = P();
    switch (kind) {
        case eLayerElement_Background: fn(p.backgrounds); return true;
        case eLayerElement_Instance: fn(p.instances); return true;
        case eLayerElement_TileList: fn(p.tileLists); return true;
        case eLayerElement_Sprite: fn(p.sprites); return true;
        case eLayerElement_Tilemap: fn(p.tilemaps); return true;
        case eLayerElement_ParticleSystem: fn(p.particleSystems); return true;
        case eLayerElement_Tile: fn(p.tiles); return true;
        case eLayerElement_Sequence: fn(p.sequences); return true;
        case eLayerElement_Text: fn(p.texts); return true;
        default: return false;
    }
}

}  // namespace

// The layer-script instance and the mask belong to the game run, which the first room-data read
// starts afresh.
void LayerPools_Init() {
    P();
    LayerScriptInstance_Free();
    TilemapGlobalMask = kTilemapDefaultMask;
}

CRoomLayer* LayerPool_Take() { return P().layers.Take(); }
void LayerPool_Return(CRoomLayer* layer) { P().layers.Return(layer); }

CRoomLayerElement* ElementPool_Take(int32_t kind) {
    CRoomLayerElement* taken = nullptr;
    WithPool(kind, [&](auto& pool) { taken = pool.Take(); });
    return taken;
}

void ElementPool_Return(CRoomLayerElement* element) {
    WithPool(element->kind, [&](auto& pool) {
        pool.Return(static_cast<typename std::decay_t<decltype(pool)>::Record*>(element));
    });
}

TileBlock* TileBlockPool_Take() { return P().blocks.Take(); }
void TileBlockPool_Return(TileBlock* block) { P().blocks.Return(block); }

// Kind 0 and below name the two pools that hold no elements.
int32_t LayerPools_FreeCount(int32_t kind) {
    if (kind == 0) return P().blocks.FreeCount();
    if (kind < 0) return P().layers.FreeCount();
    int32_t n = 0;
    WithPool(kind, [&](auto& pool) { n = pool.FreeCount(); });
    return n;
}

int32_t LayerPools_RefillSize(int32_t kind) {
    if (kind == 0) return P().blocks.RefillSize();
    if (kind < 0) return P().layers.RefillSize();
    int32_t n = 0;
    WithPool(kind, [&](auto& pool) { n = pool.RefillSize(); });
    return n;
}

ParticleSystemElement* RoomLayerManager_NewParticleSystemElement() {
    return ElementPool_TakeAs<ParticleSystemElement>(eLayerElement_ParticleSystem);
}
SequenceElement* RoomLayerManager_NewSequenceElement() {
    return ElementPool_TakeAs<SequenceElement>(eLayerElement_Sequence);
}
