/*
 * Decides whether a reference's type and index can name something, going by the type's top byte.
 * Assets are asked for their name, and data structures are looked up through the table of their
 * kind. Most other handles are only compared with a count or next id, so for them the answer is an
 * upper bound on the index and not proof of a live object. Types with no rule here pass as valid.
 */
#include "runner/builtins/ref_validity.h"

#include "runner/core/ds/ds_table.h"
#include "runner/core/ref_types.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/builtins/asset_names.h"
#include "runner/builtins/standins/resource_counts.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/draw/surface.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/buffers/buffer_table.h"

namespace {
// A live container of the ds kind whose handle type is type.
bool DsExists(uint32_t type, int32_t index) {
    RValue ref{};
    // The index goes through uint32_t so that it fills only the low half: type 0x02000001 with
    // index 5 gives 0x0200000100000005.
    ref.i64 = static_cast<int64_t>((uint64_t(type) << 32) | uint32_t(index));
    ref.kind = KIND_REF;
    // The handle type is matched against each kind in turn, and a type that belongs to none is not
    // valid.
    for (int kind = DS_KIND_FIRST; kind <= DS_KIND_LAST; ++kind)
        if (Ds_RefType(kind) == type) return Ds_Exists(&ref, kind);
    return false;
}

bool HandleExists(uint32_t type, int32_t index) {
    switch (type) {
    case kRefTypeInstance: return index < Instance_NextId();
    case kRefTypeDebugRef: return index < DebugRef_Count();
    case kRefTypeParticleSystem: return index < ParticleSystem_SlotCount();
    case kRefTypeParticleType: return index < ParticleType_SlotCount();
    case kRefTypeBuffer: return index < Buffer_Count();
    case kRefTypeVertexBuffer: return index < VertexBuffer_Count();
    case kRefTypeVertexFormat: return index < VertexFormat_Count();
    case kRefTypeSurface: return index < GR_Surface_NextId();
    case kRefTypeTimeSource: return TimeSource_Exists(index);
    default: return true;  // particle emitters, layers, flex panels
    }
}
}  // namespace

bool Ref_IsValid(int32_t type, int32_t index) {
    // Signed counts would let a negative index through; nothing is ever stored below 0.
    if (index < 0) return false;
    // The type is made unsigned so the shift brings in zeros and the top byte compares cleanly.
    const uint32_t t = static_cast<uint32_t>(type);
    switch (t >> 24) {
    case 0x01: return Asset_GetName(index, int32_t(t & 0xFFFFFF)) != nullptr;
    case 0x02: return DsExists(t, index);
    case 0x04:
    case 0x08: return HandleExists(t, index);
    default: return true;
    }
}
