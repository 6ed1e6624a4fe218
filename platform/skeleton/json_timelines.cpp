/*
 * Reads the animation timelines that drive constraints, deforms, the draw order and events. Each
 * reader finds its target in ctx.data, fills a new timeline through ReadCurveKeys or ReadKeyTimes,
 * which also extend the animation's duration, and passes it to animation->timelines once it is
 * complete and has a key. On a fault the unfinished timeline is destroyed, while those added
 * before stay with the animation. Bones, slots, constraints, skins with their linked meshes, and
 * events must all be read beforehand, because everything is looked up by name.
 */
#include "platform/skeleton/json_timelines.h"

#include "platform/skeleton/animation.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/event.h"
#include "platform/skeleton/json_keys.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

#include <limits>
#include <memory>

namespace {
namespace timeline_text {

// The index of the named constraint in its kind's list, or -1.
template <typename T>
int IndexOf(const std::vector<T*>& list, const std::string& name) {
    // The timelines store this position rather than a pointer, so the constraint lists must keep
    // their order once animations are read.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name) return static_cast<int>(i);
    return -1;
}

// Reads a constraint timeline's keys into a new timeline that the animation keeps (none when the
// list is empty).
bool ReadConstraintKeys(JsonReadContext& ctx, spAnimation* animation, json_object* keys, spTimelineType type,
                        int index, int values, const KeyValues& read, const std::string& where) {
    // A frame entry is the time followed by the values, hence values + 1: 3 floats for ik, 7 for
    // transform.
    auto timeline = std::make_unique<spConstraintTimeline>(type, values + 1);
    timeline->index = index;
    // Wraps read so that an ik key's switches are gathered in the same walk as its numbers. It
    // holds locals by reference, which is fine because ReadCurveKeys is done with it before this
    // function returns.
    const KeyValues withSwitches = [&](json_object* key, float* out, const std::string& w) {
        if (!read(key, out, w)) return false;
        if (type != SP_TIMELINE_IKCONSTRAINT) return true;
        // The switches are held from their key to the next.
        bool bend = true, compress = false, stretch = false;
        if (!JsonBool(ctx, key, "bendPositive", true, &bend, w) || !JsonBool(ctx, key, "compress", false, &compress, w) ||
            !JsonBool(ctx, key, "stretch", false, &stretch, w))
            return false;
        // One entry per key in each list, to match the key's position in frames. They are added
        // before the key's curve is checked, but a bad curve drops the whole timeline, so the
        // lists cannot end up out of step in a timeline that is kept.
        timeline->bendPositive.push_back(bend);
        timeline->compress.push_back(compress);
        timeline->stretch.push_back(stretch);
        return true;
    };
    // The timeline is still owned here, so returning on a fault frees it.
    if (!ReadCurveKeys(ctx, keys, values, withSwitches, timeline.get(), &animation->duration, where)) return false;
    // The editor's 4.0 runtime keeps the first key's mixShearY on every transform key, yet draws
    // each key's Bézier toward the next key's own value; content is made against it.
    if (type == SP_TIMELINE_TRANSFORMCONSTRAINT) {
        // For transform keys values is 6, so an entry is 7 floats: the time at 0, mixRotate at 1
        // and mixShearY at 6, which is n.
        const size_t entries = static_cast<size_t>(values + 1), n = static_cast<size_t>(values);
        std::vector<float>& frames = timeline->frames;
        std::vector<float>& toward = timeline->bezierToward;
        // Size divided by entry length is the number of keys, and each gets n targets. An empty
        // list gives 0, and both loops below then do nothing.
        toward.resize(frames.size() / entries * n);
        // This copy must be finished before the loop below overwrites mixShearY. Three keys with
        // 0.2, 0.8 and 0.5 get the targets 0.8, 0.5 and 0.5, and then all hold 0.2 in frames.
        for (size_t key = 0, at = 0; at < frames.size(); ++key, at += entries) {
            // The last key has no next one and takes its own values as the target.
            const size_t next = at + entries < frames.size() ? at + entries : at;
            // The + 1 steps over the time at the head of the entry.
            for (size_t i = 0; i < n; ++i) toward[key * n + i] = frames[next + 1 + i];
        }
        // Starts at the second entry and copies the first key's mixShearY, at frames[n], into each
        // later key.
        for (size_t at = entries; at < frames.size(); at += entries) frames[at + n] = frames[n];
    }
    // The animation takes over the pointer here. A timeline without keys is not released and is
    // destroyed on return.
    if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
    return true;
}

// Takes the three kinds in turn, joined with && so that the first fault ends the reading. A kind
// that the animation does not mention counts as success and adds nothing.
bool ReadConstraintTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    spSkeletonData* d = ctx.data;
    // A missing mixY takes the key's mixX, a missing mixScaleY its mixScaleX.
    const KeyValues ik = NumberFields(ctx, {{"mix", 1}, {"softness", 0}});
    // -2 points to field 1 and -4 to field 3, counting from 0, so the order of this list matters.
    // A key with just mixX 0.5 reads as 1, 0.5, 0.5, 1, 1, 1.
    const KeyValues transform = NumberFields(
        ctx, {{"mixRotate", 1}, {"mixX", 1}, {"mixY", -2}, {"mixScaleX", 1}, {"mixScaleY", -4}, {"mixShearY", 1}});
    const KeyValues pathMix = NumberFields(ctx, {{"mixRotate", 1}, {"mixX", 1}, {"mixY", -2}});
    // Shared by the position and spacing timelines, whose keys hold a single number.
    const KeyValues value = NumberFields(ctx, {{"value", 0}});
    return JsonEachMember(ctx, a, "ik", where, true,
                          [&](json_object* keys, const std::string& name, const std::string& at) {
                              const int index = IndexOf(d->ikConstraints, name);
                              if (index < 0) return ctx.Fail(at, "ik constraint not found");
                              // The value count must equal the number of fields in the reader
                              // passed with it: the reader writes one float per field into a
                              // buffer of that many floats. The same goes for 6 with transform, 1
                              // with value and 3 with pathMix.
                              return ReadConstraintKeys(ctx, animation, keys, SP_TIMELINE_IKCONSTRAINT, index, 2, ik, at);
                          }) &&
           JsonEachMember(ctx, a, "transform", where, true,
                          [&](json_object* keys, const std::string& name, const std::string& at) {
                              const int index = IndexOf(d->transformConstraints, name);
                              if (index < 0) return ctx.Fail(at, "transform constraint not found");
                              return ReadConstraintKeys(ctx, animation, keys, SP_TIMELINE_TRANSFORMCONSTRAINT, index, 6,
                                                        transform, at);
                          }) &&
           JsonEachMember(ctx, a, "path", where, false,
                          [&](json_object* byKind, const std::string& name, const std::string& pathWhere) {
                              const int index = IndexOf(d->pathConstraints, name);
                              if (index < 0) return ctx.Fail(pathWhere, "path constraint not found");
                              // Path timelines sit one level deeper, by constraint and then by
                              // kind, so the outer walk expects objects and this one lists. The
                              // null key makes it walk byKind itself, which the outer walk has
                              // found to be an object.
                              return JsonEachMember(
                                  ctx, byKind, nullptr, pathWhere, true,
                                  [&](json_object* keys, const std::string& kind, const std::string& at) {
                                      if (kind == "position")
                                          return ReadConstraintKeys(ctx, animation, keys,
                                                                    SP_TIMELINE_PATHCONSTRAINTPOSITION, index, 1, value, at);
                                      if (kind == "spacing")
                                          return ReadConstraintKeys(ctx, animation, keys,
                                                                    SP_TIMELINE_PATHCONSTRAINTSPACING, index, 1, value, at);
                                      if (kind == "mix")
                                          return ReadConstraintKeys(ctx, animation, keys, SP_TIMELINE_PATHCONSTRAINTMIX,
                                                                    index, 3, pathMix, at);
                                      // An unknown kind is a fault rather than skipped, so a
                                      // misspelt name does not silently lose its keys.
                                      return ctx.Fail(at, "unknown path timeline");
                                  });
                          });
}

// Deform keys of a vertex attachment of a skin: per key an offset and the vertex offsets from it.
bool ReadDeformTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    // Three nested walks lead to a key list: skin name, slot name, then attachment key. The inner
    // two pass a null key because they walk the value that the outer one handed them.
    return JsonEachMember(ctx, a, "deform", where, false, [&](json_object* bySlot, const std::string& skinName,
                                                               const std::string& skinWhere) {
        const spSkin* skin = spSkeletonData_findSkin(ctx.data, skinName.c_str());
        if (!skin) return ctx.Fail(skinWhere, "skin not found");
        return JsonEachMember(ctx, bySlot, nullptr, skinWhere, false, [&](json_object* byKey, const std::string& slotName,
                                                                          const std::string& slotWhere) {
            // The slot's index is half of the lookup in the skin, so the same attachment key under
            // another slot is a different target.
            const spSlotData* slot = spSkeletonData_findSlot(ctx.data, slotName.c_str());
            if (!slot) return ctx.Fail(slotWhere, "slot not found");
            return JsonEachMember(ctx, byKey, nullptr, slotWhere, true, [&](json_object* keys, const std::string& key,
                                                                            const std::string& at) {
                // A region has no vertices to move.
                auto* target = const_cast<spVertexAttachment*>(
                    spAttachment_vertices(spSkin_getAttachment(skin, slot->index, key.c_str())));
                if (!target) return ctx.Fail(at, "no vertex attachment of that name in the skin");
                auto timeline = std::make_unique<spDeformTimeline>();
                timeline->index = slot->index;
                timeline->attachment = target;
                // The number of floats in a full deform of this target, taken from its geometry.
                // It bounds the offset and vertices of every key, which is why a linked mesh must
                // have been given its geometry first.
                timeline->length = spVertexAttachment_deformLength(target);
                const int floats = timeline->length;
                // The key's own value is a placeholder: its curve's value is the 0..1 fraction.
                const KeyValues read = [&](json_object* k, float* out, const std::string& w) {
                    int offset = 0;
                    std::vector<float> vertices;
                    // Keeping offset between 0 and floats makes floats - offset below zero or
                    // more, so the cast to size_t cannot wrap. An offset equal to floats is
                    // allowed and leaves room for no vertices.
                    if (!JsonInt(ctx, k, "offset", 0, 0, floats, &offset, w) ||
                        !JsonFloats(ctx, k, "vertices", false, &vertices, w))
                        return false;
                    // With a length of 8 and an offset of 6, at most 2 floats fit.
                    if (vertices.size() > static_cast<size_t>(floats - offset))
                        return ctx.Fail(w, "'offset' and 'vertices' reach past the attachment's vertices");
                    out[0] = 0;
                    // Each key adds one offset and one vertex list, at the same position as its
                    // time in frames. A key without vertices adds an empty list, so the positions
                    // still agree.
                    timeline->offsets.push_back(offset);
                    timeline->vertices.push_back(std::move(vertices));
                    return true;
                };
                // One value per key, so a Bézier curve here is a list of 4 numbers.
                if (!ReadCurveKeys(ctx, keys, 1, read, timeline.get(), &animation->duration, at)) return false;
                if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
                return true;
            });
        });
    });
}

