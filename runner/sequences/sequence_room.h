#pragma once
// The per-room side of playback: every sequence element of the room updated once per frame, the
// sequences' event methods run at the frame's fixed points, and the frame-loop wiring.
#include <cstdint>
#include <vector>

class CRoom;
struct CRoomLayer;
struct SequenceElement;

namespace SequenceManager {
// Advances and evaluates one element; drawOnly re-evaluates a changed element without moving it.
void UpdateElement(SequenceElement* element, bool drawOnly);
// Empties the frame's event lists, updates the room's sequence elements in list order, then
// delivers the messages and runs the moments.
void UpdateRoom(CRoom* room);
// The method of (type, number) on every sequence instance of the room that is neither paused nor
// finished: 3 with 0 step, 1 begin step, 2 end step; 7 with 75 async system, 76 broadcast message.
void PerformRoomEvent(CRoom* room, int32_t type, int32_t number);
// A layer "Sequence" at depth 0 with an element for each listed index that names a sequence;
// nothing for an empty list.
void AddRoomSequences(CRoom* room, const std::vector<int32_t>& list);
}  // namespace SequenceManager

// The layer pass's drawing of a sequence element: its tracks under the element's transform and the
// sequence's origin (graphic, nested-sequence, instance, text and particle tracks).
void Draw_SequenceElement(const CRoomLayer* layer, SequenceElement* element);

// Every sequence and instance leaves its table and the root set, then every curve (game end).
void Sequence_Finalise();
// True once the wiring into the layers and the frame loop is installed.
bool SequenceWiring_Installed();
