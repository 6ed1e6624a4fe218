#pragma once
// The device of a harness game on the GL back end, laid over the real one: every call passes
// through, except that while a step's frame is marked unread the draws, clears and copies into the
// frame's own targets (the window's back buffer, the frame render target, the application surface)
// are left out. The game's draw events still run and whatever it draws into surfaces of its own is
// drawn, so the game computes exactly what it would; only rasterising a frame nobody looks at is
// saved.
//
// A frame target that missed drawing is stale until its next write in a drawn step (each frame is
// drawn whole over the last). Reading a stale target into anything that is kept (a surface of the
// game's, a sprite, the CPU) would hand the game pixels it never drew: each such read is counted,
// and the harness reports it as an error.
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/gpu/gpu_device.h"

namespace kitchen {

class FrameDropDevice final : public GpuDevice {
public:
    // Takes over the caller's reference to `inner`.
    explicit FrameDropDevice(GpuDevice* inner) : inner_(inner) {}

    void SetUnread(bool unread) { unread_ = unread; }
    bool Unread() const { return unread_; }
    // Whether the window's back buffer holds a frame that was not drawn.
    bool BackBufferStale() const;
    // The stale reads since the last call, each "<what> read a frame target that was not drawn".
    std::vector<std::string> TakeStaleReads();

    GpuFeatureLevel FeatureLevel() const override { return inner_->FeatureLevel(); }
    const GpuAdapterDesc& Adapter() const override { return inner_->Adapter(); }
    bool OutputSize(int* width, int* height) const override { return inner_->OutputSize(width, height); }
    GpuResult CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) override {
        return inner_->CreateBlendState(d, out);
    }
    GpuResult CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) override {
        return inner_->CreateDepthStencilState(d, out);
    }
    GpuResult CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) override {
        return inner_->CreateRasterizerState(d, out);
    }
    GpuResult CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) override {
        return inner_->CreateSamplerState(d, out);
    }
    GpuResult CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) override {
        return inner_->CreateBuffer(d, init, out);
    }
    GpuResult CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch, GpuTexture** out) override {
        return Fresh(inner_->CreateTexture2D(d, init, rowPitch, out), out);
    }
    GpuResult CreateTexture2DInBands(const GpuTextureDesc& d, const GpuBandFill& fill, GpuTexture** out) override {
        return Fresh(inner_->CreateTexture2DInBands(d, fill, out), out);
    }
    // Textures made through this layer, on any thread.
    // Whether `t` was made through this layer (asked while `t` lives: a freed one's address may return).
    bool Made(const GpuTexture* t) const {
        std::lock_guard<std::recursive_mutex> hold(staleLock_);
        return made_.count(t) != 0;
    }
    // The game's page workers make their textures through this layer on the real device's other
    // threads, as they do without it.
    bool ConcurrentCreates() const override { return inner_->ConcurrentCreates(); }
    GpuResult CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) override {
        return inner_->CreateView(kind, texture, out);
    }
    GpuResult CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) override {
        return inner_->CreateShader(stage, source, length, out);
    }
    GpuResult CreateInputLayout(const GpuInputElement* elements, int count, GpuShader* vs,
                                GpuInputLayout** out) override {
        return inner_->CreateInputLayout(elements, count, vs, out);
    }
    GpuResult CheckMultisampleQualityLevels(GpuFormat format, int samples, uint32_t* levels) override {
        return inner_->CheckMultisampleQualityLevels(format, samples, levels);
    }
    GpuResult CreateSwapChain(const GpuSwapChainDesc& d, GpuSwapChain** out) override {
        return inner_->CreateSwapChain(d, out);
    }
    GpuResult GetDeviceRemovedReason() override { return inner_->GetDeviceRemovedReason(); }

    void SetBlendState(GpuBlendState* s, const float factor[4], uint32_t sampleMask) override {
        inner_->SetBlendState(s, factor, sampleMask);
    }
    void SetDepthStencilState(GpuDepthStencilState* s, uint32_t stencilRef) override {
        inner_->SetDepthStencilState(s, stencilRef);
    }
    void SetRasterizerState(GpuRasterizerState* s) override { inner_->SetRasterizerState(s); }
    void SetSamplers(int first, int count, GpuSamplerState* const* samplers) override {
        inner_->SetSamplers(first, count, samplers);
    }
    void SetShaderResources(int first, int count, GpuView* const* views) override;
    void SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) override {
        inner_->SetConstantBuffers(stage, first, count, buffers);
    }
    void SetShader(GpuStage stage, GpuShader* shader) override { inner_->SetShader(stage, shader); }
    void SetInputLayout(GpuInputLayout* layout) override { inner_->SetInputLayout(layout); }
    void SetVertexBuffer(GpuBuffer* buffer, uint32_t stride, uint32_t offset) override {
        inner_->SetVertexBuffer(buffer, stride, offset);
    }
    void SetTopology(GpuTopology topology) override { inner_->SetTopology(topology); }
    void SetRenderTargets(int count, GpuView* const* targets, GpuView* depth) override;
    void SetViewport(const GpuViewport& v) override { inner_->SetViewport(v); }
    void SetScissorRect(const GpuRect& r) override { inner_->SetScissorRect(r); }
    void Draw(uint32_t vertexCount, uint32_t firstVertex) override;
    void SetIndexBuffer(GpuBuffer* buffer) override { inner_->SetIndexBuffer(buffer); }
    void DrawIndexed(uint32_t indexCount) override;
    void ClearRenderTargetView(GpuView* target, const float rgba[4]) override;
    void ClearDepthStencilView(GpuView* depth, uint32_t flags, float z, uint8_t stencil) override;
    void UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) override {
        inner_->UpdateSubresource(r, data, rowPitch);
    }
    GpuResult Map(GpuResource* r, GpuMap kind, GpuMapped* out) override { return inner_->Map(r, kind, out); }
    void Unmap(GpuResource* r) override { inner_->Unmap(r); }
    void CopyResource(GpuResource* dest, GpuResource* src) override;
    void UpdateTextureRegion(GpuTexture* t, int level, const GpuRect* box, const void* data,
                             uint32_t rowPitch) override {
        inner_->UpdateTextureRegion(t, level, box, data, rowPitch);
    }
    void CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) override;
    bool FormatSupported(GpuFormat format) override { return inner_->FormatSupported(format); }
    bool BackBufferHoldsFrames() const override { return inner_->BackBufferHoldsFrames(); }
    bool BackBufferTakesRedrawnFrames() const override { return inner_->BackBufferTakesRedrawnFrames(); }
    bool PrefersFewerTargets() const override { return inner_->PrefersFewerTargets(); }
    bool PrefersIndexedQuads() const override { return inner_->PrefersIndexedQuads(); }
    void Flush() override { inner_->Flush(); }
    void PresentedFrames(uint64_t* presented, uint64_t* drawn) override { inner_->PresentedFrames(presented, drawn); }
    void InjectDeviceLoss(GpuResult reason) override { inner_->InjectDeviceLoss(reason); }

