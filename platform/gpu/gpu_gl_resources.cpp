// Buffers, textures, views, uploads and copies of the GL back end.
#include "platform/gpu/gpu_gl_device.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The three values GL needs for an engine format: how the texture is stored, then the channel
// order and component type of the pixels that pass between memory and GL in either direction.
struct PixelFormat {
    GLenum internal, format, type;
};

// Returns false and leaves *out untouched for a format with no GL counterpart, so callers must
// test the result before they read the triple.
bool GlFormat(GpuFormat f, PixelFormat* out) {
    switch (f) {
        case GpuFormat::RGBA8: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        // Stored just like RGBA8: GL_BGRA only describes the bytes in memory, and the driver swaps
        // red and blue on upload and on read back.
        case GpuFormat::BGRA8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
        case GpuFormat::D24S8: *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}; return true;
        case GpuFormat::R32F: *out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
        case GpuFormat::R16F: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT}; return true;
        case GpuFormat::R8: *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE}; return true;
        case GpuFormat::RG8: *out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE}; return true;
        case GpuFormat::RGBA16F: *out = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}; return true;
        case GpuFormat::RGBA32F: *out = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; return true;
        // Blue in the low bits, alpha in the high bits of each 16-bit pixel.
        case GpuFormat::BGRA4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
        default: return false;
    }
}

bool IsDepth(const GpuTexture* t) { return t->desc.format == GpuFormat::D24S8; }

// Counts the levels down to 1 x 1, halving each side with rounding down and holding it at 1: 8 x 2
// goes to 4 x 1, 2 x 1 and 1 x 1, which makes 4.
int FullMipCount(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

// Bytes in a row of level 0 without padding. The cpu copy of a staging texture is laid out at this
// pitch, so offsets into it are computed from here and not from a caller's rowPitch.
size_t RowBytes(const GpuTexture* t) { return size_t(t->desc.width) * Gpu_FormatBytes(t->desc.format); }

// The engine keeps depth in the low 24 bits and stencil in the top 8; GL packs them the other way.
uint32_t DepthToGl(uint32_t v) { return (v << 8) | (v >> 24); }
// The inverse of DepthToGl: the GL word 0x12345678 holds depth 0x123456 and stencil 0x78, and
// comes out as 0x78123456.
uint32_t DepthFromGl(uint32_t v) { return (v >> 8) | (v << 24); }

// Rows of a depth-stencil upload in GL's packing.
std::vector<uint8_t> DepthRowsToGl(const void* data, int w, int h, uint32_t rowPitch) {
    // The result is packed at w * 4 bytes a row whatever padding the source had, so a caller must
    // go on with that pitch and not with the one it passed in.
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, static_cast<const uint8_t*>(data) + size_t(rowPitch) * y + size_t(x) * 4, 4);
            v = DepthToGl(v);
            std::memcpy(&out[(size_t(y) * w + x) * 4], &v, 4);
        }
    return out;
}

}  // namespace

// The order matters: the unmap needs the name and stream region still in place, and the device's
// reference goes last because the steps before it work through the device.
GlBuffer::~GlBuffer() {
    if (mapped) device->Unmap(this);
    device->Stream().Forget(this);
    if (name) {
        device->MakeCurrent();
        device->gl.DeleteBuffers(1, &name);
        device->ForgetBuffer(name);
    }
    device->Release();
}

// Tells GL calls where the bytes are: in the stream's shared buffer at streamAt when a region has
// been placed, otherwise at offset 0 of the buffer's own name. A staging buffer is given no name,
// and CopyResource reads a 0 from here as contents held in cpu.
GLuint GlBuffer::Storage(GLintptr* base) const {
    *base = streamAt >= 0 ? streamAt : 0;
    return streamAt >= 0 ? device->Stream().Name() : name;
}

