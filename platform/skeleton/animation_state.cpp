#include "platform/skeleton/animation_state.h"

#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_mix.h"
#include "platform/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

namespace {

// Track indices come from game code; beyond this a typo would allocate without bound.
constexpr int kMaxTracks = 1024;

void Queue(spAnimationState* s, spEventType type, spTrackEntry* entry, spEvent* event = nullptr) {
    s->queue.push_back({type, entry, event});
    if (type == SP_ANIMATION_START || type == SP_ANIMATION_END) s->animationsChanged = true;
}

// Delivers the queued notifications in order; an entry is freed once its dispose notice is heard.
// A listener that sets or clears animations queues more, delivered in the same pass.
void Drain(spAnimationState* s) {
    if (s->draining) return;
    s->draining = true;
    for (size_t i = 0; i < s->queue.size(); ++i) {
        const spAnimationState::Queued q = s->queue[i];
        if (s->listener) s->listener(s, q.type, q.entry, q.event);
        if (q.type == SP_ANIMATION_DISPOSE) delete q.entry;
    }
    s->queue.clear();
    s->draining = false;
}

// Ends and frees the entries (already taken off their track).
void EndEntries(spAnimationState* s, const std::vector<spTrackEntry*>& entries) {
    for (spTrackEntry* e : entries) Queue(s, SP_ANIMATION_END, e);
    for (spTrackEntry* e : entries) Queue(s, SP_ANIMATION_DISPOSE, e);
}

// Frees the entries queued after entry; they never started.
void DisposeNext(spAnimationState* s, spTrackEntry* entry) {
    for (spTrackEntry* n = entry->next; n;) {
        spTrackEntry* after = n->next;
        Queue(s, SP_ANIMATION_DISPOSE, n);
        n = after;
    }
    entry->next = nullptr;
}

std::vector<spTrackEntry*> FromChain(spTrackEntry* entry) {
    std::vector<spTrackEntry*> chain;
    for (spTrackEntry* f = entry->mixingFrom; f; f = f->mixingFrom) chain.push_back(f);
    return chain;
}

bool EnsureTrack(spAnimationState* s, int index) {
    if (index < 0 || index >= kMaxTracks) return false;
    if (static_cast<size_t>(index) >= s->tracks.size()) s->tracks.resize(static_cast<size_t>(index) + 1, nullptr);
    return true;
}

spTrackEntry* NewEntry(spAnimationState* s, int track, spAnimation* animation, int loop, const spTrackEntry* last) {
    spTrackEntry* e = new spTrackEntry();
    e->animation = animation;
    e->trackIndex = track;
    e->loop = loop;
    e->mixDuration = last ? spAnimationStateData_getMix(s->data, last->animation, animation) : 0;
    return e;
}

// Makes entry the track's current one, mixing from the one it replaces (interrupted unless it was
// already, by the entry that went before it was ever applied).
void SetCurrent(spAnimationState* s, int track, spTrackEntry* entry, bool interrupt = true) {
    spTrackEntry* from = s->tracks[static_cast<size_t>(track)];
    s->tracks[static_cast<size_t>(track)] = entry;
    entry->mixingFrom = from;
    entry->mixTime = 0;
    if (from) {
        from->mixingTo = entry;
        if (interrupt) Queue(s, SP_ANIMATION_INTERRUPT, from);
        // Interrupted part-way through its own mix, from holds only as much as it had reached.
        if (from->mixingFrom && from->mixDuration > 0)
            entry->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
        from->timelinesRotation.clear();
    }
    Queue(s, SP_ANIMATION_START, entry);
}

spTrackEntry* SetAnimation(spAnimationState* s, int track, spAnimation* animation, int loop, const float* mix) {
    if (!animation || !EnsureTrack(s, track)) return nullptr;
    spTrackEntry* current = s->tracks[static_cast<size_t>(track)];
    bool interrupt = true;
    if (current && current->trackLast < 0) {
        // Replaced before it was ever applied: it showed nothing to mix from, so it goes and the new
        // entry mixes from what it mixed from, over the mix between those two animations (as content
        // made for the editor's runtime expects). Setting animations in a loop cannot grow the chain.
        spTrackEntry* under = current->mixingFrom;
        s->tracks[static_cast<size_t>(track)] = under;
        if (under) under->mixingTo = nullptr;
        current->mixingFrom = nullptr;
        Queue(s, SP_ANIMATION_INTERRUPT, current);
        Queue(s, SP_ANIMATION_END, current);
        DisposeNext(s, current);
        Queue(s, SP_ANIMATION_DISPOSE, current);
        current = under;
        interrupt = false;
    } else if (current) {
        DisposeNext(s, current);
    }
    spTrackEntry* entry = NewEntry(s, track, animation, loop, current);
    if (mix) entry->mixDuration = *mix;
    SetCurrent(s, track, entry, interrupt);
    Drain(s);
    return entry;
}

spTrackEntry* AddAnimation(spAnimationState* s, int track, spAnimation* animation, int loop, float delay,
                           const float* mix) {
    if (!animation || !EnsureTrack(s, track)) return nullptr;
    spTrackEntry* last = s->tracks[static_cast<size_t>(track)];
    while (last && last->next) last = last->next;
    spTrackEntry* entry = NewEntry(s, track, animation, loop, last);
    if (mix) entry->mixDuration = *mix;
    if (!last) {
        SetCurrent(s, track, entry);
        entry->delay = std::max(0.0f, delay);
    } else {
        last->next = entry;
        if (delay <= 0) {
            // At the end of last's animation (of its current loop when it loops), less the mix.
            const float duration = last->animation->duration;
            if (duration != 0) {
                delay += last->loop ? duration * (1 + std::floor(last->trackTime / duration))
                                    : std::max(duration, last->trackTime);
                delay -= entry->mixDuration;
            } else {
                delay = last->trackTime;
            }
        }
        entry->delay = delay;
    }
    Drain(s);
    return entry;
}

// Advances the entries the entry mixes from; a mix that is complete (and was applied at its end)
// lets its entry go. True when nothing below is still mixing.
bool UpdateMixingFrom(spAnimationState* s, spTrackEntry* to, float delta) {
    spTrackEntry* from = to->mixingFrom;
    if (!from) return true;
    const bool finished = UpdateMixingFrom(s, from, delta);
    if (to->mixTime > 0 && to->mixTime >= to->mixDuration) {
        if (from->totalAlpha == 0 || to->mixDuration == 0) {
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom) from->mixingFrom->mixingTo = to;
            to->interruptAlpha = from->interruptAlpha;
            from->mixingFrom = nullptr;
            EndEntries(s, {from});
        }
        return finished;
    }
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
    return false;
}

}  // namespace

