#include "platform/skeleton/path_constraint.h"

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton_math.h"
#include "platform/skeleton/slot.h"

#include <algorithm>
#include <cmath>

namespace {

// Chords a curve is measured with when spacing follows its length, as the editor's 4.0 runtime
// measures (and content is placed by it): 4 per curve for the curves' lengths, which find the curve
// a distance falls on; 10 inside that curve, onto which the distance's fraction of the curve is
// laid, the parameter interpolated inside the chord it reaches.
constexpr int kCurveChords = 4;
constexpr int kChords = 10;
constexpr float kMinLength = 0.00001f;

struct PathPoint {
    float x = 0, y = 0, angle = 0;  // angle in degrees
};

// The posed path: its world vertices in triples per point and the curves between the points.
class PathShape {
public:
    PathShape(const spPathAttachment* path, const std::vector<float>& world, std::vector<float>& curves)
        : path_(path), w_(world), curves_(curves) {
        points_ = int(world.size() / 6);
        count_ = path->closed ? points_ : points_ - 1;
        if (count_ < 1 || (path->closed && points_ < 1)) {
            count_ = 0;
            return;
        }
        if (!path->constantSpeed) {
            // The exported lengths, which do not follow the pose; t is then the fraction itself.
            curves_.assign(size_t(count_), 0);
            for (int i = 0; i < count_ && size_t(i) < path->lengths.size(); ++i) curves_[size_t(i)] = path->lengths[size_t(i)];
            for (int i = 1; i < count_; ++i) curves_[size_t(i)] = std::max(curves_[size_t(i)], curves_[size_t(i - 1)]);
            total_ = curves_.back();
            return;
        }
        // Per curve the cumulative length to its end, measured on the posed vertices.
        curves_.assign(size_t(count_), 0);
        float sum = 0;
        for (int i = 0; i < count_; ++i) {
            sum += ChordLengths(i, kCurveChords, nullptr);
            curves_[size_t(i)] = sum;
        }
        total_ = sum;
    }

    bool Empty() const { return count_ == 0; }
    float Length() const { return total_; }

    // d in double: points a whole path length apart on a closed path land on the same spot.
    PathPoint PointAt(double distance) {
        float d = float(distance);
        if (path_->closed) {
            double wrapped = total_ > 0 ? std::fmod(distance, double(total_)) : 0;
            if (wrapped < 0) wrapped += total_;
            d = float(wrapped);
        } else if (d < 0) {
            // Before the start: straight on along the first point's out-handle.
            return Extend(Point(0), Handle(0, 4), d, false);
        } else if (d > total_) {
            // Past the end: straight on along the last point's in-handle.
            return Extend(Point(points_ - 1), Handle(points_ - 1, 0), d - total_, true);
        }
        if (!std::isfinite(d)) d = 0;
        // The curve and chord found for the point before are where the search starts, and it only
        // goes forward: a later point that lands earlier on the same curve (an open path's
        // negative spacing, or a closed path's whole turn) is placed from there, part-way back.
        // The editor's 4.0 runtime searches so, and content is placed by it. A closed path starts
        // its curve search over at each point.
        if (path_->closed) curve_ = 0;
        while (curve_ < count_ - 1 && curves_[size_t(curve_)] < d) ++curve_;
        const float before = curve_ > 0 ? curves_[size_t(curve_ - 1)] : 0, span = curves_[size_t(curve_)] - before;
        const float share = span > 0 ? (d - before) / span : 0;
        if (!path_->constantSpeed) return OnCurve(curve_, share);
        if (curve_ != chordsCurve_) {
            chordsCurve_ = curve_;
            chordsLength_ = ChordLengths(curve_, kChords, chords_);
            chord_ = 0;
        }
        // The chord whose end reaches d's share of the curve, then the parameter part-way along it.
        const float at = share * chordsLength_;
        while (chord_ < kChords - 1 && chords_[chord_] < at) ++chord_;
        const float start = chord_ > 0 ? chords_[chord_ - 1] : 0, chord = chords_[chord_] - start;
        const float part = chord > 0 ? (at - start) / chord : 0;
        return OnCurve(curve_, (float(chord_) + std::min(part, 1.0f)) / kChords);
    }

private:
    // Vertex pair at float offset k of point p's triple (0 in-handle, 2 point, 4 out-handle).
    const float* Handle(int p, int k) const { return &w_[size_t(p * 6 + k)]; }
    const float* Point(int p) const { return Handle(p, 2); }

    // Curve i's ends and controls: point i, its out-handle, the next point's in-handle, the next point.
    void Controls(int i, const float* c[4]) const {
        const int next = (i + 1) % points_;
        c[0] = Point(i), c[1] = Handle(i, 4), c[2] = Handle(next, 0), c[3] = Point(next);
    }