GlTexture::~GlTexture() {
    if (!device->OnOwnerThread()) {
        device->DeleteTextureOnLoader(name);  // made there and never seen by the device's thread
    } else {
        // Runs before the name is deleted or handed on, because the attachment records are matched
        // by t->name.
        device->ForgetTexture(this);
        if (name) {
            device->MakeCurrent();
            // Storage marked for reuse is offered to the device first. If it is kept, the name
            // lives on for TakeTargetStorage to give to a later texture, so it must not be deleted
            // here.
            if (!reuseStorage || !device->KeepTargetStorage(desc, name)) {
                device->gl.DeleteTextures(1, &name);
                device->ForgetTextureName(name);
            }
        }
    }
    device->Release();
}

// A staging buffer lives only in cpu and makes no GL buffer; the other usages get a GL name and
// storage at once. *out is written only on success.
GpuResult GlDevice::CreateBuffer(const GpuBufferDesc& d, const void* init, GpuBuffer** out) {
    if (!out || d.byteWidth == 0) return GPU_E_INVALIDARG;
    MakeCurrent();
    auto* b = new GlBuffer;
    b->device = this;
    // Taken before the first step that can fail, since the destructor gives this reference back on
    // the failure path too.
    AddRef();
    b->desc = d;
    if (d.usage == GpuUsage::Staging) {
        // Copied straight from the initial data: zero only where there is none.
        if (init) b->cpu.assign(static_cast<const uint8_t*>(init), static_cast<const uint8_t*>(init) + d.byteWidth);
        else b->cpu.assign(d.byteWidth, 0);
    } else {
        // A buffer that is not for constants is filled through GL_ARRAY_BUFFER, even if it holds
        // indices: that binding is not part of the vertex array object, whereas binding an element
        // buffer would change the bound one.
        b->target = (d.bind & GPU_BIND_CONSTANT) ? GL_UNIFORM_BUFFER : GL_ARRAY_BUFFER;
        gl.GenBuffers(1, &b->name);
        gl.BindBuffer(b->target, b->name);
        gl.BufferData(b->target, d.byteWidth, init, d.usage == GpuUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        // BufferData returns nothing, so a failed allocation shows only in GetError.
        if (gl.GetError() == GL_OUT_OF_MEMORY) {
            b->Release();
            return GPU_E_OUTOFMEMORY;
        }
        // This only permits streaming. UpdateSubresource and a WriteDiscard map ask for a region
        // each time the contents are replaced.
        b->streamed = d.usage == GpuUsage::Dynamic && (d.bind & GPU_BIND_VERTEX) && (d.cpuAccess & GPU_CPU_WRITE) &&
                      GlStream::Fits(d.byteWidth);
    }
    *out = b;
    return GPU_OK;
}

// Calls from other threads go to the loader. On the device's thread a staging texture becomes
// plain memory with name 0, and the rest of the code tells staging textures by that; other
// textures take kept storage or get new storage.
GpuResult GlDevice::CreateTexture2D(const GpuTextureDesc& d, const void* init, uint32_t rowPitch,
                                    GpuTexture** out) {
    if (!OnOwnerThread()) return CreateTextureOnLoader(d, init, rowPitch, out);
    PixelFormat pf;
    GLint maxSize = 0;
    MakeCurrent();
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Initial pixels are refused for depth because StoreRows hands rows to GL as they are. Depth
    // contents go through UpdateTextureRegion, which repacks each word.
    if (!out || d.width <= 0 || d.height <= 0 || d.width > maxSize || d.height > maxSize || d.sampleCount > 1 ||
        !GlFormat(d.format, &pf) || (init && d.format == GpuFormat::D24S8))
        return GPU_E_INVALIDARG;
    GlTexture* t = NewTexture(d);
    if (d.usage == GpuUsage::Staging) {
        // Rows appended from the initial pixels: storage is zeroed only for a texture made without them.
        const size_t row = RowBytes(t);
        if (init) {
            t->cpu.clear();
            t->cpu.reserve(row * size_t(d.height));
            // Copies row by row to drop the caller's padding: a 3 pixel RGBA8 row with a pitch of
            // 16 keeps its first 12 bytes.
            for (int y = 0; y < d.height; ++y) {
                const uint8_t* from = static_cast<const uint8_t*>(init) + size_t(rowPitch) * y;
                t->cpu.insert(t->cpu.end(), from, from + row);
            }
        } else {
            t->cpu.assign(row * size_t(d.height), 0);
        }
        *out = t;
        return GPU_OK;
    }
    // Zero or less asks for the full chain. The count is settled before the next steps because
    // both the search for kept storage and MakeTextureStorage take it from t->desc.
    t->desc.mipLevels = d.mipLevels <= 0 ? FullMipCount(d.width, d.height) : d.mipLevels;
    // Kept storage is taken only when there are no pixels to put in. Its contents are as undefined
    // as those of fresh storage, since TexImage2D with null data promises none either.
    if (!init && (t->name = TakeTargetStorage(t->desc)) != 0) {
        *out = t;
        return GPU_OK;
    }
    if (!MakeTextureStorage(t, init, rowPitch)) {
        t->Release();
        return GPU_E_OUTOFMEMORY;
    }
    *out = t;
    return GPU_OK;
}

// Makes no GL call, so it needs no current context and CreateTexture2DInBands can use it before it
// picks one. The device reference taken here is given back in ~GlTexture.
GlTexture* GlDevice::NewTexture(const GpuTextureDesc& d) {
    auto* t = new GlTexture;
    t->device = this;
    AddRef();
    t->isTexture = true;
    t->desc = d;
    return t;
}

// Needs the device's or the loader's context current and a mipLevels of at least 1. On false the
// caller must dispose of the texture: a name of 0 means the format was unknown, any other that
// memory ran out.
bool GlDevice::MakeTextureStorage(GlTexture* t, const void* init, uint32_t rowPitch) {
    const GpuTextureDesc& d = t->desc;
    PixelFormat pf;
    if (!GlFormat(d.format, &pf)) return false;
    gl.GenTextures(1, &t->name);
    // A loader thread's context has units of its own: only the device's record follows this one.
    if (OnOwnerThread()) NoteUploadUnitUsed();
    gl.ActiveTexture(GL_TEXTURE0 + 15);  // a unit the engine's stages never use
    gl.BindTexture(GL_TEXTURE_2D, t->name);
    // GL samples black from a texture whose levels are incomplete: declare exactly the levels made.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, d.mipLevels - 1);
    int w = d.width, h = d.height;
    for (int level = 0; level < d.mipLevels; ++level) {
        // Null data only reserves the level. Each level halves the one before, so 8 x 2 is
        // followed by 4 x 1 and 2 x 1, the same steps FullMipCount counts.
        gl.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(pf.internal), w, h, 0, pf.format, pf.type, nullptr);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The pixels go in a band of rows at a time (a 2048 x 2048 page in one call held the device's
    // thread for the whole copy).
    if (init) {
        // A pitch of 0 stands for rows without padding. Only level 0 receives pixels; the smaller
        // levels are neither filled nor generated here.
        const size_t pitch = rowPitch ? rowPitch : size_t(d.width) * Gpu_FormatBytes(d.format);
        const int band = BandRows(pitch);
        // The last band is cut to the rows left: 10 rows in bands of 4 go in as 4, 4 and 2.
        for (int y = 0; y < d.height; y += band)
            StoreRows(t, y, std::min(band, d.height - y), static_cast<const uint8_t*>(init) + pitch * size_t(y), pitch);
    }
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return gl.GetError() != GL_OUT_OF_MEMORY;
}

// The texture must already be bound to the active unit of the current context, as this binds
// nothing. `rows` points at row `first` itself, not at the top of the image.
void GlDevice::StoreRows(GlTexture* t, int first, int count, const void* rows, size_t rowPitch) {
    PixelFormat pf;
    if (!GlFormat(t->desc.format, &pf)) return;
    // GL counts the row length in pixels, so a pitch of 1040 bytes at 4 bytes a pixel becomes 260.
    // It is context state, not the texture's, and is set back to 0 so the next upload does not
    // inherit it.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / Gpu_FormatBytes(t->desc.format)));
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, t->desc.width, count, pf.format, pf.type, rows);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

GpuResult GlDevice::CreateView(GpuViewKind kind, GpuTexture* texture, GpuView** out) {
    if (!out || !texture) return GPU_E_INVALIDARG;
    // The view's kind picks the bind flag that the texture must have been made with; a kind that
    // is neither of the first two counts as depth-stencil.
    const uint32_t need = kind == GpuViewKind::ShaderResource ? GPU_BIND_SHADER_RESOURCE
                          : kind == GpuViewKind::RenderTarget ? GPU_BIND_RENDER_TARGET
                                                              : GPU_BIND_DEPTH_STENCIL;
    // A staging texture is refused whatever its bind flags, since it has no GL name to bind.
    if (!(texture->desc.bind & need) || texture->desc.usage == GpuUsage::Staging) return GPU_E_INVALIDARG;
    auto* v = new GpuView;
    v->kind = kind;
    v->texture = texture;
    // The view holds its own reference, so the texture outlives the creator's release for as long
    // as the view keeps it.
    texture->AddRef();
    *out = v;
    return GPU_OK;
}

// GL unbinds a deleted texture or buffer from the current context's units and binding points, and
// may hand its name to the next one made.
void GlDevice::ForgetTextureName(GLuint name) {
    // Both the wanted and the bound records are cleared, so a later texture given the same name is
    // not taken for the deleted one.
    for (int i = 0; i < kTextureUnits; ++i) {
        if (wantedTextures_[i] == name) wantedTextures_[i] = 0;
        if (boundTextures_[i] == name) boundTextures_[i] = 0;
    }
}

void GlDevice::ForgetBuffer(GLuint name) {
    for (int i = 0; i < kUniformSlots; ++i) {
        if (wantedUniforms_[i] == name) wantedUniforms_[i] = 0;
        if (boundUniforms_[i] == name) boundUniforms_[i] = 0;
    }
    // Deleting a buffer unbinds it from the bound vertex array.
    if (boundElements_ == name) boundElements_ = 0;
    // The recorded attribute setup refers to the deleted storage, so the whole record is reset and
    // not just the name in it.
    if (attributes_.storage == name) attributes_ = AttributeSetup{};
}

void GlDevice::ForgetTexture(GlTexture* t) {
    // These are plain pointers without a reference, so they must be cleared before the texture is
    // gone.
    for (auto& target : targets_)
        if (target == t) target = nullptr;
    if (depthView_ == t) depthView_ = nullptr;
    if (t->name)
        for (GLuint& a : attached_)
            if (a == t->name) a = kStaleAttachment;
}

// Replaces the whole contents of a buffer, or level 0 of a texture. A buffer ignores rowPitch and
// reads its full byteWidth from data, so data must be at least that long.
void GlDevice::UpdateSubresource(GpuResource* r, const void* data, uint32_t rowPitch) {
    if (!r || !data) return;
    MakeCurrent();
    if (!r->isTexture) {
        auto* b = static_cast<GlBuffer*>(r);
        if (b->desc.usage == GpuUsage::Staging) {
            std::memcpy(b->cpu.data(), data, b->cpu.size());
            return;
        }
        // No region is taken while streamMapped_ is set: every streamed buffer shares one GL
        // buffer, which cannot be mapped a second time.
        if (b->streamed && !streamMapped_ && stream_.Place(gl, b)) {  // new contents: a fresh region
            gl.BindBuffer(GL_ARRAY_BUFFER, stream_.Name());
            // Unsynchronised mapping skips the wait for queued draws. It relies on Place giving a
            // region that none of them reads.
            if (void* p = gl.MapBufferRange(GL_ARRAY_BUFFER, b->streamAt, b->desc.byteWidth,
                                            GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)) {
                std::memcpy(p, data, b->desc.byteWidth);
                gl.UnmapBuffer(GL_ARRAY_BUFFER);
            }
            return;
        }
        // The same constants again (each frame sets its matrices anew) need no upload, nor a bind:
        // fresh storage makes the driver take the buffer as changed for every draw after.
        const auto* bytes = static_cast<const uint8_t*>(data);
        // `uploaded` is emptied by Map and CopyResource, which makes the size test fail, so
        // contents changed in those ways are never mistaken for the last upload.
        if (b->target == GL_UNIFORM_BUFFER && b->uploaded.size() == b->desc.byteWidth &&
            std::memcmp(b->uploaded.data(), bytes, b->desc.byteWidth) == 0)
            return;
        GLintptr base = 0;
        gl.BindBuffer(b->target, b->Storage(&base));
        if (b->target == GL_UNIFORM_BUFFER) {
            // Constants change between draws: writing over storage the queued draws still read
            // makes the driver wait for them (the software rasteriser then stops overlapping
            // frames); fresh storage for the whole buffer lets them keep the old contents.
            gl.BufferData(b->target, b->desc.byteWidth, data, GL_STREAM_DRAW);
            b->uploaded.assign(bytes, bytes + b->desc.byteWidth);
            return;
        }
        gl.BufferSubData(b->target, base, b->desc.byteWidth, data);
        return;
    }
    auto* t = static_cast<GlTexture*>(r);
    PixelFormat pf;
    if (!GlFormat(t->desc.format, &pf) || t->backBuffer) return;
    if (!t->name) {
        // A staging texture has no GL name: the rows go from the caller's pitch to the tight pitch
        // of cpu.
        for (int y = 0; y < t->desc.height; ++y)
            std::memcpy(t->cpu.data() + RowBytes(t) * y, static_cast<const uint8_t*>(data) + size_t(rowPitch) * y,
                        RowBytes(t));
        return;
    }
    UpdateTextureRegion(t, 0, nullptr, data, rowPitch);
}

// `data` points at the first pixel of the box, and a null box means the whole level. A box that
// reaches outside the level is dropped whole, not clipped.
void GlDevice::UpdateTextureRegion(GpuTexture* texture, int level, const GpuRect* box, const void* data,
                                   uint32_t rowPitch) {
    auto* t = static_cast<GlTexture*>(texture);
    PixelFormat pf;
    if (!t || !data || !t->name || level < 0 || level >= t->desc.mipLevels || !GlFormat(t->desc.format, &pf)) return;
    int w = t->desc.width, h = t->desc.height;
    // Finds the size of the level asked for, in whose pixels the box is given: level 2 of a 10 x 4
    // texture is 2 x 1.
    for (int i = 0; i < level; ++i) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    const GpuRect b = box ? *box : GpuRect{0, 0, w, h};
    if (b.left < 0 || b.top < 0 || b.right > w || b.bottom > h || b.left >= b.right || b.top >= b.bottom) return;
    MakeCurrent();
    // Declared outside the branch because data may point into it until TexSubImage2D has read the
    // pixels.
    std::vector<uint8_t> depth;
    if (IsDepth(t)) {
        depth = DepthRowsToGl(data, b.right - b.left, b.bottom - b.top, rowPitch);
        data = depth.data();
        rowPitch = uint32_t(b.right - b.left) * 4;
    }
    NoteUploadUnitUsed();
    gl.ActiveTexture(GL_TEXTURE0 + 15);
    gl.BindTexture(GL_TEXTURE_2D, t->name);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / Gpu_FormatBytes(t->desc.format)));
    gl.TexSubImage2D(GL_TEXTURE_2D, level, b.left, b.top, b.right - b.left, b.bottom - b.top, pf.format, pf.type,
                     data);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

void GlDevice::CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) {
    auto* d = static_cast<GlTexture*>(dest);
    auto* s = static_cast<GlTexture*>(src);
    // Comes before the format test below, which the back buffer's nominal format could fail.
    if (d && s && s->backBuffer && !d->backBuffer) {
        CopyFromBackBuffer(d, x, y, s->desc.width, box);
        return;
    }
    PixelFormat pf;
    if (!d || !s || d->desc.format != s->desc.format || !GlFormat(s->desc.format, &pf)) return;
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || box.left < 0 || box.top < 0 || box.right > s->desc.width || box.bottom > s->desc.height ||
        x < 0 || y < 0 || x + w > d->desc.width || y + h > d->desc.height)
        return;
    const int bpp = Gpu_FormatBytes(s->desc.format);
    MakeCurrent();
    if (!d->name && !d->backBuffer && s->name) {  // read back into a staging texture
        const GLenum attachment = IsDepth(s) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
        // GL reads part of a texture only through a framebuffer, so the texture is attached for
        // the read. It is detached afterwards because a framebuffer that is not bound would keep a
        // deleted texture's storage alive.
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, s->name, 0);
        gl.ReadBuffer(IsDepth(s) ? GL_NONE : GL_COLOR_ATTACHMENT0);
        // Makes ReadPixels step by the staging texture's full row, so a small box lands inside
        // wider rows. In a 64 pixel wide RGBA8 texture, a box for x 8, y 2 starts at byte (2 * 64
        // + 8) * 4 = 544 and steps 256 bytes a row.
        gl.PixelStorei(GL_PACK_ROW_LENGTH, d->desc.width);
        uint8_t* out = d->cpu.data() + (size_t(y) * d->desc.width + x) * bpp;
        gl.ReadPixels(box.left, box.top, w, h, pf.format, pf.type, out);
        gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
        // Only the pixels just read are repacked; their neighbours in cpu are already in the
        // engine's order and would be scrambled.
        if (IsDepth(s))
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    uint8_t* p = out + (size_t(r) * d->desc.width + c) * 4;
                    uint32_t v;
                    std::memcpy(&v, p, 4);
                    v = DepthFromGl(v);
                    std::memcpy(p, &v, 4);
                }
    } else if (d->name && !s->name && !s->backBuffer) {  // upload from a staging texture
        const GpuRect target{x, y, x + w, y + h};
        // The pointer moves to the box's corner while the pitch stays the source's full row, so
        // each step down lands on the box's next row.
        UpdateTextureRegion(d, 0, &target, s->cpu.data() + (size_t(box.top) * s->desc.width + box.left) * bpp,
                            uint32_t(RowBytes(s)));
    }
}

