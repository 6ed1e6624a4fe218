/*
 * Creates the instances that instance tracks call for and poses them while the sequence plays. The
 * instance map, keyed by evaluation path, links the two: the creation pass records an entry per
 * key, and evaluation rebuilds the path to find that entry's instance. Overrides are recorded in
 * the same entries, with a flag telling whether the sequence may destroy the instance. Evaluation
 * turns the track's world matrix into position, angle and scale, then writes the properties that
 * tracks or the element have set.
 */
#include "runner/sequences/track_instances.h"

#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_records.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/track_key_walk.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/room_instances.h"

namespace {

// Both bits are set on creation and again at evaluation. Handing control back clears only
// kControlled, while the final release clears both.
constexpr uint32_t kCreatedBySequence = 0x800000;
constexpr uint32_t kControlled = 0x20000;

// A negative id returns null without a lookup, so entries whose instanceId is -1 can be passed in
// directly.
CInstance* LiveInstance(int32_t id) {
    CInstance* i = id >= 0 ? Instance_FindById(id) : nullptr;
    return i && Instance_IsLive(i) ? i : nullptr;
}

// An instance of object at (0, 0), on the layer or at depth 0, made for and driven by the sequence.
CInstance* MakeInstance(CSequenceInstance* owner, int32_t object, int32_t layerId) {
    if (!RoomInstances_Current()) return nullptr;
    if (!Object_Exists(object)) {
        Error_Raise("Creating instance for non-existing object: %d", object);
        return nullptr;
    }
    float depth = 0;
    // Without a layer the depth stays 0; a layer id that is not in the current room cancels the
    // creation.
    if (layerId != -1) {
        const CRoomLayer* layer = RoomLayerManager::GetLayerFromID(RoomLayerManager::CurrentRoom(), layerId);
        if (!layer) {
            Console_Printf("Specified layer does not exist\n");
            return nullptr;
        }
        depth = float(layer->depth);
    }
    CInstance* i = RoomInstances_CreateInstance(object, 0, 0, depth, layerId);
    if (!i) return nullptr;
    // The flags and the owning sequence are set before any event runs, so code in Pre-Create and
    // Create already sees the instance as belonging to the sequence.
    i->instanceFlags |= kCreatedBySequence | kControlled;
    i->sequenceInstance = owner;
    GC_WriteBarrier(i, owner);
    PerformEvent(i, i, kEventPreCreate, 0);
    // The created flag goes on between the two events: Pre-Create runs without it, Create with it.
    i->instanceFlags |= INSTANCE_FLAG_CREATED;
    PerformEvent(i, i, kEventCreate, 0);
    return i;
}

// An instance supplied by id is not owned and is left alone, as is one that is no longer live.
void DestroyOwned(const TrackInstanceEntry& e) {
    if (!e.owned) return;
    if (CInstance* i = LiveInstance(e.instanceId)) Command_Destroy(i);
}

template <class Fn>
void ForEachEntry(CSequenceInstance* instance, Fn&& fn) {
    instance->instanceMap.ForEach([&](const SequencePathMap<TrackInstanceEntry>::Element& e) {
        fn(const_cast<TrackInstanceEntry&>(e.value));
    });
}

}  // namespace

void SequenceInstance_CreateTrackInstances(CSequenceInstance* instance, CSequenceBaseTrack* first,
                                           int32_t overrideObject, int32_t overrideValue, int32_t layerId) {
    SequenceTracks_WalkKeys<CInstanceTrackKey>(first, 14, [&](CInstanceTrackKey* key) {
        const int32_t d = key->objectIndex;
        // Keys without an object are dropped here, so an overrideObject of -1 can match no key
        // below and acts as no override.
        if (d == -1) return;
        SequencePath path = SequenceEvalStack_CopyPath();
        auto* found = instance->instanceMap.Find(path);
        // An overrideObject of -3 matches each key that has an object; another value matches only
        // keys of that object.
        if (overrideObject == -3 || overrideObject == d) {
            if (found) {
                // The old instance is destroyed before its entry goes, because the entry holds the
                // only id this map has for it.
                DestroyOwned(found->value);
                instance->instanceMap.Delete(path);
            }
            TrackInstanceEntry entry;
            entry.key = key;
            // Above 9999 the value is an instance id (object indices stay below it): that instance is driven but
            // not owned, so the sequence never destroys it.
            if (overrideValue > 9999) {
                entry.instanceId = overrideValue;
            } else {
                // Only the replacement object is noted; no instance is made yet. If object 5 is
                // overridden with 12, a later call without a matching override reaches the branch
                // below and creates the instance of 12.
                entry.overrideObject = overrideValue;
                entry.owned = true;
            }
            instance->instanceMap.Insert(path, entry);
        } else if (found) {
            TrackInstanceEntry& e = found->value;
            // The instanceId test keeps repeated calls from creating a second instance for the
            // same key.
            if (e.overrideObject != -1 && e.instanceId == -1)
                if (CInstance* made = MakeInstance(instance, e.overrideObject, layerId)) e.instanceId = made->id;
        } else if (CInstance* made = MakeInstance(instance, d, layerId)) {
            TrackInstanceEntry entry;
            entry.key = key;
            entry.instanceId = made->id;
            entry.owned = true;
            instance->instanceMap.Insert(path, entry);
        }
        SequencePath_Free(&path);
    });
}

