#pragma once
// What graphic and text tracks do while a sequence element evaluates its tree: a graphic track
// records its active key's sprite (adding the sprite's origin) and collects the message keys of a
// sprite backed by a sequence; a text track switches its text effects from the animated values.
#include <cstdint>

#include "runner/gfx/matrix.h"

class CSequence;
class CSequenceBaseTrack;
class CSequenceInstance;
class TrackEvalNode;

// Before the node's matrix is built. reevaluated: the node's parameters were evaluated in this
// update (only then is the sprite's origin added to the freshly reset origin).
void SequenceTrack_EvaluateGraphic(TrackEvalNode* node, CSequenceInstance* instance, const CSequence* sequence,
                                   CSequenceBaseTrack* track, double fps, float direction, float previousHead,
                                   float head, bool reevaluated);
void SequenceTrack_UpdateTextEffectFlags(TrackEvalNode* node, CSequenceBaseTrack* track, float head, float length);
// A particle track's system (made by the drawing) follows the world matrix and steps once; a wrap of
// the head restarts its burst emitters.
void SequenceTrack_EvaluateParticle(CSequenceInstance* instance, TrackEvalNode* node, const Matrix& world,
                                    CSequenceBaseTrack* track, float head, float length);
// The drawing's side: the system of the active key's asset, made (or remade when the asset changed)
// and drawn in the track's colour.
void SequenceTrack_DrawParticle(CSequenceInstance* instance, CSequenceBaseTrack* track, float head, float length,
                                uint32_t colour, float alpha);
// The sequence instance's particle systems end with it.
void SequenceInstance_DestroyParticleSystems(CSequenceInstance* instance);
