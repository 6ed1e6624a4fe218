// GLSL shaders, programs, input layouts and draws of the GL back end.
#include "platform/gpu/gpu_gl_device.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "platform/log/log_sink.h"

namespace {

// The info log of the last failed compile or link, for tools that report it themselves.
thread_local std::string t_lastLog;

// Runs only when a compile or link fails, so the stored text survives later successes on the same
// thread until the next failure. The label in what goes to the platform log but not into
// t_lastLog.
void ReportLog(const char* what, const char* log) {
    t_lastLog = log;
    Platform_Log("%s: %s\n", what, log);
}

// Leaves bindings 0 to 13 to the vertex stage. SetConstantBuffers and CurrentProgram both add this
// base, so pixel buffer 3 is binding 17 on either side; they must keep using the same number.
constexpr int kPixelBufferBase = 14;  // uniform-block binding of pixel-stage constant buffer 0

// Without clip control the epilogue flips y (texture targets) and maps z from 0..1 to -1..1.
const char kVertexEpilogue[] =
    "\n#undef main\n"
    "uniform vec2 vh_ClipFix;\n"
    "void main() {\n"
    "    vh_user_main();\n"
    "    gl_Position.y *= vh_ClipFix.x;\n"
    "    if (vh_ClipFix.y > 0.5) gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "}\n";

// The source carries no #version line; one given anyway is dropped so the device's stays first.
std::string StripVersion(const char* source, size_t length) {
    std::string s(source, length);
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && s.compare(first, 8, "#version") == 0) {
        const size_t eol = s.find('\n', first);
        s = eol == std::string::npos ? std::string() : s.substr(eol);  // the line stays, empty
    }
    return s;
}

// Declared vertex inputs: the linker drops inputs that only feed unused outputs, yet an input
// layout must still feed them.
void DeclaredInputs(const std::string& source, std::vector<std::string>* out) {
    // Declarations "in [qualifiers] type name;" at any nesting, read as words up to the semicolon.
    static const char* const qualifiers[] = {"lowp", "mediump", "highp", "flat", "smooth", "noperspective"};
    // For "layout(location = 0) in highp vec3 in_POSITION0;" the brackets and the equals sign
    // flush what precedes them, so the semicolon finds in, highp, vec3, in_POSITION0. The
    // qualifier is skipped, exactly a type and a name remain, and in_POSITION0 is added.
    std::vector<std::string> words;
    auto flush = [&] {
        // Words ahead of "in" are passed over, since a preprocessor line has no semicolon and its
        // words run on into the next declaration.
        size_t i = 0;
        while (i < words.size() && words[i] != "in") ++i;
        if (i < words.size()) {
            ++i;
            while (i < words.size() && std::find(std::begin(qualifiers), std::end(qualifiers), words[i]) != std::end(qualifiers)) ++i;
            // The list may already hold names found by the probe program in CreateShader, hence
            // the search for duplicates.
            if (words.size() == i + 2 && std::find(out->begin(), out->end(), words[i + 1]) == out->end())
                out->push_back(words[i + 1]);
        }
        words.clear();
    };
    std::string word;
    for (char c : source) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (c == ';' || c == '{' || c == '}' || c == '(' || c == ')' || c == '=' || c == ',') flush();
    }
}

bool Compile(GlFunctions& gl, GLuint shader, const std::string& text) {
    const GLchar* parts[] = {text.c_str()};
    // With no length array, GL reads the text up to its terminating zero.
    gl.ShaderSource(shader, 1, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok != 0;
}

bool Link(GlFunctions& gl, GLuint program) {
    gl.LinkProgram(program);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok != 0;
}

std::vector<std::pair<std::string, GLint>> ActiveAttributes(GlFunctions& gl, GLuint program) {
    std::vector<std::pair<std::string, GLint>> out;
    GLint count = 0;
    gl.GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        // Built-ins such as gl_VertexID are listed as active but have no generic location, and no
        // input layout can feed them.
        if (std::strncmp(name, "gl_", 3) == 0) continue;
        out.emplace_back(std::string(name, static_cast<size_t>(len)), gl.GetAttribLocation(program, name));
    }
    return out;
}

}  // namespace

