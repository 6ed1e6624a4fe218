/*
 * Turns a skeleton text into the chain of objects a test poses, and logs what an animation state
 * reports. Atlas, reader, data, skeleton, state data and state are made in that order and freed in
 * reverse. A text that cannot be read leaves data null and the reason in error, so data has to be
 * checked before the skeleton or state is used. The log is one list for the whole process, and
 * nothing here empties it.
 */
#pragma once
// Skeletons read from texts the tests write, and a listener that records what the state reports.
#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/event.h"
#include "platform/skeleton/ik_constraint.h"
#include "platform/skeleton/path_constraint.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/transform_constraint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Data read from a skeleton text (atlas optional), one skeleton and one animation state over it.
struct LoadedSkeleton {
    spAtlas* atlas = nullptr;
    spSkeletonJson* json = nullptr;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spAnimationStateData* stateData = nullptr;
    spAnimationState* state = nullptr;
    std::string error;

    explicit LoadedSkeleton(const std::string& skeletonText, const std::string& atlasText = "") {
        if (!atlasText.empty()) atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "", nullptr);
        json = spSkeletonJson_create(atlas);
        data = spSkeletonJson_readSkeletonData(json, skeletonText.c_str());
        // Copied before the early return, so that the reason for a failed read is kept.
        error = json->error;
        if (!data) return;
        skeleton = spSkeleton_create(data);
        stateData = spAnimationStateData_create(data);
        state = spAnimationState_create(stateData);
    }
    ~LoadedSkeleton() {
        // Users go before what they use: the state before its state data, the skeleton before its
        // data, the atlas last. After a failed read the first three pointers are still null when
        // passed on.
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(stateData);
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(json);
        spAtlas_dispose(atlas);
    }
    // A copy would dispose of the same objects a second time.
    LoadedSkeleton(const LoadedSkeleton&) = delete;
    LoadedSkeleton& operator=(const LoadedSkeleton&) = delete;

    spBone* Bone(const char* name) const { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) const { return spSkeleton_findSlot(skeleton, name); }
    // An unknown slot and a slot that shows nothing both give an empty string.
    std::string Showing(const char* slot) const {
        const spSlot* s = Slot(slot);
        return s && s->attachment ? s->attachment->name : "";
    }
    // The frame loop's order: advance, pose, world transform.
    void Step(float seconds) {
        spAnimationState_update(state, seconds);
        spAnimationState_apply(state, skeleton);
        spSkeleton_updateWorldTransform(skeleton);
    }
    spTrackEntry* Play(const char* animation, bool loop, int track = 0) {
        return spAnimationState_setAnimation(state, track, spSkeletonData_findAnimation(data, animation), loop);
    }
};

// What the state's listener heard, with copies of the event values.
struct Heard {
    spEventType type;
    std::string animation;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

inline std::vector<Heard>& HeardLog() {
    static std::vector<Heard> log;
    return log;
}

inline void RecordingListener(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent* event) {
    // The names and values are copied, so the log can still be read after the skeleton and its
    // events are gone.
    Heard h{type, entry && entry->animation ? entry->animation->name : "", "", 0, 0, ""};
    if (event) {
        h.name = event->data->name;
        h.intValue = event->intValue;
        h.floatValue = event->floatValue;
        h.stringValue = event->stringValue;
    }
    HeardLog().push_back(h);
}

inline std::vector<Heard> HeardOfType(spEventType type) {
    std::vector<Heard> out;
    for (const Heard& h : HeardLog())
        if (h.type == type) out.push_back(h);
    return out;
}
