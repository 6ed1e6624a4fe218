#pragma once
// Reference types: the high 32 bits of a ref value name one of 32 fixed types, the low 32 bits the
// index. The first byte groups them: 0x01 assets, 0x02 data structures, 0x04 instance-like
// handles, 0x08 runtime resources. An asset's id is its group with the asset kind in the low bits.
#include <cstdint>

constexpr uint32_t kRefGroupAsset = 0x1000000;
constexpr uint32_t kRefGroupDs = 0x2000000;
constexpr uint32_t kRefGroupHandle = 0x4000000;
constexpr uint32_t kRefGroupResource = 0x8000000;

// Assets.
constexpr uint32_t kRefTypeObject = 0x1000000;
constexpr uint32_t kRefTypeSprite = 0x1000001;
constexpr uint32_t kRefTypeSound = 0x1000002;
constexpr uint32_t kRefTypeRoom = 0x1000003;
constexpr uint32_t kRefTypePath = 0x1000004;
constexpr uint32_t kRefTypeScript = 0x1000005;
constexpr uint32_t kRefTypeFont = 0x1000006;
constexpr uint32_t kRefTypeTimeline = 0x1000007;
constexpr uint32_t kRefTypeShader = 0x1000008;
constexpr uint32_t kRefTypeSequence = 0x1000009;
constexpr uint32_t kRefTypeAnimCurve = 0x100000a;
constexpr uint32_t kRefTypeParticleAsset = 0x100000b;  // "particle_system_resource"
constexpr uint32_t kRefTypeTilemap = 0x100000c;
constexpr uint32_t kRefTypeTileset = 0x100000d;
// Data structures.
constexpr uint32_t kRefTypeDsList = 0x2000001;
constexpr uint32_t kRefTypeDsMap = 0x2000002;
constexpr uint32_t kRefTypeDsGrid = 0x2000004;
constexpr uint32_t kRefTypeDsQueue = 0x2000008;
constexpr uint32_t kRefTypeDsStack = 0x2000010;
constexpr uint32_t kRefTypeDsPriority = 0x2000020;
// Instance-like handles.
constexpr uint32_t kRefTypeInstance = 0x4000001;
constexpr uint32_t kRefTypeDebugRef = 0x4000002;
constexpr uint32_t kRefTypeParticleSystem = 0x4000004;  // "particle_system_instance"
constexpr uint32_t kRefTypeParticleEmitter = 0x4000008;
constexpr uint32_t kRefTypeParticleType = 0x4000010;
// Runtime resources.
constexpr uint32_t kRefTypeBuffer = 0x8000001;
constexpr uint32_t kRefTypeVertexBuffer = 0x8000002;
constexpr uint32_t kRefTypeVertexFormat = 0x8000003;
constexpr uint32_t kRefTypeSurface = 0x8000004;
constexpr uint32_t kRefTypeTimeSource = 0x8000005;
constexpr uint32_t kRefTypeLayer = 0x8000006;
constexpr uint32_t kRefTypeFlexPanel = 0x8000007;

struct RefTypeRow {
    const char* name;
    uint32_t id;
};
extern const RefTypeRow RefTypeTable[32];

// The type's name, or "unknown" for an id not in the table.
const char* RefType_GetName(uint32_t typeId);
// The id of the row named exactly name, or -1.
int64_t RefType_FindByName(const char* name);
