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

struct QBAL_AllocatorFunctions {
    void* (*allocate)(size_t size);
    void* (*allocateAligned)(size_t alignment, size_t size);
    void (*free)(void* block);
};

struct QBAL_FileSystemFunctions {
    int (*open)(const char* path, void* context, int (*onOpened)(void* file, void* context),
                int (*onFailed)(void* context));
    void (*close)(void* file);
    size_t (*read)(void* buffer, size_t elementSize, size_t count, void* file);
    int (*seek)(void* file, int32_t offset, int origin);
    long (*tell)(void* file);
};

struct QBAL_LoggingFunctions {
    void (*log)(int level, const char* format, ...);
};

struct QBAL_MutexFunctions {
    void* (*create)();
    void (*destroy)(void* handle);
    void (*lock)(void* handle);
    void (*unlock)(void* handle);
};

struct QBAL_ThreadFunctions {
    bool (*start)(void** handle, void (*entry)(void* argument), void* argument);
    void (*stop)(void* handle);
    void (*sleep)(uint32_t milliseconds);
    bool (*shouldStop)(void* handle);
};

struct QBAL_ListenerInfo {
    const char* name;
    int32_t mask;
    int32_t index;
};

struct QBAL_PlaybackEnded {
    int32_t soundInstanceId;
    int32_t soundIndex;
    uint8_t wasStopped;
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
