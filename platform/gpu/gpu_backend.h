/*
 * Answers the simplest device calls from three protected fields and provides a macro that declares
 * the overrides a back end writes itself. A back end derives from GpuBackendDevice, puts
 * GPU_BACKEND_CALLS inside its class body and fills in the level and adapter. The macro holds
 * declarations only, so each function in it needs a definition in the back end's own sources. A
 * pure virtual of GpuDevice that neither the base nor the macro covers, such as SetIndexBuffer,
 * must be declared by the back-end class itself. Optional queries such as ConcurrentCreates keep
 * GpuDevice's defaults unless a back end overrides them.
 */
#pragma once
// What the two back ends (gpu_gl_device.h, gpu_null_device.h) share: the feature level and adapter
// they report, the removal a device loss leaves behind, and the one list of calls each defines in
// its own sources.
#include "platform/gpu/gpu_device.h"

// Still abstract, as the creation, binding and drawing calls are left to the derived class. It
// only stores state: a recorded loss stops nothing by itself, so a back end has to check Removed()
// in the calls that must fail after a loss, such as present and resize.
class GpuBackendDevice : public GpuDevice {
public:
    // Returned as stored, so a back end must set level_ before its device is handed out;
    // Gpu_CreateDevice compares the hardware device's level with the requested ones.
    GpuFeatureLevel FeatureLevel() const override { return level_; }
    // Refers to the device's own field, so the reference is valid only while the device lives.
    const GpuAdapterDesc& Adapter() const override { return adapter_; }
    // Gives GPU_OK until a reason is stored; asking does not clear it.
    GpuResult GetDeviceRemovedReason() override { return removedReason_; }
    // Only records the reason. A later call replaces an earlier reason, and passing GPU_OK makes
    // Removed() false again.
    void InjectDeviceLoss(GpuResult reason) override { removedReason_ = reason; }
    bool Removed() const { return removedReason_ != GPU_OK; }

protected:
    // The level reported if the derived class stores no other.
    GpuFeatureLevel level_ = GpuFeatureLevel::L10_0;
    GpuAdapterDesc adapter_;
    // The one record of a loss: a back end that stores a reason here itself gets the same answers
    // from Removed() and GetDeviceRemovedReason() as after an injected loss.
    GpuResult removedReason_ = GPU_OK;
};

// The device calls every back end defines out of line, declared inside its class.
#define GPU_BACKEND_CALLS                                                                                    \
    bool OutputSize(int* width, int* height) const override;                                                \
    GpuResult CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) override;                          \
    GpuResult CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) override;     \
    GpuResult CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) override;           \
    GpuResult CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) override;                    \
    GpuResult CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) override;               \
    GpuResult CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,                   \
                              GpuTexture** out) override;                                                    \
    GpuResult CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) override;                      \
    GpuResult CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) override;      \
    GpuResult CreateInputLayout(const GpuInputElement* elements, int count, GpuShader* vs,                    \
                                GpuInputLayout** out) override;                                              \
    GpuResult CheckMultisampleQualityLevels(GpuFormat format, int samples, uint32_t* levels) override;        \
    GpuResult CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) override;                        \
                                                                                                             \
    void SetBlendState(GpuBlendState* s, const float factor[4], uint32_t sampleMask) override;               \
    void SetDepthStencilState(GpuDepthStencilState* s, uint32_t stencilRef) override;                        \
    void SetRasterizerState(GpuRasterizerState* s) override;                                                 \
    void SetSamplers(int first, int count, GpuSamplerState* const* s) override;                              \
    void SetShaderResources(int first, int count, GpuView* const* views) override;                           \
    void SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) override;       \
    void SetShader(GpuStage stage, GpuShader* shader) override;                                              \
    void SetInputLayout(GpuInputLayout* layout) override;                                                    \
    void SetVertexBuffer(GpuBuffer* buffer, uint32_t stride, uint32_t offset) override;                      \
    void SetTopology(GpuTopology topology) override;                                                         \
    void SetRenderTargets(int count, GpuView* const* targets, GpuView* depth) override;                      \
    void SetViewport(const GpuViewport& v) override;                                                         \
    void SetScissorRect(const GpuRect& r) override;                                                          \
    void Draw(uint32_t vertexCount, uint32_t firstVertex) override;                                          \
    void DrawIndexed(uint32_t indexCount) override;                                                          \
    void ClearRenderTargetView(GpuView* target, const float rgba[4]) override;                               \
    void ClearDepthStencilView(GpuView* depth, uint32_t flags, float z, uint8_t stencil) override;           \
    void UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) override;                    \
    GpuResult Map(GpuResource* r, GpuMap kind, GpuMapped* out) override;                                     \
    void Unmap(GpuResource* r) override;                                                                     \
    void CopyResource(GpuResource* dest, GpuResource* src) override;                                         \
    void UpdateTextureRegion(GpuTexture* t, int level, const GpuRect* box, const void* data,                  \
                             uint32_t rowPitch) override;                                                    \
    void CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) override;    \
    bool FormatSupported(GpuFormat format) override;                                                         \
    void Flush() override;