// The pointer goes into the calling thread's own string and stays good only until that thread's
// next failed compile or link replaces the text.
const char* Gpu_LastShaderLog() { return t_lastLog.c_str(); }

GlShader::~GlShader() {
    // The cached programs and the device's stage pointers go first, while this address still
    // identifies the shader. The device is released last, because that gives back the reference
    // taken in CreateShader and may be the final one.
    device->ForgetShader(this);
    device->MakeCurrent();
    device->gl.DeleteShader(name);
    device->Release();
}

GpuResult GlDevice::CreateShader(GpuStage stage, const char* source, size_t length, GpuShader** out) {
    if (!out || !source) return GPU_E_INVALIDARG;
    MakeCurrent();
    // Vertex text is put together as version line, rename of main, line reset, caller's source,
    // epilogue. The rename turns the caller's main into vh_user_main, which the epilogue's own
    // main calls after undefining the macro.
    std::string text = "#version 330 core\n";
    if (stage == GpuStage::Vertex) text += "#define main vh_user_main\n";
    text += "#line 1\n";  // info logs count lines of the caller's source
    text += StripVersion(source, length);
    if (stage == GpuStage::Vertex) text += kVertexEpilogue;
    const GLuint name = gl.CreateShader(stage == GpuStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (!Compile(gl, name, text)) {
        char log[1024] = {};
        // One byte less than the zeroed array is offered, so the text always ends in a zero; a
        // longer log is cut.
        gl.GetShaderInfoLog(name, sizeof log - 1, nullptr, log);
        ReportLog("GLSL compile failed", log);
        gl.DeleteShader(name);
        return GPU_E_INVALIDARG;
    }
    auto* s = new GlShader;
    s->device = this;
    AddRef();
    s->name = name;
    s->stage = stage;
    // The caller's text is kept as given: DeclaredInputs scans it below, and CurrentProgram
    // searches it for gl_VertexID.
    s->source.assign(source, length);
    if (stage == GpuStage::Vertex) {
        // A program of the vertex stage alone tells which inputs the shader reads.
        const GLuint probe = gl.CreateProgram();
        gl.AttachShader(probe, name);
        // If this link fails the shader is still created, with its inputs taken from the
        // declarations alone.
        if (Link(gl, probe))
            for (auto& a : ActiveAttributes(gl, probe)) s->inputs.push_back(a.first);
        gl.DetachShader(probe, name);
        gl.DeleteProgram(probe);
        DeclaredInputs(s->source, &s->inputs);
    }
    *out = s;
    return GPU_OK;
}

GpuResult GlDevice::CreateInputLayout(const GpuInputElement* elements, int count, GpuShader* vs,
                                      GpuInputLayout** out) {
    if (!out || !vs || vs->stage != GpuStage::Vertex || count < 0 || (count > 0 && !elements))
        return GPU_E_INVALIDARG;
    auto* l = new GpuInputLayout;
    for (int i = 0; i < count; ++i)
        l->elements.push_back({std::string("in_") + elements[i].semantic + std::to_string(elements[i].index),
                               elements[i].format, elements[i].offset});
    // Each shader input needs an element of exactly its name: semantic TEXCOORD with index 1 gives
    // in_TEXCOORD1. Extra elements are accepted. The shader is only read here, so the layout does
    // not depend on it afterwards.
    for (const std::string& input : vs->inputs) {
        bool fed = false;
        for (auto& e : l->elements) fed = fed || e.name == input;
        if (!fed) {
            l->Release();
            return GPU_E_INVALIDARG;
        }
    }
    *out = l;
    return GPU_OK;
}

void GlDevice::ForgetShader(GlShader* s) {
    // Programs are cached by the addresses of their two shaders, so each pair holding this one
    // must go before a new shader can land on the same address and match a stale entry. Pairs that
    // failed to link have name 0, which DeleteProgram ignores.
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->first.first == s || it->first.second == s) {
            MakeCurrent();
            const GLuint name = it->second.name;
            gl.DeleteProgram(name);
            // GL may hand the name to the next program, with other attribute locations.
            if (usedProgram_ == name) usedProgram_ = 0;
            if (attributes_.program == name) attributes_ = AttributeSetup{};
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    // SetShader stores bare pointers without a reference. Once one is cleared, CurrentProgram
    // returns null and draws are skipped until another shader is set.
    if (vs_ == s) vs_ = nullptr;
    if (ps_ == s) ps_ = nullptr;
}

void GlDevice::SetShader(GpuStage stage, GpuShader* shader) {
    (stage == GpuStage::Vertex ? vs_ : ps_) = shader;
}
void GlDevice::SetInputLayout(GpuInputLayout* layout) { layout_ = layout; }
// Only records the binding; BindVertexInputs turns it into attribute pointers at the next draw.
void GlDevice::SetVertexBuffer(GpuBuffer* buffer, uint32_t stride, uint32_t offset) {
    vertexBuffer_ = buffer;
    stride_ = stride;
    vbOffset_ = offset;
}
void GlDevice::SetTopology(GpuTopology t) {
    switch (t) {
        case GpuTopology::PointList: topology_ = GL_POINTS; break;
        case GpuTopology::LineList: topology_ = GL_LINES; break;
        case GpuTopology::LineStrip: topology_ = GL_LINE_STRIP; break;
        case GpuTopology::TriangleStrip: topology_ = GL_TRIANGLE_STRIP; break;
        default: topology_ = GL_TRIANGLES; break;
    }
}

void GlDevice::SetConstantBuffers(GpuStage stage, int first, int count, GpuBuffer* const* buffers) {
    MakeCurrent();
    const int base = stage == GpuStage::Vertex ? 0 : kPixelBufferBase;
    // Slots past 13 are dropped so that a stage cannot spill out of its range: for the pixel
    // stage, first 12 and count 4 write bindings 26 and 27 and stop. A null array clears the
    // slots.
    for (int i = 0; i < count && first + i < 14; ++i) {
        auto* b = buffers ? static_cast<GlBuffer*>(buffers[i]) : nullptr;
        if (first + i >= 0) wantedUniforms_[base + first + i] = b ? b->name : 0;
    }
}

GlDevice::Program* GlDevice::CurrentProgram() {
    if (!vs_ || !ps_) return nullptr;
    auto key = std::make_pair(vs_, ps_);
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
    // The entry is made before linking, so a failure leaves name 0 behind and later draws with
    // this pair return at the lookup above instead of linking and logging again.
    Program& p = programs_[key];
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, static_cast<GlShader*>(vs_)->name);
    gl.AttachShader(program, static_cast<GlShader*>(ps_)->name);
    // Output locations take effect only at link time, so these calls must stay ahead of Link.
    gl.BindFragDataLocation(program, 0, "vh_FragColor");
    for (GLuint i = 1; i < 4; ++i) gl.BindFragDataLocation(program, i, ("vh_FragColor" + std::to_string(i)).c_str());
    if (!Link(gl, program)) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        ReportLog("GLSL link failed", log);
        gl.DeleteProgram(program);
        return nullptr;  // remembered as failed (name 0) until a shader of the pair goes
    }
    p.name = program;
    // Uniform1i writes to the program in use, so this must come before the sampler units are set
    // below. Recording it in usedProgram_ spares PrepareDraw a second call.
    gl.UseProgram(program);
    usedProgram_ = program;
    // A plain text search: a mention in a comment counts too, and then costs BindVertexInputs its
    // base vertex shortcut.
    p.readsVertexId = static_cast<GlShader*>(vs_)->source.find("gl_VertexID") != std::string::npos;
    GLint blocks = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        char name[128] = {};
        gl.GetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof name, nullptr, name);
        int slot = -1;
        // vh_VSBuffer2 goes to binding 2 and vh_PSBuffer3 to 14 + 3 = 17, the places where
        // SetConstantBuffers records them. Blocks with other names keep the binding they have.
        if (std::strncmp(name, "vh_VSBuffer", 11) == 0) slot = std::atoi(name + 11);
        else if (std::strncmp(name, "vh_PSBuffer", 11) == 0) slot = kPixelBufferBase + std::atoi(name + 11);
        if (slot >= 0) gl.UniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(slot));
    }
    for (int n = 0; n < 8; ++n) {
        // The unit number is stored in the program, so setting it once is enough. A sampler the
        // linker dropped reports -1 and is skipped.
        const GLint loc = gl.GetUniformLocation(program, ("vh_Sampler" + std::to_string(n)).c_str());
        if (loc >= 0) gl.Uniform1i(loc, n);
    }
    p.clipFix = gl.GetUniformLocation(program, "vh_ClipFix");
    for (auto& a : ActiveAttributes(gl, program)) p.attributes[a.first] = a.second;
    return &p;
}

