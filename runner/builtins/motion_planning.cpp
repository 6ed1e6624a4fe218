/*
 * Moves an instance towards a goal, either straight or by turning around obstacles. The step and
 * path functions build a Mover, which carries the avoidance rule and tests a position before
 * placing the instance there. The potential forms choose their heading through
 * Motion_TryDirection, whose limits come from the shared g_settings, so changed settings affect
 * later calls for every instance. The path forms really move the instance while they plan, record
 * each place in the path, and put the instance back when they return.
 */
#include "runner/builtins/motion_planning.h"

#include <algorithm>
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/paths/path_table.h"
#include "runner/shell/motion_commands.h"

namespace {

constexpr float kPi = 3.1415927f;
PotentialSettings g_settings;

struct Mover {
    CInstance* instance;
    int32_t object;
    bool checkAll;

    // checkAll matters only when object is -3; with any other value the test is a meeting with
    // that object alone.
    bool Free(float x, float y) const {
        if (object != -3) return !Command_PlaceMeeting(instance, x, y, object);
        return checkAll ? Command_PlaceEmpty(instance, x, y, -3) : Command_PlaceFree(instance, x, y);
    }
    bool AtGoal(float xg, float yg) const { return instance->x == xg && instance->y == yg; }
    float DistanceTo(float xg, float yg) const {
        const float dx = xg - instance->x, dy = yg - instance->y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // Faces (x, y) and moves there when it is free.
    void MoveToIfFree(float x, float y) const {
        // When blocked, neither the direction nor the position changes.
        if (!Free(x, y)) return;
        instance->SetDirection(Motion_PointDirection(instance->x, instance->y, x, y));
        instance->SetPosition(x, y);
    }
    // One straight step; true when the goal is within the step.
    bool LinearStep(float xg, float yg, float stepSize) const {
        const float d = DistanceTo(xg, yg);
        if (d <= stepSize) {
            MoveToIfFree(xg, yg);
            return true;
        }
        // At distance 50 with a step of 5, f is 0.1, so each axis covers a tenth of its gap.
        const float f = stepSize / d;
        MoveToIfFree(instance->x + (xg - instance->x) * f, instance->y + (yg - instance->y) * f);
        return false;
    }
    // The directions around the goal direction, nearest first; on the spot when none is free.
    void PotentialTurn(float xg, float yg, float stepSize) const {
        const float g = Motion_PointDirection(instance->x, instance->y, xg, yg);
        // With a goal at 90 degrees and a rotation step of 10, the order is 90, 80, 100, 70, 110
        // and so on, stopping short of 180 away. The stored step is at least 1, so the loop ends.
        for (float m = 0; m < 180; m += g_settings.rotationStep) {
            if (Motion_TryDirection(g - m, instance, stepSize, object, checkAll)) return;
            if (Motion_TryDirection(g + m, instance, stepSize, object, checkAll)) return;
        }
        // Turning without moving brings headings within the turn limit on the next call that were
        // out of reach on this one.
        if (g_settings.onSpot) instance->SetDirection(instance->direction + g_settings.maxRotation);
    }
};

// Restores the planner's instance when a path form is done with it.
struct SavedPlace {
    // Lives on the stack of the path forms, so every return after its creation restores the
    // instance, including the failing ones.
    explicit SavedPlace(CInstance* i) : instance(i), x(i->x), y(i->y), direction(i->direction) {}
    ~SavedPlace() {
        instance->SetDirection(direction);
        instance->SetPosition(x, y);
    }
    CInstance* instance;
    float x, y, direction;
};

// Empties path into a straight open one that starts where the instance is.
void StartRoute(CPath* path, const CInstance* instance) {
    // The old points are gone from here on, so a plan that fails later leaves a partial route in
    // the path.
    path->ClearPoints();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(instance->x, instance->y, 100);
}

// Brings v into [0, 360).
float Wrap360(float v) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
    v = std::fmod(v, 360.0f);
    if (v < 0) v += 360.0f;
    // A tiny negative value plus 360 can round to exactly 360, which has to become 0.
    return v >= 360.0f ? v - 360.0f : v;
}

}  // namespace

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
    const float a = std::atan2(dy, dx) * 180.0f / kPi;
    // The screen's y runs down, so the angle is negated: dx = 10, dy = -10 gives -45 and returns
    // 45, while dy = 10 returns 315.
    return a <= 0 ? -a : 360.0f - a;
}

bool Motion_LinearStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t object, bool checkAll) {
    if (!instance) return false;
    const Mover m{instance, object, checkAll};
    if (m.AtGoal(xgoal, ygoal)) return true;
    return m.LinearStep(xgoal, ygoal, stepSize);
}