bool GlDevice::FormatSupported(GpuFormat format) {
    PixelFormat pf;
    // D24S8 answers false although GlFormat knows it, so true here means a colour format.
    return format != GpuFormat::D24S8 && GlFormat(format, &pf);
}

// The pointer covers the whole resource and stays the caller's until Unmap. For staging resources
// it leads straight into cpu and `kind` is ignored.
GpuResult GlDevice::Map(GpuResource* r, GpuMap kind, GpuMapped* out) {
    if (!r || !out) return GPU_E_INVALIDARG;
    if (Removed()) return GPU_E_DEVICE_REMOVED;
    MakeCurrent();
    if (r->isTexture) {
        auto* t = static_cast<GlTexture*>(r);
        if (t->name || t->backBuffer) return GPU_E_INVALIDARG;  // only staging textures map
        out->data = t->cpu.data();
        out->rowPitch = static_cast<uint32_t>(RowBytes(t));
        return GPU_OK;
    }
    auto* b = static_cast<GlBuffer*>(r);
    out->rowPitch = b->desc.byteWidth;
    // The caller may write through the pointer, so the copy kept for comparing constants can no
    // longer be trusted to match.
    b->uploaded.clear();
    if (b->desc.usage == GpuUsage::Staging) {
        out->data = b->cpu.data();
        return GPU_OK;
    }
    GLbitfield access = GL_MAP_WRITE_BIT;
    switch (kind) {
        case GpuMap::Read: access = GL_MAP_READ_BIT; break;
        case GpuMap::ReadWrite: access = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT; break;
        case GpuMap::WriteDiscard:
            if (b->streamed && !streamMapped_ && stream_.Place(gl, b)) {
                access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
                break;
            }
            // Orphan the storage so draws still reading the old contents are not waited for.
            gl.BindBuffer(b->target, b->name);
            gl.BufferData(b->target, b->desc.byteWidth, nullptr, GL_STREAM_DRAW);
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
            break;
        // Nothing is waited for, so the caller must keep off bytes that queued draws still read.
        // For a streamed buffer this maps the region it already has.
        case GpuMap::WriteNoOverwrite: access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT; break;
        default: break;
    }
    GLintptr base = 0;
    // Asked for only after the switch, because Place may just have moved the buffer to another
    // region.
    gl.BindBuffer(b->target, b->Storage(&base));
    out->data = gl.MapBufferRange(b->target, base, b->desc.byteWidth, access);
    if (!out->data) return GPU_E_INVALIDARG;
    streamMapped_ = streamMapped_ || b->streamAt >= 0;  // GL maps a buffer once at a time
    b->mapped = true;
    return GPU_OK;
}