void GlDevice::BindVertexInputs(Program& p) {
    auto* vb = static_cast<GlBuffer*>(vertexBuffer_);
    GLintptr base = 0;
    const GLuint storage = vb ? vb->Storage(&base) : 0;
    baseVertex_ = 0;
    // Without a layout or vertex storage the draw still goes ahead with all arrays off, which
    // suits a shader that builds its vertices from gl_VertexID. The emptied key forces the
    // pointers to be set once there is something to bind.
    if (!layout_ || !storage) {
        attributes_ = AttributeSetup{};
        EnableAttributes(0);
        return;
    }
    // Pointers at the first whole vertex of the buffer reach every later one by a base vertex, so
    // a frame whose vertices sit elsewhere in the stream sets no pointers.
    const GLintptr at = base + vbOffset_;
    // gl_VertexID includes the base vertex, so a shader that reads it gets pointers at the true
    // start and a base of 0.
    const bool byBase = stride_ > 0 && !p.readsVertexId;
    // With stride 20 and at 4128, start is 4128 % 20 = 8 and the base vertex (4128 - 8) / 20 =
    // 206. Data placed 40 bytes further on keeps start at 8 and only raises the base to 208, so
    // the key still matches.
    const AttributeSetup want{storage, layout_->serial, p.name, stride_, byBase ? at % stride_ : at};
    if (byBase) baseVertex_ = static_cast<GLint>((at - want.start) / stride_);
    if (want == attributes_) return;
    attributes_ = want;
    int enabled = 0;
    gl.BindBuffer(GL_ARRAY_BUFFER, storage);
    // Locations are looked up by name once and kept in element order, so locations[k] belongs to
    // elements[k]. A program remembers one layout at a time; alternating layouts rebuild the list.
    if (p.locationsLayout != layout_->serial) {
        p.locations.clear();
        for (auto& e : layout_->elements) {
            auto it = p.attributes.find(e.name);
            p.locations.push_back(it == p.attributes.end() ? -1 : it->second);
        }
        p.locationsLayout = layout_->serial;
    }
    for (size_t k = 0; k < layout_->elements.size(); ++k) {
        const GpuInputLayout::Element& e = layout_->elements[k];
        // Location -1 means the linked program does not read the element; 32 and up would not fit
        // the bit mask in enabled.
        if (p.locations[k] < 0 || p.locations[k] >= 32) continue;
        const GLuint loc = static_cast<GLuint>(p.locations[k]);
        GLint size = 4;
        GLenum type = GL_FLOAT;
        GLboolean normalized = GL_FALSE;
        switch (e.format) {
            case GpuElementFormat::Float1: size = 1; break;
            case GpuElementFormat::Float2: size = 2; break;
            case GpuElementFormat::Float3: size = 3; break;
            case GpuElementFormat::Float4: size = 4; break;
            case GpuElementFormat::UByte4Norm: type = GL_UNSIGNED_BYTE; normalized = GL_TRUE; break;
            case GpuElementFormat::UByte4: type = GL_UNSIGNED_BYTE; break;
        }
        const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(want.start + e.offset));
        // Integer inputs (uvec4) read garbage through the float path: they need the integer pointer.
        if (e.format == GpuElementFormat::UByte4)
            gl.VertexAttribIPointer(loc, size, type, static_cast<GLsizei>(stride_), at);
        else
            gl.VertexAttribPointer(loc, size, type, normalized, static_cast<GLsizei>(stride_), at);
        enabled |= 1 << loc;
    }
    EnableAttributes(enabled);
}

