/*
 * Plays one Ogg stream on a voice source. OpenAsset opens the decoder from memory or through the
 * file hook, and DecoderOpened passes it to Primed, which reads the format, maps the links, sets
 * the loop and queues the first blocks; Init must have run by then. Update takes back played
 * blocks and refills them through DecodeBuffer, Read and SeekPcm until a block yields nothing.
 * Positions count frames of the target format, and readPos must move together with the held-back
 * samples. Loop points, length, markers and play state change under the owner's lock.
 */
#include "runner/audio/qbal/ogg_channel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/sound_asset.h"

using namespace qbal;

void OggOwner::AddError(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Stream threads add errors while the tick reports them.
    std::lock_guard<TableMutex> hold(lock);
    // Appends after the existing text. used is at most 2047, so the size passed is at least 1 and
    // a full text stays terminated while the new line is dropped.
    size_t used = std::strlen(error);
    std::snprintf(error + used, sizeof error - used, "%s", line);
    errorFlag = true;
}

void OggOwner::Report(int index) {
    std::lock_guard<TableMutex> hold(lock);
    if (!errorFlag) return;
    QBAL_LOG(2, "Error (thread index %d): ", index);
    QBAL_LOG(2, "%s", error);
    error[0] = 0;
    errorFlag = false;
}

// The source lets go of the buffers before they are deleted, and the blocks are freed only after
// that.
SOggChannel::~SOggChannel() {
    if (buffersGenerated) {
        if (source && qbalIsSource(source)) {
            qbalSourceStop(source);
            QBAL_CHECK("Stopping source");
            ALint queued = 0;
            qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            qbalSourcei(source, AL_BUFFER, 0);  // detaches every queued buffer
            QBAL_CHECK("Unqueueing source buffer");
        }
        qbalDeleteBuffers(2, buffers);
        QBAL_CHECK("Deleting buffers");
    }
    Free(memory);
    if (vfOpen) ov_clear(&vf);
}

void SOggChannel::Init(ALuint sourceName) {
    source = sourceName;
    qbalGenBuffers(2, buffers);
    QBAL_CHECK("Generating buffers");
    buffersGenerated = true;
    // One allocation of 32768 bytes: block 0 is the first half and block 1 the second.
    memory = static_cast<char*>(Alloc(2 * kOggBlockBytes));
}

bool SOggChannel::ReadInfo(CSoundAsset* into) {
    info = ov_info(&vf, -1);
    if (!info || !Ogg_TargetOf(&vf, &target)) return false;
    links.Build(&vf, target);
    converter.SetTarget(target);
    if (into) Ogg_ReadInfo(&vf, into);
    return true;
}

namespace {
int OnFileOpened(void* file, void* channel) {
    static_cast<SOggChannel*>(channel)->FileOpened(file);
    return 0;
}
int OnFileFailed(void* channel) {
    static_cast<SOggChannel*>(channel)->FileFailed();
    return 0;
}
}  // namespace

void SOggChannel::OpenAsset(CSoundAsset* a) {
    asset = a;
    if (a->streamed) {
        // The hook calls back once the file is open (state 1 until then).
        Services().files.open(a->path.c_str(), this, OnFileOpened, OnFileFailed);
        return;
    }
    // The reader is a member because the decoder is opened on its address and keeps reading
    // through it while the channel plays.
    reader = OggMemoryReader{a->compressedData, a->compressedSize};
    DecoderOpened(Ogg_OpenMemory(&vf, &reader));
}

void SOggChannel::FileOpened(void* file) {
    const int r = Ogg_OpenFile(&vf, file);
    if (r != 0) Services().files.close(file);
    DecoderOpened(r);
}

void SOggChannel::FileFailed() {
    state = 0;
    owner->AddError("Failed to open %s\n", asset ? asset->path.c_str() : "");
    std::lock_guard<TableMutex> hold(owner->lock);
    playState = 0;
    active = false;
}

void SOggChannel::DecoderOpened(int result) {
    if (result != 0) {
        owner->AddError("ov_open_callbacks returned %d -> %s\n", result, Ogg_ErrorText(result));
        std::lock_guard<TableMutex> hold(owner->lock);
        state = 0;
        active = false;
        return;
    }
    vfOpen = true;
    state = 2;
    Primed();
}

void SOggChannel::Ended() {
    std::lock_guard<TableMutex> hold(owner->lock);
    state = 0;
    playState = 0;
    active = false;
}

