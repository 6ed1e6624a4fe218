/*
 * Evaluates graphic, text effect and particle tracks for one sequence instance, finding the active
 * key through the track's linked keyframe store. The graphic pass writes the sprite into the node
 * and collects the message events its sequence passed since the previous head. The text pass
 * derives switches from parameter values already in the node, so those must be evaluated first.
 * For particles the draw pass creates, swaps and draws the system, while the evaluate pass just
 * moves and steps one that exists. Both find it by track id in the instance's maps, which
 * SequenceInstance_DestroyParticleSystems empties.
 */
#include "runner/sequences/track_passes.h"

#include <algorithm>
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_events.h"
#include "runner/particles/particle_draw.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_system_assets.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_update.h"
#include "runner/sequences/sequence_instance.h"

namespace {

// The message keys of the sprite's own sequence S between the key-local times of the two heads.
// Times convert into S's frames at S playbackSpeed / outer playbackSpeed, times fps when S counts
// per game frame; S's length ends the lookups.
void CollectSpriteEvents(TrackEvalNode* node, CSequenceInstance* instance, const CSequence* outer, double fps,
                         float direction, float previousHead, float head, CSequence* s, const CSprite* sprite,
                         const IKeyframeStore* store, int32_t key) {
    // A node whose image index was set explicitly does not follow the head, and a sprite with
    // fewer than two frames has no progress to report.
    if (!s || (node->explicitFlags & kNodeExplicitImageIndex) || sprite->numFrames < 2) return;
    const float start = store->keyframes[key]->frame;
    const float end = start + store->GetKeyLength(key, outer->length);
    // Clamps to the key's span and makes the time relative to its start: for a key from 10 to 20,
    // heads 8 and 13 give 0 and 3. The max keeps the upper bound from falling below the lower,
    // which std::clamp does not allow.
    const auto local = [&](float h) { return std::clamp(h, start, std::max(start, end)) - start; };
    float position = local(head);
    float previous = local(previousHead);
    if ((node->explicitFlags & kNodeExplicitImageSpeed) && node->imagePosition >= 0) {
        // Keeps the distance the head travelled but ends it at the node's own image position:
        // local times 0 and 3 with imagePosition 7 become 4 and 7. previous must be computed
        // first, as it needs the old position.
        previous = node->imagePosition - (position - previous);
        position = node->imagePosition;
    }
    // With speeds 15 and 30 the rate is 0.5, so 10 outer frames are 5 of S. If S runs at 1 per
    // game frame and fps is 60, the rate is 1/30 * 60 = 2.
    double rate = double(s->playbackSpeed) / double(outer->playbackSpeed);
    if (s->playbackSpeedType != 0) rate *= fps;
    // An outer playbackSpeed of 0 gives infinity or NaN, which can't be turned into a frame time.
    if (!std::isfinite(rate)) return;
    const CSequenceBaseTrack* first = s->tracks.first;
    if (!first || first->type != 13) return;
    Sequence_CollectSpriteEvents(s, instance->id, fps, s->playbackSpeed, direction,
                                 s->FoldTime(float(previous * rate)), s->FoldTime(float(position * rate)));
}

}  // namespace

void SequenceTrack_EvaluateGraphic(TrackEvalNode* node, CSequenceInstance* instance, const CSequence* sequence,
                                   CSequenceBaseTrack* track, double fps, float direction, float previousHead,
                                   float head, bool reevaluated) {
    // Cleared before anything can return, so a missing key or sprite leaves no sprite of an
    // earlier frame in the slot.
    node->slots[0] = -1;
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store) return;
    const int32_t key = store->FindKeyAt(head, sequence->length);
    if (key < 0) return;
    const auto* data = Sequence_As<CGraphicTrackKey>(Keyframe_GetFirstKey(store->keyframes[key]));
    CSprite* sprite = data ? Sprite_Get(data->spriteIndex) : nullptr;
    if (!sprite) return;
    node->slots[0] = data->spriteIndex;
    // The sprite's origin is added to the node's, so doing it again on values that already contain
    // it would count it twice, 16 becoming 32. An origin component set explicitly is left as it
    // is.
    if (reevaluated) {
        if (!(node->explicitFlags & kNodeExplicitXOrigin)) node->xorigin += float(sprite->xOrigin);
        if (!(node->explicitFlags & kNodeExplicitYOrigin)) node->yorigin += float(sprite->yOrigin);
    }
    CollectSpriteEvents(node, instance, sequence, fps, direction, previousHead, head, sprite->sequence, sprite, store,
                        key);
}

