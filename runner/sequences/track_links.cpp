// Linked tracks: a track with a link tag takes its keyframes, and its values, from the last track of
// its link chain. Chains come from the game data, so one may loop: the walk stops there.
#include <algorithm>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/sequences/tracks.h"

CSequenceBaseTrack* CSequenceBaseTrack::GetLinkedTrack() {
    auto* entry = tags ? tags->Find(kTagLink) : nullptr;
    if (!entry) return nullptr;
    auto* link = static_cast<TagLink*>(entry->value);
    if (!link->linkedTrack) {
        auto* found = SequenceTrackTable().Find(link->linkedTrackId);
        link->linkedTrack = found ? found->value : nullptr;
        GC_WriteBarrier(this, link->linkedTrack);
    }
    return link->linkedTrack;
}

CSequenceBaseTrack* CSequenceBaseTrack::LinkChainEnd(bool report) {
    CSequenceBaseTrack* t = this;
    std::vector<CSequenceBaseTrack*> passed;  // only filled for linked tracks
    while (CSequenceBaseTrack* linked = t->GetLinkedTrack()) {
        passed.push_back(t);
        if (std::find(passed.begin(), passed.end(), linked) != passed.end()) {
            if (report && !linkLoopReported) {
                linkLoopReported = true;
                Console_PrintfDebug("Sequence track %d (\"%s\"): its link chain loops; the track is treated as unlinked\n",
                                    trackId, name.Get() ? name.Get() : "");
            }
            return this;
        }
        t = linked;
    }
    return t;
}

IKeyframeStore* CSequenceBaseTrack::GetLinkedKeyframeStore() { return LinkChainEnd()->GetKeyframeStore(); }

int32_t CSequenceBaseTrack::GetKeyframeCount() {
    IKeyframeStore* store = GetLinkedKeyframeStore();
    return store ? store->GetKeyframeCount() : 0;
}

bool CSequenceBaseTrack::EvaluateLinked(int32_t channel, float time, float length, TrackValue* out) {
    auto* end = Sequence_As<CSequenceParameterTrack>(LinkChainEnd());
    return end && end->Evaluate(channel, time, length, out);
}

bool CSequenceBaseTrack::EvaluateLinkedChannel(int32_t channel, float time, float length, float* out) {
    auto* end = Sequence_As<CSequenceParameterTrack>(LinkChainEnd());
    return end && end->EvaluateChannel(channel, time, length, out);
}