void SOggChannel::Primed() {
    state = loop.load() ? 4 : 3;
    vorbis_info* streamInfo = ov_info(&vf, -1);
    OggTarget streamTarget;
    if (streamInfo && !Ogg_TargetOf(&vf, &streamTarget)) streamInfo = nullptr;
    {
        // The loop setters of the library's thread read the stream's rate and length.
        std::lock_guard<TableMutex> hold(owner->lock);
        info = streamInfo;
        target = streamTarget;
    }
    if (!info) {
        ov_clear(&vf);
        vfOpen = false;
        Ended();
        QBAL_LOG(2, "Error: Failed to read vorbis info for %s\n", asset ? asset->path.c_str() : "");
        return;
    }
    links.Build(&vf, target);
    converter.SetTarget(target);
    // Tremor counts this time in milliseconds. A start at or past the end is clamped to the length
    // and moves the decoder to the end of the data: in a stream of 1000 ms, 1500 becomes 1000 and
    // takes the raw seek.
    if (startMs > 0) {
        ogg_int64_t total = ov_time_total(&vf, -1);
        startMs = std::min<int64_t>(startMs, total);
        if (startMs < total) ov_time_seek(&vf, startMs);
        else ov_raw_seek(&vf, ov_raw_total(&vf, -1));
    }
    FollowDecoder();
    decodePos = readPos;
    const int64_t total = links.OutputFrames();
    // One link: its samples can be kept by position, which is the decoder's.
    pcm = ov_streams(&vf) == 1 ? OggPcm_For(asset, total, target.channels * 2) : nullptr;
    {
        std::lock_guard<TableMutex> hold(owner->lock);
        length = total;
        markers.clear();
        // The loop first spans the whole stream, because each setter clamps against the other
        // point. SetLoopStart then works against the full length, not an end left from an earlier
        // sound, and SetLoopEnd against the new start.
        loopStart = 0;
        loopEnd = length;
        SetLoopStart(voiceLoopStart);
        SetLoopEnd(voiceLoopEnd);
    }
    // Filling starts at block 0 because the queue call below passes the names from buffers[0] on.
    block = 0;
    int done = 0;
    for (int i = 0; i < 2; ++i) {
        if (DecodeBuffer(buffers[block], loop) <= 0) break;  // flips the block
        ++done;
    }
    if (done > 0) {
        qbalSourceQueueBuffers(source, done, buffers);
        QBAL_CHECK("Queueing source buffers");
        qbalSetCurrentListenerMask(mask);
        qbalSourcePlay(source);
        QBAL_CHECK("Playing source");
    } else {
        ov_clear(&vf);
        vfOpen = false;
        Ended();
    }
}

// Fills the current block, buffers it and returns its bytes, 0 when there is nothing to play.
// Reads go on until the block is full, jumping back to the loop start at each seam, so a short
// loop can repeat several times in one block. The block flips even when no data came; markers and
// decodePos change only with data, which keeps one marker list per buffered block.
int SOggChannel::DecodeBuffer(ALuint buffer, bool looping) {
    const int channels = target.channels > 0 ? target.channels : 1;
    // Stereo has 4 bytes per frame and 4096 frames per block, mono 2 and 8192.
    const int B = channels * 2;
    const int64_t F = kOggBlockBytes / B;
    char* out = memory + block * kOggBlockBytes;
    int64_t start, end;
    {
        std::lock_guard<TableMutex> hold(owner->lock);
        start = loopStart;
        end = loopEnd > 0 ? loopEnd : length;
    }
    std::vector<OggMarker> marks{{0, decodePos}};
    int64_t pos = decodePos;
    int sum = 0;
    bool seamWithoutData = false;
    for (;;) {
        const bool before = pos < end;
        const bool inLoop = start <= pos && pos < end;
        int request = kOggBlockBytes - sum;
        // Inside a loop the read stops exactly at the loop end. With 2048 stereo frames filled and
        // 500 left to the end, it asks for min(2048, 500) * 4 = 2000 bytes; once they are read,
        // the seam below marks offset 2548 with the loop start.
        if (inLoop && looping) request = static_cast<int>(std::min<int64_t>(F - sum / B, end - pos) * B);
        long n = request > 0 ? Read(out + sum, request, B) : 0;
        if (n < 0) {
            owner->AddError("ov_read returned %d -> %s\n", static_cast<int>(n), Ogg_ErrorText(static_cast<int>(n)));
            // An error drops what the block held so far and returns 0, which the callers treat as
            // the end.
            sum = 0;
            break;
        }
        if (n == 0) {
            // No data inside the loop means the samples ran out before the loop end, so the jump
            // back happens here. Outside the loop the stream simply ends.
            if (!looping || !inLoop) break;
            // A seam that yields nothing twice in a row would spin for ever: the stream ends.
            if (seamWithoutData) break;
            int r = SeekPcm(start);
            pos = readPos;
            marks.push_back({sum / B, pos});
            if (r != 0) {
                owner->AddError("ov_raw_seek returned %d -> %s\n", r, Ogg_ErrorText(r));
                break;
            }
            seamWithoutData = true;
            continue;
        }
        seamWithoutData = false;
        pos = readPos;
        sum += static_cast<int>(n);
        if (pos >= end && before && looping) {
            int r = SeekPcm(start);
            pos = readPos;
            marks.push_back({sum / B, pos});
            if (r != 0) {
                owner->AddError("ov_pcm_seek returned %d -> %s\n", r, Ogg_ErrorText(r));
                break;
            }
        }
        if (sum >= kOggBlockBytes) break;
    }
    if (sum > 0) {
        std::lock_guard<TableMutex> hold(owner->lock);
        qbalBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, out, sum, target.rate);
        QBAL_CHECK("Buffering data");
        decodePos = readPos;
        markers.push_back(std::move(marks));
    }
    block ^= 1;
    return sum;
}