// Losing control leaves the created-by-sequence flag in place. Evaluating the instance's track
// again takes control back, since that pass sets the flag and the link itself.
void SequenceInstance_SetInstancesControlled(CSequenceInstance* instance, bool controlled) {
    ForEachEntry(instance, [&](TrackInstanceEntry& e) {
        CInstance* i = LiveInstance(e.instanceId);
        if (!i) return;
        if (controlled) {
            i->instanceFlags |= kControlled;
            i->sequenceInstance = instance;
            GC_WriteBarrier(i, instance);
        } else {
            i->instanceFlags &= ~kControlled;
            i->sequenceInstance = nullptr;
        }
    });
}

void SequenceInstance_ReleaseControlledInstances(CSequenceInstance* instance) {
    ForEachEntry(instance, [&](TrackInstanceEntry& e) {
        if (CInstance* i = LiveInstance(e.instanceId)) {
            // The link is cut before destruction, so an owned instance is destroyed as a free one
            // and an instance that is not owned simply carries on.
            i->instanceFlags &= ~(kControlled | kCreatedBySequence);
            i->sequenceInstance = nullptr;
            DestroyOwned(e);
        }
        // Has to follow DestroyOwned, which finds the instance through this id.
        e.instanceId = -1;
    });
}

namespace {

// The transform an instance takes from the track's world matrix (row vectors): a mirrored matrix
// becomes a negative scale, in x (turned round by 180 degrees) unless the node's own rotation
// explains the angle.
struct InstancePose {
    float x, y, angle, xscale, yscale;  // room pixels, degrees, multiples
};

InstancePose PoseOf(const Matrix& world, float rotation) {
    // Elements 12 and 13 are the translation. The angle is negated because room y points down: a
    // first row of (0, -1) gives atan2 = -90 and so an angle of 90.
    const float* m = world.m;
    InstancePose p{m[12], m[13], -std::atan2(m[1], m[0]) * (180.0f / kInstancePi),
                   std::sqrt(m[0] * m[0] + m[1] * m[1]), std::sqrt(m[4] * m[4] + m[5] * m[5])};
    // A negative determinant means the matrix mirrors. Scale (-1, 1) without rotation reads as
    // angle -180, which differs from the node's 0, so xscale becomes -1 and the angle -360, the
    // same as 0. Scale (1, -1) reads as angle 0, which matches, so yscale becomes -1 instead.
    if (m[5] * m[0] - m[4] * m[1] < 0) {
        if (std::fabs(p.angle - rotation) > 0.0001f) {
            p.xscale = -p.xscale;
            p.angle -= 180;
        } else {
            p.yscale = -p.yscale;
        }
    }
    return p;
}

// The image index of a sprite backed by a sequence S at the node's integrated image position,
// converted into S's frames; unchanged (false) when there is nothing to follow.
bool SequenceSpriteFrame(const CInstance* i, const TrackEvalNode* node, const CSequence* sequence, double fps,
                         float* frame) {
    const CSprite* sprite = Sprite_Get(i->spriteIndex);
    const CSequence* s = sprite ? sprite->sequence : nullptr;
    CSequenceBaseTrack* frames = s ? s->tracks.first : nullptr;
    // Only a first track of type 13 is followed; a sprite without such a track keeps its image
    // index.
    IKeyframeStore* store = frames && frames->type == 13 ? frames->GetKeyframeStore() : nullptr;
    if (!store || node->imagePosition < 0) return false;
    // Converts by the ratio of the two speeds: a sprite sequence at 15 inside one at 60 gives
    // 0.25, so image position 8 becomes 2. A nonzero speed type on the sprite's sequence also
    // multiplies by fps.
    double f = double(s->playbackSpeed) / double(sequence->playbackSpeed);
    if (s->playbackSpeedType != 0) f *= fps;
    // A playback speed of 0 in the outer sequence makes the ratio infinite or NaN; position 0 is
    // used then. FoldTime applies the sprite sequence's own playback mode.
    const float p = std::isfinite(f) ? s->FoldTime(float(node->imagePosition * f)) : 0;
    // Where no key covers the position, the frame is -1 and the function still returns true, so
    // the caller writes -1.
    const int32_t key = store->FindKeyAt(p, s->length);
    const auto* data = key >= 0 ? Sequence_As<CSpriteFramesTrackKey>(Keyframe_GetFirstKey(store->keyframes[key])) : nullptr;
    *frame = data ? float(data->imageIndex) : -1;
    return true;
}

// The active key's instance takes what the node and the element set: position, angle, scale,
// colour and image state.
void ApplyActive(CInstance* i, const SequenceElement* element, const CSequence* sequence, const TrackEvalNode* node,
                 const InstancePose& pose, double fps) {
    const CRoomLayer* layer = element->layer;
    const bool layerOffset = layer && (layer->xOffset != 0 || layer->yOffset != 0);
    // Position, angle and scale are written when either the node or the element has changed them;
    // nodeSet asks about the node alone.
    const auto set = [&](int bit) { return ((node->setMask | element->changes) >> bit) & 1; };
    const auto nodeSet = [&](int bit) { return (node->setMask >> bit) & 1; };
    // Only what a track or the element set is written: the rest stays the instance's own, which its events may
    // move.
    if (set(14) || layerOffset) i->SetPosition(pose.x, pose.y);
    if (set(8)) i->SetImageAngle(pose.angle);
    if (set(15)) {
        i->SetImageXScale(pose.xscale);
        i->SetImageYScale(pose.yscale);
    }
    const uint32_t blend = uint32_t(element->blend) & 0xFFFFFF;
    // A blend of 0xFFFFFF and an alpha of 1 are neutral, so with no colour track the instance
    // keeps its own blend and alpha.
    if (nodeSet(10) || blend != 0xFFFFFF || element->alpha != 1) {
        float rgb[3] = {node->colormultiply[0], node->colormultiply[1], node->colormultiply[2]};
        // Red is the lowest byte: a blend of 0x0000FF over a multiplier of (1, 1, 1) leaves (1, 0,
        // 0), packed again as 0x0000FF.
        if (blend != 0xFFFFFF)
            for (int b = 0; b < 3; ++b) rgb[b] *= float((blend >> (8 * b)) & 0xFF) / 255.0f;
        i->imageBlend = (uint32_t(int32_t(rgb[0] * 255)) & 0xFF) | (uint32_t(int32_t(rgb[1] * 255)) & 0xFF) << 8 |
                        (uint32_t(int32_t(rgb[2] * 255)) & 0xFF) << 16;
        i->imageAlpha = element->alpha * node->colormultiply[3];
        i->UpdateSimpleDrawFlag();
    }
    if (nodeSet(17)) i->imageSpeed = node->imagespeed;
    float frame = 0;
    // An image index set by a track wins over the frame followed from the sprite's own sequence.
    if (nodeSet(18)) i->imageIndex = node->imageindex;
    else if (SequenceSpriteFrame(i, node, sequence, fps, &frame)) i->imageIndex = frame;
}

}  // namespace

