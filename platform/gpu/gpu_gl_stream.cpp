/*
 * Hands out regions of one GL buffer in ring order, split into quarters that are fenced when left
 * and waited for before they are entered again. Place drives this: it grows the storage when the
 * quarter ahead is busy, and otherwise EnterQuarter moves the remaining residents into GL buffers
 * of their own. A buffer's streamAt and its entry in residents_ must change together; -1 means
 * outside the stream. Nothing here makes the context current, so callers must.
 */
#include "platform/gpu/gpu_gl_stream.h"

#include <algorithm>

#include "platform/gpu/gpu_gl_device.h"

bool GlStream::Make(GlFunctions& gl) {
    gl.GenBuffers(1, &name_);
    gl.BindBuffer(GL_ARRAY_BUFFER, name_);
    gl.BufferData(GL_ARRAY_BUFFER, size_, nullptr, GL_STREAM_DRAW);
    if (gl.GetError() == GL_OUT_OF_MEMORY) {
        Delete(gl, &name_);
        return false;
    }
    head_ = 0;
    current_ = 0;
    return true;
}

bool GlStream::Busy(GlFunctions& gl, int quarter) {
    GLsync f = fences_[quarter];
    return f && gl.ClientWaitSync(f, 0, 0) == GL_TIMEOUT_EXPIRED;
}

void GlStream::Grow(GlFunctions& gl) {
    for (int q = 0; q < kQuarters; ++q) {
        std::vector<GlBuffer*> leaving;
        leaving.swap(residents_[q]);
        // Evict reads from the old storage, so it must finish before that is deleted below.
        for (GlBuffer* b : leaving) Evict(gl, b);
        if (fences_[q]) gl.DeleteSync(fences_[q]);
        fences_[q] = nullptr;
    }
    Delete(gl, &name_);
    size_ = std::min(size_ * 2, kMaxSize);
}

GLintptr GlStream::RegionAt(GLsizeiptr bytes) const {
    // If kAlign were 16 and a quarter 1024, head 1000 with 100 bytes would align to 1008, cross
    // the boundary and so start at 1024. A region past the end wraps to 0.
    GLintptr at = (head_ + kAlign - 1) / kAlign * kAlign;
    if (at % Quarter() + bytes > Quarter()) at = (at / Quarter() + 1) * Quarter();
    return at + bytes > size_ ? GLintptr(0) : at;
}

bool GlStream::Place(GlFunctions& gl, GlBuffer* b) {
    const GLsizeiptr bytes = b->desc.byteWidth;
    while (name_ && bytes > Quarter() && size_ < kMaxSize) Grow(gl);
    if (name_ && size_ < kMaxSize) {
        // The GPU is still a lap behind: more storage instead of a wait.
        const int quarter = int(RegionAt(bytes) / Quarter());
        if (quarter != current_ && Busy(gl, quarter)) Grow(gl);
    }
    if (!name_) {
        while (bytes > Quarter() && size_ < kMaxSize) size_ *= 2;
        if (!Make(gl)) return false;
    }
    Forget(b);  // its old contents are discarded, never copied out
    if (b->name) Delete(gl, &b->name);
    const GLintptr at = RegionAt(bytes);
    const int quarter = int(at / Quarter());
    if (quarter != current_) EnterQuarter(gl, quarter);
    b->streamAt = at;
    residents_[quarter].push_back(b);
    head_ = at + bytes;
    return true;
}

void GlStream::EnterQuarter(GlFunctions& gl, int quarter) {
    if (fences_[current_]) gl.DeleteSync(fences_[current_]);
    fences_[current_] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    current_ = quarter;
    if (GLsync f = fences_[quarter]) {
        // The first wait flushes, as an unflushed fence might never signal; later rounds of 0.1
        // seconds need no flush.
        GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
        for (;;) {
            const GLenum r = gl.ClientWaitSync(f, flags, 100000000);
            if (r != GL_TIMEOUT_EXPIRED) break;
            flags = 0;
        }
        gl.DeleteSync(f);
        fences_[quarter] = nullptr;
    }
    // The GPU is done with this quarter: whoever still lives here moves out before it is reused.
    std::vector<GlBuffer*> leaving;
    leaving.swap(residents_[quarter]);
    for (GlBuffer* b : leaving) Evict(gl, b);
}

void GlStream::Evict(GlFunctions& gl, GlBuffer* b) {
    std::vector<uint8_t> bytes(b->desc.byteWidth);
    gl.BindBuffer(GL_COPY_READ_BUFFER, name_);
    gl.GetBufferSubData(GL_COPY_READ_BUFFER, b->streamAt, GLsizeiptr(bytes.size()), bytes.data());
    gl.GenBuffers(1, &b->name);
    gl.BindBuffer(GL_ARRAY_BUFFER, b->name);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STREAM_DRAW);
    b->streamAt = -1;
}

void GlStream::Forget(GlBuffer* b) {
    if (b->streamAt < 0) return;
    auto& list = residents_[b->streamAt / Quarter()];
    list.erase(std::remove(list.begin(), list.end(), b), list.end());
    b->streamAt = -1;
}

void GlStream::Release(GlFunctions& gl) {
    for (GLsync& f : fences_) {
        if (f) gl.DeleteSync(f);
        f = nullptr;
    }
    for (auto& list : residents_) {
        // Unlike in Grow, contents are dropped without a copy.
        for (GlBuffer* b : list) b->streamAt = -1;
        list.clear();
    }
    if (name_) Delete(gl, &name_);
    head_ = 0;
    current_ = 0;
}

void GlStream::Delete(GlFunctions& gl, GLuint* name) {
    gl.DeleteBuffers(1, name);
    *name = 0;
    // PrepareDraw compares this count to learn that a buffer name it remembers may be gone.
    ++deletions_;
}