long SOggChannel::Read(char* out, int bytes, int frameBytes) {
    if (pcm && pcm->FrameBytes() == frameBytes) {
        if (const int64_t n = pcm->Read(readPos, out, bytes / frameBytes); n > 0) {
            readPos += n;
            return static_cast<long>(n * frameBytes);
        }
        if (readPos >= pcm->Frames()) return 0;  // the end, all of it kept
        // Reads served from the kept samples left the decoder behind.
        if (decodedAt == decoded.size() && ov_pcm_tell(&vf) != readPos) {
            const int r = ov_pcm_seek(&vf, readPos);
            if (r != 0) return r;
        }
    }
    const int64_t want = bytes / frameBytes;
    // Each link in its own format, converted to the channel's.
    while (static_cast<int64_t>(decoded.size() - decodedAt) < want * target.channels) {
        vorbis_info* link = ov_info(&vf, -1);
        const int linkFrameBytes = link ? link->channels * 2 : 2;
        scratch.resize(static_cast<size_t>(std::max<int64_t>(want, 1) * linkFrameBytes / 2));
        int section = 0;
        const long n = ov_read(&vf, reinterpret_cast<char*>(scratch.data()), static_cast<int>(scratch.size() * 2), &section);
        if (n < 0) return n;
        if (n == 0) break;
        // One read can bring samples of the next link, so the format is looked up again by the
        // section reported.
        link = ov_info(&vf, section);
        if (!link || link->channels < 1 || link->channels > 8) return OV_EBADLINK;
        if (decodedAt > 0) {
            decoded.erase(decoded.begin(), decoded.begin() + static_cast<long>(decodedAt));
            decodedAt = 0;
        }
        converter.Convert(scratch.data(), n / (2 * link->channels), link->channels, link->rate, decoded);
    }
    const int64_t frames = std::min<int64_t>(want, static_cast<int64_t>(decoded.size() - decodedAt) / target.channels);
    if (frames <= 0) return 0;
    const int64_t at = readPos;
    std::memcpy(out, decoded.data() + decodedAt, static_cast<size_t>(frames * frameBytes));
    decodedAt += static_cast<size_t>(frames * target.channels);
    readPos += frames;
    if (pcm) pcm->Append(at, out, frames);
    return static_cast<long>(frames * frameBytes);
}

int SOggChannel::SeekPcm(int64_t frame) {
    // A frame among the kept samples needs no decoder seek; Read moves the decoder when the kept
    // samples run out. Emptying decoded is required: leftovers belong to the old position, and an
    // empty list lets Read's catch-up check run.
    if (pcm && frame >= 0 && frame < pcm->Filled()) {
        readPos = frame;
        decoded.clear();
        decodedAt = 0;
        return 0;
    }
    const int r = ov_pcm_seek(&vf, links.ToSource(frame));
    // Also done after a failed seek, so readPos matches where the decoder really is.
    FollowDecoder();
    return r;
}

void SOggChannel::FollowDecoder() {
    readPos = links.ToOutput(ov_pcm_tell(&vf));
    decoded.clear();
    decodedAt = 0;
    converter.Reset();
}

// Call with the owner's lock held. Each buffer taken off the source drops the oldest marker list,
// so the front of markers stays that of the oldest queued block.
void SOggChannel::Unqueue(int count) {
    for (int i = 0; i < count; ++i) {
        ALuint name = 0;
        qbalSourceUnqueueBuffers(source, 1, &name);
        QBAL_CHECK("Unqueueing source buffer");
        if (!markers.empty()) markers.pop_front();
    }
}

