/*
 * Drives sound playback from audio tracks, using the instance's sound map as the state shared by
 * all passes. The map is keyed by evaluation path, so the creation pass has to put an emitter
 * there before evaluation can start a voice. Evaluation then walks the keys, rebuilds each path on
 * the evaluation stack, and starts, updates or stops the voice recorded under it. Effect tracks
 * write their values into the owner's bus or into effect objects, and the bus slots are refilled
 * while a key is active. The teardown functions go through the same map.
 */
#include "runner/sequences/track_audio.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/audio_emitters.h"
#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/track_key_walk.h"

namespace {

constexpr int32_t kBusKind = 34, kFirstEffectKind = 35, kLastEffectKind = 45;
// The effect type each of the kinds 35..45 makes.
constexpr int kEffectTypes[] = {0, 11, 1, 2, 8, 3, 9, 4, 7, 5, 6};

// The map hands out const elements; the cast lets callbacks change voice and emitter in place. The
// path that keys the entry is not touched, so later lookups still find it.
template <class Fn>
void ForEachEntry(CSequenceInstance* instance, Fn&& fn) {
    instance->soundMap.ForEach([&](const SequencePathMap<SequenceSoundEntry>::Element& e) {
        fn(const_cast<SequenceSoundEntry&>(e.value));
    });
}

// Looks without creating: null for a track that is not audio and for an audio track whose bus has
// not been made yet. Callers that must have a bus use NeedBus.
AudioBusStruct* BusOf(CSequenceBaseTrack* track) {
    auto* audio = Sequence_As<CSequenceAudioTrack>(track);
    return audio ? static_cast<AudioBusStruct*>(audio->bus) : nullptr;
}

// The audio track's bus, made on first need; null without audio.
AudioBusStruct* NeedBus(CSequenceBaseTrack* track) {
    auto* audio = Sequence_As<CSequenceAudioTrack>(track);
    if (!audio) return nullptr;
    if (!audio->bus)
        if (AudioBusStruct* made = AudioBus_Create()) {
            // The bus is a collected object, so the store into the track is followed by a write
            // barrier to tell the collector about the new reference.
            audio->bus = made;
            GC_WriteBarrier(audio, made);
        }
    return static_cast<AudioBusStruct*>(audio->bus);
}

AudioEffectStruct* EffectOf(CSequenceBaseTrack* track) {
    auto* fx = Sequence_As<CSequenceAudioEffectTrack>(track);
    return fx ? static_cast<AudioEffectStruct*>(fx->effect) : nullptr;
}

// Setting the voice to -1 makes a repeated call return at once, which matters because inactive
// keys are passed through here on each evaluation. The bus may be null.
void StopVoice(SequenceSoundEntry& e, AudioBusStruct* bus) {
    if (e.voice == -1) return;
    Audio_StopSound(e.voice);
    e.voice = -1;
    if (bus) Audio_BusClearEmitters(bus);
}

// Puts the effects of the audio-effect tracks into the bus's slots from 7 down and empties the
// slots below them; the emitter is moved onto the bus.
void AssignEffectSlots(CSequenceBaseTrack* track, int32_t emitter) {
    int slot = kAudioBusEffectSlots - 1;
    for (CSequenceBaseTrack* c = track->children.first; c; c = c->next) {
        AudioEffectStruct* effect = c->type == 19 ? EffectOf(c) : nullptr;
        if (!effect) continue;
        // The bus is requested only once an effect has been found, so a track without effects does
        // not get one made here.
        AudioBusStruct* bus = NeedBus(track);
        if (!bus) break;
        // With 8 slots, the first effect goes to 7 and the eighth to 0; a ninth finds slot at -1,
        // raises the error and ends the loop.
        if (slot < 0) {
            Error_Raise("Failed to assign effect to bus. Audio tracks cannot hold more than %d audio effect tracks\n",
                        kAudioBusEffectSlots);
            break;
        }
        if (bus->GetEffect(slot) != effect) bus->SetEffect(slot, effect);
        --slot;
    }
    AudioBusStruct* bus = BusOf(track);
    if (!bus) return;
    // Clears what removed effect tracks left behind. With two effects in slots 7 and 6, slot is 5
    // here and 5 to 0 are emptied.
    for (; slot >= 0; --slot)
        if (bus->GetEffect(slot)) bus->SetEffect(slot, nullptr);
    if (Audio_EmitterGetBus(emitter) != bus) Audio_EmitterSetBus(emitter, bus);
}

}  // namespace

