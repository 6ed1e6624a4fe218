/*
 * Holds the values drawing asks for beside the values last applied, and passes the differences on
 * to the device state shadow. Setters change the pending value and its dirty bit; ApplyDirty or
 * ApplyAll later walks the set bits, calls the shadow's setters and records the values as applied.
 * Push saves the pending values and pop puts them back through those same setters, so popped
 * states reach the shadow at the next apply. The shadow's change count tells ApplyAll whether
 * other code has written to it, in which case every state is sent again.
 */
#include "runner/gfx/render_state.h"

#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/state_objects.h"
#include "runner/core/base/console.h"

#include <cstring>

namespace {

// Ids whose reset keeps the applied value (their table entries are unused). A marker value would
// collide with the stencil masks, whose reset value is all ones.
constexpr uint64_t kKeptOnReset = (uint64_t(1) << 0) | (uint64_t(1) << 36) | (uint64_t(1) << 37);

// Indexed by RS id, so the entries follow the enum's numbering; the float states fogstart (17) and
// fogend (18) are held as their 32-bit words.
const uint32_t kRenderReset[kRenderStateCount] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4,                        // 0-9
    0, 5, 1, 0, 0, 0, 1, 0 /*0.0f*/, 0x3F800000 /*1.0f*/, 0,  // 10-19
    0, 0, 0, 3, 15, 0, 1, 1, 1, 8,                       // 20-29
    0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 5, 6, 0, 0,            // 30-37
};
// Only bits 0-37 and 0-79 name states; reset sets the whole words.
constexpr uint64_t kRenderBits = (uint64_t(1) << kRenderStateCount) - 1;
// The 80 sampler states fill word 0 and the low 16 bits of word 1. Without the mask, the all-ones
// words a reset leaves would make ApplySamplerBits reach for stage 8, one past the end.
constexpr uint64_t kSamplerBits[2] = {~uint64_t(0), (uint64_t(1) << (kSamplerCount * kSamplerStateCount - 64)) - 1};
const uint32_t kSamplerReset[kSamplerStateCount] = {1, 1, 1, 1, 1, 0 /*0.0f*/, 0x41800000 /*16.0f*/, 0, 16, 2};

}  // namespace

// Copies the bytes, since converting the value would give a different word: 1.0f becomes
// 0x3F800000, not 1.
uint32_t RenderState_FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float RenderState_BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Render bits go in as they are and sampler bits collapse to bit 0, so the result tells zero from
// nonzero but not which state is dirty.
void RenderStateManager::RecomputeAnyDirty() {
    anyDirty_ = renderDirty_ | ((samplerDirty_[0] | samplerDirty_[1]) ? 1u : 0u);
}

// The bit follows the difference from the applied value, so a change undone before an apply costs
// nothing: with 5 applied, setting 1 marks the state and setting 5 again unmarks it. id indexes
// the arrays directly and must lie in 0-37.
void RenderStateManager::SetRenderState(int id, uint32_t value) {
    if (value == currentRender_[id]) return;
    const uint64_t bit = uint64_t(1) << id;
    if (value != appliedRender_[id]) renderDirty_ |= bit;
    else renderDirty_ &= ~bit;
    currentRender_[id] = value;
    RecomputeAnyDirty();
}

uint32_t RenderStateManager::GetRenderState(int id) const {
    return id >= 0 && id < kRenderStateCount ? currentRender_[id] : 0;
}

void RenderStateManager::SetSamplerState(int sampler, int state, uint32_t value) {
    if (sampler < 0 || sampler >= kSamplerCount || state < 0 || state >= kSamplerStateCount) return;
    if (value == currentSampler_[sampler][state]) return;
    // Stage 6, state 4 gives n = 64, which is bit 0 of word 1.
    const int n = sampler * kSamplerStateCount + state;
    const uint64_t bit = uint64_t(1) << (n % 64);
    if (value != appliedSampler_[sampler][state]) samplerDirty_[n / 64] |= bit;
    else samplerDirty_[n / 64] &= ~bit;
    currentSampler_[sampler][state] = value;
    RecomputeAnyDirty();
}

