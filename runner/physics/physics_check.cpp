/*
 * Tests numbers, shapes and the world's state before they reach the physics library, turning a bad
 * one into a runtime error and a false result. Most tests go through Physics_Check, which adds the
 * shared context text to the failed expression; the particle test words its own error. Tests run
 * in order and stop at the first failure, so one call reports one error at most and later tests
 * can rely on earlier ones.
 */
#include "runner/physics/physics_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/core/runtime_errors.h"

namespace {
// Built on first use and returned by reference, so Physics_SetAssertHandler empties the same text
// that Physics_Check appends.
std::string& Context() {
    static std::string context;
    return context;
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 for points in line.
// (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The points the library keeps (it welds those closer than half a slop), then their hull's area.
float HullArea(const b2Vec2* points, int count, int* hullCount) {
    std::vector<b2Vec2> kept;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (const b2Vec2& k : kept)
            if (b2DistanceSquared(points[i], k) < 0.5f * b2_linearSlop * (0.5f * b2_linearSlop)) unique = false;
        if (unique) kept.push_back(points[i]);
    }
    if (kept.size() < 3) {
        *hullCount = int(kept.size());
        return 0;
    }
    // Both sweeps below need the points in x order, ties by y. NaN would break this ordering, so
    // the points must be known to be finite by now.
    std::sort(kept.begin(), kept.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * kept.size());
    size_t k = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], kept[i]) <= 0) --k;
        hull[k++] = kept[i];
    }
    // Goes back from the last point but one to build the upper side; t stops it from popping the
    // end of the lower side. In both sweeps <= 0 also drops points in line, so (0,0), (1,0), (2,0)
    // ends as a hull of 2.
    for (size_t i = kept.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], kept[i]) <= 0) --k;
        hull[k++] = kept[i];
    }
    // The upper sweep ends on the starting point again, so the repeat goes: a unit square fills 5
    // entries and leaves 4.
    if (k > 0) --k;
    *hullCount = int(k);
    float area = 0;
    for (size_t i = 1; i + 1 < k; ++i) area += 0.5f * Cross(hull[0], hull[i], hull[i + 1]);
    return area;
}
}  // namespace

bool Physics_Check(bool passed, const char* expression) {
    if (!passed) Error_Raise("%s %s", expression, Context().c_str());
    return passed;
}

void Physics_SetAssertHandler() { Context().clear(); }

bool Physics_Finite(float v) { return std::isfinite(v); }
bool Physics_Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Physics_CheckDamping(float linear, float angular) {
    return Physics_Check(Physics_Finite(angular) && angular >= 0, "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f") &&
           Physics_Check(Physics_Finite(linear) && linear >= 0, "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f");
}

// NaN friction or restitution would pass into every contact's solver and from there into positions.
bool Physics_CheckFixtureDef(const b2FixtureDef& def) {
    return Physics_Check(Physics_Finite(def.density) && def.density >= 0, "b2IsValid(density) && density >= 0.0f") &&
           Physics_Check(Physics_Finite(def.friction), "b2IsValid(friction)") &&
           Physics_Check(Physics_Finite(def.restitution), "b2IsValid(restitution)");
}

bool Physics_CheckUnlocked(const b2World* world) { return Physics_Check(!world->IsLocked(), "IsLocked() == false"); }

bool Physics_CheckPolygon(const b2Vec2* points, int count) {
    if (!Physics_Check(3 <= count && count <= b2_maxPolygonVertices, "3 <= count && count <= b2_maxPolygonVertices"))
        return false;
    for (int i = 0; i < count; ++i)
        if (!Physics_Check(Physics_Finite(points[i]), "b2IsValid(vertex)")) return false;
    int hullCount = 0;
    // The hull is rebuilt the library's way, so what its Set would assert on (fewer than three points kept, no
    // area) is refused here first.
    const float area = HullArea(points, count, &hullCount);
    if (!Physics_Check(hullCount >= 3, "n >= 3")) return false;
    return Physics_Check(area > 2 * b2_epsilon, "area > b2_epsilon");
}

bool Physics_CheckChain(const b2Vec2* points, int count, bool loop) {
    if (!Physics_Check(count >= (loop ? 3 : 2), loop ? "count >= 3" : "count >= 2")) return false;
    for (int i = 0; i < count; ++i) {
        if (!Physics_Check(Physics_Finite(points[i]), "b2IsValid(vertex)")) return false;
        // Wraps to the first point, so a loop also tests its closing edge, while an open chain
        // breaks off before that. With 4 points a loop tests 4 pairs, an open chain 3.
        const b2Vec2& next = points[(i + 1) % count];
        if (i + 1 == count && !loop) break;
        if (!Physics_Check(b2DistanceSquared(points[i], next) > b2_linearSlop * b2_linearSlop,
                           "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop"))
            return false;
    }
    return true;
}

bool Physics_CheckParticleValue(const char* builtin, const char* what, double value, double lo, double hi) {
    if (std::isfinite(value) && value >= lo && value <= hi) return true;
    Error_Raise("%s() %s %g is not a finite number from %g to %g", builtin, what, value, lo, hi);
    return false;
}
