#include "runner/sequences/sprite_sequence_play.h"

#include <algorithm>
#include <cmath>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/containers/float_wrap.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_compare.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/room_layers.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_events.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/game_clock.h"
#include "runner/shell/room.h"

namespace {

CSequence* OwnSequence(int32_t spriteIndex) {
    CSprite* sprite = Sprite_Get(spriteIndex);
    return sprite ? sprite->sequence : nullptr;
}

// The sequence's first track when it is a sprite-frames track.
CSequenceBaseTrack* FramesTrack(const CSequence* sequence) {
    CSequenceBaseTrack* first = sequence->tracks.first;
    return first && first->type == 13 ? first : nullptr;
}

// The head's step for one game frame at speed 1; a stopped clock stops a sequence that counts in
// seconds.
double HeadStep(const CSequence* sequence, double fps) {
    if (sequence->playbackSpeedType == 0 && fps == 0) return 0;
    return sequence->FrameStep(fps);
}

// The element id an instance's messages name: the layer element placing it, -1 without one.
int32_t LayerElementId(const CInstance* instance) {
    CRoom* room = Room_Current();
    if (!room || !room->layers) return -1;
    auto* found = room->layers->instanceElements.Find(instance->id);
    return found && found->value ? found->value->id : -1;
}

struct HeadState {
    float* head;         // in frames
    float* previous;     // null when the owner keeps none
    float* speedFactor;  // its sign turns when ping-pong turns the head
    float* imageIndex;   // written from the frames track at the new head
};

// Moves the head and folds it; the image index follows the frames track. True when playback
// finished. speed is the signed speed the head moves at (its sign is the direction).
bool MoveHead(CSequence* sequence, const HeadState& s, float head, float speed, bool collect, int32_t id) {
    const float previous = *s.head;
    if (s.previous) *s.previous = previous;
    *s.head = head;
    float direction = speed < 0 ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    CSequence::ApplyPlaybackMode(sequence, s.head, &direction, &finished, &wrapped);
    // Ping-pong turned the head: the factor carries the new direction into the next step.
    if (speed != 0 && (direction < 0) != (speed < 0)) *s.speedFactor = -*s.speedFactor;
    if (CSequenceBaseTrack* frames = FramesTrack(sequence)) *s.imageIndex = frames->GetFrameAtTime(*s.head);
    if (collect && speed != 0 && sequence->messageEventKeyframes && sequence->messageEventKeyframes->count > 0)
        Sequence_CollectSpriteEvents(sequence, id, GameClock::GetFPS(), sequence->playbackSpeed, direction, previous,
                                     head);
    return finished;
}

// The head that shows an image index set by code: the index's place among the image count, spread
// over the frames track's keyframes.
float HeadForImageIndex(const CSequence* sequence, CSequenceBaseTrack* frames, float imageIndex, float imageCount) {
    IKeyframeStore* store = frames->GetKeyframeStore();
    const double epsilon = Math_GetEpsilon();
    double f = imageCount > 0 ? double(imageIndex) / double(imageCount) : 0;
    f -= std::trunc(f);
    if (f < 0) f += 1;
    if (!std::isfinite(f)) f = 0;
    const double scaled = f * store->count;
    double whole = std::floor(scaled);
    double remainder = scaled - whole;
    if (1 - remainder <= epsilon) {
        whole += 1;
        remainder = 0;
    }
    const int32_t k = int32_t(std::fmin(std::fmax(whole, 0), double(store->count - 1)));
    return store->keyframes[k]->frame + float(remainder) * store->GetKeyLength(k, sequence->length);
}

// A sprite element's sprite plays its sequence when the sequence's first track is a sprite-frames
// track with keyframes; its store then, else null.
IKeyframeStore* ElementFrames(const SpriteElement* element, CSequence** sequence) {
    *sequence = OwnSequence(element->spriteIndex);
    CSequenceBaseTrack* frames = *sequence ? FramesTrack(*sequence) : nullptr;
    IKeyframeStore* store = frames ? frames->GetKeyframeStore() : nullptr;
    return store && store->count > 0 ? store : nullptr;
}

}  // namespace

void Instance_SetSequenceHead(CInstance* instance, float head, bool fromImageIndex) {
    CSequence* sequence = OwnSequence(instance->spriteIndex);
    if (!sequence) return;
    const HeadState state{&instance->sequenceHead, &instance->sequenceHeadPrevious, &instance->sequenceHeadScale,
                          &instance->imageIndex};
    const float speed = instance->imageSpeed * instance->sequenceHeadScale;
    if (MoveHead(sequence, state, head, speed, !fromImageIndex, LayerElementId(instance)))
        PerformEvent(instance, instance, kEventOther, kOtherAnimationEnd);
}

bool Instance_UpdateSequenceAnimation(CInstance* instance) {
    CSequence* sequence = OwnSequence(instance->spriteIndex);
    if (!sequence) return false;
    CSequenceBaseTrack* frames = FramesTrack(sequence);
    IKeyframeStore* store = frames ? frames->GetKeyframeStore() : nullptr;
    if (store && store->count > 0) {
        const float shown = frames->GetFrameAtTime(instance->sequenceHead);
        if (std::fabs(double(instance->imageIndex) - double(shown)) > Math_GetEpsilon())
            Instance_SetSequenceHead(instance,
                                     HeadForImageIndex(sequence, frames, instance->imageIndex,
                                                       std::floor(instance->GetImageNumber())),
                                     true);
    }
    const double step = double(instance->imageSpeed) * instance->sequenceHeadScale *
                        HeadStep(sequence, GameClock::GetFPS());
    Instance_SetSequenceHead(instance, float(double(instance->sequenceHead) + step), false);
    return true;
}

bool SpriteElement_SetSequenceIndex(SpriteElement* element, float index) {
    CSequence* sequence = nullptr;
    IKeyframeStore* store = ElementFrames(element, &sequence);
    if (!store) return false;
    const float n = float(store->count);
    // A non-finite index has no place among the keyframes: it shows the first.
    const float v = std::isfinite(index) ? Float_Wrap(index, n) : 0.0f;
    const int32_t k = std::min(int32_t(v), store->count - 1);
    element->sequencePosition = store->keyframes[k]->frame + (v - float(k)) * store->keyframes[k]->length;
    element->imageIndex = v;
    return true;
}

bool SpriteElement_AdvanceSequence(SpriteElement* element, double fps) {
    CSequence* sequence = nullptr;
    if (!ElementFrames(element, &sequence)) return false;
    const float speed = element->imageSpeed * element->sequenceSpeedFactor;
    const double step = double(speed) * HeadStep(sequence, fps);
    const HeadState state{&element->sequencePosition, nullptr, &element->sequenceSpeedFactor, &element->imageIndex};
    MoveHead(sequence, state, float(double(element->sequencePosition) + step), speed, true, element->id);
    return true;
}