void SequenceInstance_CreateAudioEmitters(CSequenceInstance* instance, CSequenceBaseTrack* first) {
    SequenceTracks_WalkKeys<CAudioTrackKey>(first, 2, [&](CAudioTrackKey* key) {
        // A key without a sound gets no entry, so evaluation finds nothing under its path and
        // skips it.
        if (key->soundIndex == -1) return;
        // This path must equal the one SequenceTrack_EvaluateAudio builds with the keyframe and
        // key pushed, or its lookup misses and the key stays silent.
        SequencePath path = SequenceEvalStack_CopyPath();
        if (!instance->soundMap.Find(path)) {
            SequenceSoundEntry entry;
            entry.emitter = Audio_EmitterCreate();
            // An emitter that could not be made leaves no entry, so the next call tries this path
            // again.
            if (Audio_EmitterExists(entry.emitter)) instance->soundMap.Insert(path, entry);
        }
        SequencePath_Free(&path);
    });
}

// Emitters and entries are kept, so a later evaluation can start voices on them again.
void SequenceInstance_StopSounds(CSequenceInstance* instance) {
    ForEachEntry(instance, [](SequenceSoundEntry& e) {
        Audio_StopSound(e.voice);
        Audio_BusClearEmitters(Audio_EmitterGetBus(e.emitter));
        e.voice = -1;
    });
}

void SequenceInstance_FreeSounds(CSequenceInstance* instance) {
    ForEachEntry(instance, [](SequenceSoundEntry& e) {
        if (!Audio_EmitterExists(e.emitter)) return;
        Audio_StopSound(e.voice);
        Audio_EmitterFree(e.emitter);
        e.voice = e.emitter = -1;
    });
}

void SequenceInstance_ReleaseSounds(CSequenceInstance* instance) {
    // Must come before the map is released, because the entries hold the emitter ids needed to
    // free them.
    SequenceInstance_FreeSounds(instance);
    instance->soundMap.Free();
}

void SequenceTrack_EvaluateAudio(CSequenceInstance* instance, const CSequence* sequence, TrackEvalNode* node,
                                 const Matrix& world, CSequenceBaseTrack* track, float head, float previousHead,
                                 float direction, double fps) {
    node->slots[0] = node->slots[1] = -1;
    IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store) return;
    const float x = world.m[12], y = world.m[13];
    // The three volumes multiply: 0.5 on the node, 0.8 on the instance and 0.5 on the sequence
    // give 0.2.
    const float gain = node->gain * instance->volume * sequence->volume;
    int32_t active = store->FindKeyAt(head, sequence->length);
    // No key has index -1, so finishing, pausing or hiding the track sends each voice found below
    // to StopVoice.
    if (instance->finished || instance->paused || !track->IsVisible()) active = -1;
    // Offsets are in seconds: frames over the frames played per second.
    double rate = double(instance->speedScale) * double(sequence->playbackSpeed);
    // Speed type 1 counts per game frame: a speed of 1 at 60 fps with scale 1 is a rate of 60 per
    // second.
    if (sequence->playbackSpeedType == 1) rate *= fps;
    // Goes through the inactive keys too, since a key the head has left still has to have its
    // voice stopped.
    for (int32_t i = 0; i < store->count; ++i) {
        CKeyframeBase* keyframe = store->keyframes[i];
        if (!keyframe || !keyframe->channels) continue;
        SequenceEvalStack_PushObject(keyframe);
        keyframe->channels->ForEach([&](const KeyChannelMap::Element& c) {
            auto* key = Sequence_As<CAudioTrackKey>(c.value);
            if (!key) return;
            SequenceEvalStack_PushObject(key);
            SequencePath path = SequenceEvalStack_CopyPath();
            auto* found = instance->soundMap.Find(path);
            SequencePath_Free(&path);
            if (!found) {
                // Pushes and pops must balance on this early exit as well, or the paths of the
                // following keys would be wrong.
                SequenceEvalStack_Pop();
                return;
            }
            SequenceSoundEntry& e = found->value;
            if (i != active) {
                StopVoice(e, BusOf(track));
            } else {
                // A voice started in the other direction, or one the head no longer moves forward
                // through (a loop wrapped), starts again.
                if (e.voice != -1 && (float(e.direction) * direction <= 0 || (head - previousHead) * float(e.direction) <= 0))
                    StopVoice(e, BusOf(track));
                if (e.voice == -1) {
                    e.direction = int32_t(direction);
                    if (AudioBusStruct* bus = BusOf(track)) Audio_EmitterSetBus(e.emitter, bus);
                    e.voice = Audio_PlaySoundOn(e.emitter, key->soundIndex, key->playbackMode == 1);
                    // A voice started mid-key joins the sound where the head is; played backwards, it starts from
                    // the key's end.
                    double offset = e.direction > 0 ? double(head) - keyframe->frame
                                                    : std::max(0.0, double(keyframe->frame) + keyframe->length - 1 - head);
                    // Frames become seconds: 30 frames at a rate of 60 is 0.5. Backwards, a key at
                    // frame 10 of length 20 with the head at 25 gives 10 + 20 - 1 - 25 = 4 frames
                    // before the division.
                    if (rate > 0) offset /= rate;
                    Audio_SetTrackPosition(e.voice, offset);
                }
                if (e.voice != -1 && Audio_EmitterExists(e.emitter)) {
                    // Applied on each evaluation, not just at the start, so a playing voice
                    // follows animated gain, pitch and position.
                    Audio_EmitterSetGain(e.emitter, gain);
                    Audio_EmitterSetPitch(e.emitter, node->pitch);
                    Audio_EmitterSetFalloff(e.emitter, node->falloffRef, node->falloffMax, node->falloffFactor);
                    Audio_EmitterSetPosition(e.emitter, x, y, 0);
                    AssignEffectSlots(track, e.emitter);
                }
                // When the active keyframe has several channels with entries, the last one visited
                // is what the node reports.
                node->slots[0] = e.emitter;
                node->slots[1] = e.voice;
            }
            SequenceEvalStack_Pop();
        });
        SequenceEvalStack_Pop();
    }
}