private:
    ~FrameDropDevice() override { inner_->Release(); }
    // A new texture where a freed one was is not stale; passes the create's result on.
    GpuResult Fresh(GpuResult r, GpuTexture** made) {
        if (made && *made) {
            std::lock_guard<std::recursive_mutex> hold(staleLock_);
            made_.insert(*made);
            stale_.erase(*made);
        }
        return r;
    }
    // Whether a write into `t` is left out now; a write that is not makes it fresh.
    bool DropWrite(const GpuTexture* t);
    // Whether a draw goes to the inner device; one left out marks the frame targets stale.
    bool KeepsDraw();
    // A kept write that read `src`: counted when `src` is stale.
    void CheckRead(const GpuResource* src, const char* what);

    GpuDevice* inner_;
    bool unread_ = false;
    const GpuTexture* targets_[4] = {};
    const GpuTexture* bound_[16] = {};
    // Page workers make textures while the game's thread draws: the stale set is shared with them.
    mutable std::recursive_mutex staleLock_;
    std::unordered_set<const GpuTexture*> stale_;
    std::vector<std::string> staleReads_;
    std::unordered_set<const GpuTexture*> made_;
};

// The frame-drop device over the display's GL device (installed once per game); null on the null
// device, or when the display has none.
FrameDropDevice* FrameDropDevice_Install();

}  // namespace kitchen