// One draw order key: the slots that moved, in setup order, each by its offset; the rest keep
// their order in the places left.
bool ReadDrawOrderKey(JsonReadContext& ctx, json_object* key, std::vector<int>* order, const std::string& where) {
    // The result maps place to slot: (*order)[p] is the setup index of the slot drawn at place p.
    const int slots = static_cast<int>(ctx.data->slots.size());
    // -1 marks a place that has no slot yet; the checks below rely on it to find clashes and gaps.
    order->assign(static_cast<size_t>(slots), -1);
    json_object* offsets = nullptr;
    if (!JsonArray(ctx, key, "offsets", false, &offsets, where)) return false;
    if (!offsets) {
        // A key without offsets puts the setup order back.
        for (int i = 0; i < slots; ++i) (*order)[static_cast<size_t>(i)] = i;
        return true;
    }
    // Slots that the key does not mention, collected in rising setup order.
    std::vector<int> unchanged;
    // The next setup index not yet dealt with. It only rises, so each slot is handled once, either
    // as moved or as unchanged.
    int original = 0;
    for (size_t i = 0; i < json_object_array_length(offsets); ++i) {
        const std::string at = where + " offset " + std::to_string(i);
        json_object* entry = nullptr;
        std::string slotName;
        int offset = 0;
        // Limiting the offset to the number of slots either way keeps the sum with original small;
        // the exact place is checked below.
        if (!JsonObjectAt(ctx, offsets, i, &entry, where) || !JsonString(ctx, entry, "slot", true, &slotName, at) ||
            !JsonInt(ctx, entry, "offset", 0, -slots, slots, &offset, at))
            return false;
        const spSlotData* slot = spSkeletonData_findSlot(ctx.data, slotName.c_str());
        if (!slot) return ctx.Fail(at, "slot " + Quoted(slotName) + " not found");
        // A smaller index has been passed already, either because the slot is listed twice or
        // because it is out of order. Refusing it also guarantees that the loop below, which
        // counts upward, reaches slot->index.
        if (slot->index < original) return ctx.Fail(at, "slots are not listed once each in setup order");
        while (original != slot->index) unchanged.push_back(original++);
        // original equals slot->index now, so the offset counts from the slot's setup place.
        const int place = original + offset;
        // The bounds come first in the test because place is then used as an index.
        if (place < 0 || place >= slots || (*order)[static_cast<size_t>(place)] != -1)
            return ctx.Fail(at, "'offset' moves the slot outside the draw order or onto another");
        (*order)[static_cast<size_t>(place)] = original++;
    }
    while (original < slots) unchanged.push_back(original++);
    // Filled from the back, taking the unchanged slots from the back too, which keeps their order.
    // With four slots and slot 0 moved by 2, place 2 holds 0 and unchanged is 1, 2, 3: place 3
    // gets 3, place 1 gets 2 and place 0 gets 1, so the order is 1, 2, 0, 3.
    for (int i = slots - 1; i >= 0; --i) {
        if ((*order)[static_cast<size_t>(i)] != -1) continue;
        // Each moved slot takes one place and every other slot is in unchanged, so the two should
        // run out together; the test keeps back() from being called on an empty vector.
        if (unchanged.empty()) return ctx.Fail(where, "'offsets' leave a place of the draw order empty");
        (*order)[static_cast<size_t>(i)] = unchanged.back();
        unchanged.pop_back();
    }
    return true;
}

