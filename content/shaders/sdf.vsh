// Glyph quads of SDF fonts: the batcher's textured vertex through the world-view-projection.
uniform mat4 vh_Matrices[5];
in vec3 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 v_colour;
out vec2 v_uv;

void main() {
    gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4];
    v_colour = in_COLOR0;
    v_uv = in_TEXCOORD0;
}
