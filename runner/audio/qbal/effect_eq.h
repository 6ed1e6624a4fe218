#pragma once
// The EQ effect: runs up to eight other effects in a chain, holding them weakly.
#include <memory>
#include <mutex>

#include "runner/audio/qbal/audio_buffer.h"
#include "runner/audio/qbal/effect.h"

class EQEffect : public AudioEffect {
public:
    explicit EQEffect(const double* params) { SetBypass(params[0]); }
    void SetFormat(AudioEffectFormat) override {}
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override { AudioEffect::SetParam(index, value); }
    void SetSubEffect(int slot, const std::shared_ptr<AudioEffect>& effect);

private:
    std::mutex m_slotLock;  // a slot is replaced whole while the mixing thread may be reading it
    std::weak_ptr<AudioEffect> m_slots[8];  // run in order; an effect freed elsewhere drops out
    AudioBuffer m_input;  // the block as it came in: the chain always runs, a bypassed EQ gives this back
};
