#pragma once
// Engine events queued for a debugger's timeline (room switches, restarts, dialogs, surface changes,
// the game's own debug messages) until a status reply drains them, and the optional capture of the
// console's lines for the same reply. Main thread only.
#include <cstdint>

struct IBuffer;

constexpr int kEventMessageText = 1;     // the game's debug texts, errors and modal dialogs
constexpr int kEventMessageGame = 2;     // room switches, restarts, saves and loads
constexpr int kEventMessageSurface = 4;  // surfaces and textures
constexpr int kEventMessageLimit = 4096;
constexpr int kEventMessageTextMax = 511;
constexpr int kConsoleCaptureLimit = 32766;

// printf-style; the text is cut to 511 characters. Dropped while 4,096 messages wait.
void Debug_AddEventMessage(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Debug_EventMessageCount();
// Whether messages were dropped since the last drain.
bool Debug_EventMessagesOverflowed();
// The status reply's part: u16 count, then per message u16 kind and the text as a counted string
// (u32 length with the NUL, the bytes, the NUL); the list is emptied.
void Debug_WriteEventMessages(IBuffer* buffer);

// Console capture: off until a debugger link switches it on. A line that would take the capture past
// 32,766 bytes is dropped.
void Debug_SetConsoleCapture(bool on);
bool Debug_ConsoleCaptureOn();
void Debug_AppendLog(const char* line);
// The captured text as one counted string (empty without a capture), then the capture is emptied.
void Debug_WriteConsoleCapture(IBuffer* buffer);

// Frees the waiting messages and the capture (runner shutdown).
void Debug_FreeEventMessages();