spAnimationStateData* spAnimationStateData_create(spSkeletonData* data) {
    spAnimationStateData* d = new spAnimationStateData();
    d->skeletonData = data;
    return d;
}

void spAnimationStateData_dispose(spAnimationStateData* stateData) { delete stateData; }

void spAnimationStateData_setMix(spAnimationStateData* stateData, const spAnimation* from, const spAnimation* to,
                                 float duration) {
    if (!stateData || !from || !to) return;
    stateData->mixes[{from, to}] = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
}

int spAnimationStateData_setMixByName(spAnimationStateData* stateData, const char* fromName, const char* toName,
                                      float duration) {
    if (!stateData || !stateData->skeletonData) return 0;
    const spAnimation* from = spSkeletonData_findAnimation(stateData->skeletonData, fromName);
    const spAnimation* to = spSkeletonData_findAnimation(stateData->skeletonData, toName);
    if (!from || !to) return 0;
    spAnimationStateData_setMix(stateData, from, to, duration);
    return 1;
}

float spAnimationStateData_getMix(const spAnimationStateData* stateData, const spAnimation* from,
                                  const spAnimation* to) {
    if (!stateData) return 0;
    auto found = stateData->mixes.find({from, to});
    return found == stateData->mixes.end() ? stateData->defaultMix : found->second;
}

spAnimationState* spAnimationState_create(spAnimationStateData* data) {
    if (!data) return nullptr;
    spAnimationState* s = new spAnimationState();
    s->data = data;
    return s;
}

void spAnimationState_dispose(spAnimationState* state) {
    if (!state) return;
    for (spTrackEntry* current : state->tracks) {
        if (!current) continue;
        for (spTrackEntry* n = current->next; n;) {
            spTrackEntry* after = n->next;
            delete n;
            n = after;
        }
        for (spTrackEntry* f : FromChain(current)) delete f;
        delete current;
    }
    delete state;
}

