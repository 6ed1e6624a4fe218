// Sampling and evaluating a curve channel. The arithmetic is single precision in the order written
// here (Catmull-Rom weights in double, each blended point rounded to float once formed), so the
// samples match those of the curve editor bit for bit.
#include <algorithm>
#include <cmath>

#include "runner/core/base/console.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/tracks.h"
#include "runner/sequences/sequence_state.h"

namespace {

// The sample count a build would make, or false (with a console line) above the limit.
bool SampleCountAllowed(int64_t count) {
    if (count <= kMaxCurveSamples) return true;
    Console_PrintfDebug("Animation curve channel needs %lld samples, more than the %lld allowed\n",
                        static_cast<long long>(count), static_cast<long long>(kMaxCurveSamples));
    return false;
}

struct P2 {
    float x;
    float y;
};

// (wa a + wb b) per coordinate, weights in double, the result rounded to float.
P2 Blend(double wa, P2 a, double wb, P2 b) {
    return {static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y)};
}

double KnotStep(P2 a, P2 b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    auto d = static_cast<double>(dx * dx + dy * dy);
    if (d == 0) d = 0.0001;
    return std::pow(std::sqrt(d), 0.5);
}

}  // namespace

bool CAnimCurveChannel::NeedsRebuild() {
    if (samples.empty()) return true;
    if (checkStamp >= Sequence_State().changeCounter) return false;
    checkStamp = Sequence_State().changeCounter;
    return APointChangedSince(changeId);
}

void CAnimCurveChannel::Rebuild() {
    samples.clear();
    if (type == 1) BuildCatmullRom();
    else if (type == 2) BuildBezier();
    else
        for (CCurvePoint* p : points)
            if (p) samples.push_back({p->posx, p->value});
    for (CCurvePoint* p : points)
        if (p) changeId = std::max(changeId, p->changeId);
}

void CAnimCurveChannel::BuildBezier() {
    const size_t n = points.size();
    if (n < 2) {
        Console_PrintfDebug("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
        return;
    }
    const int64_t steps64 = std::max<int64_t>(0, 2 * int64_t(iterations));
    if (!SampleCountAllowed(int64_t(n - 1) * steps64 + 1)) return;
    const auto steps = static_cast<int32_t>(steps64);
    const float dt = 1.0f / static_cast<float>(steps);
    for (size_t i = 0; i + 1 < n; ++i) {
        const CCurvePoint* a = points[i];
        const CCurvePoint* b = points[i + 1];
        if (!a || !b) continue;
        const float p0x = a->posx, p0y = a->value;
        const float p3x = b->posx, p3y = b->value;
        const float p1x3 = 3 * (p0x + a->outDx), p1y3 = 3 * (p0y + a->outDy);
        const float p2x3 = 3 * (p3x + b->inDx), p2y3 = 3 * (p3y + b->inDy);
        for (int32_t s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) * dt;
            const float u = 1 - t;
            const float uuu = (u * u) * u, ttt = (t * t) * t;
            const float x = ((p1x3 * u * u * t + uuu * p0x) + p2x3 * u * t * t) + ttt * p3x;
            const float y = ((p1y3 * u * u * t + uuu * p0y) + p2y3 * u * t * t) + ttt * p3y;
            samples.push_back({x, y});
        }
    }
    if (const CCurvePoint* last = points[n - 1]) samples.push_back({last->posx, last->value});
}

void CAnimCurveChannel::BuildCatmullRom() {
    const size_t n = points.size();
    if (n < 2) {
        Console_PrintfDebug("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
        return;
    }
    if (!SampleCountAllowed(int64_t(n - 1) * std::max<int64_t>(0, iterations) + 1)) return;
    float lo = 3.40282347e+38f;
    float hi = 1.17549435e-38f;  // the smallest normal float: all-negative values keep it as maximum
    for (const CCurvePoint* p : points)
        if (p) {
            lo = std::min(lo, p->value);
            hi = std::max(hi, p->value);
        }
    const float range = hi - lo;
    const float scale = range > 1 ? range : 1;
    const float inv = 1 / scale;
    std::vector<CurveSample>& q = Sequence_State().catmullScratch;
    if (q.size() < n + 2) q.resize(n + 2);
    for (size_t k = 0; k < n; ++k) {
        const CCurvePoint* p = points[k];
        q[k + 1] = p ? CurveSample{p->posx, (p->value - lo) * inv} : CurveSample{0, 0};
    }
    q[0] = q[1];
    q[n + 1] = q[n];
    for (size_t s = 0; s + 1 < n; ++s) {
        const P2 q0{q[s].x, q[s].y}, q1{q[s + 1].x, q[s + 1].y}, q2{q[s + 2].x, q[s + 2].y}, q3{q[s + 3].x, q[s + 3].y};
        const double t1 = KnotStep(q0, q1);
        const double t2 = t1 + KnotStep(q1, q2);
        const double t3 = t2 + KnotStep(q2, q3);
        float prev = q1.x;
        for (int32_t j = 0; j < iterations; ++j) {
            const double t = t1 + j * (t2 - t1) / iterations;
            const P2 a1 = Blend((t1 - t) / t1, q0, t / t1, q1);
            const P2 a2 = Blend((t2 - t) / (t2 - t1), q1, (t - t1) / (t2 - t1), q2);
            const P2 a3 = Blend((t3 - t) / (t3 - t2), q2, (t - t2) / (t3 - t2), q3);
            const P2 b1 = Blend((t2 - t) / t2, a1, t / t2, a2);
            const P2 b2 = Blend((t3 - t) / (t3 - t1), a2, (t - t1) / (t3 - t1), a3);
            const P2 c = Blend((t2 - t) / (t2 - t1), b1, (t - t1) / (t2 - t1), b2);
            float x = std::min(std::max(c.x, prev), q2.x);
            prev = x;
            samples.push_back({x, c.y * scale + lo});
        }
    }
    if (const CCurvePoint* last = points[n - 1]) samples.push_back({last->posx, last->value});
}

float CAnimCurveChannel::Evaluate(float x) {
    // The rebuilt channel keeps the newest id of itself and its points. Taking the counter's value
    // instead would equal the id of the next point change, which then would never be seen.
    if (NeedsRebuild()) Rebuild();
    // Fewer than two samples have no pair to interpolate: the one sample's value, or 0.
    if (samples.size() < 2) return samples.empty() ? 0.0f : samples[0].y;
    x = std::min(1.0f, std::max(0.0f, x));
    int32_t hi = int32_t(samples.size()) - 1;
    int32_t lo = 0;
    int32_t mid = hi >> 1;
    while (mid != lo) {
        if (samples[size_t(mid)].x <= x) lo = mid;
        else hi = mid;
        mid = (lo + hi) >> 1;
    }
    const CurveSample a = samples[size_t(mid)];
    const CurveSample b = samples[size_t(mid) + 1];
    if (a.x == b.x) return a.y;
    return (x - a.x) / (b.x - a.x) * (b.y - a.y) + a.y;
}

void CAnimCurve::WriteChannelToTrackRow(CSequenceParameterTrack* track, int32_t channel, int32_t row, float xOffset,
                                        float xScale, float yScale) {
    if (!track || channel < 0 || size_t(channel) >= channels.size() || !channels[size_t(channel)]) return;
    CAnimCurveChannel* ch = channels[size_t(channel)];
    if (ch->NeedsRebuild()) ch->Rebuild();
    for (const CurveSample& s : ch->samples) {
        TrackSample* point = track->AddRowSample(row);
        if (!point) return;
        point->x = xScale * s.x + xOffset;
        point->y = yScale * s.y;
    }
}