void SequenceTrack_EvaluateInstance(const SequenceElement* element, const CSequence* sequence,
                                    CSequenceInstance* instance, TrackEvalNode* node, const Matrix& world,
                                    CSequenceBaseTrack* track, float head, double fps) {
    // Stays -4 unless the active key turns out to have a live instance.
    node->slots[0] = -4;
    IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store) return;
    const InstancePose pose = PoseOf(world, node->rotation);
    const int32_t active = store->FindKeyAt(head, sequence->length);
    // Inactive keys are visited as well, because their instances must be hidden once the head
    // leaves them.
    for (int32_t k = 0; k < store->count; ++k) {
        CKeyframeBase* keyframe = store->keyframes[k];
        if (!keyframe || !keyframe->channels) continue;
        SequenceEvalStack_PushObject(keyframe);
        keyframe->channels->ForEach([&](const KeyChannelMap::Element& c) {
            if (!c.value) return;
            SequenceEvalStack_PushObject(c.value);
            SequencePath path = SequenceEvalStack_CopyPath();
            auto* entry = instance->instanceMap.Find(path);
            SequencePath_Free(&path);
            if (CInstance* i = entry ? LiveInstance(entry->value.instanceId) : nullptr) {
                // Repeated on each evaluation, which also brings in instances supplied by id, as
                // those never passed through MakeInstance.
                i->instanceFlags |= kCreatedBySequence | kControlled;
                i->sequenceInstance = instance;
                GC_WriteBarrier(i, instance);
                // Every key's instance exists from the start; only the active key's is shown and driven.
                if (k != active) {
                    i->instanceFlags &= ~INSTANCE_FLAG_VISIBLE;
                } else {
                    node->slots[0] = i->id;
                    i->instanceFlags |= INSTANCE_FLAG_VISIBLE;
                    ApplyActive(i, element, sequence, node, pose, fps);
                }
            }
            SequenceEvalStack_Pop();
        });
        SequenceEvalStack_Pop();
    }
}