void spAnimationState_update(spAnimationState* state, float delta) {
    if (!std::isfinite(delta)) return;
    delta *= state->timeScale;
    for (size_t i = 0; i < state->tracks.size(); ++i) {
        spTrackEntry* current = state->tracks[i];
        if (!current) continue;
        float d = delta * current->timeScale;
        if (current->delay > 0) {
            current->delay -= d;
            if (current->delay > 0) continue;
            d = -current->delay;
            current->delay = 0;
        }
        // A queued entry takes over once the time last applied has reached its start, keeping the time
        // left over, and mixes from the one before.
        if (spTrackEntry* next = current->next) {
            const float nextTime = current->trackLast - next->delay;
            if (nextTime >= 0) {
                current->next = nullptr;
                next->delay = 0;
                next->trackTime += current->timeScale == 0 ? 0 : (nextTime / current->timeScale + delta) * next->timeScale;
                current->trackTime += d;
                SetCurrent(state, static_cast<int>(i), next);
                for (; next->mixingFrom; next = next->mixingFrom) next->mixTime += delta;
                continue;
            }
        }
        if (current->mixingFrom && UpdateMixingFrom(state, current, delta)) {
            // Every entry below has finished mixing: they all go.
            std::vector<spTrackEntry*> finished = FromChain(current);
            if (current->mixingFrom) current->mixingFrom->mixingTo = nullptr;
            current->mixingFrom = nullptr;
            for (spTrackEntry* f : finished) f->mixingFrom = nullptr;
            EndEntries(state, finished);
        }
        current->trackTime += d;
    }
    Drain(state);
}

int spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton) {
    if (!state || !skeleton) return 0;
    if (state->animationsChanged) spAnimationState_computeModes(state);
    int applied = 0;
    for (size_t i = 0; i < state->tracks.size(); ++i) {
        spTrackEntry* current = state->tracks[i];
        if (!current || current->delay > 0) continue;
        // The lowest track poses from the current pose, putting back toward setup what its keys
        // have not reached yet; the ones above lay their keys over it.
        const spMixBlend blend = i == 0 ? SP_MIX_BLEND_FIRST : SP_MIX_BLEND_CURRENT;
        applied = 1;
        spAnimationState_applyEntry(state, current, skeleton, blend);
    }
    spAnimationState_restoreUnkeyedAttachments(state, skeleton);
    Drain(state);
    return applied;
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, spAnimation* animation,
                                            int loop) {
    return SetAnimation(state, trackIndex, animation, loop, nullptr);
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name,
                                                  int loop) {
    return SetAnimation(state, trackIndex, spSkeletonData_findAnimation(state->data->skeletonData, name), loop,
                        nullptr);
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* state, int trackIndex, spAnimation* animation, int loop,
                                            float delay) {
    return AddAnimation(state, trackIndex, animation, loop, delay, nullptr);
}

spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration) {
    const float mix = std::isfinite(mixDuration) ? std::max(0.0f, mixDuration) : 0.0f;
    return SetAnimation(state, trackIndex, spAnimation_empty(), 0, &mix);
}

spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration,
                                                 float delay) {
    const float mix = std::isfinite(mixDuration) ? std::max(0.0f, mixDuration) : 0.0f;
    return AddAnimation(state, trackIndex, spAnimation_empty(), 0, delay, &mix);
}

void spAnimationState_clearTrack(spAnimationState* state, int trackIndex) {
    if (!state || trackIndex < 0 || static_cast<size_t>(trackIndex) >= state->tracks.size()) return;
    spTrackEntry* current = state->tracks[static_cast<size_t>(trackIndex)];
    if (!current) return;
    state->tracks[static_cast<size_t>(trackIndex)] = nullptr;
    DisposeNext(state, current);
    std::vector<spTrackEntry*> ended{current};
    for (spTrackEntry* f : FromChain(current)) ended.push_back(f);
    current->mixingFrom = nullptr;
    EndEntries(state, ended);
    Drain(state);
}

void spAnimationState_clearTracks(spAnimationState* state) {
    for (size_t i = 0; state && i < state->tracks.size(); ++i) spAnimationState_clearTrack(state, static_cast<int>(i));
}

spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex) {
    if (!state || trackIndex < 0 || static_cast<size_t>(trackIndex) >= state->tracks.size()) return nullptr;
    return state->tracks[static_cast<size_t>(trackIndex)];
}

float spTrackEntry_getAnimationTime(const spTrackEntry* entry) {
    const float duration = entry->animation->duration;
    if (entry->loop) return duration > 0 ? std::fmod(entry->trackTime, duration) : 0;
    return std::min(entry->trackTime, duration);
}

int spTrackEntry_isComplete(const spTrackEntry* entry) { return entry->trackTime >= entry->animation->duration; }
