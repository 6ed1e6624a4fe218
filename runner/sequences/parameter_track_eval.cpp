// Reading a parameter track: a channel's value at a time from its row (rebuilt first when the
// keyframes changed), colours packed from four channels, audio-effect parameters against their
// parameter table, and the integral of a row over a span.
#include <cmath>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_effect_struct.h"
#include "runner/sequences/tracks.h"
#include "runner/sequences/sequence_state.h"

namespace {

constexpr int32_t kBusParameterKind = 34;  // "audioEffect_bus": the owning audio track's own bus

// (1 - g) p + g q, g = the place of time between them (0 when they share a time).
float Interpolate(const TrackSample& p, const TrackSample& q, float time) {
    // Equal ends give that value exactly: the blend's rounding would cost a colour byte one step.
    if (p.y == q.y) return p.y;
    float span = q.x - p.x;
    float g = span > 0 ? (time - p.x) / span : 0.0f;
    return (1 - g) * p.y + g * q.y;
}

// A colour channel's byte: the value x 255 cut toward zero; anything not below 255 as an unsigned
// number (negative values too, and NaN) gives 255.
uint32_t ColourByte(float value) {
    float scaled = std::trunc(value * 255.0f);
    return scaled >= 0 && scaled < 255 ? uint32_t(scaled) : 255u;
}

}  // namespace

TrackSample* CSequenceParameterTrack::AddRowSample(int32_t row) {
    if (row < 0 || row >= int32_t(rows.size())) return nullptr;
    // Each key's curve is capped, but many keys of a damaged file could still add up to gigabytes.
    constexpr size_t kMaxRowSamples = size_t(1) << 22;
    if (rows[size_t(row)].points.size() >= kMaxRowSamples) return nullptr;
    rows[size_t(row)].points.push_back(TrackSample{});
    return &rows[size_t(row)].points.back();
}

void CSequenceParameterTrack::SetRowCount(int32_t count) {
    if (count > int32_t(rows.size())) rows.resize(size_t(count));
}

void CSequenceParameterTrack::RefreshRows(int32_t r, float length) {
    // The keyframes are asked at most once per counter value.
    bool changed = false;
    if (checkStamp < Sequence_State().changeCounter) {
        changed = HaveKeyframesChangedSince(changeId);
        checkStamp = Sequence_State().changeCounter;
    }
    const auto have = int32_t(rows.size());
    if (r < have && rows[size_t(r)].built && !rows[size_t(r)].points.empty() && !changed) return;
    const int32_t total = have > r + 1 ? have : r + 1;
    for (int32_t i = 0; i < total; ++i)
        if (i >= have || rows[size_t(i)].built) BuildChannel(i, length);
    int32_t storeId = GetKeyframesChangeId();
    if (storeId > changeId) changeId = storeId;
}

int32_t CSequenceParameterTrack::FindPoint(const TrackRow& row, float time) {
    const auto count = int32_t(row.points.size());
    int32_t lo = 0, hi = count, mid = count / 2;
    while (mid != lo) {
        if (time < row.points[size_t(mid)].x) hi = mid;
        else lo = mid;
        mid = (lo + hi) / 2;
    }
    return mid;
}

bool CSequenceParameterTrack::EvaluateChannel(int32_t r, float time, float length, float* out) {
    if (!out || r < 0) return false;
    RefreshRows(r, length);
    const TrackRow& row = rows[size_t(r)];
    if (row.points.empty()) return false;
    if (time < row.points.front().x) {
        *out = row.points.front().y;
        return true;
    }
    if (time > row.points.back().x) {
        *out = row.points.back().y;
        return true;
    }
    auto mid = size_t(FindPoint(row, time));
    if (interpolation != 0 && mid + 1 < row.points.size())
        *out = Interpolate(row.points[mid], row.points[mid + 1], time);
    else
        *out = row.points[mid].y;
    return true;
}

