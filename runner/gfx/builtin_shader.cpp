// GLSL source of the built-in shaders.
#include "runner/gfx/builtin_shader.h"

namespace {

// Matrices and vertex material; every vertex stage computes position and fog the same way.
#define VH_VS_COMMON                                                                           \
    "layout(std140) uniform vh_VSBuffer0 {\n"                                                  \
    "    layout(row_major) mat4 worldmat;\n"                                                   \
    "    layout(row_major) mat4 worldviewmat;\n"                                               \
    "    layout(row_major) mat4 worldviewprojmat;\n"                                           \
    "} matrices;\n"                                                                            \
    "layout(std140) uniform vh_VSBuffer1 {\n"                                                  \
    "    int lightingenable;\n"                                                                \
    "    int fogenable;\n"                                                                     \
    "    float fogstart;\n"                                                                    \
    "    float rcpfogrange;\n"                                                                 \
    "} material;\n"                                                                            \
    "in vec3 in_POSITION0;\n"                                                                  \
    "in vec4 in_COLOR0;\n"                                                                     \
    "out vec4 v_colour;\n"                                                                     \
    "out float v_fog;\n"                                                                       \
    "void Common(vec4 p) {\n"                                                                  \
    "    gl_Position = p * matrices.worldviewprojmat;\n"                                       \
    "    v_colour = in_COLOR0;\n"                                                              \
    "    v_fog = material.fogenable != 0\n"                                                    \
    "        ? ((p * matrices.worldviewmat).z - material.fogstart) * material.rcpfogrange : 0.0;\n" \
    "}\n"

// Positions are row vectors multiplied from the left, with w = 1 so that the matrices' translation
// applies. Common also works out fog: with fogstart 100 and rcpfogrange 0.005, a view depth of 200
// gives (200 - 100) * 0.005 = 0.5. The value is left unclamped here so that it interpolates evenly
// across a triangle; the pixel stage clamps it.
const char kColourVS[] = VH_VS_COMMON
    "void main() { Common(vec4(in_POSITION0, 1.0)); }\n";

// Must follow VH_VS_COMMON, which declares the inputs and the Common function used here. Any
// further input, such as the normal, has to be declared between the two, because this piece
// already holds main.
#define VH_VS_TEXTURED_MAIN                 \
    "in vec2 in_TEXCOORD0;\n"               \
    "out vec2 v_texcoord;\n"                \
    "void main() {\n"                       \
    "    Common(vec4(in_POSITION0, 1.0));\n" \
    "    v_texcoord = in_TEXCOORD0;\n"      \
    "}\n"

const char kTexturedVS[] = VH_VS_COMMON VH_VS_TEXTURED_MAIN;

// The normal is an input (the 36-byte layout feeds it) but does not take part.
const char kNormalVS[] = VH_VS_COMMON "in vec3 in_NORMAL0;\n" VH_VS_TEXTURED_MAIN;

// Lights: entry 2i holds the direction or position and the range, entry 2i + 1 the colour.
// Disabled lights and lights of the other kind hold a black neutral entry.
const char kLitVS[] = VH_VS_COMMON
    "layout(std140) uniform vh_VSBuffer2 {\n"
    "    vec4 ambientcol;\n"
    "    vec4 m_dirlights[16];\n"
    "    vec4 m_pointlights[16];\n"
    "} lights;\n"
    "in vec3 in_NORMAL0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 v_texcoord;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_POSITION0, 1.0);\n"
    "    Common(p);\n"
    "    v_texcoord = in_TEXCOORD0;\n"
    "    if (material.lightingenable != 0) {\n"
    "        vec3 n = normalize(in_NORMAL0 * mat3(matrices.worldmat));\n"
    "        vec3 world = (p * matrices.worldmat).xyz;\n"
    "        vec3 sum = vec3(0.0);\n"
    "        for (int i = 0; i < 8; ++i) {\n"
    "            sum += max(dot(-n, lights.m_dirlights[2 * i].xyz), 0.0) * lights.m_dirlights[2 * i + 1].rgb;\n"
    "            vec4 at = lights.m_pointlights[2 * i];\n"
    "            vec3 d = world - at.xyz;\n"
    "            float r = length(d);\n"
    "            if (r > 0.0 && r < at.w)\n"
    "                sum += max(dot(-n, d / r), 0.0) * lights.m_pointlights[2 * i + 1].rgb;\n"
    "        }\n"
    "        v_colour.rgb = min(sum * v_colour.rgb + lights.ambientcol.rgb, vec3(1.0));\n"
    "    }\n"
    "}\n";

// The block's layout must match the bytes the state shadow uploads. Under std140 the fog colour is
// three floats because a vec3 would start at byte 16 instead of 4; pad brings the block to 32
// bytes. Finish discards on equality too: with alpharef 0.5, a pixel of alpha 0.5 is dropped and
// 0.51 is kept. Fog then moves only the colour, so a v_fog of 0.25 goes a quarter of the way to
// the fog colour and alpha stays as it was.
#define VH_PS_COMMON                                                                      \
    "layout(std140) uniform vh_PSBuffer0 {\n"                                             \
    "    int fogenable;\n"                                                                \
    "    float fogcol_r, fogcol_g, fogcol_b;\n"                                           \
    "    int alphatestenable;\n"                                                          \
    "    float alpharef;\n"                                                               \
    "    vec2 pad;\n"                                                                     \
    "} pixel;\n"                                                                          \
    "in vec4 v_colour;\n"                                                                 \
    "in float v_fog;\n"                                                                   \
    "out vec4 vh_FragColor;\n"                                                            \
    "void Finish(vec4 c) {\n"                                                             \
    "    if (pixel.alphatestenable != 0 && pixel.alpharef >= c.a) discard;\n"             \
    "    vec3 rgb = c.rgb;\n"                                                             \
    "    if (pixel.fogenable != 0)\n"                                                     \
    "        rgb += clamp(v_fog, 0.0, 1.0) * (vec3(pixel.fogcol_r, pixel.fogcol_g, pixel.fogcol_b) - rgb);\n" \
    "    vh_FragColor = vec4(rgb, c.a);\n"                                                \
    "}\n"

// With fog and alpha test off the per-pixel tests are dead weight on software rasterisers.
#define VH_PS_PLAIN                                   \
    "in vec4 v_colour;\n"                             \
    "out vec4 vh_FragColor;\n"                        \
    "void Finish(vec4 c) { vh_FragColor = c; }\n"

// Relies only on v_colour and Finish, which VH_PS_COMMON and VH_PS_PLAIN both declare, so the same
// main goes with either of them.
#define VH_PS_COLOUR_MAIN "void main() { Finish(v_colour); }\n"
// The texel is multiplied by the vertex colour before Finish, so the alpha test sees the product:
// a texel alpha of 0.8 under a vertex alpha of 0.5 is tested as 0.4.
#define VH_PS_TEXTURED_MAIN                                                       \
    "uniform sampler2D vh_Sampler0;\n"                                            \
    "in vec2 v_texcoord;\n"                                                       \
    "void main() { Finish(texture(vh_Sampler0, v_texcoord) * v_colour); }\n"

// Every vertex opaque white: the colour multiply is the identity, and a software rasteriser would
// still interpolate the colour for every pixel.
const char kTextureOnlyPS[] =
    "uniform sampler2D vh_Sampler0;\n"
    "in vec2 v_texcoord;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = texture(vh_Sampler0, v_texcoord); }\n";

// Dark colour in rgb, 1 in a for a premultiplied texture and vertex colour (0 for straight alpha).
// Premultiplied, the dark weight is (alpha - c) rather than (1 - c), so transparent texels stay
// black, and the dark colour is scaled by the vertex alpha as the vertex colour was.
const char kTwoColourPS[] = VH_PS_COMMON
    "layout(std140) uniform vh_PSBuffer1 { vec4 dark; } tint;\n"
    "uniform sampler2D vh_Sampler0;\n"
    "in vec2 v_texcoord;\n"
    "void main() {\n"
    "    vec4 t = texture(vh_Sampler0, v_texcoord);\n"
    "    float pma = tint.dark.a;\n"
    "    vec3 dark = tint.dark.rgb * mix(1.0, v_colour.a, pma);\n"
    "    vec3 weight = (t.a - 1.0) * pma + 1.0 - t.rgb;\n"
    "    Finish(vec4(t.rgb * v_colour.rgb + weight * dark, t.a * v_colour.a));\n"
    "}\n";

const char kColourPS[] = VH_PS_COMMON VH_PS_COLOUR_MAIN;
const char kTexturedPS[] = VH_PS_COMMON VH_PS_TEXTURED_MAIN;
// The plain stages do not declare v_fog although the vertex stages write it; GLSL allows an output
// that the next stage does not read, so the vertex shaders need no plain variant.
const char kPlainColourPS[] = VH_PS_PLAIN VH_PS_COLOUR_MAIN;
const char kPlainTexturedPS[] = VH_PS_PLAIN VH_PS_TEXTURED_MAIN;

// Usage 1 is the position, 2 the colour, 3 the normal and 4 the texture coordinate; the second
// number is the index in names such as in_COLOR0. An entry added here must go with an input in the
// vertex source and a new count in BuiltinShader_Inputs.
const ShaderInputUsage kColourInputs[] = {{1, 0}, {2, 0}};
const ShaderInputUsage kTexturedInputs[] = {{1, 0}, {2, 0}, {4, 0}};
// Shared by the normal and lit shaders, which is why one 36-byte layout can feed both.
const ShaderInputUsage kNormalInputs[] = {{1, 0}, {3, 0}, {2, 0}, {4, 0}};

}  // namespace

