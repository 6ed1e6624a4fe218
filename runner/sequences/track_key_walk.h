#pragma once
// The walk that gives every key of one track type its evaluation path: each track is pushed,
// nested sequences are entered through their keyframe, key and sequence (at most
// kMaxSequenceNesting deep), so that the stack at a key is the path the evaluation will copy there.
#include <cstdint>

#include "runner/sequences/keyframes.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/track_keys.h"
#include "runner/sequences/tracks.h"

// fn(key data) for each channel of each keyframe of the track, with the keyframe and the key data
// pushed.
template <class K, class Fn>
void SequenceTrack_ForEachKey(CSequenceBaseTrack* track, Fn&& fn) {
    IKeyframeStore* store = track->GetKeyframeStore();
    if (!store) return;
    for (int32_t k = 0; k < store->count; ++k) {
        CKeyframeBase* keyframe = store->keyframes[k];
        if (!keyframe || !keyframe->channels) continue;
        SequenceEvalStack_PushObject(keyframe);
        keyframe->channels->ForEach([&](const KeyChannelMap::Element& e) {
            if (K* key = Sequence_As<K>(e.value)) {
                SequenceEvalStack_PushObject(key);
                fn(key);
                SequenceEvalStack_Pop();
            }
        });
        SequenceEvalStack_Pop();
    }
}

// fn(key data of type K) at every track of `type` under first, nested sequences included.
template <class K, class Fn>
void SequenceTracks_WalkKeys(CSequenceBaseTrack* first, int32_t type, Fn&& fn, int32_t nesting = 0) {
    for (CSequenceBaseTrack* t = first; t; t = t->next) {
        SequenceEvalStack_PushObject(t);
        if (t->type == type) SequenceTrack_ForEachKey<K>(t, fn);
        if (t->type == 7 && nesting < kMaxSequenceNesting)
            SequenceTrack_ForEachKey<CSequenceTrackKey>(t, [&](CSequenceTrackKey* key) {
                if (CSequence* d = SequenceManager::GetSequence(key->sequenceIndex)) {
                    SequenceEvalStack_PushObject(d);
                    SequenceTracks_WalkKeys<K>(d->tracks.first, type, fn, nesting + 1);
                    SequenceEvalStack_Pop();
                }
            });
        SequenceTracks_WalkKeys<K>(t->children.first, type, fn, nesting);
        SequenceEvalStack_Pop();
    }
}
