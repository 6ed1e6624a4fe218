#pragma once
// Result codes, enumerations and descriptors of the graphics device layer (gpu_device.h).
// Result codes keep the numeric values of the platform results the graphics code reports, so that
// the reporter prints the familiar numbers; enumeration values are the engine's own codes where the
// render states use them (blend, comparison, stencil operation).
#include <cstddef>
#include <cstdint>

using GpuResult = int32_t;

constexpr GpuResult GPU_OK = 0;
constexpr GpuResult GPU_S_OCCLUDED = 0x087A0001;
constexpr GpuResult GPU_E_NOTIMPL = static_cast<GpuResult>(0x80004001u);
constexpr GpuResult GPU_E_FAIL = static_cast<GpuResult>(0x80004005u);
constexpr GpuResult GPU_E_OUTOFMEMORY = static_cast<GpuResult>(0x8007000Eu);
constexpr GpuResult GPU_E_INVALIDARG = static_cast<GpuResult>(0x80070057u);
constexpr GpuResult GPU_E_NOT_FOUND = static_cast<GpuResult>(0x887A0002u);
constexpr GpuResult GPU_E_UNSUPPORTED = static_cast<GpuResult>(0x887A0004u);
constexpr GpuResult GPU_E_DEVICE_REMOVED = static_cast<GpuResult>(0x887A0005u);
constexpr GpuResult GPU_E_DEVICE_RESET = static_cast<GpuResult>(0x887A0007u);
constexpr GpuResult GPU_E_NOT_CURRENTLY_AVAILABLE = static_cast<GpuResult>(0x887A0022u);

inline bool Gpu_Failed(GpuResult r) { return r < 0; }

enum class GpuDriver { Hardware, Software };

// Feature levels as their version number times 0x1000 plus minor times 0x100.
enum class GpuFeatureLevel : uint32_t {
    L9_1 = 0x9100, L9_2 = 0x9200, L9_3 = 0x9300,
    L10_0 = 0xA000, L10_1 = 0xA100, L11_0 = 0xB000, L11_1 = 0xB100,
};

// Values are the platform format numbers the texture code names. The block-compressed ones are
// known by number only: neither back end creates them.
enum class GpuFormat : uint32_t {
    Unknown = 0, RGBA32F = 2, RGBA16F = 10, RGBA8 = 28, R32F = 41, D24S8 = 45, RG8 = 49, R16F = 54,
    R8 = 61, BC1 = 71, BC2 = 74, BC3 = 77, BGRA8 = 87, BC7 = 98, BGRA4 = 115,
};
int Gpu_FormatBytes(GpuFormat format);

// Blend factors 1-11, 14, 15 as in the render states.
enum class GpuBlend : uint8_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
    DestColor, InvDestColor, SrcAlphaSat, BlendFactor = 14, InvBlendFactor = 15,
};
enum class GpuBlendOp : uint8_t { Add = 1, Subtract, RevSubtract, Min, Max };
enum class GpuComparison : uint8_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class GpuStencilOp : uint8_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
enum class GpuFill : uint8_t { Wireframe = 2, Solid = 3 };
enum class GpuCull : uint8_t { None = 1, Front, Back };
enum class GpuAddress : uint8_t { Wrap = 1, Mirror, Clamp };

struct GpuRenderTargetBlendDesc {
    bool blendEnable = false;
    GpuBlend src = GpuBlend::One, dest = GpuBlend::Zero;
    GpuBlendOp op = GpuBlendOp::Add;
    GpuBlend srcAlpha = GpuBlend::One, destAlpha = GpuBlend::Zero;
    GpuBlendOp opAlpha = GpuBlendOp::Add;
    uint8_t writeMask = 15;  // 1 red, 2 green, 4 blue, 8 alpha
    bool operator==(const GpuRenderTargetBlendDesc&) const = default;
};
struct GpuBlendDesc {
    bool alphaToCoverage = false;
    bool independentBlend = false;
    GpuRenderTargetBlendDesc target[8];
    bool operator==(const GpuBlendDesc&) const = default;
};