// The default case is the lit shader. A new enum value would get that source too unless it is
// given a case of its own.
const char* BuiltinShader_VertexSource(BuiltinShader which) {
    switch (which) {
        case BUILTIN_COLOUR: return kColourVS;
        case BUILTIN_TEXTURED: return kTexturedVS;
        case BUILTIN_NORMAL: return kNormalVS;
        default: return kLitVS;
    }
}

const char* BuiltinShader_PixelSource(BuiltinShader which, bool plain) {
    // Normal and lit share the textured pixel stage, because lighting is finished in the vertex
    // stage and arrives inside v_colour, already limited to 1.
    if (plain) return which == BUILTIN_COLOUR ? kPlainColourPS : kPlainTexturedPS;
    return which == BUILTIN_COLOUR ? kColourPS : kTexturedPS;
}

// Has no Finish, so it neither fogs nor tests alpha. PixelShader picks it only when both states
// are off and the vertices are known to be white.
const char* BuiltinShader_TextureOnlyPixelSource() { return kTextureOnlyPS; }

// Straight alpha, texel 0.5, vertex colour 1 and dark 0.2: the weight is 1 - 0.5 = 0.5 and the
// result 0.5 * 1 + 0.5 * 0.2 = 0.6. Premultiplied, a fully transparent texel has weight (0 - 1) *
// 1 + 1 - 0 = 0, so no dark colour leaks into it. The result passes through Finish, so fog and
// alpha test still apply.
const char* BuiltinShader_TwoColourPixelSource() { return kTwoColourPS; }

// out is pointed at a constant table that the caller must not free, and the return value is that
// table's length.
int BuiltinShader_Inputs(BuiltinShader which, const ShaderInputUsage** out) {
    switch (which) {
        case BUILTIN_COLOUR: *out = kColourInputs; return 2;
        case BUILTIN_TEXTURED: *out = kTexturedInputs; return 3;
        default: *out = kNormalInputs; return 4;
    }
}
