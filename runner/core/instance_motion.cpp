// Position, motion and image setters. Everything is single precision: the stored state is f32 and
// the results must match to the last bit, so no step goes through double.
#include <cmath>

#include "runner/core/instance.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/runtime_errors.h"

namespace {
// Degrees to radians as (d x pi) / 180, in this order.
float Rad(float degrees) { return degrees * kInstancePi / 180.0f; }

// Whole when within 0.0001 of the nearest integer (ties to even).
float Snap(float v) {
    float r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001f ? r : v;
}

// Different, or either is NaN (a NaN never compares equal).
bool Differs(float a, float b) { return !(a == b); }
}  // namespace

void CInstance::SetPosition(float nx, float ny) {
    if (nx == x && ny == y) return;
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    x = nx;
    y = ny;
    MarkCollisionDirty();
}

void CInstance::ComputeSpeedDirection() {
    if (hspeed != 0) {
        float a = std::atan2(vspeed, hspeed) * 180.0f / kInstancePi;
        direction = a <= 0 ? -a : 360.0f - a;
    } else if (vspeed > 0) {
        direction = 270;
    } else if (vspeed < 0) {
        direction = 90;
    }
    direction = std::fmod(Snap(direction), 360.0f);
    speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
}

void CInstance::ComputeHVSpeed() {
    hspeed = Snap(std::cos(Rad(direction)) * speed);
    vspeed = Snap(-std::sin(Rad(direction)) * speed);
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    MarkCollisionDirty();
}

void CInstance::SetHSpeed(float v) {
    if (!Differs(v, hspeed)) return;
    hspeed = v;
    ComputeSpeedDirection();
}

void CInstance::SetVSpeed(float v) {
    if (!Differs(v, vspeed)) return;
    vspeed = v;
    ComputeSpeedDirection();
}

void CInstance::SetSpeed(float v) {
    if (!Differs(v, speed)) return;
    speed = v;
    ComputeHVSpeed();
}

void CInstance::SetDirection(float v) {
    direction = std::fmod(v, 360.0f);
    if (direction < 0) direction += 360.0f;
    ComputeHVSpeed();
}

void CInstance::AddMotion(float dir, float length) {
    hspeed += std::cos(Rad(dir)) * length;
    vspeed -= std::sin(Rad(dir)) * length;
    ComputeSpeedDirection();
}

void CInstance::ApplyFrictionAndGravity() {
    if (friction != 0) {
        float s = speed;
        float n = s > 0 ? s - friction : s + friction;
        if ((s > 0 && n < 0) || (s < 0 && n > 0)) {
            speed = 0;
            ComputeHVSpeed();
        } else if (s != 0 && n != s) {
            speed = n;
            ComputeHVSpeed();
        }
    }
    if (gravity != 0) {
        hspeed += std::cos(Rad(gravityDirection)) * gravity;
        vspeed -= std::sin(Rad(gravityDirection)) * gravity;
        ComputeSpeedDirection();
    }
}

void CInstance::UpdateSimpleDrawFlag() {
    bool simple = imageXScale == 1 && imageYScale == 1 && imageAngle == 0 && imageBlend == 0xFFFFFF && imageAlpha == 1;
    instanceFlags = simple ? instanceFlags | INSTANCE_FLAG_SIMPLE_DRAW : instanceFlags & ~INSTANCE_FLAG_SIMPLE_DRAW;
}

namespace {
// Stores a changed scale or angle: plain-draw flag refreshed, box dirty.
void SetImageGeometry(CInstance* self, float* field, float v) {
    *field = v;
    self->UpdateSimpleDrawFlag();
    self->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    self->MarkCollisionDirty();
}
}  // namespace

void CInstance::SetImageXScale(float v) {
    if (Differs(v, imageXScale)) SetImageGeometry(this, &imageXScale, v);
}

void CInstance::SetImageYScale(float v) {
    if (Differs(v, imageYScale)) SetImageGeometry(this, &imageYScale, v);
}

void CInstance::SetImageAngle(float v) {
    if (!Differs(v, imageAngle)) return;
    if (std::isnan(v)) Error_RaiseText("Attempting to set image angle to NaN");
    SetImageGeometry(this, &imageAngle, v);
}

void CInstance::SetSpriteIndex(int32_t index) {
    if (index == spriteIndex) return;
    lastFrameCount = -1;
    spriteIndex = index;
    FreeSkeleton();
    if (const SpriteFacts* s = SpriteFacts_Get(index)) {
        // No sprite takes its frames from a sequence here (none is made), so the head is left alone.
        if (static_cast<int32_t>(imageIndex) >= s->numFrames) imageIndex = 0;
        GetSkeleton();
    }
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    pendingFrameAdvance = 0;
    MarkCollisionDirty();
}

void CInstance::SetMaskIndex(int32_t index) {
    if (index == maskIndex) return;
    instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    maskIndex = index;
    MarkCollisionDirty();
}