void SOggChannel::Update() {
    ALint processed = 0;
    qbalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    QBAL_CHECK("Getting source buffers processed");
    {
        std::lock_guard<TableMutex> hold(owner->lock);
        Unqueue(processed);
    }
    int done = 0;
    if (processed > 0) {
        // DecodeBuffer flips block, so the starting one is remembered. With first 1 and two blocks
        // done, buffers[1] is queued before buffers[0], the order they were filled in.
        const int first = block;
        while (done < processed && DecodeBuffer(buffers[block], loop) > 0) ++done;
        for (int i = 0; i < done; ++i) {
            ALuint b = buffers[(first + i) & 1];
            qbalSourceQueueBuffers(source, 1, &b);
            QBAL_CHECK("Queueing source buffer");
        }
        if (done < processed) {
            Close();
            std::lock_guard<TableMutex> hold(owner->lock);
            playState = 0;
            active = false;
            return;
        }
    }
    // A source that ran dry starts again with the new buffers, unless its voice is paused (it
    // starts on resume).
    std::lock_guard<TableMutex> hold(owner->lock);
    ALint s = 0;
    qbalGetSourcei(source, AL_SOURCE_STATE, &s);
    if (s == AL_STOPPED && done > 0 && playState != 2) {
        qbalSetCurrentListenerMask(mask);
        qbalSourcePlay(source);
        QBAL_CHECK("Playing source");
    }
}

void SOggChannel::Seek(int64_t ms) {
    if (state != 3 && state != 4) {
        QBAL_LOG(2, "Error: Seek operation was attempted on an audio stream which wasn't open\n");
        return;
    }
    ALint before = 0, queued = 0;
    qbalGetSourcei(source, AL_SOURCE_STATE, &before);
    qbalSourceStop(source);
    QBAL_CHECK("Stopping source");
    qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    {
        std::lock_guard<TableMutex> hold(owner->lock);
        Unqueue(queued);
    }
    ov_time_seek(&vf, ms);
    // Drops samples converted before the jump, which would otherwise play first.
    FollowDecoder();
    decodePos = readPos;
    block = 0;
    int done = 0;
    for (int i = 0; i < 2 && DecodeBuffer(buffers[block], loop) > 0; ++i) ++done;
    if (done > 0) {
        qbalSourceQueueBuffers(source, done, buffers);
        QBAL_CHECK("Queueing source buffers");
        qbalSetCurrentListenerMask(mask);
        qbalSourcei(source, AL_SAMPLE_OFFSET, 0);
        QBAL_CHECK("Setting source frame offset");
        qbalSourcePlay(source);
        QBAL_CHECK("Playing source");
        // A voice paused before the seek is paused again at the new place, and the new blocks wait
        // for the resume.
        if (before == AL_PAUSED) {
            qbalSourcePause(source);
            QBAL_CHECK("Pausing source");
        }
        return;
    }
    qbalSourceStop(source);
    ov_clear(&vf);
    vfOpen = false;
    Ended();
}

// Does nothing on a closed channel, so it may be called twice. It leaves active and playState
// alone; Update sets them itself, under the lock, after closing.
void SOggChannel::Close() {
    if (state == 0) return;
    if (source) {
        qbalSourceStop(source);
        QBAL_CHECK("Stopping source");
        ALint queued = 0;
        qbalGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        QBAL_CHECK("Getting source buffers queued");
        std::lock_guard<TableMutex> hold(owner->lock);
        // A stopped source has processed every queued buffer.
        Unqueue(queued);
        markers.clear();
    }
    if (vfOpen) ov_clear(&vf);
    vfOpen = false;
    pcm.reset();
    state = 0;
}

void SOggChannel::SetLoopStart(double seconds) {
    if (!info || target.rate <= 0) return;
    int64_t s = static_cast<int64_t>(std::floor(target.rate * seconds));
    int64_t end = loopEnd > 0 ? loopEnd : length;
    // Keeps the start from 0 to one frame before the loop end. At 44100 Hz with the end at frame
    // 88200, 3 seconds gives 132300 and is held to 88199.
    loopStart = std::min(std::max<int64_t>(end - 1, 0), std::max<int64_t>(s, 0));
}

void SOggChannel::SetLoopEnd(double seconds) {
    if (!info || target.rate <= 0) return;
    int64_t s = static_cast<int64_t>(std::floor(target.rate * seconds));
    if (s == 0) s = length;
    // The end stays at least one frame past the start and at most the length. At 44100 Hz with the
    // start at 88200, 1 second gives 44100 and becomes 88201, if the stream is that long.
    loopEnd = std::min(length, std::max(s, std::min(length, loopStart + 1)));
}
