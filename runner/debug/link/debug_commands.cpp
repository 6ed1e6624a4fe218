// The debugger's requests: {u32 magic, u32 44, u32 (not read), u32 command, payload}, one per
// received chunk. Replies go back whole on the same socket, in order (debug_replies.cpp); unknown
// commands send nothing.
#include "runner/core/base/console.h"
#include "runner/core/debug/debug_packet.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/core/vm/vm_debug_link.h"
#include "runner/core/vm_frame.h"
#include "runner/debug/link/debug_hello.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/debug/link/debug_queries.h"
#include "runner/net/qb_socket.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/room_commands.h"
#include "runner/core/core_state.h"

namespace {

enum Command : uint32_t {
    kHello = 2,
    kPause = 3,
    kResume = 4,
    kStep = 6,
    kBreakpoints = 9,
    kRestart = 14,
    kInstanceUnderMouse = 15,
    kQuit = 20,
    kDebugBlob = 21,
};

bool IsQuery(uint32_t command) {
    return command == 1 || command == 7 || command == 8 || (command >= 10 && command <= 13) || (command >= 16 && command <= 19);
}

void LogUnknown(uint32_t command) { Console_Printf("ProcessDebugPacket called with unknown command %d\n", int(command)); }

// Where the debugger asked to step from: the current frame's line, code key and call depth.
void Step(DebugRequest& request) {
    VMStepState& step = DebugLink().step;
    if (VMExecFrame* frame = Core_State().exec.currentFrame) {
        step.line = VM_FrameLine(frame, &step.source);
        step.depth = VM_CallDepth();
    } else {
        step.line = -1;
        step.source = nullptr;
        step.depth = 0;
    }
    step.mode = int32_t(request.U32());
    Run_SetDebuggerPaused(false);
}

int32_t SlotOf(const uint8_t* address) {
    for (int32_t i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (VM_BreakpointSlot(i).address == address) return i;
    return -1;
}

// {u32 count, count x {u64 address, u32 set, u32 condition size, condition bytes}}. The breakpoint
// table refuses addresses that are not instruction words of live code; an entry whose condition
// runs past the chunk ends the list.
void SetBreakpoints(DebugRequest& request) {
    DebugLinkState& link = DebugLink();
    link.breakpointsReceived = true;
    const uint32_t count = request.U32();
    for (uint32_t i = 0; i < count && !request.Overrun(); ++i) {
        auto* address = reinterpret_cast<uint8_t*>(uintptr_t(request.U64()));
        const uint32_t set = request.U32();
        const uint32_t size = request.U32();
        const uint8_t* condition = size > 0 ? request.Take(size) : nullptr;
        if (request.Overrun()) break;
        if (!set) {
            if (const int32_t slot = SlotOf(address); slot >= 0) VM_ClearBreakpoint(slot);
            link.conditions.erase(address);
            continue;
        }
        if (VM_FindBreakpoint(address)) continue;  // an address already held stays as it is
        // The condition is copied before the slot is set: the table keeps only a pointer to it, and a
        // refused address (255) must not leave bytes behind.
        std::vector<uint8_t>& kept = link.conditions[address];
        kept.assign(condition, condition + (condition ? size : 0));
        if (VM_SetBreakpoint(address, kept.empty() ? nullptr : kept.data(), int32_t(kept.size())) >= VM_BREAKPOINT_SLOTS - 1)
            link.conditions.erase(address);
    }
}

void Restart() {
    DebugLink().step.suspendBreakpoints = true;
    VM_RestoreBreakpoints();
    Command_RestartGame();
    if (Debug_IsPaused()) Debug_SetPaused(false);
}

void Reply(qbSocket* client, DebugReply& reply) { DebugLink_Send(client, reply.Finish()); }

}  // namespace

void ProcessDebugPacket(qbSocket* client, const uint8_t* packet, int size) {
    // A debugger dropped for not reading is not answered while its connection winds down.
    if (DebugLink().replyDropped && DebugLink().replyClient == client) return;
    DebugRequest request(packet, size_t(size > 0 ? size : 0));
    request.Skip(12);
    const uint32_t command = request.U32();
    if (request.Overrun()) return;
    DebugReply reply;
    if (IsQuery(command)) {
        DebugRequest whole(packet, size_t(size));
        // An unknown query is logged on the read side; its header still goes out.
        Debug_HandleReadRequest(command, whole, reply);
        Reply(client, reply);
        return;
    }
    switch (command) {
        case kHello:
            Debug_WriteHello(reply);
            Reply(client, reply);
            break;
        case kPause: Debug_SetPaused(true); break;
        case kResume: Debug_SetPaused(false); break;
        case kStep: Step(request); break;
        case kBreakpoints: SetBreakpoints(request); break;
        case kRestart: Restart(); break;
        case kInstanceUnderMouse:
            reply.Begin(command);
            reply.U32(uint32_t(Debug_InstanceUnderMouse()));
            Reply(client, reply);
            break;
        case kQuit:
            DebugLink().quitRequested = true;
            Console_Printf("Got Debugger quit command\n");
            break;
        case kDebugBlob:
            Debug_WriteDebugBlob(reply);
            Reply(client, reply);
            break;
        default: LogUnknown(command); break;
    }
}
