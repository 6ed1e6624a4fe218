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

// One animation set or queued on a track. Freed by the state after its dispose notice.
struct spTrackEntry {
    spAnimation* animation = nullptr;  // the data's; not owned
    int trackIndex = 0;                // higher tracks pose over lower ones
    int loop = 0;                      // nonzero: wraps at the animation's duration
    float delay = 0;      // seconds before a queued entry starts, counted on the entry before it
    float trackTime = 0;  // seconds played (times timeScale)
    float trackLast = -1; // the track time of the last apply; -1 before the first
    float animationLast = -1;  // likewise the time within the animation, which keyed events start from
    float timeScale = 1;  // times the state's: speeds up or slows this entry alone
    float alpha = 1;      // 0..1: how much of this entry's pose is laid over the tracks below
    // Seconds since the mix began, and how long it takes; the pose is mixTime / mixDuration this
    // entry's, the rest mixingFrom's.
    float mixTime = 0, mixDuration = 0;
    spTrackEntry* mixingFrom = nullptr;  // the entry this one mixes from, while the mix lasts
    spTrackEntry* mixingTo = nullptr;    // the entry mixing from this one
    spTrackEntry* next = nullptr;  // queued after this one
    void* rendererObject = nullptr;  // the engine's, untouched here
    // How the editor's runtime mixes, which this follows: the mix this entry's mixingFrom had
    // reached when it was interrupted (it scales what the interrupted entries hold), the alpha its
    // timelines had at the last apply while mixing out, and per timeline how it mixes out (below)
    // with, for timelines held until a later entry mixes in, that entry.
    float interruptAlpha = 1, totalAlpha = 0;
    std::vector<unsigned char> timelineMode;
    std::vector<spTrackEntry*> timelineHoldMix;
    // Per rotate timeline: the turn last applied while mixing and its shortest-way difference, so a
    // mix keeps turning the way it started when the difference crosses half a turn.
    std::vector<float> timelinesRotation;
};

using spAnimationStateListener = void (*)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                          spEvent* event);

// Mix durations between animations of one skeleton data, shared by its animation states.
struct spAnimationStateData {
    spSkeletonData* skeletonData = nullptr;  // not owned; names are looked up in it
    float defaultMix = 0;  // seconds, for a pair without its own
    std::map<std::pair<const spAnimation*, const spAnimation*>, float> mixes;  // (from, to) -> seconds
};

struct spAnimationState {
    spAnimationStateData* data = nullptr;  // not owned
    std::vector<spTrackEntry*> tracks;     // the current entry per track index; null for an empty track
    float timeScale = 1;                   // times every update's delta
    spAnimationStateListener listener = nullptr;  // null: notifications are dropped
    void* rendererObject = nullptr;               // the engine's, handed back through the listener
    // Notifications waiting for the listener, delivered before a call that made them returns.
    struct Queued {
        spEventType type;
        spTrackEntry* entry;
        spEvent* event;
    };
    std::vector<Queued> queue;
    // Set while the queue is delivered: a listener that changes tracks adds to the same pass rather
    // than starting a nested one, so notices keep their order.
    bool draining = false;
    // An entry started or ended: the timeline modes are worked out again at the next apply.
    bool animationsChanged = false;
    // Counts applies, two a time: a slot whose attachmentState is this + 1 after an apply was keyed
    // only by entries mixing out and goes back to its setup attachment; + 2, a current entry set it.
    int unkeyedState = 0;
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