// `mapped` is set only for buffers mapped through GL, so staging resources and a failed Map leave
// nothing to do here.
void GlDevice::Unmap(GpuResource* r) {
    if (!r || r->isTexture) return;
    auto* b = static_cast<GlBuffer*>(r);
    if (!b->mapped) return;
    MakeCurrent();
    GLintptr base = 0;
    gl.BindBuffer(b->target, b->Storage(&base));
    gl.UnmapBuffer(b->target);
    // Frees the stream's shared buffer, so that other streamed buffers can be placed and mapped
    // again.
    if (b->streamAt >= 0) streamMapped_ = false;
    b->mapped = false;
}

// Reads a whole texture top row first; depth-stencil words come out with depth in the low 24 bits.
void GlDevice::ReadTexture(GpuTexture* src, uint8_t* dest) {
    // The caller makes the device's context current first, as CopyResource does, and gives dest
    // room for RowBytes(t) times the height, with no padding.
    auto* t = static_cast<GlTexture*>(src);
    PixelFormat pf;
    if (!GlFormat(t->desc.format, &pf)) return;
    const int w = t->desc.width, h = t->desc.height;
    if (t->backBuffer) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.ReadBuffer(GL_BACK);
        std::vector<uint8_t> rows(RowBytes(t) * h);
        gl.ReadPixels(0, 0, w, h, pf.format, pf.type, rows.data());
        // The window's rows arrive bottom first, so they are turned over: with h = 3, dest row 0
        // comes from row 2.
        for (int y = 0; y < h; ++y) std::memcpy(dest + RowBytes(t) * y, rows.data() + RowBytes(t) * (h - 1 - y), RowBytes(t));
        return;
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    const GLenum attachment = IsDepth(t) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, t->name, 0);
    gl.ReadBuffer(IsDepth(t) ? GL_NONE : GL_COLOR_ATTACHMENT0);
    // No turning over here: uploads store the top row as GL's row 0, so it also comes back first.
    gl.ReadPixels(0, 0, w, h, pf.format, pf.type, dest);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    if (IsDepth(t)) {
        for (size_t i = 0; i + 4 <= RowBytes(t) * h; i += 4) {
            uint32_t v;
            std::memcpy(&v, dest + i, 4);
            v = DepthFromGl(v);
            std::memcpy(dest + i, &v, 4);
        }
    }
}