    // Curve i's length along n equal steps of its parameter; ends, when given, gets the running sum
    // at each step's end.
    float ChordLengths(int i, int n, float* ends) const {
        float px = 0, py = 0, sum = 0;
        At(i, 0, &px, &py);
        for (int j = 1; j <= n; ++j) {
            float x = 0, y = 0;
            At(i, float(j) / float(n), &x, &y);
            sum += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
            if (ends) ends[j - 1] = sum;
            px = x, py = y;
        }
        return sum;
    }

    void At(int i, float t, float* x, float* y) const {
        const float* c[4];
        Controls(i, c);
        const float u = 1 - t, b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        *x = b0 * c[0][0] + b1 * c[1][0] + b2 * c[2][0] + b3 * c[3][0];
        *y = b0 * c[0][1] + b1 * c[1][1] + b2 * c[2][1] + b3 * c[3][1];
    }

    PathPoint OnCurve(int i, float t) const {
        const float* c[4];
        Controls(i, c);
        PathPoint p;
        // At the curve's start the direction is the out-handle's.
        if (!(t > 0)) {
            p.x = c[0][0], p.y = c[0][1];
            p.angle = Direction(c[0], c[1], c[0], c[3]);
            return p;
        }
        At(i, t, &p.x, &p.y);
        const float u = 1 - t;
        const float dx = 3 * u * u * (c[1][0] - c[0][0]) + 6 * u * t * (c[2][0] - c[1][0]) + 3 * t * t * (c[3][0] - c[2][0]);
        const float dy = 3 * u * u * (c[1][1] - c[0][1]) + 6 * u * t * (c[2][1] - c[1][1]) + 3 * t * t * (c[3][1] - c[2][1]);
        p.angle = dx != 0 || dy != 0 ? SkeletonAtan2Deg(dy, dx) : Direction(c[0], c[3], c[0], c[3]);
        return p;
    }

    // The direction from a to b, or from a2 to b2 when a and b coincide.
    static float Direction(const float* a, const float* b, const float* a2, const float* b2) {
        if (a[0] != b[0] || a[1] != b[1]) return SkeletonAtan2Deg(b[1] - a[1], b[0] - a[0]);
        return SkeletonAtan2Deg(b2[1] - a2[1], b2[0] - a2[0]);
    }

    // distance along the line through point p and its handle (away from the handle when past).
    PathPoint Extend(const float* p, const float* handle, float distance, bool past) const {
        float dx = past ? p[0] - handle[0] : handle[0] - p[0], dy = past ? p[1] - handle[1] : handle[1] - p[1];
        float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0) {
            // A handle on its point: the direction to the neighbouring point instead.
            const float* other = past ? Point(std::max(points_ - 2, 0)) : Point(std::min(1, points_ - 1));
            dx = past ? p[0] - other[0] : other[0] - p[0], dy = past ? p[1] - other[1] : other[1] - p[1];
            length = std::sqrt(dx * dx + dy * dy);
        }
        PathPoint out;
        out.x = p[0], out.y = p[1];
        if (length > 0) out.x += distance * dx / length, out.y += distance * dy / length;
        out.angle = SkeletonAtan2Deg(dy, dx);
        return out;
    }

    const spPathAttachment* path_;
    const std::vector<float>& w_;
    std::vector<float>& curves_;
    int points_ = 0, count_ = 0;
    float total_ = 0;
    // Where the last point was found: its curve, and the chords of the curve last measured.
    int curve_ = 0, chordsCurve_ = -1, chord_ = 0;
    float chords_[kChords] = {}, chordsLength_ = 0;
};

float WorldLength(const spBone* bone) {
    return bone->data->length * std::sqrt(bone->a * bone->a + bone->c * bone->c);
}

// The gap before each point after the first, from the bone before it.
void Spaces(const spPathConstraint* k, float pathLength, std::vector<float>& spaces) {
    const spPathConstraintData* d = k->data;
    const float spacing = k->spacing;
    const size_t gaps = spaces.size() - 1;
    float sum = 0;
    for (size_t i = 0; i < gaps; ++i) {
        const spBone* bone = k->bones[i];
        const float length = bone->data->length, world = WorldLength(bone);
        float& space = spaces[i + 1];
        switch (d->spacingMode) {
            case SP_SPACING_MODE_PERCENT:
                space = spacing * pathLength;
                break;
            case SP_SPACING_MODE_PROPORTIONAL:
                space = length < kMinLength ? spacing : spacing * world;
                if (length >= kMinLength) sum += world;
                break;
            case SP_SPACING_MODE_LENGTH:
                space = length < kMinLength ? spacing : (length + spacing) * world / length;
                break;
            case SP_SPACING_MODE_FIXED:
                space = length < kMinLength ? spacing : spacing * world / length;
                break;
        }
    }
    if (d->spacingMode != SP_SPACING_MODE_PROPORTIONAL) return;
    // Together the gaps fill spacing * the path, each in proportion to its bone's length.
    const float scale = sum > 0 ? pathLength / sum : (gaps > 0 ? pathLength / float(gaps) : 0);
    for (size_t i = 1; i < spaces.size(); ++i) spaces[i] *= scale;
}

}  // namespace