struct GpuStencilFaceDesc {
    GpuStencilOp fail = GpuStencilOp::Keep, depthFail = GpuStencilOp::Keep, pass = GpuStencilOp::Keep;
    GpuComparison func = GpuComparison::Always;
    bool operator==(const GpuStencilFaceDesc&) const = default;
};
struct GpuDepthStencilDesc {
    bool depthEnable = true;
    bool depthWriteAll = true;
    GpuComparison depthFunc = GpuComparison::Less;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
    GpuStencilFaceDesc front, back;
    bool operator==(const GpuDepthStencilDesc&) const = default;
};

struct GpuRasterizerDesc {
    GpuFill fill = GpuFill::Solid;
    GpuCull cull = GpuCull::Back;
    bool frontCounterClockwise = false;
    int depthBias = 0;
    bool depthClip = true;
    bool scissor = false;
    bool multisample = false;
    bool antialiasedLines = false;
    bool operator==(const GpuRasterizerDesc&) const = default;
};

struct GpuSamplerDesc {
    bool minLinear = true, magLinear = true, mipLinear = true;
    bool anisotropic = false;
    GpuAddress u = GpuAddress::Clamp, v = GpuAddress::Clamp, w = GpuAddress::Clamp;
    float mipBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    GpuComparison comparison = GpuComparison::Never;
    float border[4] = {0, 0, 0, 0};
    float minLod = 0.0f, maxLod = 3.402823466e+38f;
    bool operator==(const GpuSamplerDesc&) const = default;
};

enum class GpuUsage : uint8_t { Default, Dynamic, Staging };
enum GpuBind : uint32_t {
    GPU_BIND_VERTEX = 1, GPU_BIND_INDEX = 2, GPU_BIND_CONSTANT = 4, GPU_BIND_SHADER_RESOURCE = 8,
    GPU_BIND_RENDER_TARGET = 32, GPU_BIND_DEPTH_STENCIL = 64,
};
enum GpuCpuAccess : uint32_t { GPU_CPU_WRITE = 0x10000, GPU_CPU_READ = 0x20000 };

struct GpuBufferDesc {
    uint32_t byteWidth = 0;
    GpuUsage usage = GpuUsage::Default;
    uint32_t bind = 0;
    uint32_t cpuAccess = 0;
};

struct GpuTextureDesc {
    int width = 0, height = 0;
    int mipLevels = 1;
    GpuFormat format = GpuFormat::RGBA8;
    int sampleCount = 1;
    GpuUsage usage = GpuUsage::Default;
    uint32_t bind = GPU_BIND_SHADER_RESOURCE;
    uint32_t cpuAccess = 0;
};

enum class GpuMap : uint8_t { Read = 1, Write, ReadWrite, WriteDiscard, WriteNoOverwrite };
struct GpuMapped {
    void* data = nullptr;
    uint32_t rowPitch = 0;
};

enum class GpuTopology : uint8_t { PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip };

// UByte4Norm reaches shaders as floats 0-1 (colours); UByte4 as unsigned integers.
enum class GpuElementFormat : uint8_t { Float1, Float2, Float3, Float4, UByte4Norm, UByte4 };
struct GpuInputElement {
    const char* semantic;  // "POSITION", "COLOR", "TEXCOORD", "NORMAL", ...
    uint32_t index;
    GpuElementFormat format;
    uint32_t offset;
};

struct GpuViewport {
    float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};
struct GpuRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

enum GpuClearFlags : uint32_t { GPU_CLEAR_DEPTH = 1, GPU_CLEAR_STENCIL = 2 };

struct GpuAdapterDesc {
    char description[128] = {};
    bool software = false;  // a CPU rasteriser (Mesa's llvmpipe and the like, or the null device)
};

struct GpuSwapChainDesc {
    int width = 0, height = 0;
    GpuFormat format = GpuFormat::BGRA8;
    int bufferCount = 1;
    bool windowed = true;
};
