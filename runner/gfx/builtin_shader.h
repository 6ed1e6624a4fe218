#pragma once
// The batcher's four built-in shader pairs (GLSL 330, device conventions in gpu_device.h):
//   colour   - POSITION, COLOR; untextured
//   textured - POSITION, COLOR, TEXCOORD
//   normal   - POSITION, NORMAL (ignored), COLOR, TEXCOORD
//   lit      - POSITION, NORMAL, COLOR, TEXCOORD; per-vertex lights when lightingenable is set
// over the built-in constant buffers the state shadow fills: vertex slot 0 the matrices
// (worldmat, worldviewmat, worldviewprojmat), 1 the vertex material (lightingenable, fogenable,
// fogstart, rcpfogrange), 2 the lights (ambientcol, m_dirlights, m_pointlights); pixel slot 0 the
// pixel material (fogenable, fogcol, alphatestenable, alpharef).
#include "runner/gfx/input_layout.h"

enum BuiltinShader { BUILTIN_COLOUR, BUILTIN_TEXTURED, BUILTIN_NORMAL, BUILTIN_LIT, BUILTIN_SHADER_COUNT };

const char* BuiltinShader_VertexSource(BuiltinShader which);
// plain: the variant without fog and alpha test, for draws with both off.
const char* BuiltinShader_PixelSource(BuiltinShader which, bool plain = false);
// The textured pair's plain pixel stage for vertices that are all opaque white (0xFFFFFFFF): the
// texel alone, the same pixels without the colour.
const char* BuiltinShader_TextureOnlyPixelSource();
// The textured pair's pixel stage with two-colour tint: each texel channel mapped from a dark colour
// (at 0) to the vertex colour (at 1), the dark colour and a premultiplied-alpha flag in pixel slot 1.
const char* BuiltinShader_TwoColourPixelSource();
// The vertex inputs {usage, index} of each vertex shader, in declaration order.
int BuiltinShader_Inputs(BuiltinShader which, const ShaderInputUsage** out);