void SequenceTrack_UpdateTextEffectFlags(TrackEvalNode* node, CSequenceBaseTrack* track, float head, float length) {
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store || store->FindKeyAt(head, length) < 0 || !node->textEffects) return;
    TextEffectRecord& e = *node->textEffects;
    e.effectsEnabled = false;
    const auto has = [&](int k) { return (node->setMask >> k) & 1; };
    // Covers bits 24 to 33, the text effect kinds. With none set, only effectsEnabled has been
    // cleared and the other three switches keep their values.
    if (!((node->setMask >> 24) & 0x3FF)) return;
    if (has(24) && e.thickness != 0) e.effectsEnabled = true;
    // White at full alpha is the neutral core colour and needs no effect. A glow, outline or
    // shadow colour alone enables nothing, as bits 28, 30 and 33 are not tested below.
    if (has(25) && ((e.coreColour & 0xFFFFFF) != 0xFFFFFF || e.coreAlpha != 1)) e.effectsEnabled = true;
    e.glowEnabled = (has(26) && e.glowStart != 0) || (has(27) && e.glowEnd != 0);
    e.outlineEnabled = has(29) && e.outlineDist != 0;
    e.dropShadowEnabled = (has(31) && e.shadowSoftness != 0) || (has(32) && (e.shadowOffsetX != 0 || e.shadowOffsetY != 0));
    if (e.glowEnabled || e.outlineEnabled || e.dropShadowEnabled) e.effectsEnabled = true;
}

namespace {

int32_t SystemOf(CSequenceInstance* instance, const CSequenceBaseTrack* track) {
    auto* found = instance->particleSystems.Find(track->trackId);
    return found ? found->value : -1;
}

// Gives null when the track has no keyframes, the head is on none, or the key is of another class.
CParticleTrackKey* ActiveParticleKey(CSequenceBaseTrack* track, float head, float length) {
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    const int32_t k = store ? store->FindKeyAt(head, length) : -1;
    return k >= 0 ? Sequence_As<CParticleTrackKey>(Keyframe_GetFirstKey(store->keyframes[k])) : nullptr;
}

}  // namespace

// Does nothing until SequenceTrack_DrawParticle has made a system for the track.
void SequenceTrack_EvaluateParticle(CSequenceInstance* instance, TrackEvalNode*, const Matrix& world,
                                    CSequenceBaseTrack* track, float head, float length) {
    if (!ActiveParticleKey(track, head, length)) return;
    const int32_t id = SystemOf(instance, track);
    CParticleSystem* system = id >= 0 ? ParticleSystem_Get(id) : nullptr;
    if (!system) return;
    ParticleSystem_SetMatrix(id, world.m);
    // When playback wrapped, emitters start over. The delay is reset before it is tested, so a
    // burst emitter (mode 1) with a delay does not fire here at once.
    if (instance->wrapped)
        for (size_t e = 0; e < system->emitters.size(); ++e) {
            CParticleEmitter* emitter = system->emitters[e];
            if (!emitter) continue;
            ParticleEmitter_ResetDelay(emitter);
            if (emitter->enabled && emitter->mode == 1 && !(emitter->delayRemaining > 0))
                ParticleSystem_BurstEmitter(id, int32_t(e), int32_t(emitter->number));
        }
    ParticleSystem_Update(id);
}

// Compares the active key's asset with the one remembered for the track. Moving from asset 4 to 7
// destroys the old system and makes a new one; with no active key the asset is -1, so the system
// is just destroyed.
void SequenceTrack_DrawParticle(CSequenceInstance* instance, CSequenceBaseTrack* track, float head, float length,
                                uint32_t colour, float alpha) {
    CParticleTrackKey* key = ActiveParticleKey(track, head, length);
    const int32_t asset = key ? key->particleSystemIndex : -1;
    auto* remembered = instance->particleAssets.Find(track->trackId);
    const int32_t rememberedAsset = remembered ? remembered->value : -1;
    int32_t id = SystemOf(instance, track);
    if (id >= 0 && rememberedAsset != asset) {
        ParticleSystem_Destroy(id);
        instance->particleSystems.Delete(track->trackId);
        id = -1;
    }
    // remembered points into the map, so it must not be used after the Delete; each path through
    // the function calls this once, as its last use.
    const auto remember = [&] {
        if (remembered && remembered->value == asset) return;
        instance->particleAssets.Delete(track->trackId);
        instance->particleAssets.Insert(track->trackId, asset);
    };
    if (id < 0) {
        const CParticleSystemAsset* source = asset >= 0 ? ParticleSystemAsset_Get(asset) : nullptr;
        id = source ? source->CreateInstance(-1, false, nullptr) : -1;
        if (id < 0) {
            remember();
            return;
        }
        // Automatic drawing and updating are turned off because these passes do both; otherwise
        // the system would be drawn and stepped twice.
        ParticleSystem_SetAutoDraw(id, false);
        ParticleSystem_SetAutoUpdate(id, false);
        instance->particleSystems.Insert(track->trackId, id);
    }
    ParticleSystem_Draw(id, colour, alpha);
    remember();
}

void SequenceInstance_DestroyParticleSystems(CSequenceInstance* instance) {
    instance->particleSystems.ForEach([](const CHashMap<int32_t, int32_t>::Element& e) {
        // The existence test covers a system that was destroyed elsewhere while its id stayed in
        // the map.
        if (ParticleSystem_Exists(e.value)) ParticleSystem_Destroy(e.value);
    });
    instance->particleSystems.Free();
    instance->particleAssets.Free();
}
