#pragma once
// The render-state block: 38 render states and 8 x 10 sampler states, each with a pending
// (current) and an applied value, dirty masks so only changes reach the device state shadow, the
// textures bound to the 8 stages, and the GPU state stack (31 usable levels).
#include <cstdint>

struct GRTexture;
struct IBuffer;

// Render state ids (0, 3, 14, 16, 19, 20, 22, 23 are reserved but kept so the numbering holds).
namespace RS {
enum : int {
    ztestenable = 1, fillmode = 2, zwriteenable = 4, alphatestenable = 5, srcblend = 6, destblend = 7,
    cullmode = 8, zfunc = 9, alphatestref = 10, alphatestfunc = 11, blendenable = 12, fogenable = 13,
    fogcolor = 15, fogstart = 17, fogend = 18, lightingenable = 21, colorwriteenable = 24,
    stencilenable = 25, stencilfail = 26, stencilzfail = 27, stencilpass = 28, stencilfunc = 29,
    stencilref = 30, stencilreadmask = 31, stencilwritemask = 32, sepalphaenable = 33,
    srcblendalpha = 34, destblendalpha = 35, blendop = 36, blendopalpha = 37,
};
}
// Sampler state ids.
namespace SS {
enum : int {
    magfilter = 0, minfilter = 1, addressu = 2, addressv = 3, mipfilter = 4, mipmip = 5, maxmip = 6,
    mipbias = 7, maxaniso = 8, mipenable = 9,
};
}

constexpr int kRenderStateCount = 38;
constexpr int kSamplerCount = 8;
constexpr int kSamplerStateCount = 10;
constexpr int kStateStackSize = 32;

// One level of the GPU state stack: the pending values when it was pushed.
struct RenderStateEntry {
    uint32_t renderStates[kRenderStateCount];                   // by RS id
    uint32_t samplerStates[kSamplerCount][kSamplerStateCount];  // by stage, then SS id
    GRTexture* textures[kSamplerCount];  // bound per stage; put back only when a pop asks for it
};

class RenderStateManager {
public:
    RenderStateManager() { ResetToDefaults(); }

    void SetRenderState(int id, uint32_t value);
    uint32_t GetRenderState(int id) const;
    void SetSamplerState(int sampler, int state, uint32_t value);
    uint32_t GetSamplerState(int sampler, int state) const;
    uint32_t GetAppliedSamplerState(int sampler, int state) const;
    void SetTexture(int stage, GRTexture* texture);
    GRTexture* GetTexture(int stage) const { return stage >= 0 && stage < kSamplerCount ? textures_[stage] : nullptr; }
    void ForgetTexture(GRTexture* texture);
    void SetInterpolation(bool on);
    void SetBlendMode(int mode);
    void SetLighting(uint8_t on);
    void ApplyDirty();
    void ApplyAll();
    void ResetToDefaults();
    void PushState();
    void PopState(bool restoreTextures);
    uint32_t PeekPrevState(int id) const;
    int WriteStates(IBuffer* buffer) const;

    uint64_t AnyDirty() const { return anyDirty_; }
    uint64_t RenderDirtyMask() const { return renderDirty_; }
    uint64_t SamplerDirtyMask(int word) const { return samplerDirty_[word & 1]; }
    int StackDepth() const { return depth_; }

private:
    void RecomputeAnyDirty();
    void ApplyRenderBits();
    void ApplySamplerBits();
    bool ShadowUntouched() const;
    void NoteOwnChanges(bool untouchedBefore);

    // A bit per render state whose pending value differs from the applied one.
    uint64_t renderDirty_ = 0;
    uint64_t samplerDirty_[2] = {0, 0};  // likewise per sampler state, bit stage * 10 + state over two words
    // The values the device state shadow was last given (states 0, 36 and 37 keep theirs on reset).
    uint32_t appliedRender_[kRenderStateCount] = {};
    uint32_t appliedSampler_[kSamplerCount][kSamplerStateCount] = {};  // likewise, by stage and SS id
    GRTexture* textures_[kSamplerCount] = {};  // bound per stage; null: the stage default
    uint32_t currentRender_[kRenderStateCount] = {};  // the pending values drawing asked for, by RS id
    uint32_t currentSampler_[kSamplerCount][kSamplerStateCount] = {};  // likewise, by stage and SS id
    // Nonzero while anything is dirty: the batcher flushes before a state change reaches a draw.
    uint64_t anyDirty_ = 0;
    RenderStateEntry stack_[kStateStackSize] = {};  // pushed levels; the last one is never pushed past
    int depth_ = 0;  // levels pushed, 0..kStateStackSize - 1
    // True while the shadow holds every applied value (as far as the device uses it) and has had
    // no change but this manager's since its change count was shadowChanges_: ApplyAll then need
    // only apply what is dirty.
    bool shadowSynced_ = false;
    uint32_t shadowChanges_ = 0;
};

// The one manager of the runner.
RenderStateManager& GR_RenderStates();

// The 32-bit word of a float state.
uint32_t RenderState_FloatBits(float f);
float RenderState_BitsFloat(uint32_t bits);
