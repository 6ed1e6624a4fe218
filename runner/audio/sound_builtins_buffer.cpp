// Family 6 of the sound built-ins, first half: sounds made from buffers and play queues. The
// arguments are checked here, in a fixed order, before the library sees them; a buffer that feeds a
// sound or a queued block counts one use, which keeps buffer_delete from freeing it.
#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"

namespace {
constexpr int kFormatU8 = 1;
constexpr int kFormatS16 = 4;

// Both ends count as valid: 8000 and 48000 pass, 7999 and 48001 do not.
bool RateOk(int rate) { return rate >= 8000 && rate <= 48000; }
bool FormatOk(int format) { return format == kFormatU8 || format == kFormatS16; }
// The library's sample type: 1 for 8-bit, 2 for 16-bit.
int SampleWidth(int format) { return format == kFormatU8 ? 1 : 2; }

// The buffer's checks shared by both built-ins (no buffer, a grow buffer, an empty one); the buffer
// or null once an error was raised.
IBuffer* CheckedBuffer(const char* name, int index) {
    // The lookup comes first because the checks after it read through the pointer.
    IBuffer* b = Buffer_Lookup(index);
    if (!b) {
        Error_Raise("%s: invalid buffer id: %d\n", name, index);
        return nullptr;
    }
    if (b->m_Kind == eBuffer_Grow) {
        Error_Raise("%s: unsupported buffer type (buffer_grow)\n", name);
        return nullptr;
    }
    if (b->m_UsedSize == 0) {
        Error_Raise("%s: buffer with index %d is empty\n", name, index);
        return nullptr;
    }
    return b;
}

// Returns -1 for any refusal; the comma after Error_Raise makes -1 the value of the return. The
// uses counted here are given back by Sound_FreeBufferSound.
int32_t CreateBufferSound(int index, int format, int rate, int offset, int length, int channels) {
    const char* name = "audio_create_buffer_sound";
    IBuffer* b = CheckedBuffer(name, index);
    if (!b) return -1;
    if (!FormatOk(format)) return Error_Raise("%s: unsupported format (use buffer_u8 or buffer_s16)\n", name), -1;
    if (!RateOk(rate))
        return Error_Raise("%s: unsupported sample rate (use a value between 8kHz and 48kHz)\n", name), -1;
    if (offset < 0) return Error_Raise("%s: offset cannot be a negative value\n", name), -1;
    // Summed in 64 bits, so two large ints can't wrap to a small total. With 149 bytes used,
    // offset 100 and length 50 give 150 and are refused, while length 49 just fits. A negative
    // length gets past this test and is caught by the length check below.
    if (int64_t(offset) + length > b->m_UsedSize)
        return Error_Raise("%s: not enough data in buffer to create sound with offset %d length %d", name, offset,
                           length),
               -1;
    // The cast makes a negative count huge (-1 becomes 4294967295), so one comparison lets through
    // just 0, 1 and 2.
    if (uint32_t(channels) >= 3)
        return Error_Raise("%s: channels should be audio_mono, audio_stereo, or audio_3d", name), -1;
    if (length <= 0) return Error_Raise("%s: length must be greater than zero", name), -1;
    int sound = -1;
    if (Audio_ReportError(QBAL_BufferSoundCreate(b->m_pData, index, SampleWidth(format), rate, offset, length, channels,
                                                 &sound)) != QBAL_OK)
        return -1;
    // Counted after the library has accepted the sound, so a refusal leaves no use behind to give
    // back.
    ++b->m_UseCount;
    return sound;
}

int32_t QueueSound(int queue, int index, int offset, int length) {
    const char* name = "audio_queue_sound";
    IBuffer* b = CheckedBuffer(name, index);
    if (!b) return -1;
    if (offset < 0) return Error_Raise("%s: offset cannot be a negative value\n", name), -1;
    if (int64_t(offset) + length > b->m_UsedSize)
        return Error_Raise("%s: not enough data in buffer to queue sound with offset %d and length %d", name, offset,
                           length),
               -1;
    if (length <= 0) return Error_Raise("%s: length must be greater than zero", name), -1;
    int id = -1;
    Audio_ReportError(QBAL_QueueBuffer(queue, b->m_pData, index, offset, length, &id));
    // The id decides, not the result code: it starts at -1, and a changed id means the block was
    // queued and now uses the buffer.
    if (id != -1) ++b->m_UseCount;
    return id;
}
}  // namespace

// Gives back one use counted when a sound was made or a block queued; call it once for each. A
// buffer that is no longer found is passed over quietly.
void Audio_DropBufferUse(int index) {
    IBuffer* b = Buffer_Lookup(index);
    if (!b) return;
    if (--b->m_UseCount < 0) Console_PrintfDebug("Decrementing buffer ref count to less than zero\n");
}

// A refusal's -1 is wrapped as a sound reference too, not returned as a plain number.
void Sound_CreateBufferSound(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    SoundResult_SoundRef(r, CreateBufferSound(Arg_GetInt32(a, argc, 0), Arg_GetInt32(a, argc, 1),
                                              Arg_GetInt32(a, argc, 2), Arg_GetInt32(a, argc, 3),
                                              Arg_GetInt32(a, argc, 4), Arg_GetInt32(a, argc, 5)));
}

void Sound_FreeBufferSound(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    int buffer = -1;
    // The library hands back the index of the buffer that fed the sound. If it stays -1 there is
    // no use to give back, and the script gets false.
    if (Audio_ReportError(QBAL_BufferSoundFree(Arg_GetInt32(a, argc, 0), &buffer)) != QBAL_OK || buffer == -1)
        return SoundResult_Bool(r, false);
    Audio_DropBufferUse(buffer);
    SoundResult_Bool(r, true);
}

void Sound_CreatePlayQueue(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    const char* name = "audio_create_play_queue";
    const int format = Arg_GetInt32(a, argc, 0), rate = Arg_GetInt32(a, argc, 1), channels = Arg_GetInt32(a, argc, 2);
    // Stored before the checks, so each early return below leaves -1 as the result.
    SoundResult_Int32(r, -1);
    if (uint32_t(channels) >= 3)
        return Error_Raise("%s: channels should be audio_mono, audio_stereo, or audio_3d", name);
    if (!RateOk(rate)) return Error_Raise("%s: unsupported sample rate (use a value between 8kHz and 48kHz)\n", name);
    if (!FormatOk(format)) return Error_Raise("%s: unsupported format (use buffer_u8 or buffer_s16)", name);
    int queue = -1;
    // On failure queue keeps its -1, which is then stored as the result.
    Audio_ReportError(QBAL_QueueCreate(SampleWidth(format), rate, channels, 1, &queue));
    SoundResult_Int32(r, queue);
}

void Sound_FreePlayQueue(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    // Returns before the queue events are processed if the library refuses, so a bad queue index
    // gives just false.
    if (Audio_ReportError(QBAL_QueueFree(Arg_GetInt32(a, argc, 0))) != QBAL_OK) return SoundResult_Bool(r, false);
    // The freed queue's blocks are handed back before the built-in returns.
    Audio_ProcessQueueEvents();
    SoundResult_Bool(r, true);
}

// QueueSound's -1 reaches the script as a plain integer, unlike the reference that
// Sound_CreateBufferSound gives.
void Sound_QueueSound(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    SoundResult_Int32(r, QueueSound(Arg_GetInt32(a, argc, 0), Arg_GetInt32(a, argc, 1), Arg_GetInt32(a, argc, 2),
                                    Arg_GetInt32(a, argc, 3)));
}