void GlDevice::EnableAttributes(int enabled) {
    for (int i = 0; i < 32; ++i) {
        // Only bits that differ reach GL: going from locations 0, 1, 2 to locations 0 and 2
        // disables 1 and touches nothing else.
        const bool want = (enabled >> i) & 1, have = (enabledAttributes_ >> i) & 1;
        if (want && !have) gl.EnableVertexAttribArray(static_cast<GLuint>(i));
        if (!want && have) gl.DisableVertexAttribArray(static_cast<GLuint>(i));
    }
    enabledAttributes_ = enabled;
}

bool GlDevice::PrepareDraw() {
    MakeCurrent();
    BindPendingTargets();
    Program* p = CurrentProgram();
    if (!p) return false;
    // GL can give a deleted buffer's name to a new buffer, and the remembered keys would then
    // match although the attribute pointers still refer to the old storage.
    if (stream_.Deletions() != streamDeletions_) {  // a name the bindings hold may be gone
        streamDeletions_ = stream_.Deletions();
        attributes_ = AttributeSetup{};
        boundElements_ = kUnknownBinding;
    }
    if (usedProgram_ != p->name) {
        gl.UseProgram(p->name);
        usedProgram_ = p->name;
    }
    if (p->clipFix >= 0) {
        // The first value flips y, the second asks for the z remap. With clip control the pair is
        // (1, 0) and the epilogue changes nothing; without it a window gets (1, 1) and a texture
        // target (-1, 1).
        const float fix[2] = {clipControl_ || windowTarget_ ? 1.0f : -1.0f, clipControl_ ? 0.0f : 1.0f};
        // Uniform values belong to the program, so the last pair sent is remembered per program
        // and not per device.
        if (fix[0] != p->clipFixValue[0] || fix[1] != p->clipFixValue[1]) {
            gl.Uniform2f(p->clipFix, fix[0], fix[1]);
            p->clipFixValue[0] = fix[0];
            p->clipFixValue[1] = fix[1];
        }
    }
    BindVertexInputs(*p);
    BindStageResources();
    return true;
}

void GlDevice::Draw(uint32_t vertexCount, uint32_t firstVertex) {
    if (vertexCount == 0 || !PrepareDraw()) return;
    // baseVertex_ is set by BindVertexInputs inside PrepareDraw, so it may be read only after that
    // call. A firstVertex of 6 with a base of 206 starts at vertex 212.
    gl.DrawArrays(topology_, static_cast<GLint>(firstVertex) + baseVertex_, static_cast<GLsizei>(vertexCount));
}

void GlDevice::DrawIndexed(uint32_t indexCount) {
    auto* ib = static_cast<GlBuffer*>(indexBuffer_);
    GLintptr base = 0;
    const GLuint storage = ib ? ib->Storage(&base) : 0;
    if (indexCount == 0 || !storage || !PrepareDraw()) return;
    if (boundElements_ != storage) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, storage);  // the one vertex array's binding
        boundElements_ = storage;
    }
    // With an index buffer bound, GL takes this pointer as a byte offset into it. The base vertex
    // is added to each index after it is fetched.
    const void* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(base));
    if (baseVertex_)
        gl.DrawElementsBaseVertex(topology_, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, first, baseVertex_);
    else
        gl.DrawElements(topology_, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, first);
}
