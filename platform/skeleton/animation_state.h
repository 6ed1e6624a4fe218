#pragma once
// The animation state: animations playing on tracks, set or queued, mixed from one to the next over
// a mix duration, and the listener that hears about starts, ends, completions and keyed events.
#include <map>
#include <utility>
#include <vector>

struct spAnimation;
struct spEvent;
struct spSkeleton;
struct spSkeletonData;
struct spAnimationState;

enum spEventType {
    SP_ANIMATION_START = 0,
    SP_ANIMATION_INTERRUPT = 1,
    SP_ANIMATION_END = 2,
    SP_ANIMATION_COMPLETE = 3,
    SP_ANIMATION_DISPOSE = 4,
    SP_ANIMATION_EVENT = 5,
};

struct spTrackEntry {
    spAnimation* animation = nullptr;
    int trackIndex = 0;
    int loop = 0;
    float delay = 0;      // seconds before a queued entry starts, counted on the entry before it
    float trackTime = 0;  // seconds played (times timeScale)
    float trackLast = -1; // the track time of the last apply; -1 before the first
    float timeScale = 1;
    float alpha = 1;
    float mixTime = 0, mixDuration = 0;
    spTrackEntry* mixingFrom = nullptr;  // the entry this one mixes from, while the mix lasts
    spTrackEntry* mixingTo = nullptr;
    spTrackEntry* next = nullptr;  // queued after this one
    void* rendererObject = nullptr;
};

using spAnimationStateListener = void (*)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                          spEvent* event);

struct spAnimationStateData {
    spSkeletonData* skeletonData = nullptr;
    float defaultMix = 0;
    std::map<std::pair<const spAnimation*, const spAnimation*>, float> mixes;
};

struct spAnimationState {
    spAnimationStateData* data = nullptr;
    std::vector<spTrackEntry*> tracks;
    float timeScale = 1;
    spAnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;
    // Notifications waiting for the listener, delivered before a call that made them returns.
    struct Queued {
        spEventType type;
        spTrackEntry* entry;
        spEvent* event;
    };
    std::vector<Queued> queue;
    bool draining = false;
};

spAnimationStateData* spAnimationStateData_create(spSkeletonData* data);
void spAnimationStateData_dispose(spAnimationStateData* stateData);
void spAnimationStateData_setMix(spAnimationStateData* stateData, const spAnimation* from, const spAnimation* to,
                                 float duration);
// 0 (and nothing set) when either name is not an animation of the data.
int spAnimationStateData_setMixByName(spAnimationStateData* stateData, const char* fromName, const char* toName,
                                      float duration);
// The mix set for the pair, else the default mix.
float spAnimationStateData_getMix(const spAnimationStateData* stateData, const spAnimation* from,
                                  const spAnimation* to);

spAnimationState* spAnimationState_create(spAnimationStateData* data);
// Frees every entry; the listener is not called.
void spAnimationState_dispose(spAnimationState* state);
// Advances every track: delays, track times, mix times and queued entries.
void spAnimationState_update(spAnimationState* state, float delta);
// Poses the skeleton from every track; keyed events crossed since the last apply go to the listener
// before this returns. 0 when no track had an entry.
int spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton);
// Plays the animation now; the entry mixes from the current one over the mix the data gives the pair.
spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, spAnimation* animation,
                                            int loop);
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name,
                                                  int loop);
// Queues the animation after the track's last entry; delay <= 0 starts it at the end of that entry's
// animation less the mix (plus delay).
spTrackEntry* spAnimationState_addAnimation(spAnimationState* state, int trackIndex, spAnimation* animation, int loop,
                                            float delay);
// Mixes out to the setup pose over mixDuration.
spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration);
spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration,
                                                 float delay);
// Empties the track (the pose stays as it is).
void spAnimationState_clearTrack(spAnimationState* state, int trackIndex);
void spAnimationState_clearTracks(spAnimationState* state);
spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex);
// The entry's time within its animation: wrapped when looping, held at the end when not.
float spTrackEntry_getAnimationTime(const spTrackEntry* entry);
int spTrackEntry_isComplete(const spTrackEntry* entry);
