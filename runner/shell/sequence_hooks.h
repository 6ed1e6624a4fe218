#pragma once
// Where the frame update and the asynchronous pass reach the sequences, which sit above the shell
// and install these from their own area. Unset hooks do nothing.
#include <cstdint>

class CRoom;
class CInstance;

struct SequenceHooks {
    // The room's sequence elements advance and evaluate; their messages and moments are delivered.
    void (*updateRoom)(CRoom* room) = nullptr;
    // The sequences' event methods of (type, number) on the room's running instances: 3 with 0, 1
    // or 2 for the steps, 7 with the asynchronous event numbers.
    void (*performRoomEvent)(CRoom* room, int32_t type, int32_t number) = nullptr;
    // The messages of sprites backed by a sequence, delivered and then emptied.
    void (*broadcastSpriteEvents)() = nullptr;
    void (*clearSpriteEvents)() = nullptr;  // empties them once delivered, each step
    // The animation step of an instance whose sprite plays a sequence of its own; false (nothing
    // done) for other sprites, which step their frames themselves.
    bool (*updateInstanceAnimation)(CInstance* instance) = nullptr;
};
void SequenceHooks_Install(const SequenceHooks& hooks);
const SequenceHooks& SequenceHooks_Get();

// The hooks' calls, doing nothing when unset.
void Sequences_PerformRoomEvent(CRoom* room, int32_t type, int32_t number);
