#include "runner/sequences/track_passes.h"

#include <algorithm>
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_events.h"
#include "runner/sequences/sequence_instance.h"

namespace {

// The message keys of the sprite's own sequence S between the key-local times of the two heads.
// Times convert into S's frames at S playbackSpeed / outer playbackSpeed, times fps when S counts
// per game frame; S's length ends the lookups.
void CollectSpriteEvents(TrackEvalNode* node, CSequenceInstance* instance, const CSequence* outer, double fps,
                         float direction, float previousHead, float head, CSequence* s, const CSprite* sprite,
                         const IKeyframeStore* store, int32_t key) {
    if (!s || (node->explicitFlags & kNodeExplicitImageIndex) || sprite->numFrames < 2) return;
    const float start = store->keyframes[key]->frame;
    const float end = start + store->GetKeyLength(key, outer->length);
    const auto local = [&](float h) { return std::clamp(h, start, std::max(start, end)) - start; };
    float position = local(head);
    float previous = local(previousHead);
    if ((node->explicitFlags & kNodeExplicitImageSpeed) && node->imagePosition >= 0) {
        previous = node->imagePosition - (position - previous);
        position = node->imagePosition;
    }
    double rate = double(s->playbackSpeed) / double(outer->playbackSpeed);
    if (s->playbackSpeedType != 0) rate *= fps;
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
    node->slots[0] = -1;
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store) return;
    const int32_t key = store->FindKeyAt(head, sequence->length);
    if (key < 0) return;
    const auto* data = Sequence_As<CGraphicTrackKey>(Keyframe_GetFirstKey(store->keyframes[key]));
    CSprite* sprite = data ? Sprite_Get(data->spriteIndex) : nullptr;
    if (!sprite) return;
    node->slots[0] = data->spriteIndex;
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
    if (!((node->setMask >> 24) & 0x3FF)) return;
    if (has(24) && e.thickness != 0) e.effectsEnabled = true;
    if (has(25) && ((e.coreColour & 0xFFFFFF) != 0xFFFFFF || e.coreAlpha != 1)) e.effectsEnabled = true;
    e.glowEnabled = (has(26) && e.glowStart != 0) || (has(27) && e.glowEnd != 0);
    e.outlineEnabled = has(29) && e.outlineDist != 0;
    e.dropShadowEnabled = (has(31) && e.shadowSoftness != 0) || (has(32) && (e.shadowOffsetX != 0 || e.shadowOffsetY != 0));
    if (e.glowEnabled || e.outlineEnabled || e.dropShadowEnabled) e.effectsEnabled = true;
}
