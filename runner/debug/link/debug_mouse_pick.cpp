// While the game is paused, a left click picks the first active instance under the mouse, so the
// debugger can show it.
#include "runner/core/instance.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/input/input_state.h"
#include "runner/shell/room_instances.h"
#include "runner/shell/window_to_room.h"

namespace {
// Deactivated, marked for deletion, or destroyed and waiting for rollback: never picked.
constexpr uint32_t kNotPickable = 0x1 | 0x2 | 0x100000;
}  // namespace

void DebugLink_PickInstance() {
    DebugLinkState& link = DebugLink();
    // The frame copy stands still while paused: the window's handlers write the pending one.
    const InputPendingState& mouse = IO_Pending();
    const bool down = mouse.mouseHeld[0] != 0;
    if (down == link.mouseDownSeen) return;
    link.mouseDownSeen = down;
    if (!down) return;
    link.instanceUnderMouse = -1;
    int x = 0, y = 0;
    Window_ToRoom(mouse.mouseX, mouse.mouseY, &x, &y);
    RoomInstances* room = RoomInstances_Current();
    if (!room) return;
    for (CInstance* instance : room->active) {
        if (!instance || (instance->instanceFlags & kNotPickable)) continue;
        if (instance->CollidePoint(float(x), float(y), true)) {
            link.instanceUnderMouse = instance->id;
            return;
        }
    }
}
