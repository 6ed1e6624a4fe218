/*
 * Holds a vertex and pixel shader pair with a CPU copy (shadow) of each constant buffer. The
 * constructor sets up the shadows, and CreateDeviceObjects makes the device objects and the name
 * tables. SetUniform then writes to a shadow and marks its buffer dirty, and BindConstantBuffers
 * sends dirty shadows to the device before binding. Because the shadows outlive
 * ReleaseDeviceObjects, uniform values survive a release and re-creation.
 */
#include "runner/gfx/shader_program.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/gpu_device.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/core/base/console.h"

// Usages count from 1 in the order of the list, ignoring case, so "color" gives 2 and the order
// must not change. Unknown semantics are treated as TEXCOORD, 4.
int32_t Shader_UsageOfSemantic(const char* semantic) {
    static const char* const kNames[] = {"POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES",
                                         "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "FOG"};
    for (int i = 0; i < 12; ++i)
        if (strcasecmp(semantic, kNames[i]) == 0) return i + 1;
    return 4;
}

ShaderProgram::ShaderProgram(ShaderStageInfo vertex, ShaderStageInfo pixel)
    : vertexInfo(std::move(vertex)), pixelInfo(std::move(pixel)) {
    // Vertex buffers go in before pixel buffers; BuildTables relies on this order to turn a
    // stage's own buffer number into an index.
    for (int stage = 0; stage < 2; ++stage) {
        for (const auto& b : (stage == 0 ? vertexInfo : pixelInfo).buffers) {
            ShaderConstantBuffer cb;
            cb.reg = b.reg;
            cb.size = b.size;
            cb.stage = stage;
            cb.shadow.assign(static_cast<size_t>(b.size), 0);
            buffers.push_back(std::move(cb));
        }
    }
}

ShaderProgram::~ShaderProgram() { ReleaseDeviceObjects(); }

// Keeps the buffers entries and their shadows. The tables are cleared because BuildTables only
// appends and would otherwise double them.
void ShaderProgram::ReleaseDeviceObjects() {
    Gpu_SafeRelease(vs);
    Gpu_SafeRelease(ps);
    for (auto& b : buffers) Gpu_SafeRelease(b.buffer);
    samplers.clear();
    uniforms.clear();
    inputs.clear();
    layouts.Release();
}

// Returns 0 on success, -1 with no device or a failed vertex shader, and -2 for a failed pixel
// shader. After a failure nothing half-made remains.
int ShaderProgram::CreateDeviceObjects() {
    ReleaseDeviceObjects();
    committedInputs.clear();
    GpuDevice* device = GR_D3D_Device();
    if (!device) return -1;
    const std::string& vsrc = vertexInfo.code;
    const std::string& psrc = pixelInfo.code;
    if (device->CreateShader(GpuStage::Vertex, vsrc.data(), vsrc.size(), &vs) < 0 || !vs) {
        ReleaseDeviceObjects();
        return -1;
    }
    if (device->CreateShader(GpuStage::Pixel, psrc.data(), psrc.size(), &ps) < 0 || !ps) {
        ReleaseDeviceObjects();
        return -2;
    }
    for (auto& b : buffers) {
        GpuBufferDesc d;
        d.byteWidth = static_cast<uint32_t>(b.size);
        d.usage = GpuUsage::Default;
        d.bind = GPU_BIND_CONSTANT;
        GR_D3D_CheckResult(device->CreateBuffer(d, nullptr, &b.buffer), "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
        // The new buffer has no contents yet, so the next bind must send the shadow.
        b.dirty = true;
    }
    BuildTables();
    return 0;
}

void ShaderProgram::BuildTables() {
    const int total = static_cast<int>(buffers.size());
    const int vertexBuffers = static_cast<int>(vertexInfo.buffers.size());
    for (int stage = 0; stage < 2; ++stage) {
        const ShaderStageInfo& info = stage == 0 ? vertexInfo : pixelInfo;
        for (const auto& s : info.samplers) samplers.push_back({s.name, s.reg, stage});
    }
    for (int stage = 0; stage < 2; ++stage) {
        const ShaderStageInfo& info = stage == 0 ? vertexInfo : pixelInfo;
        for (const auto& c : info.constants) {
            // Pixel buffers follow the vertex ones: with 2 vertex buffers, pixel buffer 0 is index
            // 2.
            const int buffer = c.buffer + (stage == 0 ? 0 : vertexBuffers);
            // The stage's own number is tested as well, since a pixel constant with buffer -1
            // would otherwise become index 1 there, a vertex buffer.
            if (c.buffer < 0 || buffer < 0 || buffer >= total) continue;  // dropped: takes no index
            uniforms.push_back({c.name, buffer, c.offset, c.size, c.type, c.columns, c.rows, c.elements});
        }
    }
    for (const auto& in : vertexInfo.inputs) inputs.push_back({Shader_UsageOfSemantic(in.semantic.c_str()), in.index});
}

// The source is tightly packed, while the shadow is laid out in 16-byte registers, so the copy
// depends on the uniform's shape. A bad index or negative size is ignored.
void ShaderProgram::SetUniform(int index, const void* data, int byteCount, int shaderKind) {
    if (index < 0 || index >= static_cast<int>(uniforms.size()) || byteCount < 0) return;
    const ShaderUniform& u = uniforms[index];
    ShaderConstantBuffer& cb = buffers[u.buffer];
    uint8_t* dst = cb.shadow.data() + u.offset;
    const auto* src = static_cast<const uint8_t*>(data);
    const int64_t S = u.size, C = u.columns, R = u.rows;
    // The buffer goes to the device again only when a byte of it changed: most draws set the same
    // matrices, lights and fog as the draw before.
    bool changed = false;
    auto put = [&changed](uint8_t* to, const void* from, size_t bytes) {
        if (std::memcmp(to, from, bytes) == 0) return;
        std::memcpy(to, from, bytes);
        changed = true;
    };
    if (C != 4 && u.elements != 0 && R == 1 && C > 0) {
        // Short vectors: each takes 4 * C bytes of input but starts a new register. For C = 3, 24
        // bytes make n = 2, written at offsets 0 and 16.
        const int64_t n = byteCount / (4 * C);
        if (n < 1) {
            Console_Printf("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        // The last element needs no padding after it, so two 3-float elements need 16 + 12 = 28
        // bytes, not 32.
        if (16 * n - 16 + 4 * C > S) {
            Console_Printf("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        for (int64_t i = 0; i < n; ++i) put(dst + 16 * i, src + 4 * C * i, static_cast<size_t>(4 * C));
        // A trailing partial element goes to the start of the next register, inside the uniform.
        const int64_t rest = std::min<int64_t>(byteCount - 4 * n * C, S - 16 * n);
        // The rest is negative when the uniform ends inside its last register, as with S = 28 and
        // n = 2; nothing is written then.
        if (rest > 0) put(dst + 16 * n, src + 4 * n * C, static_cast<size_t>(rest));
    } else if (shaderKind == 1 && u.type == 5 && R == C && (C == 4 || C == 3 || C == 2)) {
        const int N = static_cast<int>(C);
        const int inBytes = N * N * 4, outBytes = N * 16;
        const int count = std::min<int64_t>(byteCount / inBytes, S / outBytes);
        const float* in = static_cast<const float*>(data);
        for (int m = 0; m < count; ++m) {
            // Transposes and pads each row to a register: for N = 2, {1, 2, 3, 4} becomes {1, 3,
            // 0, 0, 2, 4, 0, 0}.
            float out[16] = {};
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j) out[4 * i + j] = in[m * N * N + j * N + i];
            put(dst + m * outBytes, out, static_cast<size_t>(outBytes));
        }
    } else {
        // Input beyond the uniform's size is dropped, so its neighbours in the buffer are not
        // overwritten.
        put(dst, src, static_cast<size_t>(std::min<int64_t>(byteCount, S)));
    }
    if (changed) cb.dirty = true;
}

void ShaderProgram::BindConstantBuffers() {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    for (auto& b : buffers) {
        if (!b.buffer) continue;
        if (b.dirty) {
            device->UpdateSubresource(b.buffer, b.shadow.data(), 0);
            b.dirty = false;
        }
        // Clean buffers are bound too, as another program may have used the same registers since.
        device->SetConstantBuffers(b.stage != 0 ? GpuStage::Pixel : GpuStage::Vertex, b.reg, 1, &b.buffer);
    }
}

// Layouts are cached per program because they depend on its vertex inputs and shader;
// ReleaseDeviceObjects drops them along with vs.
GpuInputLayout* ShaderProgram::GetInputLayout(int32_t formatId) {
    return InputLayoutCache_Get(formatId, &layouts, inputs.data(), static_cast<int>(inputs.size()), vs);
}
