#pragma once
// The AL-style layer at the bottom of the library: one context with a listener, sources and
// buffers, OpenAL 1.1 enumeration values plus the library's own extensions (suffix _QB).
#include <cstdint>
#include <string>

#include "runner/audio/qbal/qbal_internal.h"

using ALuint = uint32_t;
using ALint = int32_t;
using ALenum = int32_t;

enum : ALenum {
    AL_NONE = 0,
    AL_NO_ERROR = 0,
    AL_SOURCE_RELATIVE = 0x202,
    AL_CONE_INNER_ANGLE = 0x1001,
    AL_CONE_OUTER_ANGLE = 0x1002,
    AL_PITCH = 0x1003,
    AL_POSITION = 0x1004,
    AL_DIRECTION = 0x1005,
    AL_VELOCITY = 0x1006,
    AL_LOOPING = 0x1007,
    AL_BUFFER = 0x1009,
    AL_GAIN = 0x100A,
    AL_MIN_GAIN = 0x100D,
    AL_MAX_GAIN = 0x100E,
    AL_ORIENTATION = 0x100F,
    AL_SOURCE_STATE = 0x1010,
    AL_INITIAL = 0x1011,
    AL_PLAYING = 0x1012,
    AL_PAUSED = 0x1013,
    AL_STOPPED = 0x1014,
    AL_BUFFERS_QUEUED = 0x1015,
    AL_BUFFERS_PROCESSED = 0x1016,
    AL_LOOP_START_QB = 0x1018,
    AL_LOOP_END_QB = 0x1019,
    AL_REFERENCE_DISTANCE = 0x1020,
    AL_ROLLOFF_FACTOR = 0x1021,
    AL_CONE_OUTER_GAIN = 0x1022,
    AL_MAX_DISTANCE = 0x1023,
    AL_SEC_OFFSET = 0x1024,
    AL_SAMPLE_OFFSET = 0x1025,
    AL_BYTE_OFFSET = 0x1026,
    AL_SOURCE_TYPE = 0x1027,
    AL_UNDETERMINED = 0x1030,
    AL_FORMAT_MONO8 = 0x1100,
    AL_FORMAT_MONO16 = 0x1101,
    AL_FORMAT_STEREO8 = 0x1102,
    AL_FORMAT_STEREO16 = 0x1103,
    AL_FORMAT_QUAD8_LOKI = 0x10004,
    AL_FORMAT_QUAD16_LOKI = 0x10005,
    AL_FORMAT_MONO_FLOAT32 = 0x10010,
    AL_FORMAT_STEREO_FLOAT32 = 0x10011,
    AL_FORMAT_MONO_DOUBLE_EXT = 0x10012,
    AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013,
    AL_FORMAT_QUAD8 = 0x1204,
    AL_FORMAT_QUAD16 = 0x1205,
    AL_FORMAT_QUAD32 = 0x1206,
    AL_FORMAT_51CHN8 = 0x120A,
    AL_FORMAT_51CHN16 = 0x120B,
    AL_FORMAT_51CHN32 = 0x120C,
    AL_FORMAT_61CHN8 = 0x120D,
    AL_FORMAT_61CHN16 = 0x120E,
    AL_FORMAT_61CHN32 = 0x120F,
    AL_FORMAT_71CHN8 = 0x1210,
    AL_FORMAT_71CHN16 = 0x1211,
    AL_FORMAT_71CHN32 = 0x1212,
    AL_FREQUENCY = 0x2001,
    AL_BITS = 0x2002,
    AL_CHANNELS = 0x2003,
    AL_SIZE = 0x2004,
    AL_INVALID_NAME = 0xA001,
    AL_INVALID_ENUM = 0xA002,
    AL_INVALID_VALUE = 0xA003,
    AL_INVALID_OPERATION = 0xA004,
    AL_OUT_OF_MEMORY = 0xA005,
    AL_DOPPLER_SCALE_QB = 0xC000,
    AL_DISTANCE_MODEL_QB = 0xD000,
    AL_INVERSE_DISTANCE = 0xD001,
    AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
    AL_LINEAR_DISTANCE = 0xD003,
    AL_LINEAR_DISTANCE_CLAMPED = 0xD004,
    AL_EXPONENT_DISTANCE = 0xD005,
    AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,
    AL_INVERSE_DISTANCE_FADED_QB = 0xD007,
    AL_EXPONENT_DISTANCE_FADED_QB = 0xD008,
    AL_DRY_MIX_QB = 0xE000,
};

struct ALCdevice_struct;
class CAudioBus;

struct ALBufferRecord {
    ALBufferRecord* next = nullptr;
    ALBufferRecord* prev = nullptr;
    ALBufferRecord* queueNext = nullptr;
    ALBufferRecord* queuePrev = nullptr;
    const void* data = nullptr;
    uint32_t size = 0;
    ALenum format = 0;
    uint32_t frequency = 0;
    uint32_t frameSize = 0;
    uint32_t loopStart = 0, loopEnd = 0, length = 0;
    uint32_t flags = 0;  // bit 0: the buffer owns its data
    ALuint name = 0;
    std::string nameText;
    struct ALSourceRecord* queueOwner = nullptr;  // the source whose queue holds this buffer
};

