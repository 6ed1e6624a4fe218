#pragma once
// The null device: no display, no GPU. It keeps every resource as a CPU copy, applies clears and
// uploads to those copies, and records the calls and bindings that logic tests inspect. Draws
// rasterise nothing.
#include "platform/gpu/gpu_device.h"

#include <string>
#include <utility>
#include <vector>

class GpuNullDevice : public GpuDevice {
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

    GpuFeatureLevel FeatureLevel() const override { return level_; }
    const GpuAdapterDesc& Adapter() const override { return adapter_; }
    bool OutputSize(int* width, int* height) const override;

    GpuResult CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) override;
    GpuResult CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) override;
    GpuResult CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) override;
    GpuResult CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) override;
    GpuResult CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) override;
    GpuResult CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                              GpuTexture** out) override;
    GpuResult CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) override;
    GpuResult CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) override;
    GpuResult CreateInputLayout(const GpuInputElement* elements, int count, GpuShader* vs,
                                GpuInputLayout** out) override;
    GpuResult CheckMultisampleQualityLevels(GpuFormat format, int samples, uint32_t* levels) override;
    GpuResult CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) override;
    GpuResult GetDeviceRemovedReason() override { return removedReason_; }

    void SetBlendState(GpuBlendState* s, const float factor[4], uint32_t sampleMask) override;
    void SetDepthStencilState(GpuDepthStencilState* s, uint32_t stencilRef) override;
    void SetRasterizerState(GpuRasterizerState* s) override;
    void SetSamplers(int first, int count, GpuSamplerState* const* s) override;
    void SetShaderResources(int first, int count, GpuView* const* views) override;
    void SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) override;
    void SetShader(GpuStage stage, GpuShader* shader) override;
    void SetInputLayout(GpuInputLayout* layout) override;
    void SetVertexBuffer(GpuBuffer* buffer, uint32_t stride, uint32_t offset) override;
    void SetTopology(GpuTopology topology) override;
    void SetRenderTargets(int count, GpuView* const* targets, GpuView* depth) override;
    void SetViewport(const GpuViewport& v) override;
    void SetScissorRect(const GpuRect& r) override;
    void Draw(uint32_t vertexCount, uint32_t firstVertex) override;
    void SetIndexBuffer(GpuBuffer* buffer) override;
    void DrawIndexed(uint32_t indexCount) override;
    bool PrefersIndexedQuads() const override { return indexedQuads; }
    void ClearRenderTargetView(GpuView* target, const float rgba[4]) override;
    void ClearDepthStencilView(GpuView* depth, uint32_t flags, float z, uint8_t stencil) override;
    void UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) override;
    GpuResult Map(GpuResource* r, GpuMap kind, GpuMapped* out) override;
    void Unmap(GpuResource* r) override;
    void CopyResource(GpuResource* dest, GpuResource* src) override;
    void UpdateTextureRegion(GpuTexture* t, int level, const GpuRect* box, const void* data,
                             uint32_t rowPitch) override;
    void CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) override;
    bool FormatSupported(GpuFormat format) override;
    void Flush() override;
    void InjectDeviceLoss(GpuResult reason) override { removedReason_ = reason; }

    bool Removed() const { return removedReason_ != GPU_OK; }

private:
    GpuFeatureLevel level_;
    GpuAdapterDesc adapter_;
    GpuResult removedReason_ = GPU_OK;
};
