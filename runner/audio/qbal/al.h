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

// A buffer: a view of sample data (owned only when flagged) with its format and loop points. Kept in
// the context's list; every field is read and written under the context's lock.
struct ALBufferRecord {
    ALBufferRecord* next = nullptr;       // the context's buffer list, in creation order
    ALBufferRecord* prev = nullptr;       // null at the list's head
    ALBufferRecord* queueNext = nullptr;  // the owning source's queue, in play order
    ALBufferRecord* queuePrev = nullptr;  // null at the queue's head
    const void* data = nullptr;  // interleaved samples; the caller's unless flags bit 0; null until data is given
    uint32_t size = 0;           // bytes of data, a whole number of frames
    ALenum format = 0;           // an AL_FORMAT_* of 1 or 2 channels; 0 until data is given
    uint32_t frequency = 0;      // frames per second
    uint32_t frameSize = 0;      // bytes per frame: channels x bytes per sample
    // Frames: the loop runs from loopStart to before loopEnd (0 < loopEnd <= length); length is
    // the data's frame count. Giving data resets the loop to the whole buffer.
    uint32_t loopStart = 0, loopEnd = 0, length = 0;
    uint32_t flags = 0;  // bit 0: the buffer owns its data (freed with the library allocator)
    ALuint name = 0;     // from 1 up, never reused within a context
    std::string nameText;  // the sound's name for the debug overlay's source list; may be empty
    struct ALSourceRecord* queueOwner = nullptr;  // the source whose queue holds this buffer
};

// A source: one voice's play state, its spatial parameters and its place in the current buffer or
// queue. The library's thread sets it through the qbalSource* calls and the device thread mixes and
// advances it; both under the context's lock. Distances are in world units, angles in degrees.
struct ALSourceRecord {
    ALSourceRecord* next = nullptr;       // the context's source list (or its free list once deleted)
    ALSourceRecord* prev = nullptr;       // null at the list's head
    ALBufferRecord* queueHead = nullptr;  // the queued buffers, oldest first; null when none
    ALBufferRecord* queueTail = nullptr;  // the newest queued buffer
    // Buffers in the queue, and how many of them have been played through (0..buffersQueued).
    int32_t buffersQueued = 0, buffersProcessed = 0;
    uint32_t listenerMask = 1;  // mixed only by devices whose mask shares a bit; taken from the context at play
    ALuint name = 0;            // from 1 up; a deleted source's record and name are reused
    ALenum state = AL_INITIAL;  // AL_INITIAL, AL_PLAYING, AL_PAUSED or AL_STOPPED
    bool fresh = false;         // played since the last block: its first block takes its gains unramped
    bool dryMix = false;        // AL_DRY_MIX_QB: no distance, panning or Doppler, the same gain everywhere
    float prevGains[9] = {};    // the gain per output channel the last block ended on; the next ramps from it
    float prevPitchFactor = 0;  // the Doppler factor of the last block (kept, not read back)
    int64_t playTick = 0;       // the library tick's time (ns) when played: the first block starts there
    int32_t startFrames = 0;    // frames of this block after a mid-block start; 0 for a whole block
    float pitch = 1.0f;         // playback rate factor, at least 0.001
    // The gain the last block used, and the one set (0 and up) that the next block ramps to.
    float currentGain = 1.0f, targetGain = 1.0f;
    // Gains 0..1: outside the outer cone, the floor after attenuation, and a ceiling kept for its
    // getter (the mixer does not cap).
    float coneOuterGain = 0.0f, minGain = 0.0f, maxGain = 1.0f;
    float coneInnerAngle = 360.0f, coneOuterAngle = 360.0f;  // whole cone angles, 0..360
    // The distance model's inputs: full gain within referenceDistance, no further fall beyond
    // maxDistance (clamped models), and the rolloff steepness; all 0 and up.
    float referenceDistance = 1.0f, maxDistance = 3.4028235e38f, rolloffFactor = 1.0f;
    // The world (or, headRelative, the listener's) position, velocity per second and cone direction.
    float position[3] = {}, velocity[3] = {}, direction[3] = {};
    bool headRelative = false, looping = false;  // AL_SOURCE_RELATIVE; loops the current buffer's loop
    ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;  // the attenuation model (AL_DISTANCE_MODEL_QB)
    uint32_t playPosition = 0;  // frames into the current buffer
    uint32_t fraction = 0;      // the position's fraction, in 1/16384 frames
    float dopplerScale = 1.0f;  // 0..1, times the context's Doppler factor
    ALBufferRecord* currentBuffer = nullptr;  // the buffer playing (AL_BUFFER, or the queue's); null: silent
    ALenum sourceType = AL_UNDETERMINED;  // answered to AL_SOURCE_TYPE; never changed
    float pitchFactor = 0;  // the Doppler pitch factor of the last block; 0 before the first (taken as 1)
    CAudioBus* bus = nullptr;  // the bus the source is mixed into; null: the main bus at the next block
};

// The one context: the listener as the AL-style layer sees it, and every source and buffer.
// Everything but `device` at creation is read and written under `lock`.
struct ALCcontext_struct {
    ALCdevice_struct* device = nullptr;  // the output device mixing it; replaced when the default device changes
    ALenum distanceModel = AL_NONE;      // set by qbalDistanceModel; the mixer reads each source's own
    // The listener's world position and velocity per second.
    float listenerPosition[3] = {}, listenerVelocity[3] = {};
    float listenerUp[3] = {0, 1, 0};   // the listener's up, normalised where used
    float listenerAt[3] = {0, 0, -1};  // the listener's forward, normalised where used
    float listenerGain = 1.0f;         // 0 and up; multiplies every source
    // Doppler: the factor (0 turns it off), the scale of velocities and the speed of sound in
    // world units per second.
    float dopplerFactor = 1.0f, dopplerVelocity = 1.0f, speedOfSound = 343.3f;
    uint32_t listenerMask = 1;  // the mask sources played from now on take (qbalSetCurrentListenerMask)
    qbal::TableMutex lock;      // guards the context, its sources and buffers; the device thread takes it per block
    // The live sources, in creation order.
    ALSourceRecord *sourceHead = nullptr, *sourceTail = nullptr;
    ALuint nextSourceName = 1;              // the name the next new source record takes
    ALSourceRecord* freeSources = nullptr;  // deleted source records, kept for reuse (linked by next)
    ALBufferRecord *bufferHead = nullptr, *bufferTail = nullptr;  // every buffer, in creation order
    ALuint nextBufferName = 1;  // the name the next buffer takes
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
