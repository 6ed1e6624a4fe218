#pragma once
// The null device: no display, no GPU. It keeps every resource as a CPU copy, applies clears and
// uploads to those copies, and records the calls and bindings that logic tests inspect. Draws
// rasterise nothing.
#include "platform/gpu/gpu_backend.h"

#include <string>
#include <utility>
#include <vector>

class GpuNullDevice : public GpuBackendDevice {
public:
    explicit GpuNullDevice(GpuFeatureLevel level);

    // What was called, one entry per call, e.g. "CreateBlendState", "Draw 4", "Present 1". Only the
    // latest calls are kept: at kCallsKept the older half goes, so a game left running on this device
    // (no GPU) holds bounded memory.
    std::vector<std::string> calls;
    static constexpr size_t kCallsKept = size_t(1) << 18;
    int CountCalls(const std::string& prefix) const;
    // False: clears are recorded and leave the contents alone, for benchmarks that time the runner
    // rather than this device's per-pixel fill.
    bool applyClears = true;
    // False: nothing is added to `calls`, for long runs that read none of them.
    bool recordCalls = true;
    // False: a texture made with pixels keeps none of them, and a texture's contents are made
    // (zeroed) only when something writes or reads them, for long runs that read no pixel.
    bool keepContents = true;
    // True: quads are asked for as indexed draws, as the GL device asks for them.
    bool indexedQuads = false;
    void Note(const char* call) {
        if (recordCalls) Note(std::string(call));
    }
    void Note(std::string call) {
        if (!recordCalls) return;
        if (calls.size() >= kCallsKept) calls.erase(calls.begin(), calls.begin() + kCallsKept / 2);
        calls.push_back(std::move(call));
    }

    // Current bindings.
    GpuBlendState* blend = nullptr;
    GpuDepthStencilState* depthStencil = nullptr;
    uint32_t stencilRef = 0;
    GpuRasterizerState* rasterizer = nullptr;
    GpuSamplerState* samplers[16] = {};
    GpuView* resources[16] = {};
    GpuBuffer* constants[2][14] = {};
    GpuBuffer* indices = nullptr;
    GpuView* targets[8] = {};
    GpuView* depth = nullptr;
    GpuViewport viewport;
    GpuRect scissor;

    GPU_BACKEND_CALLS
    void SetIndexBuffer(GpuBuffer* buffer) override;
    bool PrefersIndexedQuads() const override { return indexedQuads; }
};
