// The soft drop shadow of an SDF glyph: the shadow colour ramped in between the two blur
// thresholds of the distance field.
uniform sampler2D vh_BaseTexture;
uniform vec2 vh_SDF_Blur_MinMax;
uniform vec4 vh_SDF_Blur_Col;
in vec4 v_colour;
in vec2 v_uv;
out vec4 vh_FragColor;

void main() {
    float d = texture(vh_BaseTexture, v_uv).a;
    float from = vh_SDF_Blur_MinMax.x, to = vh_SDF_Blur_MinMax.y;
    float a = to > from ? smoothstep(from, to, d) : step(from, d);
    vh_FragColor = vec4(vh_SDF_Blur_Col.rgb, vh_SDF_Blur_Col.a * a * v_colour.a);
}