bool CSequenceParameterTrack::Evaluate(int32_t channel, float time, float length, TrackValue* out) {
    IKeyframeStore* store = GetKeyframeStore();
    if (!out || !IsEnabled() || !store || store->GetKeyframeCount() == 0) return false;
    return EvaluateChannel(channel, time, length, &out->real);
}

bool CSequenceColorTrack::Evaluate(int32_t, float time, float length, TrackValue* out) {
    IKeyframeStore* store = GetKeyframeStore();
    if (!out || !IsEnabled() || !store || store->GetKeyframeCount() == 0) return false;
    uint32_t byte[4];  // alpha, red, green, blue
    for (int32_t c = 0; c < 4; ++c) {
        float value = 1.0f;
        if (!EvaluateChannel(c, time, length, &value)) return false;
        byte[c] = ColourByte(value);
    }
    out->colour = byte[0] << 24 | byte[3] << 16 | byte[2] << 8 | byte[1];
    return true;
}

bool CSequenceAudioEffectTrack::EvaluateChannel(int32_t r, float time, float length, float* out) {
    if (!out || r < 0) return false;
    int rowsInTable = 0;
    const AudioEffectParamDesc* table = nullptr;
    if (subType == kBusParameterKind) table = AudioBus_GetParamDescriptors(&rowsInTable);
    else if (auto* fx = dynamic_cast<AudioEffectStruct*>(effect)) table = fx->GetParamTable(&rowsInTable);
    if (!table || r >= rowsInTable) return false;
    const AudioEffectParamDesc& param = table[r];
    const auto fallback = static_cast<float>(param.defaultValue);

    RefreshRows(r, length);
    const TrackRow& row = rows[size_t(r)];
    if (row.points.empty()) return false;
    const bool linear = interpolation != 0 && r != 0;  // row 0 is "bypass", a switch
    auto finish = [&](float value) {
        *out = linear && param.integer ? std::floor(value) : value;
        return true;
    };
    const TrackSample& first = row.points.front();
    if (time < first.x) {
        if (!linear) {
            *out = fallback;
            return true;
        }
        // From the default at frame 0 to the first key; a first key at 0 or earlier leaves no span,
        // and then the later point, the key, gives the value.
        if (first.x <= 0) return finish(first.y);
        return finish(Interpolate(TrackSample{0, fallback}, first, time));
    }
    if (time > row.points.back().x) {
        *out = row.points.back().y;
        return true;
    }
    auto mid = size_t(FindPoint(row, time));
    if (linear && mid + 1 < row.points.size()) return finish(Interpolate(row.points[mid], row.points[mid + 1], time));
    *out = row.points[mid].y;
    return true;
}

bool CSequenceParameterTrack::IntegrateChannel(int32_t r, float from, float to, float* out) {
    IKeyframeStore* store = GetKeyframeStore();
    if (!out || !IsEnabled() || !store || store->GetKeyframeCount() == 0) return false;
    if (r < 0 || r >= int32_t(rows.size())) return false;
    const TrackRow& row = rows[size_t(r)];
    if (!row.built || row.points.empty()) return false;
    if (to - from <= 0) {
        *out = 0;
        return true;
    }
    const std::vector<TrackSample>& p = row.points;
    if (p.size() == 1) {
        *out = (to - from) * p[0].y;
        return true;
    }
    double sum = 0;
    // Before the first point its value holds, after the last the last value.
    if (from < p.front().x) sum += (double(std::fmin(to, p.front().x)) - from) * p.front().y;
    if (to > p.back().x) sum += (double(to) - std::fmax(from, p.back().x)) * p.back().y;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double s = std::fmax(from, p[i].x);
        const double e = std::fmin(to, p[i + 1].x);
        if (e <= s) continue;
        const double w = e - s;
        const double span = double(p[i + 1].x) - p[i].x;
        if (interpolation == 0 || span <= 0) {
            sum += w * p[i].y;
            continue;
        }
        const double slope = (double(p[i + 1].y) - p[i].y) / span;
        sum += w * (p[i].y + slope * (s - p[i].x)) + slope * w * w / 2;
    }
    *out = static_cast<float>(sum > 0 ? sum : 0);
    return true;
}
