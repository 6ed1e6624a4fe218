// Constraint keys: ik mix and softness with their held switches, the transform mixes, and the path
// position, spacing and mixes. They replace the constraint's values rather than add to them.
#include "platform/skeleton/animation.h"
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/transform_constraint.h"

namespace {

// The constraint values a timeline keys, with their setup values; none for an index the skeleton
// lacks or a constraint the skin switches off (its keys are skipped).
struct Fields {
    float* value[6] = {};
    float setup[6] = {};
    int count = 0;
    spIkConstraint* ik = nullptr;  // for the held switches
};

template <typename T>
T* At(const std::vector<T*>& list, int index) {
    T* k = index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
    return k && k->active ? k : nullptr;
}

Fields FieldsOf(const spConstraintTimeline& t, spSkeleton* s) {
    Fields f;
    auto add = [&f](float& value, float setup) {
        f.value[f.count] = &value;
        f.setup[f.count++] = setup;
    };
    switch (t.type) {
        case SP_TIMELINE_IKCONSTRAINT:
            if (spIkConstraint* k = At(s->ikConstraints, t.index)) {
                add(k->mix, k->data->mix);
                add(k->softness, k->data->softness);
                f.ik = k;
            }
            break;
        case SP_TIMELINE_TRANSFORMCONSTRAINT:
            if (spTransformConstraint* k = At(s->transformConstraints, t.index)) {
                const spTransformConstraintData* d = k->data;
                add(k->mixRotate, d->mixRotate);
                add(k->mixX, d->mixX);
                add(k->mixY, d->mixY);
                add(k->mixScaleX, d->mixScaleX);
                add(k->mixScaleY, d->mixScaleY);
                add(k->mixShearY, d->mixShearY);
            }
            break;
        case SP_TIMELINE_PATHCONSTRAINTPOSITION:
            if (spPathConstraint* k = At(s->pathConstraints, t.index)) add(k->position, k->data->position);
            break;
        case SP_TIMELINE_PATHCONSTRAINTSPACING:
            if (spPathConstraint* k = At(s->pathConstraints, t.index)) add(k->spacing, k->data->spacing);
            break;
        case SP_TIMELINE_PATHCONSTRAINTMIX:
            if (spPathConstraint* k = At(s->pathConstraints, t.index)) {
                add(k->mixRotate, k->data->mixRotate);
                add(k->mixX, k->data->mixX);
                add(k->mixY, k->data->mixY);
            }
            break;
        default:
            break;
    }
    return f;
}

}  // namespace

void spConstraintTimeline::apply(spSkeleton* skeleton, float, float time, std::vector<spEvent*>*, float alpha,
                                 spMixBlend blend, spMixDirection direction) const {
    const Fields f = FieldsOf(*this, skeleton);
    if (f.count == 0) return;
    float v[6] = {};
    if (!valuesAt(time, v)) {
        // Before the first key the constraint keeps its setup values.
        beforeFirstKey(skeleton, alpha, blend);
        return;
    }
    // Mixes may be keyed past 0..1: they overshoot rather than clamp.
    for (int i = 0; i < f.count; ++i) {
        const float from = blend == SP_MIX_BLEND_SETUP ? f.setup[i] : *f.value[i];
        *f.value[i] = from + (v[i] - from) * alpha;
    }
    if (f.ik && direction == SP_MIX_OUT) {
        // An entry mixing out lets the switches go: back to setup where it poses from setup, left
        // to the entries above otherwise (as the editor's runtime does).
        if (blend == SP_MIX_BLEND_SETUP) {
            f.ik->bendDirection = f.ik->data->bendDirection;
            f.ik->compress = f.ik->data->compress;
            f.ik->stretch = f.ik->data->stretch;
        }
    } else if (f.ik) {
        // The switches cannot be part-way: the key at or before the time decides.
        const size_t key = size_t(keyAt(time));
        f.ik->bendDirection = bendPositive[key] ? 1 : -1;
        f.ik->compress = compress[key] != 0;
        f.ik->stretch = stretch[key] != 0;
    }
}

void spConstraintTimeline::setupToward(spSkeleton* skeleton, float alpha) const {
    const Fields f = FieldsOf(*this, skeleton);
    for (int i = 0; i < f.count; ++i) *f.value[i] += (f.setup[i] - *f.value[i]) * alpha;
    // An animation mixing out gives the switches back at once.
    if (f.ik) {
        f.ik->bendDirection = f.ik->data->bendDirection;
        f.ik->compress = f.ik->data->compress;
        f.ik->stretch = f.ik->data->stretch;
    }
}
