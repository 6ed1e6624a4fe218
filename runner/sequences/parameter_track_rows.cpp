// Building a parameter track's rows: each keyframe adds the points of its key for the row, either
// the samples of the key's curve stretched over the keyframe or the key's constant value held over
// it. Colour tracks read one byte of the packed colour per row (0 alpha, 1 red, 2 green, 3 blue),
// close a constant key one frame earlier and take their curves' values as bytes.
#include "runner/core/base/console.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/tracks.h"

namespace {

constexpr int kColourShift[4] = {24, 0, 8, 16};

// A key as a row reads it.
struct RowKey {
    float value = 0;                  // the key's plain value (a colour key's channel as 0..1)
    const KeyCurve* curve = nullptr;  // the key's curve; drives the row when it names one
};

// False for a key of another class than the track's keys (scripts may store any key anywhere).
bool ReadKey(CTrackKeyBase* key, bool colour, int32_t row, RowKey* out) {
    if (colour) {
        auto* k = Sequence_As<CColorTrackKey>(key);
        if (!k) return false;
        out->curve = &k->curve;
        out->value = row >= 0 && row < 4 ? float((k->value >> kColourShift[row]) & 0xFF) / 255.0f : 0.0f;
        return true;
    }
    if (auto* k = Sequence_As<CCurvedValueKey>(key)) {
        *out = {k->value, &k->curve};
        return true;
    }
    return false;
}

bool HasCurve(const KeyCurve& c) { return c.index != -1 || c.curve; }

CAnimCurve* CurveOf(const KeyCurve& c) {
    return c.embedded ? Sequence_As<CAnimCurve>(c.curve) : AnimCurveManager::GetCurve(c.index);
}

}  // namespace

void CSequenceParameterTrack::BuildChannel(int32_t r, float length) {
    if (r < 0) return;
    SetRowCount(r + 1);
    TrackRow& row = rows[size_t(r)];
    row.points.clear();
    row.built = true;
    IKeyframeStore* store = GetKeyframeStore();
    if (!store) return;

    const bool colour = type == 4;
    const float end = length + 1;
    auto append = [&](float x, float y) { row.points.push_back(TrackSample{x, y}); };

    for (int32_t i = 0; i < store->count; ++i) {
        const CKeyframeBase* keyframe = store->keyframes[i];
        const CKeyframeBase* next = i + 1 < store->count ? store->keyframes[i + 1] : nullptr;
        const float frame = keyframe->frame;

        RowKey key;
        auto* own = keyframe->channels->Find(r);
        if (own) {
            if (!ReadKey(own->value, colour, r, &key)) continue;
        } else {
            // Another channel's key drives this row when it has a curve (colour: always).
            CTrackKeyBase* first = Keyframe_GetFirstKey(keyframe);
            if (!first || !ReadKey(first, colour, r, &key) || (!colour && !HasCurve(*key.curve))) continue;
        }

        if (HasCurve(*key.curve)) {
            float span = keyframe->length;
            if (keyframe->stretch) {
                if (next) {
                    if (next->frame > frame) span = next->frame - frame;
                } else {
                    if (end <= 0) continue;
                    span = end - frame;
                }
            }
            CAnimCurve* curve = CurveOf(*key.curve);
            if (!curve) {
                Console_PrintfDebug("Could not find anim curve.\n");
                continue;
            }
            auto channels = int32_t(curve->channels.size());
            if (channels == 0) continue;
            curve->WriteChannelToTrackRow(this, r < channels ? r : channels - 1, r, frame, span,
                                          colour ? 1.0f / 255.0f : 1.0f);
            continue;
        }

        const float close = colour ? 1.0f : 0.0f;
        append(frame, key.value);
        if (keyframe->stretch) {
            if (next) {
                if (next->frame > frame + 1) append(next->frame - close, key.value);
            } else if (end - frame > 1) {
                append(end, key.value);
            }
        } else if (keyframe->length > 1) {
            append(frame + keyframe->length - close, key.value);
        }
    }
}
