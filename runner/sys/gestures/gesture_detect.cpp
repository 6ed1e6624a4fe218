// Finding pairs of touches that pinch or rotate. Each pair is looked at once per update, while
// neither of its touches is released or taken by another two-finger recogniser.
#include <cmath>
#include <numbers>

#include "runner/sys/gestures/gesture_settings.h"
#include "runner/sys/gestures/gesture_touches.h"
#include "runner/sys/gestures/gesture_two_finger.h"

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float kStill = 0.001f;  // inches

// Skip a pair that a recogniser of this kind already follows, or one of whose touches another
// two-finger recogniser has taken.
bool PairTaken(const TouchRecord& a, const TouchRecord& b, GestureKind kind) {
    for (const auto& g : Gesture_List()) {
        if (g->GetFingerCount() != 2) continue;
        const bool usesA = g->UsesTouch(a.id), usesB = g->UsesTouch(b.id);
        if (usesA && usesB && g->kind == kind) return true;
        if (usesA != usesB) return true;
    }
    return false;
}

template <class Fn>
void ForEachLivePair(Fn&& fn) {
    const std::vector<TouchRecord>& touches = Gesture_Touches();
    for (size_t i = 0; i < touches.size(); ++i)
        for (size_t j = i + 1; j < touches.size(); ++j)
            if (!touches[i].released && !touches[j].released) fn(touches[i], touches[j]);
}

struct Vec {
    float x, y;  // inches
    float Length() const { return std::sqrt(x * x + y * y); }
};

Vec Movement(const TouchRecord& t) {
    const TouchSample* s = t.LatestSample();
    return {s->inchX - t.startSample.inchX, s->inchY - t.startSample.inchY};
}

bool Pinches(const TouchRecord& a, const TouchRecord& b) {
    const GestureSettings& s = Gesture_Settings();
    const Vec mA = Movement(a), mB = Movement(b);
    const float lA = mA.Length(), lB = mB.Length();
    if (!(lA > s.pinchDistance || lB > s.pinchDistance)) return false;
    const TouchSample* pa = a.LatestSample();
    const TouchSample* pb = b.LatestSample();
    Vec u{pb->inchX - pa->inchX, pb->inchY - pa->inchY};
    const float lu = u.Length();
    u = lu > 0 ? Vec{u.x / lu, u.y / lu} : Vec{0, 0};
    const Vec nA = lA > 0 ? Vec{mA.x / lA, mA.y / lA} : Vec{0, 0};
    const Vec nB = lB > 0 ? Vec{mB.x / lB, mB.y / lB} : Vec{0, 0};
    const float towardsA = nA.x * u.x + nA.y * u.y;
    const float towardsB = -(nB.x * u.x + nB.y * u.y);
    const float cosTowards = std::cos(s.pinchAngleTowards * kRadiansPerDegree);
    const float cosAway = std::cos(s.pinchAngleAway * kRadiansPerDegree);
    const auto takesPart = [&](float towards) { return towards > cosTowards || towards < -cosAway; };
    if (lA < kStill) return lB < kStill ? takesPart(towardsA) : takesPart(towardsB);
    if (lB < kStill) return takesPart(towardsA);
    const float opposite = nA.x * nB.x + nA.y * nB.y;
    return opposite < -std::cos(s.pinchOppositeAngle * kRadiansPerDegree) &&
           (takesPart(towardsA) || takesPart(towardsB));
}

// Walks both histories back from their newest samples, summing the pair's turn until the window
// of the rotate time is covered, the turn reverses or a history runs out.
bool Rotates(const TouchRecord& a, const TouchRecord& b, int64_t now) {
    const GestureSettings& s = Gesture_Settings();
    const int64_t from = now - s.rotateTime;
    int backA = 0, backB = 0;
    float sum = 0, last = 0;
    bool haveAngle = false;
    int64_t t = now;
    for (;;) {
        const TouchSample* sa = a.SampleBack(backA);
        const TouchSample* sb = b.SampleBack(backB);
        if (!sa || !sb) break;
        t = std::min(sa->time, sb->time);
        if (sa->time < from && sb->time < from) break;
        float angle = 0;
        if (Gesture_PairAngle(sa->inchX, sa->inchY, sb->inchX, sb->inchY, &angle)) {
            if (haveAngle) {
                const float next = sum + Gesture_WrapAngle(angle - last);
                if ((sum > 0 && next < 0) || (sum < 0 && next > 0)) break;  // the turn reversed
                sum = next;
            }
            last = angle;
            haveAngle = true;
        }
        if (sa->time >= sb->time) ++backA;
        if (sb->time >= sa->time) ++backB;
    }
    return t <= from && std::fabs(sum) > s.rotateAngle * kRadiansPerDegree;
}

}  // namespace

void Gesture_DetectPinch(int64_t now) {
    ForEachLivePair([&](const TouchRecord& a, const TouchRecord& b) {
        if (PairTaken(a, b, GestureKind::Pinch) || !Pinches(a, b)) return;
        Gesture_Append(std::make_unique<CGesturePinch>(a.id, b.id))->Start(now);
    });
}

void Gesture_DetectRotate(int64_t now) {
    ForEachLivePair([&](const TouchRecord& a, const TouchRecord& b) {
        if (PairTaken(a, b, GestureKind::Rotate) || !Rotates(a, b, now)) return;
        Gesture_Append(std::make_unique<CGestureRotate>(a.id, b.id))->Start(now);
    });
}