uint32_t RenderStateManager::GetSamplerState(int sampler, int state) const {
    if (sampler < 0 || sampler >= kSamplerCount || state < 0 || state >= kSamplerStateCount) return 0;
    return currentSampler_[sampler][state];
}

uint32_t RenderStateManager::GetAppliedSamplerState(int sampler, int state) const {
    if (sampler < 0 || sampler >= kSamplerCount || state < 0 || state >= kSamplerStateCount) return 0;
    return appliedSampler_[sampler][state];
}

void RenderStateManager::SetTexture(int stage, GRTexture* texture) {
    if (stage >= 0 && stage < kSamplerCount) textures_[stage] = texture;
}

// Pushed levels are swept too, so a pop that restores textures binds null there rather than the
// forgotten pointer.
void RenderStateManager::ForgetTexture(GRTexture* texture) {
    if (!texture) return;
    for (auto& t : textures_)
        if (t == texture) t = nullptr;
    for (int level = 0; level < depth_; ++level)
        for (auto& t : stack_[level].textures)
            if (t == texture) t = nullptr;
}

void RenderStateManager::SetInterpolation(bool on) {
    for (int s = 0; s < kSamplerCount; ++s) {
        SetSamplerState(s, SS::magfilter, on ? 1 : 0);
        SetSamplerState(s, SS::minfilter, on ? 1 : 0);
    }
}

void RenderStateManager::SetBlendMode(int mode) {
    uint32_t src = 5, dest = 6;
    switch (mode) {
        case 1: dest = 2; break;
        case 2: dest = 4; break;
        case 3: src = 1; dest = 4; break;
        default: break;
    }
    SetRenderState(RS::srcblend, src);
    SetRenderState(RS::srcblendalpha, src);
    SetRenderState(RS::destblend, dest);
    SetRenderState(RS::destblendalpha, dest);
}

void RenderStateManager::SetLighting(uint8_t on) { SetRenderState(RS::lightingenable, on); }

bool RenderStateManager::ShadowUntouched() const {
    return shadowSynced_ && GR_D3D_StateShadow().changes == shadowChanges_;
}

// After this manager's own sets: the count moves on with them, unless another change came first.
void RenderStateManager::NoteOwnChanges(bool untouchedBefore) {
    shadowSynced_ = untouchedBefore;
    shadowChanges_ = GR_D3D_StateShadow().changes;
}

void RenderStateManager::ApplyRenderBits() {
    // Read before the loop, because the calls below can move the shadow's change count.
    const bool untouched = ShadowUntouched();
    // mask & (mask - 1) drops the lowest set bit: 20 (bits 2 and 4) yields id 2, leaves 16, then
    // yields id 4.
    for (uint64_t mask = renderDirty_ & kRenderBits; mask; mask &= mask - 1) {
        const int id = __builtin_ctzll(mask);
        GR_D3D_SetRenderState(id, currentRender_[id]);
        appliedRender_[id] = currentRender_[id];
    }
    renderDirty_ = 0;
    NoteOwnChanges(untouched);
}

void RenderStateManager::ApplySamplerBits() {
    const bool untouched = ShadowUntouched();
    for (int word = 0; word < 2; ++word) {
        for (uint64_t mask = samplerDirty_[word] & kSamplerBits[word]; mask; mask &= mask - 1) {
            const int n = word * 64 + __builtin_ctzll(mask);
            const int s = n / kSamplerStateCount, state = n % kSamplerStateCount;
            GR_D3D_SetSamplerState(s, state, currentSampler_[s][state]);
            appliedSampler_[s][state] = currentSampler_[s][state];
        }
    }
    samplerDirty_[0] = samplerDirty_[1] = 0;
    // The render bits are already clear here, as both callers deal with them first.
    anyDirty_ = 0;
    NoteOwnChanges(untouched);
}

