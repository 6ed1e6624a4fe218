#pragma once
// Animations: timelines of keys that pose bones, slots and constraints over time. Rotation,
// translation, scale and shear keys are relative to the setup pose (degrees added, offsets added,
// factors multiplied); colours, attachments, draw orders and constraint values are absolute.
#include <string>
#include <vector>

struct spSkeleton;
struct spEvent;
struct spVertexAttachment;

enum spTimelineType {
    SP_TIMELINE_ROTATE = 0,
    SP_TIMELINE_TRANSLATE = 1,
    SP_TIMELINE_SCALE = 2,
    SP_TIMELINE_ATTACHMENT = 3,
    SP_TIMELINE_RGBA = 4,
    SP_TIMELINE_RGBA2 = 5,  // colour and dark colour
    SP_TIMELINE_DRAWORDER = 6,
    SP_TIMELINE_TRANSLATEX = 7,  // one axis of translate or scale
    SP_TIMELINE_TRANSLATEY = 8,
    SP_TIMELINE_SCALEX = 9,
    SP_TIMELINE_SCALEY = 10,
    SP_TIMELINE_RGB = 11,   // colour without alpha
    SP_TIMELINE_ALPHA = 12,
    SP_TIMELINE_RGB2 = 13,  // colour without alpha, and dark colour
    SP_TIMELINE_SHEAR = 14,  // both shears, or one of them
    SP_TIMELINE_SHEARX = 15,
    SP_TIMELINE_SHEARY = 16,
    SP_TIMELINE_IKCONSTRAINT = 17,  // mix, softness; bend, compress and stretch held from key to key
    SP_TIMELINE_TRANSFORMCONSTRAINT = 18,  // the six mixes
    SP_TIMELINE_PATHCONSTRAINTPOSITION = 19,
    SP_TIMELINE_PATHCONSTRAINTSPACING = 20,
    SP_TIMELINE_PATHCONSTRAINTMIX = 21,  // rotate, x and y mixes
    SP_TIMELINE_DEFORM = 22,  // vertex offsets of one attachment on one slot
    SP_TIMELINE_EVENT = 23,
};

// From a key to the next: straight, held, or along a cubic Bézier per value.
enum spCurveType { SP_CURVE_LINEAR = 0, SP_CURVE_STEPPED = 1, SP_CURVE_BEZIER = 2 };

// How a timeline's value meets the pose, by alpha: from the setup pose; from the current pose (the
// lowest track), which before the timeline's first key moves toward setup; or from the current pose,
// left alone before the first key (higher tracks).
enum spMixBlend { SP_MIX_BLEND_SETUP = 0, SP_MIX_BLEND_CURRENT = 1, SP_MIX_BLEND_FIRST = 2 };
// Whether the animation is mixing in or out; mixing out, a partial scale key keeps the pose's side
// of zero rather than the key's.
enum spMixDirection { SP_MIX_IN = 0, SP_MIX_OUT = 1 };

struct spTimeline {
    spTimelineType type;
    int index = -1;  // bone, slot or constraint index (in its kind); -1 for draw order and events
    int frameEntries = 1;  // floats per key: the time, then the values
    std::vector<float> frames;  // keys in time order
    explicit spTimeline(spTimelineType t, int entries) : type(t), frameEntries(entries) {}
    virtual ~spTimeline() = default;
    int frameCount() const { return static_cast<int>(frames.size()) / frameEntries; }
    // Index of the last key at or before time; -1 before the first.
    int keyAt(float time) const;
    // Events fire for keys in (lastTime, time]; the others pose the skeleton at time.
    virtual void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
                       spMixBlend blend, spMixDirection direction) const = 0;
    // Puts the keyed property back toward its setup value by alpha.
    virtual void setupToward(spSkeleton* skeleton, float alpha) const = 0;
    // Before the first key: setup blending puts the property at setup, first blending moves it
    // there by alpha, current blending leaves it.
    void beforeFirstKey(spSkeleton* skeleton, float alpha, spMixBlend blend) const;
    // The properties it keys, into out; translate, scale and shear key each of their two axes and
    // colours their parts, so that mixes see an entry keying translate and one keying translateX
    // meet on x, or rgba and alpha on alpha.
    int propertyIds(int out[3]) const;
};

