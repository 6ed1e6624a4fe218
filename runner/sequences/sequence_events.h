#pragma once
// The event keys heads cross during a frame: message keys (delivered as Broadcast Message events
// with their texts in async_load), moment keys (their "event" methods called on the instance), and
// the message keys of sprites backed by a sequence. The lists hold keys, not copies, until emptied.
#include <cstdint>

class CSequence;
class CSequenceInstance;
class CRoom;

// Appends the message keys the instance's head crossed in this update, in crossing order.
void Sequence_CollectMessageEvents(CSequenceInstance* instance, CSequence* sequence, int32_t elementId, double fps);
void Sequence_CollectMomentEvents(CSequenceInstance* instance, CSequence* sequence, double fps);
// A sprite's sequence: its message keys between two head positions, for the sprite broadcast.
void Sequence_CollectSpriteEvents(CSequence* sequence, int32_t id, double fps, float speedFactor, float direction,
                                  float previousPosition, float position);

// Each message of each collected key: a map {"event_type", "element_id", "message"} as async_load,
// the room's "event_broadcast_message" methods, then Other 76 on the instances that have it
// (instances the handlers make do not get the message being delivered).
void Sequence_BroadcastSequenceEvents();
void Sequence_BroadcastSpriteEvents();
void Sequence_ClearSpriteEvents();
// Calls the "event" method of each collected moment key with its instance as self.
void Sequence_RunMomentEvents();
// Empties the message and moment lists.
void Sequence_ClearFrameEvents();
