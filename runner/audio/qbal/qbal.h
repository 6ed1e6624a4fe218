#pragma once
// The audio library's C interface: result codes, the five platform service tables and the
// engine-level functions. Every function returns a result code; codes 1 to 7 also leave a message
// in the last-error text.
#include <cstddef>
#include <cstdint>

extern "C" {

enum QBAL_Result {
    QBAL_OK = 0,
    QBAL_FAILED = 1,
    QBAL_NOT_INITIALISED = 2,
    QBAL_NULL_ARGUMENT = 3,
    QBAL_NOT_ALLOWED = 4,
    QBAL_INVALID_HANDLE = 5,
    QBAL_INVALID_INSTANCE = 6,
    QBAL_OUT_OF_RANGE = 7,
    QBAL_NOTHING_PENDING = 8,
};

// The service tables: every entry is required, and may be called from any library thread.
struct QBAL_AllocatorFunctions {
    void* (*allocate)(size_t size);  // null when out of memory
    void* (*allocateAligned)(size_t alignment, size_t size);
    void (*free)(void* block);  // any block of the two above; never called with null
};

struct QBAL_FileSystemFunctions {
    // Opens the file, then answers through exactly one of the two callbacks (with the context);
    // returns what the callback returned.
    int (*open)(const char* path, void* context, int (*onOpened)(void* file, void* context),
                int (*onFailed)(void* context));
    void (*close)(void* file);
    size_t (*read)(void* buffer, size_t elementSize, size_t count, void* file);  // as fread
    int (*seek)(void* file, int32_t offset, int origin);  // as fseek: 0 on success
    long (*tell)(void* file);                             // as ftell
};

struct QBAL_LoggingFunctions {
    // printf-style; level 2 errors, 3 warnings, 4 notes, 5 state changes.
    void (*log)(int level, const char* format, ...);
};

// Recursive locks.
struct QBAL_MutexFunctions {
    void* (*create)();              // a new unlocked lock's handle
    void (*destroy)(void* handle);  // the lock is not held
    void (*lock)(void* handle);     // may be taken again by the thread holding it
    void (*unlock)(void* handle);
};

struct QBAL_ThreadFunctions {
    // Runs entry(argument) on a new thread; false (and no thread) when it cannot.
    bool (*start)(void** handle, void (*entry)(void* argument), void* argument);
    void (*stop)(void* handle);  // raises the stop flag, waits for the thread to end and frees the handle
    void (*sleep)(uint32_t milliseconds);
    bool (*shouldStop)(void* handle);  // the thread's stop flag; true for a null handle
};

struct QBAL_ListenerInfo {
    const char* name;  // "default"; static
    int32_t mask;      // the listener's bit
    int32_t index;     // 0
};

// A voice that ended, as the game's asynchronous audio event reports it.
struct QBAL_PlaybackEnded {
    int32_t soundInstanceId;  // the voice's id (400001 up)
    int32_t soundIndex;       // the sound it played
    uint8_t wasStopped;       // 1: stopped by the game; 0: it played to its end
};

int QBAL_SetAllocator(const QBAL_AllocatorFunctions* table);
int QBAL_SetFileSystem(const QBAL_FileSystemFunctions* table);
int QBAL_SetLogger(const QBAL_LoggingFunctions* table);
int QBAL_SetMutexFunctions(const QBAL_MutexFunctions* table);
int QBAL_SetThreadFunctions(const QBAL_ThreadFunctions* table);

int QBAL_Init();
int QBAL_Shutdown();
int QBAL_Tick();
const char* QBAL_GetLastError();

int QBAL_EngineSetNumVoices(int count);
int QBAL_EngineSetFalloffModel(uint32_t model);
int QBAL_EngineIsAvailable(int* out);
int QBAL_EngineGetSampleRate(int* out);
int QBAL_DbToLin(double decibels, double* out);
int QBAL_LinToDb(double linear, double* out);

int QBAL_ListenerGetCount(int* out);
int QBAL_ListenerGetInfo(int index, QBAL_ListenerInfo* out);
int QBAL_ListenerGetData(int index, float* out12);
int QBAL_ListenerGetGain(int index, float* out);
int QBAL_ListenerSetGain(int index, float gain);
int QBAL_ListenerSetPosition(int index, float x, float y, float z);
int QBAL_ListenerSetVelocity(int index, float x, float y, float z);
int QBAL_ListenerSetOrientation(int index, float fx, float fy, float fz, float ux, float uy, float uz);
int QBAL_ListenerGetDefaultMask(uint32_t* out);
int QBAL_ListenerSetDefaultMask(uint32_t mask);

int QBAL_PollPlaybackEnded(QBAL_PlaybackEnded* out);
int QBAL_DebugGetSourceCount(int* out);
int QBAL_DebugGetSources(int32_t* out);
int QBAL_EmitterGetStats(int* highest, int* size, int* active);

// Audio inputs (16 kHz mono 16-bit capture; sizes in bytes). GetActiveHandles writes the handles of
// the capturing inputs, as many as GetActiveCount gave at most.
int QBAL_InputGetDeviceCount(int* out);
int QBAL_InputGetDeviceName(int index, const char** out);
int QBAL_InputStart(int index, int* outHandle);
int QBAL_InputStop(int handle);
int QBAL_InputGetActiveCount(int* out);
int QBAL_InputGetActiveHandles(int* out);
int QBAL_InputGetAvailable(int handle, int* outBytes);
int QBAL_InputRead(int handle, void* destination, int bytes);

// Buses and effects.
int QBAL_BusCreate(int* outHandle);
int QBAL_BusFree(int handle);
int QBAL_BusGetParam(int handle, int parameter, double* out);
int QBAL_BusSetParam(int handle, int parameter, double value);
int QBAL_BusSetEffect(int handle, int slot, int effect);
int QBAL_BusClearEffect(int handle, int slot, int* outEffect);
int QBAL_BusClearEmitters(int handle);
int QBAL_BusGetEmitterCount(int handle, int* out);
int QBAL_BusGetEmitters(int handle, int* out);
int QBAL_EffectCreate(int type, const double* params, int* outHandle);
int QBAL_EffectFree(int effect);
int QBAL_EffectSetParam(int effect, int parameter, double value);
int QBAL_EffectSetSubEffect(int effect, int index, int subEffect);

}  // extern "C"
#include "runner/audio/qbal/qbal_sound.h"
#include "runner/audio/qbal/qbal_stream.h"
