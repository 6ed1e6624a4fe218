// glfloor, the floor spritemark is measured against: the same window, texture, movement and timing
// in plain SDL2 + OpenGL 3.3 core, drawing every sprite with one indexed call per frame straight
// into the window (one pass: clear, draw, swap). Like the runner's device, a swap waits until at
// most three presented frames are still being drawn: without that bound a swap that does not wait
// (the offscreen driver's) lets frames queue up, and a frame's time says nothing of its cost.
// Usage: glfloor N [nearest|linear] [FRAMES]
#include "bench/sprite_yardstick.h"

#define GL_GLEXT_PROTOTYPES 0
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <chrono>

namespace {

// Each entry pairs a function pointer type with the GL name minus its "gl" prefix. The list is
// expanded twice, once to declare the pointers and once to load them, so a new GL call needs just
// one entry here.
#define FLOOR_GL(X)                                                                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARPROC, Clear) X(PFNGLVIEWPORTPROC, Viewport)        \
    X(PFNGLENABLEPROC, Enable) X(PFNGLBLENDFUNCPROC, BlendFunc) X(PFNGLGENTEXTURESPROC, GenTextures) \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D)                          \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLGENBUFFERSPROC, GenBuffers)                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLCREATESHADERPROC, CreateShader)      \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader)                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                  \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLLINKPROGRAMPROC, LinkProgram)          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLUSEPROGRAMPROC, UseProgram)                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM2FPROC, Uniform2f)              \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLFENCESYNCPROC, FenceSync)                          \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync) X(PFNGLDELETESYNCPROC, DeleteSync)

struct Gl {
#define FLOOR_DECLARE(type, name) type name = nullptr;
    FLOOR_GL(FLOOR_DECLARE)
#undef FLOOR_DECLARE
} gl;

// Needs a current GL context. A missing function makes the result false, but the loop of loads
// still runs to the end of the list.
bool LoadGl() {
    bool ok = true;
// The name is pasted as text after "gl", so the entry Clear looks up "glClear" and stores it in
// gl.Clear.
#define FLOOR_LOAD(type, name)                                                 \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    ok = ok && gl.name;
    FLOOR_GL(FLOOR_LOAD)
#undef FLOOR_LOAD
    return ok;
}

// Positions arrive in window pixels with y pointing down. With scale = (2/width, -2/height), pixel
// (0, 0) lands on (-1, 1), the top left of clip space, and (width, height) on (1, -1).
const char kVertex[] =
    "#version 330 core\n"
    "uniform vec2 scale;\n"
    "in vec2 pos; in vec2 uv;\n"
    "out vec2 v_uv;\n"
    "void main() { v_uv = uv; gl_Position = vec4(pos * scale + vec2(-1.0, 1.0), 0.0, 1.0); }\n";
const char kPixel[] =
    "#version 330 core\n"
    "uniform sampler2D tex;\n"
    "in vec2 v_uv; out vec4 colour;\n"
    "void main() { colour = texture(tex, v_uv); }\n";

// Returns 0 when linking fails. Compile status is not read on its own: a shader that did not
// compile makes the link fail too.
GLuint Program() {
    const GLuint program = gl.CreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kPixel}}) {
        const GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        gl.AttachShader(program, s);
    }
    // Locations take effect at link time, so they are bound before LinkProgram. They must match
    // the attribute indices 0 and 1 that Floor sets up.
    gl.BindAttribLocation(program, 0, "pos");
    gl.BindAttribLocation(program, 1, "uv");
    gl.LinkProgram(program);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

// Uploaded as it lies in memory: 16 bytes, with u at byte 8, which the attribute pointers in Floor
// rely on.
struct Vertex {
    float x, y, u, v;
};

int Floor(const yardstick::Options& o) {
    using namespace yardstick;
    // SDL reads this variable when video starts, so it is set first. The final 0 keeps a driver
    // the user has already chosen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "glfloor: %s\n", SDL_GetError());
        return 1;
    }
    // The context attributes must be set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("glfloor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || !LoadGl()) {
        std::fprintf(stderr, "glfloor: %s\n", SDL_GetError());
        return 1;
    }
    // No waiting for the display's refresh, which would otherwise hide a frame's cost.
    SDL_GL_SetSwapInterval(0);
    const GLuint program = Program();
    if (!program) {
        std::fprintf(stderr, "glfloor: the shaders did not link\n");
        return 1;
    }
    gl.UseProgram(program);
    // Uniform2f writes to the program in use, hence UseProgram before it.
    gl.Uniform2f(gl.GetUniformLocation(program, "scale"), 2.0f / kWidth, -2.0f / kHeight);

    const std::vector<uint32_t> disc = SoftDisc();
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());
    const GLint filter = o.linear ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Viewport(0, 0, kWidth, kHeight);

    GLuint vao = 0, buffers[2] = {};
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(2, buffers);
    std::vector<uint32_t> indices(size_t(o.n) * 6);
    for (uint32_t q = 0; q < uint32_t(o.n); ++q) {
        // Corners are stored top left, top right, bottom left, bottom right. Sprite 1 has v = 4
        // and at = 6, giving triangles 4, 5, 6 and 5, 7, 6, which share the diagonal.
        const uint32_t v = q * 4, at = q * 6;
        indices[at] = v, indices[at + 1] = v + 1, indices[at + 2] = v + 2;
        indices[at + 3] = v + 1, indices[at + 4] = v + 3, indices[at + 5] = v + 2;
    }
    // The vertex array object remembers this binding, so it has to be bound already.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    // The pointer captures the buffer bound to GL_ARRAY_BUFFER at this call, so buffers[0] is
    // bound first.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    // Widened before multiplying, so the product is not computed in int. A sprite takes 4 * 16 =
    // 64 bytes.
    const GLsizeiptr bytes = GLsizeiptr(o.n) * 4 * GLsizeiptr(sizeof(Vertex));

    std::vector<Sprite> sprites = Sprites(o.n);
    std::vector<Vertex> vertices(size_t(o.n) * 4);
    std::vector<double> times;
    GLsync inFlight[3] = {};
    for (int frame = 0; frame < o.warmUp + o.frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        // Events are drained and dropped, inside the timed span.
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        Vertex* v = vertices.data();
        for (Sprite& s : sprites) {
            Move(s);
            const float x1 = s.x + kSize, y1 = s.y + kSize;
            *v++ = {s.x, s.y, 0, 0};
            *v++ = {x1, s.y, 1, 0};
            *v++ = {s.x, y1, 0, 1};
            *v++ = {x1, y1, 1, 1};
        }
        gl.ClearColor(0x20 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // Fresh storage each frame lets the driver avoid waiting for an earlier draw that still
        // reads the old contents.
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
        gl.DrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window);
        // A ring of three fences. Frame 3 finds frame 0's fence in slot 0, waits for it and takes
        // the slot, leaving at most frames 1, 2 and 3 unfinished. The first three frames find null
        // and do not wait.
        GLsync& oldest = inFlight[frame % 3];
        if (oldest) {
            // The flush bit makes sure the fence reaches the GPU, since the timeout is practically
            // endless.
            gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
            gl.DeleteSync(oldest);
        }
        oldest = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // The time includes the fence wait, so GPU work that falls behind shows up in it.
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        if (frame >= o.warmUp) times.push_back(ms.count());
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    Report(o.n, times);
    return 0;
}

}  // namespace

// Exits with 2 for bad arguments, 1 when setup fails and 0 after a report.
int main(int argc, char** argv) {
    yardstick::Options o;
    if (!yardstick::ParseOptions(argc, argv, &o)) return 2;
    return Floor(o);
}
