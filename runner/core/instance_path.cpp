// Path following. The path itself (length, points, speed factors) comes from the paths service.
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/paths/path_table.h"

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Rad(float degrees) { return degrees * kInstancePi / 180.0f; }
}  // namespace

InstancePathState& CInstance::PathState() {
    if (!pathState) pathState = new InstancePathState();
    return *pathState;
}

void CInstance::SetPathPosition(float v) { PathState().position = Clamp01(v); }
void CInstance::SetPathPositionPrevious(float v) { PathState().positionPrevious = Clamp01(v); }

void CInstance::StartPath(int32_t path, float pathSpeed, float scale, float orientation, bool absolute,
                          int32_t endAction) {
    InstancePathState& p = PathState();
    p.pathIndex = path;
    // A negative index ends the following and leaves the rest of the path state as it was.
    if (path < 0) return;
    CPath* c = Path_Get(path);
    if (!c || c->GetLength() <= 0) {
        p.pathIndex = -1;
        return;
    }
    p.speed = pathSpeed;
    p.position = pathSpeed >= 0 ? 0.0f : 1.0f;
    p.positionPrevious = p.position;
    p.scale = scale;
    if (scale < 0) {
        p.pathIndex = -1;
        return;
    }
    p.orientation = orientation;
    p.endAction = endAction;
    // The path's first point is laid where the instance stands; AdvancePath adds this origin to
    // offsets measured from that point.
    if (absolute) {
        p.originX = x;
        p.originY = y;
        return;
    }
    // The instance moves to the path's own coordinates, at the last point when running backwards.
    // The origin is the first point either way, because AdvancePath measures from there.
    float t0 = p.speed < 0 ? 1.0f : 0.0f;
    SetPosition(c->GetX(t0), c->GetY(t0));
    p.originX = c->GetX(0);
    p.originY = c->GetY(0);
}

bool CInstance::AdvancePath() {
    if (!pathState) return false;
    InstancePathState& p = *pathState;
    CPath* c = Path_Get(p.pathIndex);
    if (!c) return false;
    float length = c->GetLength();
    if (length <= 0) return false;
    float theta = Rad(p.orientation);
    float fx, fy, factor;
    c->GetPosition(p.position, &fx, &fy, &factor);
    // factor is a percentage, and dividing by scale keeps the pixel speed the same on an enlarged
    // path: with length 200, speed 4 and factor 100, a step is 0.02 at scale 1 and 0.01 at scale
    // 2.
    p.position = Clamp01(p.position + (factor / (p.scale * 100.0f)) * p.speed / length);

    bool ended = false;
    // The clamp lands on exactly 0 or 1, so equality finds the ends.
    if (p.position == 0 || p.position == 1) {
        ended = p.speed != 0;
        bool atStart = p.position == 0 && p.speed < 0;
        bool atEnd = p.position == 1 && p.speed > 0;
        switch (p.endAction) {
            case 0:  // stop
                if (atStart || atEnd) {
                    p.position = atStart ? 0.0f : 1.0f;
                    // c is still held, so the code below places the instance on the end point in
                    // this step.
                    p.pathIndex = -1;
                }
                break;
            case 1:  // restart
                if (atStart) p.position += 1;
                else if (atEnd) p.position -= 1;
                break;
            case 2: {  // continue from the end point
                // The origin shifts by the scaled, turned span from first to last point, so the
                // next lap begins where this one ended: with a span of (100, 0), scale 1 and no
                // turn, originX 50 becomes 150.
                float dx = c->GetX(1) - c->GetX(0);
                float dy = c->GetY(1) - c->GetY(0);
                float ex = (std::sin(theta) * dy + std::cos(theta) * dx) * p.scale;
                float ey = (std::cos(theta) * dy - std::sin(theta) * dx) * p.scale;
                if (atStart) {
                    p.originX -= ex, p.originY -= ey;
                    p.position += 1;
                } else if (atEnd) {
                    p.originX += ex, p.originY += ey;
                    p.position -= 1;
                }
                break;
            }
            case 3:  // reverse
                // position is exactly 0 or 1 here, so it keeps its value and just the sign of
                // speed changes.
                if (atStart) {
                    p.position = -p.position;
                    p.speed = std::fabs(p.speed);
                } else if (atEnd) {
                    p.speed = -std::fabs(p.speed);
                    p.position = 2 - p.position;
                }
                break;
            default:
                p.position = 1;
                p.pathIndex = -1;
                break;
        }
    }

    // y grows downwards, so this turns anticlockwise: at 90 degrees an offset of (10, 0) becomes
    // (0, -10).
    float px = c->GetX(p.position) - c->GetX(0);
    float py = c->GetY(p.position) - c->GetY(0);
    float nx = (py * std::sin(theta) + px * std::cos(theta)) * p.scale + p.originX;
    float ny = (py * std::cos(theta) - px * std::sin(theta)) * p.scale + p.originY;
    // The displacement goes through hspeed and vspeed to make direction follow the path.
    if (hspeed != nx - x) {
        hspeed = nx - x;
        ComputeSpeedDirection();
    }
    if (vspeed != ny - y) {
        vspeed = ny - y;
        ComputeSpeedDirection();
    }
    // Zeroing speed clears hspeed and vspeed too, while direction keeps the heading just found.
    if (speed != 0) {
        speed = 0;
        ComputeHVSpeed();
    }
    SetPosition(nx, ny);
    return ended;
}