// Rotate, translate, scale and colour timelines: values interpolated between keys.
struct spCurveTimeline : spTimeline {
    std::vector<unsigned char> curves;  // per key: the curve to the next key
    // Per key and value: the Bézier's control points (time, value, time, value), absolute; the curve
    // runs from (key time, value) through them to (next key time, next value). Unused unless BEZIER.
    std::vector<float> bezier;
    // Per key and value, when set: the value the Bézier's inner points run toward, where it is not
    // the next key's stored one (4.0 transform keys store the first key's mixShearY throughout).
    std::vector<float> bezierToward;
    using spTimeline::spTimeline;
    // The interpolated values at time into out (frameEntries - 1 floats); false before the first key.
    bool valuesAt(float time, float* out) const;
    // How far from key to the next one time is, 0..1, along the key's curve, for timelines whose
    // Bézier controls give that fraction as their value (deform keys).
    float fractionAt(int key, float time) const;
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton* skeleton, float alpha) const override;
};

// Constraint values (ik, transform, path): absolute, set from the constraint's setup values on the
// lowest track and from the current ones above it.
struct spConstraintTimeline : spCurveTimeline {
    // ik keys: bendPositive, compress and stretch of each key, not interpolated.
    std::vector<unsigned char> bendPositive, compress, stretch;
    using spCurveTimeline::spCurveTimeline;
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton* skeleton, float alpha) const override;
};

// Deform keys of one attachment on one slot (index): per key the offsets it sets, from a float
// offset on; the floats it does not set are 0. They act while the slot shows that attachment or a
// linked mesh that inherits its keys.
struct spDeformTimeline : spCurveTimeline {
    spVertexAttachment* attachment = nullptr;  // the skin's; not owned
    int length = 0;                            // floats of offsets the attachment takes
    std::vector<int> offsets;                  // per key
    std::vector<std::vector<float>> vertices;  // per key, starting at its offset
    spDeformTimeline() : spCurveTimeline(SP_TIMELINE_DEFORM, 2) {}
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton* skeleton, float alpha) const override;
};

struct spAttachmentTimeline : spTimeline {
    std::vector<std::string> attachmentNames;  // per key; empty: no attachment
    spAttachmentTimeline() : spTimeline(SP_TIMELINE_ATTACHMENT, 1) {}
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton* skeleton, float alpha) const override;
};

struct spDrawOrderTimeline : spTimeline {
    std::vector<std::vector<int>> drawOrders;  // per key: slot indices, first drawn first
    spDrawOrderTimeline() : spTimeline(SP_TIMELINE_DRAWORDER, 1) {}
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton* skeleton, float alpha) const override;
};

struct spEventTimeline : spTimeline {
    std::vector<spEvent*> events;  // per key, owned
    spEventTimeline() : spTimeline(SP_TIMELINE_EVENT, 1) {}
    ~spEventTimeline() override;
    void apply(spSkeleton* skeleton, float lastTime, float time, std::vector<spEvent*>* events, float alpha,
               spMixBlend blend, spMixDirection direction) const override;
    void setupToward(spSkeleton*, float) const override {}
};

struct spAnimation {
    std::string name;     // unique in the skeleton
    float duration = 0;   // seconds: the last key of any timeline; a looping entry wraps here
    std::vector<spTimeline*> timelines;  // owned
    std::vector<int> properties;  // sorted property ids of the timelines that pose
};

spAnimation* spAnimation_create(const char* name, float duration);
void spAnimation_dispose(spAnimation* animation);
// Sorts the property list after the timelines are in place.
void spAnimation_indexProperties(spAnimation* animation);
// Whether the animation keys any of the count properties ids.
bool spAnimation_hasProperty(const spAnimation* animation, const int* ids, int count);
// The keyed events in (lastTime, time] into events; looping, both times are wrapped into the
// animation first (lastTime only when positive), and a lastTime past time fires the keys after it
// and then those up to time.
void spAnimation_events(const spAnimation* animation, float lastTime, float time, int loop,
                        std::vector<spEvent*>* events);
// Poses the skeleton at time (wrapped into the duration when looping); events in (lastTime, time].
void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, int loop,
                       std::vector<spEvent*>* events, float alpha, spMixBlend blend);
// The shared animation with no timelines that tracks mix out to.
spAnimation* spAnimation_empty();
