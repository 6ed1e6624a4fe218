/*
 * Brings links of differing rates and channel counts to one target format. Ogg_TargetOf picks that
 * format from the first link, OggLinkMap translates positions between decoder and output frames,
 * and OggConverter converts the samples. The converter carries the last frame and a fractional
 * phase from call to call, so inputs must arrive in stream order, with Reset after a jump.
 */
#include "runner/audio/qbal/ogg_convert.h"

#include <algorithm>
#include <cmath>

namespace {

// Weights (left, right) of each channel of a link of 3 to 8 channels in the Vorbis order, before
// scaling each side to a sum of 1.
constexpr float kH = 0.70710678f;  // -3 dB
struct Weight {
    float left, right;
};
constexpr Weight kFL{1, 0}, kFR{0, 1}, kC{kH, kH}, kSL{kH, 0}, kSR{0, kH}, kRC{0.5f, 0.5f}, kLFE{0, 0};
const std::vector<Weight>& Weights(int channels) {
    static const std::vector<Weight> table[9] = {
        {}, {}, {},
        {kFL, kC, kFR},
        {kFL, kFR, kSL, kSR},
        {kFL, kC, kFR, kSL, kSR},
        {kFL, kC, kFR, kSL, kSR, kLFE},
        {kFL, kC, kFR, kSL, kSR, kRC, kLFE},
        {kFL, kC, kFR, kSL, kSR, kSL, kSR, kLFE},
    };
    return table[channels];
}

int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f))); }

}  // namespace

bool Ogg_TargetOf(OggVorbis_File* file, OggTarget* target) {
    vorbis_info* first = ov_info(file, 0);
    if (!first) first = ov_info(file, -1);  // an unseekable file knows its current link only
    if (!first || first->rate <= 0 || first->channels < 1 || first->channels > 8) return false;
    target->rate = static_cast<int>(first->rate);
    target->channels = std::min(first->channels, 2);
    return true;
}

bool Ogg_RateNear(long rate, long targetRate) {
    // The division is whole: against a target of 700, 48000 / 64 = 750 is too much, while a target
    // of 750 still passes.
    return rate > 0 && targetRate > 0 && rate / kOggRateRatioMost <= targetRate && targetRate / kOggRateRatioMost <= rate;
}

void OggLinkMap::Build(OggVorbis_File* file, const OggTarget& target) {
    m_links.clear();
    m_total = 0;
    m_seconds = 0;
    m_targetRate = target.rate;
    int64_t source = 0;
    for (long i = 0, n = ov_streams(file); i < n; ++i) {
        vorbis_info* info = ov_info(file, static_cast<int>(i));
        const int64_t frames = ov_pcm_total(file, static_cast<int>(i));
        // Mapping stops at the first link it cannot use, so later links are left out too. A file
        // without seeking gives no links and a total of 0.
        if (!info || !Ogg_RateNear(info->rate, target.rate) || frames < 0) break;
        m_links.push_back({source, frames, m_total, info->rate});
        source += frames;
        // In 128 bits: a damaged page can claim any length.
        m_total += info->rate == target.rate ? frames : int64_t(__int128(frames) * target.rate / info->rate);
        m_seconds += static_cast<double>(frames) / info->rate;
    }
}

// Searches from the last link back to the one holding the position. With 44100 frames at 44100 Hz,
// then a link at 48000 Hz and a 44100 target, decoder frame 68100 gives 44100 + 24000 * 44100 /
// 48000 = 66150.
int64_t OggLinkMap::ToOutput(int64_t source) const {
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
        if (source >= it->sourceStart)
            return it->outputStart + (source - it->sourceStart) * m_targetRate / it->rate;
    return source;
}

int64_t OggLinkMap::ToSource(int64_t output) const {
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
        if (output >= it->outputStart)
            return it->sourceStart + (output - it->outputStart) * it->rate / m_targetRate;
    return output;
}

void OggConverter::SetTarget(OggTarget target) {
    m_target = target;
    Reset();
}

void OggConverter::Reset() {
    m_haveLast = false;
    m_phase = 0;
}

void OggConverter::Convert(const int16_t* in, int64_t frames, int channels, long rate, std::vector<int16_t>& out) {
    const int to = m_target.channels;
    if (frames <= 0 || channels < 1 || channels > 8 || !Ogg_RateNear(rate, m_target.rate) || to < 1 || to > 2) return;
    // A straight copy leaves no last frame. Once one is carried, matching input takes the longer
    // path so that m_last keeps up.
    if (channels == to && rate == m_target.rate && !m_haveLast) {
        out.insert(out.end(), in, in + frames * channels);
        return;
    }
    // The input in the target's channels.
    m_mixed.resize(static_cast<size_t>(frames) * to);
    if (channels <= 2) {
        for (int64_t f = 0; f < frames; ++f) {
            const int16_t* s = in + f * channels;
            const float l = s[0], r = channels == 2 ? s[1] : s[0];
            if (to == 1) m_mixed[f] = (l + r) * 0.5f;
            else m_mixed[f * 2] = l, m_mixed[f * 2 + 1] = r;
        }
    } else {
        const std::vector<Weight>& w = Weights(channels);
        // For six channels each side sums to 1 + 0.7071 + 0.7071 = 2.4142, so full scale on every
        // channel divides back to full scale.
        float sumLeft = 0, sumRight = 0;
        for (const Weight& x : w) sumLeft += x.left, sumRight += x.right;
        for (int64_t f = 0; f < frames; ++f) {
            const int16_t* s = in + f * channels;
            float l = 0, r = 0;
            for (int c = 0; c < channels; ++c) l += s[c] * w[c].left, r += s[c] * w[c].right;
            l /= sumLeft;
            r /= sumRight;
            if (to == 1) m_mixed[f] = (l + r) * 0.5f;
            else m_mixed[f * 2] = l, m_mixed[f * 2 + 1] = r;
        }
    }
    if (rate == m_target.rate) {
        for (float v : m_mixed) out.push_back(ToSample(v));
        for (int c = 0; c < to; ++c) m_last[c] = m_mixed[(frames - 1) * to + c];
        m_haveLast = true;
        m_phase = 0;
        return;
    }
    // Linear between input frames: frame -1 is the last of the previous input (the first frame
    // itself at the start), and output frames fall `step` input frames apart.
    const double step = static_cast<double>(rate) / m_target.rate;
    if (!m_haveLast) {
        for (int c = 0; c < to; ++c) m_last[c] = m_mixed[c];
        m_haveLast = true;
        // Phase 1 is the first input frame, as phase 0 is m_last. From 22050 to 44100 Hz the step
        // is 0.5: four frames give outputs at 1, 1.5 and so on up to 3.5, six in all.
        m_phase = 1;
    }
    auto at = [&](int64_t i, int c) { return i < 0 ? m_last[c] : m_mixed[i * to + c]; };
    while (m_phase < static_cast<double>(frames)) {
        const int64_t i = static_cast<int64_t>(std::floor(m_phase));
        const float t = static_cast<float>(m_phase - i);
        for (int c = 0; c < to; ++c) out.push_back(ToSample(at(i - 1, c) * (1 - t) + at(i, c) * t));
        m_phase += step;
    }
    // Rebased to the new m_last: the phase 4 left by four such frames becomes 0, which is the last
    // of them, the next output due.
    m_phase -= static_cast<double>(frames);
    for (int c = 0; c < to; ++c) m_last[c] = m_mixed[(frames - 1) * to + c];
}
