/*
 * Opens, serves and closes the debug server, and holds the game while a debugger inspects it.
 * DebugLink_Install hands callbacks to the interpreter, the error report, the dialogs, the socket
 * layer and the frame loop; Debug_OpenServer then fills g_link.server. From there Debug_Tick
 * flushes waiting replies and polls for requests, while Debug_PausedLoop does its own polling when
 * execution is held in place. All of it shares g_link, whose server pointer doubles as the open
 * flag.
 */
#include "runner/debug/link/debug_link.h"

#include <cstdarg>
#include <cstdio>

#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/debug/profiler.h"
#include "runner/core/script.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/vm/vm_breakpoints.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/debug/link/debug_queries.h"
#include "runner/input/dialogs.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/shell/window_builtins.h"
#include "runner/core/core_state.h"

namespace {

DebugLinkState g_link;

bool ServerOpen() { return g_link.server != nullptr; }

void OnConnected(qbSocket*) {
    DebuggerDestroyIPSocket();
    Debug_SetConnected(true);
}

// Breakpoints go before the pause is lifted: the resumed game would otherwise stop at one with no
// debugger left to resume it. The queued replies were meant for the socket that has gone.
void OnDisconnected(qbSocket*) {
    DebugLink_ForgetReplies();
    DebugLink_ClearAllBreakpoints();
    Debug_SetPaused(false);
    Debug_SetConnected(false);
}

// The result can be dropped, since a step request sits in g_link.step.mode, which the interpreter
// shares through VmLink.
void PausedLoopAt(VMExecFrame*) { Debug_PausedLoop(); }

// Before the global scripts run: a game asked to wait serves the link, without sleeping, until the
// debugger has resumed it and sent its breakpoints.
void WaitForDebugger() {
    if (!ServerOpen() || !Run_WaitingForDebugger()) return;
    Console_Printf("Waiting for debugger to connect...\n");
    // Debug_Tick lowers the waiting flag once the game is not paused, but the loop still holds
    // until the first breakpoint list has come. The server and the run state are tested on each
    // pass because a tick may destroy the one and the game may end meanwhile.
    while (ServerOpen() && (Run_WaitingForDebugger() || !g_link.breakpointsReceived) && Run_GetRunState() == kRunStateRunning)
        Debug_Tick();
}

// The text is set before the loop so that a game-state dump served inside it can carry the error;
// null becomes an empty text because null means no error. A step mode left at 0 or above would end
// Debug_PausedLoop after its first poll, hence the -1.
void PausedLoopWithError(const char* text) {
    Debug_SetPendingError(text ? text : "");
    g_link.step.mode = -1;
    Debug_PausedLoop();
    Debug_SetPendingError(nullptr);
}

bool Evaluate(const uint8_t* bytes, int32_t length, double* result) { return Debug_ExecuteExpression(bytes, length, result); }

// Static, because the interpreter keeps using the address it is given. The state pointer aims into
// g_link, so g_link.step is reset by assigning to it, not by replacing the object.
const VMDebugLink& VmLink() {
    static VMDebugLink link = [] {
        VMDebugLink l;
        l.state = &g_link.step;
        l.pausedLoop = PausedLoopAt;
        l.tick = Debug_Tick;
        l.evaluateCondition = Evaluate;
        l.now = Timing_GetTime;
        return l;
    }();
    return link;
}

// The server and its announcement socket go; the link is closed again.
void DestroyServer() {
    if (g_link.announceSocket >= 0) DebuggerDestroyIPSocket();
    g_link.announcing = false;
    if (g_link.server) {
        // The queued replies are forgotten in the same hold that destroys the server, so
        // replyClient does not outlive its socket where a flush could find it.
        std::lock_guard hold(SocketMutex());
        g_link.server.reset();
        DebugLink_ForgetReplies();
    }
    g_link.step.connected = false;
}

// The installers run from here so that a program linking the link has it.
[[maybe_unused]] const bool g_installed = [] {
    DebugLink_Install();
    return true;
}();

}  // namespace

DebugLinkState& DebugLink() { return g_link; }
bool DebugLink_Wiring() { return g_installed; }

void DebugLink_Install() {
    VM_InstallDebugLink(&VmLink());
    ErrorContext_InstallDebugger({[] { return g_link.connected; }, PausedLoopWithError});
    Dialog_InstallDebuggerHooks({[] { return g_link.connected; }, Debug_StartThread, Debug_StopThread});
    Network_SetDebuggerHooks({OnConnected, ProcessDebugPacket, OnDisconnected});
    Run_Hooks().debugTick = Debug_Tick;
    Run_Hooks().afterRestart = Debug_RearmAfterRestart;
    Script_SetBeforeGlobalInit(WaitForDebugger);
    static const DebugQueryHost host = {Debug_IsPaused, [] { return uint32_t(kSocketAcceptedReceiveSize); }};
    Debug_InstallQueryHost(&host);
}

