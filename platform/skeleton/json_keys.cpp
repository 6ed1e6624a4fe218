/*
 * Walks the key lists of timelines, checking each key and appending it to the timeline's flat
 * arrays. ReadKeyTimes handles what all keys share, the time and the animation's duration, and
 * calls back for the rest. ReadCurveKeys builds on it for keys with values and a curve, taking the
 * values from a KeyValues function, which NumberFields can make from a table of fields.
 */
#include "platform/skeleton/json_keys.h"

#include "platform/skeleton/animation.h"

#include <algorithm>
#include <vector>

bool ReadKeyTimes(JsonReadContext& ctx, json_object* keys, float* duration, const std::string& where,
                  const std::function<bool(json_object* key, float time, const std::string& where)>& fn) {
    float last = 0;
    const size_t count = json_object_array_length(keys);
    for (size_t k = 0; k < count; ++k) {
        const std::string keyWhere = where + " key " + std::to_string(k);
        json_object* key = nullptr;
        float time = 0;
        if (!JsonObjectAt(ctx, keys, k, &key, where) || !JsonFloat(ctx, key, "time", 0, &time, keyWhere)) return false;
        // Equal times pass, so two keys may share one moment; they stay in text order.
        if (time < 0 || time < last) return ctx.Fail(keyWhere, "'time' is negative or before the key before it");
        last = time;
        *duration = std::max(*duration, time);
        if (!fn(key, time, keyWhere)) return false;
    }
    return true;
}

bool ReadCurveKeys(JsonReadContext& ctx, json_object* keys, int values, const KeyValues& read, spCurveTimeline* timeline,
                   float* duration, const std::string& where) {
    // One buffer serves all keys, so read has to write each of its values every time, or the
    // previous key's would remain.
    std::vector<float> v(static_cast<size_t>(values));
    return ReadKeyTimes(ctx, keys, duration, where, [&](json_object* key, float time, const std::string& at) {
        if (!read(key, v.data(), at)) return false;
        unsigned char curve = SP_CURVE_LINEAR;
        // Room for 4 controls for each of at most 7 values, so callers must keep values at 7 or
        // below. It starts as zeros for keys without a Bézier curve.
        float controls[4 * 7] = {};
        json_object* c = JsonMember(key, "curve");
        if (c && json_object_get_type(c) == json_type_string) {
            if (std::string(json_object_get_string(c)) != "stepped")
                return ctx.Fail(at, "'curve' is neither \"stepped\" nor a list of numbers");
            curve = SP_CURVE_STEPPED;
        } else if (c) {
            if (json_object_get_type(c) != json_type_array ||
                json_object_array_length(c) != static_cast<size_t>(values) * 4)
                return ctx.Fail(at, "'curve' is not \"stepped\" or a list of " + std::to_string(values * 4) + " numbers");
            for (size_t i = 0; i < static_cast<size_t>(values) * 4; ++i)
                if (!JsonFloatAt(ctx, c, i, &controls[i], at + " 'curve'")) return false;
            curve = SP_CURVE_BEZIER;
        }
        // This comes after the checks so that keys without a timeline are still verified in full.
        if (!timeline) return true;
        // Nothing is appended until the whole key is good, which keeps the arrays in step. With 2
        // values a key adds 3 floats to frames (time first), 1 entry to curves and 8 floats to
        // bezier, even when linear or stepped, so key k starts at a fixed multiple in each.
        timeline->frames.push_back(time);
        timeline->frames.insert(timeline->frames.end(), v.begin(), v.end());
        timeline->curves.push_back(curve);
        timeline->bezier.insert(timeline->bezier.end(), controls, controls + values * 4);
        return true;
    });
}

KeyValues NumberFields(JsonReadContext& ctx, std::initializer_list<std::pair<const char*, float>> list) {
    // Copied because an initializer list's array dies with the caller's expression, while the
    // returned function lives on. ctx is held by reference and must outlive that function.
    std::vector<std::pair<const char*, float>> fields(list);
    return [&ctx, fields](json_object* key, float* out, const std::string& where) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // A default of -2 reads out[1] and -4 reads out[3]. The field referred to must stand
            // earlier in the list, so that its value for this key is already in out.
            const float fallback = fields[i].second < 0 ? out[static_cast<size_t>(-fields[i].second - 1)] : fields[i].second;
            if (!JsonFloat(ctx, key, fields[i].first, fallback, &out[i], where)) return false;
        }
        return true;
    };
}
