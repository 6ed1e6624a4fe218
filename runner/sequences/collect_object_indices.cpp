#include <algorithm>

#include "runner/core/base/console.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"

namespace {

// fn(key) for every channel data of every keyframe of the track's store.
template <class K, class Fn>
void ForEachKey(CSequenceBaseTrack* track, Fn&& fn) {
    IKeyframeStore* store = track->GetKeyframeStore();
    if (!store) return;
    for (int32_t k = 0; k < store->count; ++k) {
        const CKeyframeBase* keyframe = store->keyframes[k];
        if (!keyframe || !keyframe->channels) continue;
        keyframe->channels->ForEach([&](const KeyChannelMap::Element& e) {
            if (K* key = Sequence_As<K>(e.value)) fn(key);
        });
    }
}

struct Walk {
    std::vector<int32_t> out;               // the object indices, each once, in the order first met
    std::vector<const CSequence*> path;     // the sequences being walked, outermost first
    std::vector<const CSequence*> entered;  // every sequence walked so far: a second walk adds nothing
    bool reported = false;                  // the nesting limit was said once for this walk
};

void Collect(const TrackList& tracks, Walk& w);

void CollectNested(const CSequence* nested, Walk& w) {
    const bool cycle = std::find(w.path.begin(), w.path.end(), nested) != w.path.end();
    if (cycle || int32_t(w.path.size()) >= kMaxSequenceNesting) {
        if (!w.reported)
            Console_Printf("Sequences nest more than %d deep or play themselves: the walk stops there\n",
                           kMaxSequenceNesting);
        w.reported = true;
        return;
    }
    if (std::find(w.entered.begin(), w.entered.end(), nested) != w.entered.end()) return;
    w.entered.push_back(nested);
    w.path.push_back(nested);
    Collect(nested->tracks, w);
    w.path.pop_back();
}

void Collect(const TrackList& tracks, Walk& w) {
    for (CSequenceBaseTrack* t = tracks.first; t; t = t->next) {
        if (t->type == 14) {
            ForEachKey<CInstanceTrackKey>(t, [&](CInstanceTrackKey* key) {
                if (key->objectIndex != -1 && std::find(w.out.begin(), w.out.end(), key->objectIndex) == w.out.end())
                    w.out.push_back(key->objectIndex);
            });
        } else if (t->type == 7) {
            ForEachKey<CSequenceTrackKey>(t, [&](CSequenceTrackKey* key) {
                if (const CSequence* nested = SequenceManager::GetSequence(key->sequenceIndex)) CollectNested(nested, w);
            });
        }
        Collect(t->children, w);
    }
}

}  // namespace

std::vector<int32_t> CSequence::CollectObjectIndices() const {
    Walk w;
    w.path.push_back(this);
    w.entered.push_back(this);
    Collect(tracks, w);
    return w.out;
}