void RenderStateManager::ApplyDirty() {
    if (renderDirty_) ApplyRenderBits();
    if (!samplerDirty_[0] && !samplerDirty_[1]) {
        anyDirty_ = 0;
        return;
    }
    ApplySamplerBits();
}

// Every state again, so that what was set on the shadow behind this manager's back is overwritten;
// while nothing was, the states that are not dirty are there already.
void RenderStateManager::ApplyAll() {
    if (ShadowUntouched()) return ApplyDirty();
    renderDirty_ = ~uint64_t(0);
    samplerDirty_[0] = samplerDirty_[1] = ~uint64_t(0);
    RecomputeAnyDirty();
    ApplyRenderBits();
    // ApplyRenderBits carried the unsynced flag forward. Setting it here, with the count, lets the
    // sampler pass see an untouched shadow and leave the flag true once everything is sent.
    shadowSynced_ = true;
    shadowChanges_ = GR_D3D_StateShadow().changes;
    ApplySamplerBits();
}

// Pending and applied values are made equal yet every bit is set, so the next apply sends them
// all. The states kept on reset lose a pending change and return to their applied value. The state
// stack is left alone.
void RenderStateManager::ResetToDefaults() {
    shadowSynced_ = false;  // the applied values are the defaults, not what the shadow holds
    renderDirty_ = ~uint64_t(0);
    samplerDirty_[0] = samplerDirty_[1] = ~uint64_t(0);
    for (int id = 0; id < kRenderStateCount; ++id) {
        if ((kKeptOnReset >> id) & 1) currentRender_[id] = appliedRender_[id];
        else currentRender_[id] = appliedRender_[id] = kRenderReset[id];
    }
    for (int s = 0; s < kSamplerCount; ++s)
        for (int state = 0; state < kSamplerStateCount; ++state)
            currentSampler_[s][state] = appliedSampler_[s][state] = kSamplerReset[state];
    for (auto& t : textures_) t = nullptr;
    RecomputeAnyDirty();
}

// With depth_ at 31 the entry is written but not counted, so the next pop goes back to level 30.
void RenderStateManager::PushState() {
    RenderStateEntry& e = stack_[depth_];
    std::memcpy(e.renderStates, currentRender_, sizeof currentRender_);
    std::memcpy(e.samplerStates, currentSampler_, sizeof currentSampler_);
    std::memcpy(e.textures, textures_, sizeof textures_);
    if (depth_ < kStateStackSize - 1) ++depth_;
    else Console_PrintfDebug("GPU state stack has run out of space\n");
}

void RenderStateManager::PopState(bool restoreTextures) {
    if (depth_ >= 1) --depth_;
    else Console_PrintfDebug("Attempting to drop below bottom of GPU state stack\n");
    const RenderStateEntry& e = stack_[depth_];
    for (int id = 0; id < kRenderStateCount; ++id) SetRenderState(id, e.renderStates[id]);
    for (int s = 0; s < kSamplerCount; ++s)
        for (int state = 0; state < kSamplerStateCount; ++state) SetSamplerState(s, state, e.samplerStates[s][state]);
    if (restoreTextures) {
        VertexBuilder_Flush();
        GRTexture* saved[kSamplerCount];
        std::memcpy(saved, e.textures, sizeof saved);  // binding may forget textures in the stack
        for (int stage = 0; stage < kSamplerCount; ++stage) GR_D3D_SetTexture(stage, saved[stage]);
    }
}

uint32_t RenderStateManager::PeekPrevState(int id) const {
    if (depth_ == 0) {
        Console_PrintfDebug("RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
        return 0;
    }
    if (id < 0 || id >= kRenderStateCount) return 0;
    return stack_[depth_ - 1].renderStates[id];
}

// State 0 is left out, and each value goes out low byte first. The count of 37 is returned even
// for a null buffer.
int RenderStateManager::WriteStates(IBuffer* buffer) const {
    for (int id = 1; id < kRenderStateCount; ++id) {
        const uint32_t v = currentRender_[id];
        const uint8_t le[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        if (buffer) buffer->WriteBytes(le, 1, 4);
    }
    return kRenderStateCount - 1;
}
