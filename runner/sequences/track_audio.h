#pragma once
// Sounds that audio tracks play: each channel of every audio key (told apart by its evaluation
// path) has an emitter of its own, made on the sequence instance's first frame. While the head is
// inside a key its voice plays on that emitter, placed at the track's world position and driven by
// the node's gain, pitch and falloff, through the track's bus with the effects of its audio-effect
// tracks in the bus's slots.
#include <cstdint>

#include "runner/gfx/matrix.h"

class CSequence;
class CSequenceBaseTrack;
class CSequenceInstance;
class TrackEvalNode;

struct SequenceSoundEntry {
    int32_t voice = -1;     // the playing voice, -1 when none
    int32_t direction = 1;  // the head direction the voice was started in
    int32_t emitter = -1;   // the audio emitter made for this key's path; -1 until made
};

// An emitter for every audio key's path that has none yet (none at all without audio).
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* instance, CSequenceBaseTrack* first);
// The instance finished: every voice stops and the emitters' buses let them go.
void SequenceInstance_StopSounds(CSequenceInstance* instance);
// The instance is destroyed: voices stop and the emitters are freed; the entries stay, emptied.
void SequenceInstance_FreeSounds(CSequenceInstance* instance);
// The instance is collected: voices stop, emitters are freed and the map is released.
void SequenceInstance_ReleaseSounds(CSequenceInstance* instance);

// After the node's matrix: starts, moves and stops the track's voices (node emitterIndex and
// soundIndex: the active key's emitter and voice, -1 without one).
void SequenceTrack_EvaluateAudio(CSequenceInstance* instance, const CSequence* sequence, TrackEvalNode* node,
                                 const Matrix& world, CSequenceBaseTrack* track, float head, float previousHead,
                                 float direction, double fps);
// An audio-effect track's kind (34 the owning audio track's bus, 35..45 an effect of its own in a
// slot of that bus) evaluated at the head; other kinds and owners do nothing.
void SequenceTrack_EvaluateAudioEffect(CSequenceBaseTrack* owner, CSequenceBaseTrack* effectTrack, float head,
                                       float length);