bool Motion_LinearPath(CInstance* instance, int32_t pathIndex, float xgoal, float ygoal, float stepSize,
                       int32_t object, bool checkAll) {
    CPath* path = Path_Get(pathIndex);
    // A goal that is not a number is never reached: every step would "move" to no position.
    if (!instance || !path || !(stepSize > 0) || !std::isfinite(xgoal) || !std::isfinite(ygoal)) return false;
    const SavedPlace saved(instance);
    const Mover m{instance, object, checkAll};
    StartRoute(path, instance);
    for (;;) {
        if (m.AtGoal(xgoal, ygoal)) break;
        const float x = instance->x, y = instance->y;
        if (m.LinearStep(xgoal, ygoal, stepSize)) break;
        // A blocked step, and also a step too small to change a coordinate, would never arrive.
        if (instance->x == x && instance->y == y) return false;
        path->AddPoint(instance->x, instance->y, 100);
    }
    // Reached also when the final step was blocked, so the path ends on the goal even if the goal
    // itself is not free.
    path->AddPoint(xgoal, ygoal, 100);
    return true;
}

void Motion_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot) {
    // The constant comes first in each max, so a value that is not a number is stored as 1 too.
    g_settings = {std::max(1.0f, maxRotation), std::max(1.0f, rotationStep), std::max(1.0f, ahead), onSpot};
}

const PotentialSettings& Motion_GetPotentialSettings() { return g_settings; }

bool Motion_TryDirection(float direction, CInstance* instance, float stepSize, int32_t object, bool checkAll) {
    // A non-finite angle would turn the difference below into a non-number, which would pass the
    // maximum rotation check.
    if (!instance || !std::isfinite(direction) || !std::isfinite(instance->direction)) return false;
    const float h = Wrap360(direction), c = Wrap360(instance->direction);
    float a = std::fabs(c - h);
    // Takes the shorter way round: 350 and 10 differ by 340, which becomes 20.
    if (a > 180) a = 360 - a;
    if (a > g_settings.maxRotation) return false;
    const float theta = direction * kPi / 180.0f;
    const float cx = std::cos(theta), sy = std::sin(theta);
    const Mover m{instance, object, checkAll};
    const float ahead = stepSize * g_settings.ahead;
    // With a step of 4 and ahead of 3, the points 12 and 4 away are tested, but nothing between
    // them.
    if (!m.Free(instance->x + cx * ahead, instance->y - sy * ahead)) return false;
    const float x = instance->x + cx * stepSize, y = instance->y - sy * stepSize;
    if (!m.Free(x, y)) return false;
    instance->SetDirection(direction);
    instance->SetPosition(x, y);
    return true;
}

bool Motion_PotentialStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t object,
                          bool checkAll) {
    if (!instance) return false;
    const Mover m{instance, object, checkAll};
    if (m.AtGoal(xgoal, ygoal)) return true;
    if (stepSize >= m.DistanceTo(xgoal, ygoal)) {
        m.MoveToIfFree(xgoal, ygoal);
        return true;
    }
    m.PotentialTurn(xgoal, ygoal, stepSize);
    return false;
}

bool Motion_PotentialPath(CInstance* instance, int32_t pathIndex, float xgoal, float ygoal, float stepSize,
                          float factor, int32_t object, bool checkAll) {
    CPath* path = Path_Get(pathIndex);
    // Written as negated comparisons so that values that are not numbers are refused too.
    if (!instance || !path || !(factor >= 1) || !(stepSize > 0)) return false;
    const SavedPlace saved(instance);
    const Mover m{instance, object, checkAll};
    // At distance 100 with a factor of 4, planning fails once the recorded route is longer than
    // 400.
    const float maxLength = m.DistanceTo(xgoal, ygoal) * factor;
    // Without a finite bound an instance circling an obstacle would never stop.
    if (!std::isfinite(maxLength)) return false;
    StartRoute(path, instance);
    float lastLength = 0;
    int stalls = 0;
    for (;;) {
        if (m.AtGoal(xgoal, ygoal)) break;
        if (stepSize >= m.DistanceTo(xgoal, ygoal)) {
            m.MoveToIfFree(xgoal, ygoal);
            break;
        }
        m.PotentialTurn(xgoal, ygoal, stepSize);
        // A point is added even when the instance only turned, so the route can hold repeated
        // points.
        path->AddPoint(instance->x, instance->y, 100);
        const float length = path->GetLength();
        if (!(length <= maxLength)) return false;
        // An unchanged length means the instance did not move. Turning on the spot is allowed for
        // 100 rounds in a row, and the next one gives up; any movement resets the count.
        if (length != lastLength) {
            lastLength = length;
            stalls = 0;
        } else if (++stalls > 100) {
            return false;
        }
    }
    path->AddPoint(xgoal, ygoal, 100);
    return true;
}