void GlDevice::CopyResource(GpuResource* dest, GpuResource* src) {
    if (!dest || !src || dest == src || dest->isTexture != src->isTexture) return;
    MakeCurrent();
    if (!dest->isTexture) {
        auto* d = static_cast<GlBuffer*>(dest);
        auto* s = static_cast<GlBuffer*>(src);
        d->uploaded.clear();  // its contents are no longer the last upload's
        // Buffers of different sizes copy only what fits both; the rest of a larger destination
        // keeps its contents.
        const uint32_t n = std::min(d->desc.byteWidth, s->desc.byteWidth);
        GLintptr dBase = 0, sBase = 0;
        const GLuint dName = d->Storage(&dBase), sName = s->Storage(&sBase);
        if (!dName && !sName) std::memcpy(d->cpu.data(), s->cpu.data(), n);
        else if (!dName) {
            gl.BindBuffer(GL_COPY_READ_BUFFER, sName);
            gl.GetBufferSubData(GL_COPY_READ_BUFFER, sBase, n, d->cpu.data());
        } else if (!sName) {
            gl.BindBuffer(GL_COPY_WRITE_BUFFER, dName);
            gl.BufferSubData(GL_COPY_WRITE_BUFFER, dBase, n, s->cpu.data());
        } else {
            // The copy targets exist for transfers alone, so the vertex and uniform bindings that
            // the device records stay as they are.
            gl.BindBuffer(GL_COPY_READ_BUFFER, sName);
            gl.BindBuffer(GL_COPY_WRITE_BUFFER, dName);
            gl.CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sBase, dBase, n);
        }
        return;
    }
    auto* d = static_cast<GlTexture*>(dest);
    auto* s = static_cast<GlTexture*>(src);
    if (d->desc.width != s->desc.width || d->desc.height != s->desc.height || d->desc.format != s->desc.format) {
        if (!(d->backBuffer || s->backBuffer)) return;  // the back buffer's format is nominal
    }
    const bool dStaging = !d->name && !d->backBuffer, sStaging = !s->name && !s->backBuffer;
    if (dStaging && sStaging) {
        // The descriptions match at this point, so the whole vector can be taken over.
        d->cpu = s->cpu;
    } else if (dStaging) {
        ReadTexture(s, d->cpu.data());
    } else if (sStaging) {
        UpdateSubresource(d, s->cpu.data(), static_cast<uint32_t>(RowBytes(s)));
    } else {
        const GLbitfield mask = IsDepth(s) ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
        const GLenum attachment = IsDepth(s) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, s->backBuffer ? 0 : readFbo_);
        if (!s->backBuffer) gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, s->name, 0);
        BindDrawFramebuffer(d->backBuffer ? 0 : clearFbo_);
        if (!d->backBuffer) {
            // Colour is detached first, so that a depth destination is not paired with a colour
            // image left on this framebuffer.
            gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, d->name, 0);
            const GLenum c0 = IsDepth(d) ? GL_NONE : GL_COLOR_ATTACHMENT0;
            gl.DrawBuffers(1, &c0);
        }
        // A blit is clipped by the scissor test, so a scissor left from drawing would cut the copy
        // short.
        SuspendScissorTest();
        const int w = s->desc.width, h = s->desc.height;
        const bool flip = s->backBuffer != d->backBuffer;  // the window counts rows from the bottom
        // Swapping the two destination rows turns the image over: with h = 480 the source's row 0
        // lands in row 479. Two textures, or two back buffers, copy straight.
        gl.BlitFramebuffer(0, 0, w, h, 0, flip ? h : 0, w, flip ? 0 : h, mask, GL_NEAREST);
        ApplyScissorTest();
        if (!s->backBuffer) gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
        if (!d->backBuffer) gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
        RestoreDrawFramebuffer();
    }
}

