#include "runner/builtins/ref_validity.h"

#include "runner/builtins/ds/ds_functions.h"
#include "runner/builtins/time_source_registry.h"
#include "runner/core/neighbours/resource_counts.h"
#include "runner/core/rvalue_local.h"
#include "runner/gfx/vertex_format.h"
#include "runner/sys/buffer_table.h"

namespace {
// ds kinds by ref type: 1 map, 2 list, 3 stack, 4 queue, 5 grid, 6 priority; 0 for none.
int DsKindOf(uint32_t type) {
    switch (type) {
    case 0x2000001: return 2;
    case 0x2000002: return 1;
    case 0x2000004: return 5;
    case 0x2000008: return 4;
    case 0x2000010: return 3;
    case 0x2000020: return 6;
    default: return 0;
    }
}

bool DsExists(uint32_t type, int32_t index) {
    RValue args[2] = {};
    args[0].i64 = static_cast<int64_t>((uint64_t(type) << 32) | uint32_t(index));
    args[0].kind = KIND_REF;
    args[1].real = DsKindOf(type);
    args[1].kind = KIND_NUMBER;
    LocalValue result;
    F_DsExists(result.get(), nullptr, nullptr, 2, args);
    return RValue_Kind(result.get()) == KIND_BOOL || RValue_Kind(result.get()) == KIND_NUMBER ? result->real != 0 : false;
}

bool HandleExists(uint32_t type, int32_t index) {
    switch (type) {
    case 0x4000001: return index < Instance_NextId();
    case 0x4000002: return index < DebugRef_Count();
    case 0x4000004: return index < ParticleSystem_Count();
    case 0x4000010: return index < ParticleType_Count();
    case 0x8000001: return index < Buffer_Count();
    case 0x8000002: return index < VertexBuffer_Count();
    case 0x8000003: return index < VertexFormat_Count();
    case 0x8000004: return index < Surface_NextId();
    case 0x8000005: return TimeSource_Exists(index);
    default: return true;  // particle emitters, layers, flex panels
    }
}
}  // namespace

bool Ref_IsValid(int32_t type, int32_t index) {
    // Signed counts would let a negative index through; nothing is ever stored below 0.
    if (index < 0) return false;
    const uint32_t t = static_cast<uint32_t>(type);
    switch (t >> 24) {
    case 0x01: return Asset_GetName(index, int32_t(t & 0xFFFFFF)) != nullptr;
    case 0x02: return DsExists(t, index);
    case 0x04:
    case 0x08: return HandleExists(t, index);
    default: return true;
    }
}