bool Debug_OpenServer(int32_t port, const char* announceHost, int32_t announcePort, bool wait) {
    if (ServerOpen()) return false;
    // The hooks may have been reset since start-up (a new frame loop); the link is theirs again.
    DebugLink_Install();
    auto server = std::make_unique<qbServer>(false);
    if (server->Init(kSocketTcp, port, 1, true) != 0) return false;
    g_link.server = std::move(server);
    g_link.step = VMStepState{};
    g_link.step.connected = true;
    g_link.connected = g_link.breakpointsReceived = g_link.quitRequested = false;
    g_link.instanceUnderMouse = -1;
    VM_ClearBreakpoints();
    g_link.conditions.clear();
    if (announceHost && *announceHost) {
        std::lock_guard hold(SocketMutex());
        const int32_t slot = SocketTable_Alloc();
        if (slot >= 0) {
            auto* socket = new qbSocket(kSocketUdp);
            socket->Create();
            SocketTable_Set(slot, socket);
            g_link.announceSocket = slot;
            g_link.announceHost = announceHost;
            g_link.announcePort = announcePort;
            g_link.announcing = true;
            // The first ping goes out on the first tick, however young the clock is.
            g_link.lastAnnounce = Timing_GetTime() - kAnnounceInterval - 1;
        }
    }
    if (wait) Run_SetWaitingForDebugger(true);
    return true;
}

int32_t Debug_ServerPort() { return g_link.server && g_link.server->listener ? g_link.server->listener->port : 0; }
bool Debug_ServerOpen() { return ServerOpen(); }

// The thread stops first because it polls the server destroyed below. Only the breakpoint part
// depends on an open server: after a quit has destroyed it in Debug_Tick, the remaining fields
// still get their starting values here.
void Debug_CloseServer() {
    if (Debug_ThreadRunning()) Debug_StopThread();
    if (ServerOpen()) {
        VM_RestoreBreakpoints();
        DebugLink_ClearAllBreakpoints();
    }
    DestroyServer();
    g_link.connected = g_link.breakpointsReceived = g_link.quitRequested = false;
    Debug_ResetQueryState();
    g_link.replyBound = kMaxWaitingReplyBytes;
    g_link.instanceUnderMouse = -1;
    g_link.mouseDownSeen = false;
    g_link.step = VMStepState{};
    Run_SetDebuggerPaused(false);
    Run_SetWaitingForDebugger(false);
    Run_SetFrameLimiting(true);
}

void Debug_Tick() {
    if (!ServerOpen()) return;
    // A breakpoint registered during the poll saves the instruction's own word.
    VM_RestoreBreakpoints();
    DebugLink_FlushReplies();
    DebugLink_Poll();
    Debug_ArmBreakCounters();
    if (Run_WaitingForDebugger() && !Debug_IsPaused()) Run_SetWaitingForDebugger(false);
    DebugLink_Announce();
    if (Debug_IsPaused()) {
        DebugLink_PickInstance();
    } else {
        Debug_AddFrameSample(float(DebugOverlay_FpsReal()));
    }
    // Debug_PausedLoop does not look at quitRequested, so a quit heard there is carried out by the
    // first tick after it.
    if (!g_link.connected && g_link.quitRequested) {
        Console_Printf("Killing debug server\n");
        g_link.quitRequested = false;
        DestroyServer();
    }
}

void DebugLink_Poll() {
    // Before "SocketMutex", which the server takes inside: the game step takes them in this order.
    std::lock_guard<Mutex> table(Core_State().bufferMutex);
    if (g_link.server) g_link.server->Process();
}

// A disconnect undoes what a status request can switch: the frame limiter comes back on and the
// profiler goes off.
void Debug_SetConnected(bool connected) {
    g_link.connected = connected;
    if (connected) {
        Console_Printf("Debugger connected\n");
        return;
    }
    Console_Printf("Debugger disconnected\n");
    Run_SetFrameLimiting(true);
    Profiler::SetEnabled(false);
}

void Debug_SetPaused(bool paused) {
    Profiler::SetPaused(paused);
    Run_SetDebuggerPaused(paused);
    g_link.step.line = -1;
    g_link.step.source = nullptr;
    // The window belongs to the main thread: a resume the Debugger Thread hears leaves it be.
    if (!paused && !DebugLink_OnDebuggerThread() && !WindowCore_GetFullscreen()) Window_BringToFront();
}

bool Debug_IsPaused() { return Run_DebuggerPaused(); }

// Polls at least once. The step mode is tested straight after the poll and before the pause flag,
// so a step request wins over a resume in the same poll, and the pause flag is left as it is.
int Debug_PausedLoop() {
    if (!ServerOpen()) return 0;
    Run_SetDebuggerPaused(true);
    do {
        DebugLink_PickInstance();
        Window_ProcessMessages();
        DebugLink_FlushReplies();
        DebugLink_Poll();
        if (g_link.step.mode >= 0) return 1;
    } while (Debug_IsPaused() && g_link.server && !Window_QuitPosted() && Run_GetRunState() == kRunStateRunning);
    return 0;
}

void Debug_ArmBreakCounters() {
    if (!g_link.step.suspendBreakpoints) VM_ArmBreakpoints();
}

void Debug_RearmAfterRestart() {
    if (!ServerOpen() || !g_link.step.suspendBreakpoints) return;
    g_link.step.suspendBreakpoints = false;
    VM_ArmBreakpoints();
}

void DebugLink_ClearAllBreakpoints() {
    for (int32_t i = 0; i < VM_BREAKPOINT_SLOTS; ++i)
        if (VM_BreakpointSlot(i).address) VM_ClearBreakpoint(i);
    // Words a cleared slot left patched in the code go back now.
    VM_RestoreBreakpoints();
    // Last, because the breakpoint slots point into these bytes until they are cleared.
    g_link.conditions.clear();
}

void Debug_PrintToStdout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Flushed at once, so the text is out even if the process dies next.
    std::fflush(stdout);
}

int32_t Debug_InstanceUnderMouse() { return g_link.instanceUnderMouse; }