void SequenceTrack_EvaluateAudioEffect(CSequenceBaseTrack* owner, CSequenceBaseTrack* effectTrack, float head,
                                       float length) {
    auto* c = Sequence_As<CSequenceAudioEffectTrack>(effectTrack);
    const int32_t kind = effectTrack->subType;
    if (!c || !Sequence_As<CSequenceAudioTrack>(owner) || kind < kBusKind || kind > kLastEffectKind) return;
    if (kind == kBusKind) {
        AudioBusStruct* bus = NeedBus(owner);
        if (!bus) return;
        // Channel r of the effect track drives parameter r, so the parameter list sets how many
        // channels are read.
        const int rows = int(bus->GetParamValues().size());
        for (int r = 0; r < rows; ++r) {
            // A row without keys at the head leaves the parameter at its current value.
            float value = float(bus->GetParamValues()[size_t(r)]);
            c->EvaluateLinkedChannel(r, head, length, &value);
            bus->SetParam(r, value);
        }
        return;
    }
    // The effect is made once and kept on its track. Kind 36, for example, takes index 1 of the
    // table, which is type 11.
    if (!c->effect) {
        AudioEffectStruct* made = Audio_EffectCreate(kEffectTypes[kind - kFirstEffectKind]);
        if (!made) return;
        c->effect = made;
        GC_WriteBarrier(c, made);
        if (AudioBusStruct* bus = NeedBus(owner)) {
            // Takes the highest free slot, the same downward order AssignEffectSlots uses when it
            // later lays out the slots by track order.
            int slot = kAudioBusEffectSlots - 1;
            while (slot >= 0 && bus->GetEffect(slot)) --slot;
            if (slot >= 0) bus->SetEffect(slot, made);
            else
                Error_Raise("Failed to push effect to bus. Audio tracks cannot hold more than %d audio effect tracks\n",
                            kAudioBusEffectSlots);
        }
    }
    AudioEffectStruct* effect = EffectOf(c);
    const int rows = int(effect->GetParamValues().size());
    for (int r = 0; r < rows; ++r) {
        float value = float(effect->GetParamValues()[size_t(r)]);
        c->EvaluateLinkedChannel(r, head, length, &value);
        effect->SetParam(r, value);
    }
}
