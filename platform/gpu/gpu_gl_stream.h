#pragma once
// Storage of the GL back end's streamed vertex buffers (dynamic, CPU-written): one large GL buffer
// handed out in regions. A discarding write takes a fresh region at the head and maps it
// unsynchronised, so no storage is orphaned and nothing the GPU may still read is written. The
// buffer is cut into quarters; a region never straddles two. The quarter the head leaves gets a
// fence, and the head waits on that fence before it comes back into the quarter. Buffers whose
// region is about to be reused keep their contents in private storage (they were not written
// since, so the copy is rare: a buffer left idle for a whole lap).
// The storage starts small (making a large buffer costs the first frame time on some drivers) and
// doubles, up to kMaxSize, when the head would wait for the GPU or a region does not fit a quarter.
#include "platform/gpu/gpu_gl_functions.h"

#include <cstdint>
#include <vector>

struct GlBuffer;

class GlStream {
public:
    static constexpr GLsizeiptr kFirstSize = GLsizeiptr(4) << 20;
    static constexpr GLsizeiptr kMaxSize = GLsizeiptr(32) << 20;
    static constexpr int kQuarters = 4;
    // Region starts are multiples of every built-in vertex stride (16, 24, 36 bytes), so draws
    // from different regions can share one attribute setup.
    static constexpr GLsizeiptr kAlign = 576;

    static bool Fits(uint32_t bytes) { return bytes > 0 && GLsizeiptr(bytes) <= kMaxSize / kQuarters; }
    // Gives b a fresh region of b's size; false when the storage cannot be made.
    bool Place(GlFunctions& gl, GlBuffer* b);
    GLuint Name() const { return name_; }
    // Counts the GL buffers this stream has deleted: a name seen before a change may be reused since.
    uint64_t Deletions() const { return deletions_; }
    GLsizeiptr Size() const { return size_; }
    // A buffer going away or leaving the stream.
    void Forget(GlBuffer* b);
    void Release(GlFunctions& gl);

private:
    GLsizeiptr Quarter() const { return size_ / kQuarters; }
    // Where the next region of that size starts.
    GLintptr RegionAt(GLsizeiptr bytes) const;
    bool Make(GlFunctions& gl);
    // Whether entering the quarter would wait for the GPU.
    bool Busy(GlFunctions& gl, int quarter);
    // Moves every resident out and drops the storage; the next Make makes it twice as large.
    void Grow(GlFunctions& gl);
    void EnterQuarter(GlFunctions& gl, int quarter);
    void Evict(GlFunctions& gl, GlBuffer* b);

    void Delete(GlFunctions& gl, GLuint* name);

    GLuint name_ = 0;
    uint64_t deletions_ = 0;
    GLsizeiptr size_ = kFirstSize;
    GLintptr head_ = 0;
    int current_ = 0;
    GLsync fences_[kQuarters] = {};
    std::vector<GlBuffer*> residents_[kQuarters];
};