void spPathConstraint_setToSetupPose(spPathConstraint* k) {
    const spPathConstraintData* d = k->data;
    k->position = d->position, k->spacing = d->spacing;
    k->mixRotate = d->mixRotate, k->mixX = d->mixX, k->mixY = d->mixY;
}

void spPathConstraint_update(spPathConstraint* k) {
    const spSlot* slot = k->target;
    if (!slot || !slot->attachment || slot->attachment->type != SP_ATTACHMENT_PATH || k->bones.empty()) return;
    if (k->mixRotate == 0 && k->mixX == 0 && k->mixY == 0) return;
    const auto* path = static_cast<const spPathAttachment*>(slot->attachment);
    const spPathConstraintData* d = k->data;
    k->world.resize(size_t(path->worldVerticesLength));
    spVertexAttachment_computeWorldVertices(path, slot, 0, path->worldVerticesLength, k->world.data(), 0, 2);
    PathShape shape(path, k->world, k->curves);
    if (shape.Empty()) return;
    const bool tangents = d->rotateMode == SP_ROTATE_MODE_TANGENT;
    const size_t n = k->bones.size(), count = tangents ? n : n + 1;
    // Chain modes have one point more: where the last bone's tip goes.
    k->spaces.assign(count, 0);
    Spaces(k, shape.Length(), k->spaces);
    k->points.resize(count * 3);
    double distance = d->positionMode == SP_POSITION_MODE_PERCENT ? double(k->position) * shape.Length() : k->position;
    for (size_t i = 0; i < count; ++i) {
        distance += k->spaces[i];
        const PathPoint p = shape.PointAt(distance);
        k->points[i * 3] = p.x, k->points[i * 3 + 1] = p.y, k->points[i * 3 + 2] = p.angle;
    }
    const spBone* owner = slot->bone;
    const bool reflected = owner->a * owner->d - owner->b * owner->c < 0;
    // A plain chain keeps its bones joined: each next bone starts at the tip this one turned to.
    const bool tip = d->rotateMode == SP_ROTATE_MODE_CHAIN && d->offsetRotation == 0;
    float boneX = k->points[0], boneY = k->points[1];
    for (size_t i = 0; i < n; ++i) {
        spBone* bone = k->bones[i];
        bone->worldX += (boneX - bone->worldX) * k->mixX;
        bone->worldY += (boneY - bone->worldY) * k->mixY;
        const float x = i + 1 < count ? k->points[(i + 1) * 3] : boneX;
        const float y = i + 1 < count ? k->points[(i + 1) * 3 + 1] : boneY;
        const float dx = x - boneX, dy = y - boneY;
        if (d->rotateMode == SP_ROTATE_MODE_CHAIN_SCALE) {
            const float length = WorldLength(bone);
            if (length != 0) {
                const float s = (std::sqrt(dx * dx + dy * dy) / length - 1) * k->mixRotate + 1;
                bone->a *= s, bone->c *= s;
            }
        }
        boneX = x, boneY = y;
        if (k->mixRotate > 0) {
            float r = 0;
            if (tangents)
                r = k->points[i * 3 + 2];
            else if (k->spaces[i + 1] == 0)
                r = k->points[(i + 1) * 3 + 2];
            else
                r = SkeletonAtan2Deg(dy, dx);
            r -= spBone_getWorldRotationX(bone);
            if (tip) {
                const float cr = SkeletonCosDeg(r), sr = SkeletonSinDeg(r), length = bone->data->length;
                boneX += (length * (cr * bone->a - sr * bone->c) - dx) * k->mixRotate;
                boneY += (length * (sr * bone->a + cr * bone->c) - dy) * k->mixRotate;
            } else {
                r += reflected ? -d->offsetRotation : d->offsetRotation;
            }
            spBone_rotateWorld(bone, SkeletonWrap180(r) * k->mixRotate);
        }
        spBone_updateAppliedTransform(bone);
    }
}