struct ALSourceRecord {
    ALSourceRecord* next = nullptr;
    ALSourceRecord* prev = nullptr;
    ALBufferRecord* queueHead = nullptr;
    ALBufferRecord* queueTail = nullptr;
    int32_t buffersQueued = 0, buffersProcessed = 0;
    uint32_t listenerMask = 1;
    ALuint name = 0;
    ALenum state = AL_INITIAL;
    bool fresh = false;
    bool dryMix = false;
    float prevGains[9] = {};
    float prevPitchFactor = 0;
    int64_t playTick = 0;
    int32_t startFrames = 0;
    float pitch = 1.0f;
    float currentGain = 1.0f, targetGain = 1.0f;
    float coneOuterGain = 0.0f, minGain = 0.0f, maxGain = 1.0f;
    float coneInnerAngle = 360.0f, coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f, maxDistance = 3.4028235e38f, rolloffFactor = 1.0f;
    float position[3] = {}, velocity[3] = {}, direction[3] = {};
    bool headRelative = false, looping = false;
    ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t playPosition = 0;
    uint32_t fraction = 0;
    float dopplerScale = 1.0f;
    ALBufferRecord* currentBuffer = nullptr;
    ALenum sourceType = AL_UNDETERMINED;
    float pitchFactor = 0;
    CAudioBus* bus = nullptr;
};

struct ALCcontext_struct {
    ALCdevice_struct* device = nullptr;
    ALenum distanceModel = AL_NONE;
    float listenerPosition[3] = {}, listenerVelocity[3] = {};
    float listenerUp[3] = {0, 1, 0};
    float listenerAt[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f, dopplerVelocity = 1.0f, speedOfSound = 343.3f;
    uint32_t listenerMask = 1;
    qbal::TableMutex lock;
    ALSourceRecord *sourceHead = nullptr, *sourceTail = nullptr;
    ALuint nextSourceName = 1;
    ALSourceRecord* freeSources = nullptr;
    ALBufferRecord *bufferHead = nullptr, *bufferTail = nullptr;
    ALuint nextBufferName = 1;
};

// Format helpers: channels and bytes per sample; 0 for an unknown format.
int Format_Channels(ALenum format);
int Format_Bytes(ALenum format);

ALCcontext_struct* qbalcCreateContext(ALCdevice_struct* device);
void qbalcDestroyContext(ALCcontext_struct* context);
bool qbalcMakeContextCurrent(ALCcontext_struct* context);
ALCcontext_struct* qbalcGetCurrentContext();
ALCdevice_struct* qbalcGetContextsDevice(ALCcontext_struct* context);
void qbalcSetContextDevice(ALCcontext_struct* context, ALCdevice_struct* device);

void qbalSetCurrentListenerMask(uint32_t mask);
void qbalListenerf(ALenum parameter, float value);
void qbalListener3f(ALenum parameter, float x, float y, float z);
void qbalListenerfv(ALenum parameter, const float* values);
void qbalDistanceModel(ALenum model);
ALenum qbalGetError();
const char* qbalErrorText(ALenum code);
void qbalSetError(ALenum code);

void qbalGenSources(int n, ALuint* names);
void qbalDeleteSources(int n, const ALuint* names);
bool qbalIsSource(ALuint name);
void qbalSourcef(ALuint name, ALenum parameter, float value);
void qbalSource3f(ALuint name, ALenum parameter, float x, float y, float z);
void qbalSourcei(ALuint name, ALenum parameter, ALint value);
void qbalSourced(ALuint name, ALenum parameter, double seconds);
void qbalGetSourcef(ALuint name, ALenum parameter, float* out);
void qbalGetSourcei(ALuint name, ALenum parameter, ALint* out);
void qbalSourcePlay(ALuint name);
void qbalSourcePause(ALuint name);
void qbalSourceStop(ALuint name);
void qbalSourceQueueBuffers(ALuint name, int n, const ALuint* buffers);
void qbalSourceUnqueueBuffers(ALuint name, int n, ALuint* buffers);
void qbalSourceSetBus(ALuint name, CAudioBus* bus);
void qbalSourceSetListenerMask(ALuint name, uint32_t mask);

void qbalGenBuffers(int n, ALuint* names);
void qbalDeleteBuffers(int n, const ALuint* names);
bool qbalIsBuffer(ALuint name);
void qbalBufferData(ALuint name, ALenum format, const void* data, int size, int frequency);
void qbalGetBufferi(ALuint name, ALenum parameter, ALint* out);
void qbalBufferSetOwnsData(ALuint name);
void qbalBufferSetName(ALuint name, const char* text);
ALuint qbalBufferFromPcm(const void* data, int size, int channels, int bits, int frequency);
ALuint qbalBufferFromWav(const void* image, int size);

// Lookups for the mixer and the library; the caller holds the context lock.
ALSourceRecord* Context_FindSource(ALCcontext_struct* context, ALuint name);
ALBufferRecord* Context_FindBuffer(ALCcontext_struct* context, ALuint name);

// Unlinks and frees one buffer record of the context (the caller holds the lock).
void qbalDeleteBuffersIn(ALCcontext_struct* context, ALBufferRecord* buffer);