// Draw order keys have no curve, so they go through ReadKeyTimes directly.
bool ReadDrawOrder(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    json_object* keys = nullptr;
    if (!JsonArray(ctx, a, "drawOrder", false, &keys, where)) return false;
    if (!keys) return true;
    auto timeline = std::make_unique<spDrawOrderTimeline>();
    if (!ReadKeyTimes(ctx, keys, &animation->duration, where + " 'drawOrder'",
                      [&](json_object* key, float time, const std::string& at) {
                          std::vector<int> order;
                          // The order is built in a local and added together with its time after
                          // it succeeds, so frames and drawOrders have one entry each per key.
                          if (!ReadDrawOrderKey(ctx, key, &order, at)) return false;
                          timeline->frames.push_back(time);
                          timeline->drawOrders.push_back(std::move(order));
                          return true;
                      }))
        return false;
    if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
    return true;
}

// Each key becomes an event of its own, which starts from the values of the event it names and
// replaces those that the key gives.
bool ReadEventKeys(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    json_object* keys = nullptr;
    if (!JsonArray(ctx, a, "events", false, &keys, where)) return false;
    if (!keys) return true;
    auto timeline = std::make_unique<spEventTimeline>();
    if (!ReadKeyTimes(ctx, keys, &animation->duration, where + " 'events'",
                      [&](json_object* key, float time, const std::string& at) {
                          std::string name;
                          if (!JsonString(ctx, key, "name", true, &name, at)) return false;
                          spEventData* data = spSkeletonData_findEvent(ctx.data, name.c_str());
                          if (!data) return ctx.Fail(at, "event " + Quoted(name) + " not found");
                          // Held by a unique_ptr until all fields are read, so a bad field frees
                          // it.
                          auto event = std::make_unique<spEvent>();
                          event->data = data;
                          event->time = time;
                          // Copied first because JsonString leaves its target alone when the key
                          // has no "string". The int and the float get their defaults as the
                          // fallback argument instead: if the event has 5 and the key no "int",
                          // the key's event gets 5.
                          event->stringValue = data->stringValue;
                          // Checked for form and then dropped, as in ReadEvents.
                          float volume = 1, balance = 0;
                          if (!JsonInt(ctx, key, "int", data->intValue, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max(), &event->intValue, at) ||
                              !JsonFloat(ctx, key, "float", data->floatValue, &event->floatValue, at) ||
                              !JsonString(ctx, key, "string", false, &event->stringValue, at) ||
                              !JsonFloat(ctx, key, "volume", 1, &volume, at) ||
                              !JsonFloat(ctx, key, "balance", 0, &balance, at))
                              return false;
                          // Keys may share a time, so several events can fall on one moment; they
                          // are kept in text order.
                          timeline->frames.push_back(time);
                          // From here the timeline holds the event.
                          timeline->events.push_back(event.release());
                          return true;
                      }))
        return false;
    if (timeline->frameCount() > 0) animation->timelines.push_back(timeline.release());
    return true;
}

}  // namespace timeline_text
}  // namespace

// The order of the calls is the order in which the timelines are added to the animation. The first
// reader to fail stops the rest, and ctx.error keeps its fault.
bool ReadOtherTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where) {
    using namespace timeline_text;
    return ReadConstraintTimelines(ctx, animation, a, where) && ReadDeformTimelines(ctx, animation, a, where) &&
           ReadDrawOrder(ctx, animation, a, where) && ReadEventKeys(ctx, animation, a, where);
}
