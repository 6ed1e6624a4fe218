#pragma once
// What every resource built-in shares: asset references ((0x1000000 | kind) << 32 | index) and the
// asset kinds.
#include <cstdint>

#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"

enum AssetKind : int32_t {
    ASSET_OBJECT = 0,
    ASSET_SPRITE = 1,
    ASSET_SOUND = 2,
    ASSET_ROOM = 3,
    ASSET_PATH = 4,
    ASSET_SCRIPT = 5,
    ASSET_FONT = 6,
    ASSET_TIMELINE = 7,
    ASSET_SHADER = 8,
    ASSET_SEQUENCE = 9,
    ASSET_ANIMCURVE = 10,
    ASSET_PARTICLE_SYSTEM = 11,
    ASSET_TILEMAP = 12,
    ASSET_TILESET = 13,
};

constexpr uint32_t AssetRefType(int32_t kind) { return kRefGroupAsset | uint32_t(kind); }

// Releases v, then the asset reference; the index is kept as its unsigned 32 bits.
inline void Resource_AssignRef(RValue* v, uint32_t refType, int32_t index) {
    RValue_Destroy(v);
    v->i64 = int64_t((uint64_t(refType) << 32) | uint32_t(index));
    v->kind = KIND_REF;
}
