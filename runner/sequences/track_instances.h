#pragma once
// Room instances that instance tracks place: made on a sequence instance's first frame (one per
// channel of every key, told apart by the key's evaluation path), shown, moved and styled by the
// active key each update, handed back when playback pauses or finishes, and destroyed with the
// sequence instance when it made them.
#include <cstdint>

#include "runner/gfx/matrix.h"

class CInstanceTrackKey;
class CSequence;
class CSequenceBaseTrack;
class CSequenceInstance;
class TrackEvalNode;
struct SequenceElement;

struct TrackInstanceEntry {
    CInstanceTrackKey* key = nullptr;  // the key the entry was made for
    int32_t overrideObject = -1;       // the object to make in place of the key's, -1 none
    int32_t instanceId = -1;           // -1 while none is made
    bool owned = false;                // the sequence made it and destroys it
};

// overrideObject -1 makes what is missing; -3 (every key) or an object index replaces the keys of
// that object by overrideValue: an instance id above 9999 (driven, never destroyed) or an object
// index (made by a later walk). layerId -1 makes instances at depth 0.
void SequenceInstance_CreateTrackInstances(CSequenceInstance* instance, CSequenceBaseTrack* first,
                                           int32_t overrideObject, int32_t overrideValue, int32_t layerId);
// Takes the instances under the sequence instance's control (flag 0x20000 and owner) or lets them go.
void SequenceInstance_SetInstancesControlled(CSequenceInstance* instance, bool controlled);
// Detaches every instance it drives and destroys those it made; the entries stay with no instance.
void SequenceInstance_ReleaseControlledInstances(CSequenceInstance* instance);
// The instance track's active key shows its instances at the node's world transform, the other keys
// hide theirs.
void SequenceTrack_EvaluateInstance(const SequenceElement* element, const CSequence* sequence,
                                    CSequenceInstance* instance, TrackEvalNode* node, const Matrix& world,
                                    CSequenceBaseTrack* track, float head, double fps);
