// The image index a sprite-frames track gives at a time: the keyframe covering the time moves its
// image index linearly toward the next keyed keyframe's (or one image per keyframe length).
#include "runner/sequences/tracks.h"

namespace {

// [frame, frame + length); stretched: [frame, next frame), the last one without end.
bool Covers(CKeyframeBase* const* keyframes, int32_t count, int32_t i, float time) {
    const CKeyframeBase* k = keyframes[i];
    if (time < k->frame) return false;
    if (!k->stretch) return time < k->frame + k->length;
    return i + 1 >= count || time < keyframes[i + 1]->frame;
}

CSpriteFramesTrackKey* KeyOf(const CKeyframeBase* keyframe) {
    return Sequence_As<CSpriteFramesTrackKey>(Keyframe_GetFirstKey(keyframe));
}

}  // namespace

float CSequenceBaseTrack::GetFrameAtTime(float time) {
    IKeyframeStore* store = type == 13 ? GetKeyframeStore() : nullptr;
    if (!store || store->count == 0) return -1;
    CKeyframeBase* const* keyframes = store->keyframes;
    const int32_t count = store->count;
    int32_t lo = 0, hi = count, mid = count / 2;
    bool found = false;
    while (mid != lo) {
        if (Covers(keyframes, count, mid, time)) {
            found = true;
            break;
        }
        if (time < keyframes[mid]->frame) hi = mid;
        else lo = mid;
        mid = (lo + hi) / 2;
    }
    if (!found && !Covers(keyframes, count, mid, time)) return -1;

    const CKeyframeBase* k = keyframes[mid];
    const CKeyframeBase* next = mid + 1 < count ? keyframes[mid + 1] : nullptr;
    CSpriteFramesTrackKey* key = KeyOf(k);
    CSpriteFramesTrackKey* nextKey = next ? KeyOf(next) : nullptr;
    if (key && nextKey) {
        // Keyframes out of order (scripts may store them so) have no span to move over.
        const float span = next->frame - k->frame;
        if (span <= 0) return float(key->imageIndex);
        return float(key->imageIndex) + (time - k->frame) / span * float(nextKey->imageIndex - key->imageIndex);
    }
    if (key) return float(key->imageIndex) + (time - k->frame) / (k->length != 0 ? k->length : 1.0f);
    if (nextKey) return float(nextKey->imageIndex);
    return -1;
}
