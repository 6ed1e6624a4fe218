#pragma once
// The debugger link: one debug server carrying the debugger mark, serviced once per frame by the
// frame loop's tick, by the paused loop, by the interpreter during long scripts and, while a modal
// dialog blocks the main thread, by the Debugger Thread. The runner never opens it on its own: while
// it is closed every entry point returns at once and no debugger counts as connected.
#include <cstdint>
#include <string>
#include <vector>

// Debug_IsConnected is the error report's (the link installs its answer there).
#include "runner/core/standins/error_context.h"

class qbSocket;

// The link installs itself into the interpreter, the error report, the dialogs, the socket layer
// and the frame loop from its static initialiser; naming this links it.
bool DebugLink_Wiring();

// Opens the debug server on 127.0.0.1 only (port 0: one the system picks). With an announcement
// host, "VHR:Ping" goes out to host:announcePort until a debugger logs in; with wait, the game waits
// for the debugger (the script preparation and the first frames). False when the server cannot
// listen (the link stays closed).
bool Debug_OpenServer(int32_t port, const char* announceHost, int32_t announcePort, bool wait);
// The port the server listens on; 0 while closed.
int32_t Debug_ServerPort();
bool Debug_ServerOpen();
// Destroys the server and the announcement socket and forgets the link's state (shutdown, tests).
void Debug_CloseServer();

// Once per frame after the profiler's frame end, paused or not.
void Debug_Tick();
void Debug_SetConnected(bool connected);
// Pauses or resumes the game (the frame loop skips the game step while paused).
void Debug_SetPaused(bool paused);
bool Debug_IsPaused();
// Holds the game while the debugger inspects it: 1 when a step was requested, 0 when resumed or
// the process is quitting.
int Debug_PausedLoop();
// Writes the break words unless breakpoints are held off across a restart.
void Debug_ArmBreakCounters();
// After a restart the debugger asked for: the break words go back in.
void Debug_RearmAfterRestart();
// Ends announcing and frees its socket.
void DebuggerDestroyIPSocket();
// Around a modal dialog while a debugger is connected: a thread polls the server meanwhile.
void Debug_StartThread();
void Debug_StopThread();
bool Debug_ThreadRunning();
// printf-style to the process's standard output (crash reports); never touches the link.
void Debug_PrintToStdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The instance picked with the mouse while paused (-1 none).
int32_t Debug_InstanceUnderMouse();

// One request chunk of a debugger socket (the socket layer's hook).
void ProcessDebugPacket(qbSocket* client, const uint8_t* packet, int size);