// The back buffer's format is nominal: pixels come out in the destination's format. Its rows count
// from the bottom, so the box is flipped on the way.
void GlDevice::CopyFromBackBuffer(GlTexture* d, int x, int y, int width, const GpuRect& box) {
    PixelFormat pf;
    if (IsDepth(d) || !GlFormat(d->desc.format, &pf)) return;
    const int w = box.right - box.left, h = box.bottom - box.top, height = backBufferHeight_;
    // The width comes from the caller and the height from the device. A box outside the window, or
    // one that would not fit in the destination, copies nothing.
    if (w <= 0 || h <= 0 || box.left < 0 || box.top < 0 || box.right > width || box.bottom > height || x < 0 || y < 0 ||
        x + w > d->desc.width || y + h > d->desc.height)
        return;
    MakeCurrent();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.ReadBuffer(GL_BACK);
    if (!d->name) {  // staging
        const size_t row = size_t(w) * Gpu_FormatBytes(d->desc.format);
        std::vector<uint8_t> rows(row * h);
        // With a height of 480, a box from row 100 to 150 is GL's rows 330 to 380, so the read
        // starts at 330. Its first row is the box's last and goes to r = 49 in the loop below.
        gl.ReadPixels(box.left, height - box.bottom, w, h, pf.format, pf.type, rows.data());
        for (int r = 0; r < h; ++r)
            std::memcpy(d->cpu.data() + (size_t(y + r) * d->desc.width + x) * Gpu_FormatBytes(d->desc.format),
                        rows.data() + row * (h - 1 - r), row);
        return;
    }
    BindColourToClearFbo(d->name);
    SuspendScissorTest();
    // The source box is converted to rows from the bottom, and the destination runs from y + h up
    // to y, which turns the rows over within the blit itself.
    gl.BlitFramebuffer(box.left, height - box.bottom, box.right, height - box.top, x, y + h, x + w, y,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ApplyScissorTest();
    // The texture is detached before the engine's own framebuffer is bound again, so clearFbo_
    // does not hold on to it.
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    RestoreDrawFramebuffer();
}
