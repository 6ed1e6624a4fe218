/*
 * Keeps one list of GL entry points and expands it twice: here into the pointer members of a
 * struct, and in GlFunctions_Load into the lookups that fill them, so the two cannot drift apart.
 * GlDevice holds the table as its gl member and loads it in Init, after the context is made and
 * before the first GL call. Until that load every pointer is null. The one entry point outside the
 * list is optional and is looked up separately by Init.
 */
#pragma once
// OpenGL 3.3 core entry points, loaded through SDL_GL_GetProcAddress once a context exists. Loading
// through SDL works with every SDL video driver (EGL under the offscreen driver, GLX under X11)
// without linking a GL dispatch library of our own choosing.
#define GL_GLEXT_PROTOTYPES 0
#include <GL/glcorearb.h>

// Each entry is the pointer type and the GL name without its gl prefix, which the loader puts
// back: X(PFNGLFLUSHPROC, Flush) declares gl.Flush and looks up "glFlush". An entry here is a
// requirement, since a single null lookup makes GlFunctions_Load return false and Init fail with
// GPU_E_FAIL. The list therefore holds only what a 3.3 core context provides; a function from a
// later version or an extension belongs beside ClipControl. Order has no meaning. Every line but
// the last needs its trailing backslash, and a // comment inside would swallow the entries after
// it.
#define VH_GL_FUNCTIONS(X)                                                                          \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETSTRINGIPROC, GetStringi)                             \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) X(PFNGLGETERRORPROC, GetError)                             \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)                                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate) X(PFNGLBLENDCOLORPROC, BlendColor)     \
    X(PFNGLCOLORMASKPROC, ColorMask) X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLDEPTHMASKPROC, DepthMask) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate) X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate) \
    X(PFNGLSTENCILMASKPROC, StencilMask) X(PFNGLPOLYGONMODEPROC, PolygonMode)                       \
    X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace) X(PFNGLSCISSORPROC, Scissor)    \
    X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLDEPTHRANGEPROC, DepthRange)                               \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                 \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri) X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf) \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv) X(PFNGLBINDSAMPLERPROC, BindSampler)         \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) X(PFNGLGETBUFFERSUBDATAPROC, GetBufferSubData)         \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange) X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                 \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase) X(PFNGLCOPYBUFFERSUBDATAPROC, CopyBufferSubData)     \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                   \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLPIXELSTOREIPROC, PixelStorei)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLDRAWBUFFERSPROC, DrawBuffers) \
    X(PFNGLREADBUFFERPROC, ReadBuffer) X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                    \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv)            \
    X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv) X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)               \
    X(PFNGLCLEARBUFFERIVPROC, ClearBufferiv)                                                        \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                   \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                 \
    X(PFNGLDETACHSHADERPROC, DetachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                     \
    X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib) X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)   \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                                          \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, GetActiveUniformBlockName)                                \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM1IPROC, Uniform1i)             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)       \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                    \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLDRAWARRAYSPROC, DrawArrays)         \
    X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex) \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                                          \
    X(PFNGLFENCESYNCPROC, FenceSync) X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                     \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                              \
    X(PFNGLFLUSHPROC, Flush) X(PFNGLFINISHPROC, Finish)

// The members are plain function pointers, so gl.Enable(...) calls straight into the driver and
// acts on whichever context is current on the calling thread; the table does not switch contexts,
// which is why GlDevice calls MakeCurrent where another may be current. ClipControl is declared by
// hand because its absence must not fail the load: Init looks it up only for GL 4.5 and up or when
// the extension is listed, and code must test it for null before use.
struct GlFunctions {
// Turns one entry into one member, for example PFNGLFINISHPROC Finish = nullptr; the null default
// makes an entry that was never loaded detectable.
#define VH_GL_DECLARE(type, name) type name = nullptr;
    // The macro's name is passed without arguments, and the list applies it to each pair. The
    // semicolons come from VH_GL_DECLARE, so none follows here.
    VH_GL_FUNCTIONS(VH_GL_DECLARE)
#undef VH_GL_DECLARE
    PFNGLCLIPCONTROLPROC ClipControl = nullptr;  // GL 4.5 / ARB_clip_control; null when absent
};

// Loads every entry point for the current context; false when one is missing.
bool GlFunctions_Load(GlFunctions& gl);
